#include "device/fax_tables.h"

#include <iterator>

#include "config/text_util.h"

namespace probe {

namespace {

const FaxTableEntry kCountries[] = {
    {6, u"ALBANIA"},        {4, u"ALGERIA"},       {11, u"ARGENTINA"},     {12, u"AUSTRALIA"},
    {14, u"AUSTRIA"},       {17, u"BAHRAIN"},      {29, u"BELARUS"},       {21, u"BELGIUM"},
    {37, u"BRUNEI"},        {32, u"BRAZIL"},       {35, u"BULGARIA"},      {40, u"CAMBODIA"},
    {39, u"CANADA"},        {46, u"CHILE"},        {45, u"CHINA"},         {51, u"COLOMBIA"},
    {54, u"COSTARICA"},     {108, u"CROATIA"},     {59, u"CYPRUS"},        {75, u"CZECH"},
    {61, u"DENMARK"},       {65, u"DOMINICAN"},    {67, u"EGYPT"},         {70, u"ESTONIA"},
    {77, u"FINLAND"},       {84, u"FRANCE"},       {94, u"GERMANY"},       {98, u"GREECE"},
    {99, u"GUATEMALA"},     {109, u"HUNGARY"},     {104, u"HONGKONG"},     {113, u"INDIA"},
    {111, u"INDONESIA"},    {110, u"ICELAND"},     {68, u"IRELAND"},       {117, u"ISRAEL"},
    {118, u"ITALY"},        {124, u"JAMAICA"},     {122, u"JAPAN"},        {126, u"JORDAN"},
    {137, u"KAZAKHSTAN"},   {134, u"SOUTHKOREA"},  {136, u"KUWAIT"},       {140, u"LATVIA"},
    {138, u"LAOS"},         {139, u"LEBANON"},     {145, u"LIECHTENSTEIN"}, {141, u"LITHUANIA"},
    {147, u"LUXEMBOURG"},   {19618, u"MACEDONIA"}, {167, u"MALAYSIA"},     {163, u"MALTA"},
    {166, u"MEXICO"},       {159, u"MOROCCO"},     {27, u"MYANMAR"},       {176, u"NETHERLANDS"},
    {183, u"NEWZEALAND"},   {182, u"NICARAGUA"},   {177, u"NORWAY"},       {164, u"OMAN"},
    {201, u"PHILIPINES"},   {190, u"PAKISTAN"},    {192, u"PANAMA"},       {191, u"POLAND"},
    {193, u"PORTUGAL"},     {202, u"PUERTORICO"},  {197, u"QATAR"},        {200, u"ROMANIA"},
    {203, u"RUSSIA"},       {205, u"SAUDIARABIA"}, {269, u"SERBIA"},       {215, u"SINGAPORE"},
    {143, u"SLOVAKIA"},     {212, u"SLOVENIA"},    {209, u"SOUTHAFRICA"},  {217, u"SPAIN"},
    {42, u"SRILANKA"},      {221, u"SWEDEN"},      {223, u"SWITZERLAND"},  {237, u"TAIWAN"},
    {227, u"THAILAND"},     {225, u"TRINIDADANDTOBAGO"}, {234, u"TUNISIA"}, {235, u"TURKEY"},
    {224, u"UAE"},          {241, u"UKRAINE"},     {242, u"UNITEDKINGDOM"}, {244, u"UNITEDSTATES"},
    {247, u"UZBEKISTAN"},   {251, u"VIETNAM"},     {261, u"YEMEN"},
};
static_assert(std::size(kCountries) == 91, "91 fax countries");

const FaxTableEntry kLineTypes[] = {{1, u"PSTN"}, {2, u"PBX"}};
const FaxTableEntry kDialTypes[] = {{1, u"PB"}, {2, u"DP10"}, {3, u"DP20"}};
const FaxTableEntry kReceiveModes[] = {{1, u"TEL"}, {2, u"FAX"}, {3, u"TELFAX"}, {4, u"ANSFAX"}, {5, u"DRPD"}};
const FaxTableEntry kDrpdPatterns[] = {{1, u"PAT1"}, {2, u"PAT2"}, {3, u"PAT3"}, {4, u"PAT4"},
                                       {5, u"PAT5"}, {6, u"PAT6"}, {7, u"PAT7"}};

template <size_t N>
int32_t indexIn(const FaxTableEntry (&table)[N], int32_t code) {
  for (size_t i = 0; i < N; ++i)
    if (table[i].code == code) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

const FaxTableEntry* FaxCountryTable(size_t* count) {
  *count = std::size(kCountries);
  return kCountries;
}

int32_t FindFaxTableIndex(FaxTable table, int32_t code) {
  switch (table) {
    case FaxTable::LineType: return indexIn(kLineTypes, code);
    case FaxTable::DialType: return indexIn(kDialTypes, code);
    case FaxTable::ReceiveMode: return indexIn(kReceiveModes, code);
    case FaxTable::DrpdPattern: return indexIn(kDrpdPatterns, code);
  }
  return -1;
}

int32_t FindFaxCountryIndex(int32_t geoId) { return indexIn(kCountries, geoId); }

namespace {

const FaxTableEntry* TableOf(int32_t kind, size_t* count) {
  switch (kind) {
    case 0: *count = std::size(kLineTypes); return kLineTypes;
    case 1: *count = std::size(kDialTypes); return kDialTypes;
    case 2: *count = std::size(kReceiveModes); return kReceiveModes;
    case 3: *count = std::size(kDrpdPatterns); return kDrpdPatterns;
    default: *count = std::size(kCountries); return kCountries;
  }
}

}  // namespace

int32_t FaxTableIndexFromCode(int32_t kind, int32_t code) {
  size_t count = 0;
  const FaxTableEntry* table = TableOf(kind, &count);
  for (size_t i = 0; i < count; ++i)
    if (table[i].code == code) return static_cast<int32_t>(i);
  return -1;
}

const char16_t* FaxKeywordFromCode(int32_t kind, int32_t code) {
  size_t count = 0;
  const FaxTableEntry* table = TableOf(kind, &count);
  const int32_t index = FaxTableIndexFromCode(kind, code);
  return index < 0 ? nullptr : table[index].keyword;
}

int32_t FaxCodeFromKeyword(int32_t kind, const std::u16string& keyword) {
  size_t count = 0;
  const FaxTableEntry* table = TableOf(kind, &count);
  for (size_t i = 0; i < count; ++i)
    if (EqualsNoCase(keyword, table[i].keyword)) return table[i].code;
  return -1;
}

}  // namespace probe
