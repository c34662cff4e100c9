/*
 * Exercises the device-font code from raw record bytes up to the font queries. Plans are turned
 * into bytes by MakeDevFontRecord; the tests then parse them directly, build DEVFONTTABLES from
 * them through Records, or send them through the data-file generator and a PDEV. Further tests
 * call the font choice, style, size, leading and glyph-set functions with plain values. Tables
 * made by DevFont_MakeTables are freed with DevFont_FreeTables, or with DevFont_ReleaseTables once
 * a PDEV holds them. The name-group mode, the default glyph set and the glyph-set source are set
 * through global calls, so they carry over from one call to the next.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DAccess.h"
#include "Enable.h"
#include "QuryFont.h"
#include "SlctDFnt.h"
#include "ddd_env.h"
#include "devfont_record.h"
#include "platform/winerror.h"
#include "platform/winmodule.h"
#include "psmem.h"

namespace {

// Starts from a zeroed state and passes the vector's true size. The parser's result is dropped
// unless the caller gives rc.
DEVFONTSTATE Parse(const std::vector<uint8_t>& r, int* rc = nullptr) {
  DEVFONTSTATE s{};
  const int result = DevFont_ParseRecord(r.data(), &s, static_cast<DWORD>(r.size()));
  if (rc) *rc = result;
  return s;
}

// Gives every lookup path of DevFont_CodeWidth something to find: a width table with a negative
// entry, pairs, a 6-byte range and an 8-byte range. The record comes to 217 bytes, with the code
// map in its last 52.
DevFontRecordPlan MappedPlan() {
  DevFontRecordPlan s;
  s.first = 0x41;
  s.last = 0x43;
  s.widths = {500, -7, 700};
  s.codeMap = true;
  // The terminator carries a width of 999 so that a lookup which wrongly accepted 0xFFFF as a code
  // would show it.
  s.pairs = {{0x100, 310}, {0x200, 320}, {0x300, 330}, {0xFFFF, 999}};
  s.ranges6 = {{0x8140, 0x81FF, 1000}};
  s.ranges8 = {{0x8240, 0x8242, {410, 420, 430}}};
  return s;
}

}  // namespace

TEST(DevFontRecord, ParsesNamesNumberAndMetrics) {
  DevFontRecordPlan plan = MappedPlan();
  plan.face = "Mincho-L";
  plan.family = "Mincho";
  plan.number = "1aF";
  plan.weight = 2000;  // outside 1..1000
  // The plan's 24 words are read back as three groups of eight, so word 8 + 1 becomes groups[1][1]
  // and word 16 + 1 becomes groups[2][1].
  plan.groups[7] = 700;
  plan.groups[8 + 1] = 900;
  plan.groups[16 + 1] = 50;
  // Neither the parser's 0 nor its -1, so the check below also shows that rc was written.
  int rc = -2;
  const DEVFONTSTATE s = Parse(MakeDevFontRecord(plan), &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_STREQ(s.faceName, "Mincho-L");
  EXPECT_STREQ(s.familyName, "Mincho");
  EXPECT_EQ(s.fontNumber, 0x1AF);
  // The plan's 2000 is replaced by 400, not clamped to 1000.
  EXPECT_EQ(s.weight, 400);
  EXPECT_EQ(s.ascent, 800);
  EXPECT_EQ(s.pitchAndFamily, 0x30);
  EXPECT_EQ(s.groups[0][7], 700);
  EXPECT_EQ(s.groups[1][1], 900);
  EXPECT_EQ(s.groups[2][1], 50);
  EXPECT_TRUE(s.hasMetrics);
  EXPECT_TRUE(s.hasCodeMap);
  EXPECT_EQ(s.pairCount, 4);
}

// The number is read as hexadecimal into a signed value, with -1 for text that gives none. The
// largest accepted is 7fffffff; one more, 80000000, is refused just like a sign, a foreign letter
// or an empty text.
TEST(DevFontRecord, FontNumberNotHexadecimal) {
  DevFontRecordPlan largest;
  largest.number = "7fffffff";
  EXPECT_EQ(Parse(MakeDevFontRecord(largest)).fontNumber, 0x7FFFFFFF);
  for (const char* number : {"1G", "", "-1", "80000000", "123456789"}) {
    DevFontRecordPlan plan;
    plan.number = number;
    EXPECT_EQ(Parse(MakeDevFontRecord(plan)).fontNumber, -1) << number;
  }
}

TEST(DevFontRecord, CodeWidths) {
  // Kept in a named vector so that the bytes still exist during the lookups; a temporary would be
  // gone after Parse returned.
  const std::vector<uint8_t> record = MakeDevFontRecord(MappedPlan());
  const DEVFONTSTATE s = Parse(record);
  // A result of 0xFFFF means that the code has no width, which differs from the 0 given for 0x42,
  // whose stored width is -7.
  const struct {
    WORD code, width;
  } cases[] = {
      {0x41, 500},   {0x42, 0},     {0x43, 700},      // the width table; negative gives 0
      {0x40, 0xFFFF}, {0x44, 0xFFFF},                 // beside the table, in no map entry
      {0x100, 310},  {0x200, 320},  {0x300, 330},     // pairs by binary search
      {0xFFFF, 0xFFFF},                                // the terminating pair is no code
      {0x8140, 1000}, {0x81FF, 1000},                  // 6-byte range
      {0x8240, 410}, {0x8242, 430}, {0x8243, 0xFFFF},  // 8-byte range and its own table
  };
  for (const auto& c : cases) EXPECT_EQ(DevFont_CodeWidth(&s, c.code), c.width) << std::hex << c.code;
}

TEST(DevFontRecord, NoWidthTableAndNoCodeMap) {
  // The default plan has neither widths nor a code map, so both offset fields stay 0, and 0 has to
  // be read as absent.
  DevFontRecordPlan plan;
  const DEVFONTSTATE s = Parse(MakeDevFontRecord(plan));
  EXPECT_EQ(s.widths, nullptr);
  EXPECT_FALSE(s.hasCodeMap);
  EXPECT_EQ(DevFont_CodeWidth(&s, 0x41), 0xFFFF);
  EXPECT_EQ(DevFont_CodeWidth(&s, 0x8140), 0xFFFF);
}

TEST(DevFontRecord, BadRecordsAreRefusedOrLoseTheirTables) {
  DEVFONTSTATE s{};
  const std::vector<uint8_t> whole = MakeDevFontRecord(MappedPlan());
  EXPECT_EQ(DevFont_ParseRecord(nullptr, &s, 100), -1);
  EXPECT_EQ(DevFont_ParseRecord(whole.data(), nullptr, 100), -1);
  // The buffer itself is long enough; it is the stated size that must be refused.
  EXPECT_EQ(DevFont_ParseRecord(whole.data(), &s, DEVFONT_FIXED_BYTES - 1), -1);  // no room for the fixed part
  EXPECT_EQ(DevFont_CodeWidth(nullptr, 0x41), 0xFFFF);

  // Every cut of the record parses and keeps only what lies inside it.
  for (DWORD size = DEVFONT_FIXED_BYTES; size <= whole.size(); ++size) {
    // A separate copy is needed: with a smaller size on the whole record, a read past the cut
    // would still hit valid memory.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + size);
    cut.shrink_to_fit();  // the sanitizer sees any read past the cut
    ASSERT_EQ(DevFont_ParseRecord(cut.data(), &s, size), 0) << size;
    // The widths are ignored here, since they depend on where the cut falls. The calls are made
    // for the reads they cause.
    for (WORD code : {0x41, 0x100, 0x300, 0x8140, 0x8241}) DevFont_CodeWidth(&s, code);
    // The code map ends the record, and its last width the map.
    EXPECT_EQ(DevFont_CodeWidth(&s, 0x8242), size < whole.size() ? 0xFFFF : 430) << size;
  }

  // Offsets far past the end: texts and tables are absent.
  std::vector<uint8_t> bad = whole;
  // These are the positions of the 32-bit offset fields that MakeDevFontRecord fills. After adding
  // 6 the value is 0xFFFFFFF6, and adding a table length such as 52 in 32 bits would wrap to 0x2A,
  // which looks like a place inside the record.
  for (size_t at : {45u, 59u, 63u, 71u, 79u}) DfPut32(&bad, at, 0xFFFFFFF0u);
  // The code map's offset has 16 bits, so it gets its own large value: 0xFFF0 + 6 is 65526, far
  // beyond the 217 bytes.
  DfPut16(&bad, 83, 0xFFF0);
  s = Parse(bad);
  EXPECT_STREQ(s.faceName, "");
  EXPECT_EQ(s.fontNumber, -1);
  EXPECT_FALSE(s.hasMetrics);
  EXPECT_EQ(s.widths, nullptr);
  EXPECT_EQ(s.kerning, nullptr);
  EXPECT_FALSE(s.hasCodeMap);

  // A code map whose pair count runs past the record is dropped whole.
  DevFontRecordPlan plan = MappedPlan();
  std::vector<uint8_t> counted = MakeDevFontRecord(plan);
  // Adds back the 6 that DfAppend took off. Here the field holds 159, so the map starts at byte
  // 165.
  const size_t map = 6 + (counted[83] | counted[84] << 8);
  // Word 4 of the map is its pair count; 0x7FFF pairs of 4 bytes would need 131068 bytes.
  DfPut16(&counted, map + 4, 0x7FFF);
  s = Parse(counted);
  EXPECT_FALSE(s.hasCodeMap);
  EXPECT_EQ(DevFont_CodeWidth(&s, 0x100), 0xFFFF);
  // The width table lies outside the map, so its codes keep their widths when the map is dropped.
  EXPECT_EQ(DevFont_CodeWidth(&s, 0x41), 500);

  // An 8-byte range whose own table lies past the record has no width.
  std::vector<uint8_t> far = MakeDevFontRecord(plan);
  // The value of map can be used again because both records are built from the same plan. Its word
  // at 14 holds 38, which puts the 8-byte table at 165 + 38 = 203.
  const size_t table8 = map + (far[map + 14] | far[map + 15] << 8);
  // Bytes 4 to 7 of a table entry are the offset of that range's own widths.
  DfPut32(&far, table8 + 4, 0x7FFFFFF0u);
  s = Parse(far);
  EXPECT_EQ(DevFont_CodeWidth(&s, 0x8240), 0xFFFF);

  // A kerning count past the end drops the kerning table.
  plan.kerning = {{0x4141, -20}};
  std::vector<uint8_t> kerned = MakeDevFontRecord(plan);
  // The offset field has 32 bits, but reading its low half is enough for a record this short. The
  // word found there is the kerning count.
  const size_t kern = 6 + (kerned[71] | kerned[72] << 8);
  EXPECT_EQ(Parse(kerned).kerningCount, 1);
  // With 4 bytes to a pair, 500 pairs would need 2000 bytes.
  DfPut16(&kerned, kern, 500);
  EXPECT_EQ(Parse(kerned).kerning, nullptr);
}

// ------------------------------------------------------------------ tables

namespace {

// Owns the record bytes and lists their addresses and sizes in the parallel arrays that
// DevFont_MakeTables takes. The pointers lead into data, so a Records must outlive their use, and
// a copy of it would still point at the original's bytes. The tests keep it alive until the tables
// are freed. The sizes stand apart, which lets a test state a wrong one.
struct Records {
  std::vector<std::vector<uint8_t>> data;
  std::vector<const BYTE*> pointers;
  std::vector<DWORD> sizes;
  explicit Records(const std::vector<DevFontRecordPlan>& plans) {
    for (const auto& s : plans) data.push_back(MakeDevFontRecord(s));
    for (const auto& d : data) {
      pointers.push_back(d.data());
      sizes.push_back(static_cast<DWORD>(d.size()));
    }
  }
  DEVFONTTABLES* make(const WCHAR* trueType = nullptr) {
    return DevFont_MakeTables(pointers.data(), sizes.data(), static_cast<ULONG>(pointers.size()), trueType);
  }
};

// Starts from CourierPlan, so the font has a full width table of 600 unless the test changes it.
DevFontRecordPlan Font(const std::string& face, const std::string& family) {
  DevFontRecordPlan s = CourierPlan();
  s.face = face;
  s.family = family;
  return s;
}

}  // namespace

TEST(DevFontTables, OfferedFontsAndNameEntries) {
  // Two of one family (the first offered), one named like an installed
  // TrueType face (not offered, its name entry kept), one other.
  Records r({Font("Courier", "Courier"), Font("Courier Bold", "Courier"), Font("Arial", "Arial"),
             Font("Letter Gothic", "Gothic")});
  // The TrueType names form one list in which each name ends with a zero. The literal's own
  // closing zero adds the empty name that ends the list.
  DEVFONTTABLES* t = r.make(u"DejaVu Sans\0Arial\0");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->allFontCount, 4);
  ASSERT_EQ(t->deviceFontCount, 2);
  EXPECT_EQ(t->deviceFonts[0]->fontId, 1);
  // Font ids count records from 1, including those not offered, so Letter Gothic keeps id 4
  // although it is the second font offered. The name entries below are indexed from 0.
  EXPECT_EQ(t->deviceFonts[1]->fontId, 4);
  EXPECT_EQ(std::u16string(t->allFontNames[2].faceName), u"Arial");
  EXPECT_EQ(std::u16string(t->allFontNames[1].faceName), u"Courier Bold");
  EXPECT_EQ(t->allFontNames[0].pitchAndFamily, 0x31);  // record pitch 0: fixed
  EXPECT_EQ(std::u16string(t->deviceFonts[0]->ifi.familyName), u"Courier");
  EXPECT_EQ(t->deviceFonts[0]->ifi.fwdAveCharWidth, 600);
  DevFont_FreeTables(t);
}

TEST(DevFontTables, WidthsWithoutATable) {
  // The plan's average and maximum are both 600. Character sets 128, 129, 134 and 136 get half of
  // that for a single-byte code, the other two the full 600.
  const struct {
    BYTE charSet;
    WORD width;
  } cases[] = {{0, 600}, {128, 300}, {129, 300}, {134, 300}, {136, 300}, {2, 600}};
  for (const auto& c : cases) {
    DevFontRecordPlan s = Font("Mincho", "Mincho");
    s.widths.clear();
    s.charSet = c.charSet;
    Records r({s});
    DEVFONTTABLES* t = r.make();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->deviceFontCount, 1);
    // Without a table the same width has to fill the array from its first code to its last.
    for (int code : {0, 0x41, 0xFF}) EXPECT_EQ(t->deviceFonts[0]->widths[code], c.width) << int(c.charSet);
    DevFont_FreeTables(t);
  }
}

TEST(DevFontTables, DefaultWidthAndComputedAverage) {
  DevFontRecordPlan s = Font("Sans", "Sans");
  s.first = 0x41;
  s.last = 0x43;
  s.widths = {300, 400, 600};
  // Counts from the first character: 0x41 + 1 is 0x42, whose width of 400 is then used for codes
  // outside the table, such as 0x20.
  s.defaultChar = 1;
  s.averageWidth = 0;
  s.maximumWidth = 200;
  Records r({s});
  DEVFONTTABLES* t = r.make();
  ASSERT_NE(t, nullptr);
  const DEVFONTDESC* d = t->deviceFonts[0];
  EXPECT_EQ(d->widths[0x20], 400);
  EXPECT_EQ(d->widths[0x43], 600);
  // An average of 0 in the record is replaced by the mean of the three table widths, 1300 / 3 =
  // 433 rounded down. The codes filled with the default width do not count.
  EXPECT_EQ(d->ifi.fwdAveCharWidth, 433);
  // The record's maximum of 200 lies below the average and is raised to it.
  EXPECT_EQ(d->ifi.fwdMaxCharInc, 433);
  DevFont_FreeTables(t);
}

TEST(DevFontTables, DamagedRecordLeavesNoDeviceFonts) {
  Records r({Font("Courier", "Courier"), Font("Gothic", "Gothic")});
  // Ten bytes cannot hold the fixed part. One such record is enough to lose the tables of the
  // intact first font as well, and nothing is left to free.
  r.sizes[1] = 10;
  EXPECT_EQ(r.make(), nullptr);
}

namespace {

std::u16string NameAt(const IFIMETRICS* ifi, LONG offset) { return IfiMetricsName(ifi, offset); }

// Offsets to a simulation count from the FONTSIM block, not from the start of the metrics, so
// dpFontSim has to be added first.
const FONTDIFF* Diff(const IFIMETRICS* ifi, LONG offset) {
  const BYTE* sim = reinterpret_cast<const BYTE*>(ifi) + ifi->dpFontSim;
  return reinterpret_cast<const FONTDIFF*>(sim + offset);
}

}  // namespace

// The record the engine gets: names from 192 on, empty style and unique
// names, and the bold, italic and bold-italic simulations after the names.
TEST(DevFontMetrics, NamesSimulationsAndValues) {
  // The three rows are a fixed-pitch font, a bold, slanted, proportional font whose name is too
  // long, and a fixed-pitch font of character set 128. That last one gets the DBCS pitch flag in
  // place of the constant-width flag, and other last and default characters.
  const struct {
    const char* face;
    const char16_t* wantFace;  // at most 32 characters
    BYTE charSet, pitchAndFamily;
    WORD weight;
    SHORT italicAngle, strikeRef;
    FLONG pitchInfo;
    POINTL caret;
    SHORT strikeoutPosition;
    WCHAR wcLast, wcDefault;
  } cases[] = {
      {"Courier", u"Courier", 0, 0x30, 400, 0, 400, FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH, {0, 1},
       200, 0x2122, 0x20},
      {"A Face Name Longer Than Thirty-Two Characters", u"A Face Name Longer Than Thirty-T", 0, 0x22, 700, 120, 900, 0,
       {1, 2}, 225, 0x2122, 0x20},
      {"Mincho", u"Mincho", 128, 0x30, 400, 0, 400, FM_INFO_OPTICALLY_FIXED_PITCH | FM_INFO_DBCS_FIXED_PITCH, {0, 1},
       200, 0xFFE5, 0xA5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    DevFontRecordPlan p = Font(c.face, "Family");
    p.charSet = c.charSet;
    p.pitchAndFamily = c.pitchAndFamily;
    p.weight = c.weight;
    // Indexes into the flat list of 24 words: 4 lies in the first group of eight, 8 + n in the
    // second and 16 + n in the third.
    p.groups[4] = 6;                  // lowest size
    p.groups[8 + 1] = uint16_t(c.strikeRef);
    p.groups[8 + 3] = uint16_t(c.italicAngle);
    p.groups[16 + 1] = 50;            // underscore size
    Records r({p});
    DEVFONTTABLES* t = r.make();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->deviceFontCount, 1);
    const IFIMETRICS* ifi = &t->deviceFonts[0]->ifi;
    EXPECT_EQ(ifi->cjThis, sizeof(DEVFONTIFI));
    EXPECT_EQ(ifi->dpwszFaceName, 192);
    EXPECT_EQ(NameAt(ifi, ifi->dpwszFaceName), c.wantFace);
    // The family name may not begin before the face name and its closing zero have ended. For
    // "Courier" that is 192 + 2 * 8 = 208.
    EXPECT_GE(ifi->dpwszFamilyName, LONG(192 + 2 * (std::u16string(c.wantFace).size() + 1)));
    EXPECT_EQ(NameAt(ifi, ifi->dpwszFamilyName), u"Family");
    for (LONG name : {ifi->dpwszStyleName, ifi->dpwszUniqueName}) {
      EXPECT_GT(name, ifi->dpwszFamilyName);
      EXPECT_EQ(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + name)[0], 0);
    }
    EXPECT_GT(ifi->dpFontSim, std::max(ifi->dpwszStyleName, ifi->dpwszUniqueName));
    // The FONTSIM block and its three FONTDIFF entries have to fit inside the size that the
    // metrics state for themselves.
    EXPECT_LE(ULONG(ifi->dpFontSim) + sizeof(FONTSIM) + 3 * sizeof(FONTDIFF), ifi->cjThis);

    EXPECT_EQ(ifi->flInfo, FM_INFO_ARB_XFORMS | FM_INFO_NOT_CONTIGUOUS | FM_INFO_RIGHT_HANDED | c.pitchInfo);
    EXPECT_EQ(ifi->usWinWeight, c.weight);
    EXPECT_EQ(ifi->fwdLowestPPEm, 6);
    EXPECT_EQ(ifi->fwdUnderscoreSize, 50);
    // Half the underscore size of 50, negative because it lies below the baseline.
    EXPECT_EQ(ifi->fwdUnderscorePosition, -25);
    // A strikeout reference of 400 gives 200, its half, while 900 gives 225, its quarter.
    EXPECT_EQ(ifi->fwdStrikeoutPosition, c.strikeoutPosition);
    EXPECT_EQ(ifi->fwdWinAscender, 800);
    // With the plan's defaults this is 1000 - 800 + 1000. The typographic descender and the box
    // bottom carry the same value with a minus sign.
    EXPECT_EQ(ifi->fwdWinDescender, 1200);  // descent reference - ascent + 1000
    EXPECT_EQ(ifi->fwdTypoDescender, -1200);
    EXPECT_EQ(ifi->rclFontBox.top, 800);
    EXPECT_EQ(ifi->rclFontBox.bottom, -1200);
    EXPECT_EQ(ifi->wcFirstChar, 0);
    EXPECT_EQ(ifi->wcLastChar, c.wcLast);
    EXPECT_EQ(ifi->wcDefaultChar, c.wcDefault);
    EXPECT_EQ(ifi->ptlCaret.x, c.caret.x);
    EXPECT_EQ(ifi->ptlCaret.y, c.caret.y);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ifi->achVendId), 4), "Unkn");
    // Weight 400 gives 5 and 700 gives 8.
    EXPECT_EQ(ifi->panose.bWeight, c.weight / 100 + 1);

    const FONTSIM* sim = reinterpret_cast<const FONTSIM*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpFontSim);
    const FONTDIFF* bold = Diff(ifi, sim->dpBold);
    const FONTDIFF* italic = Diff(ifi, sim->dpItalic);
    const FONTDIFF* both = Diff(ifi, sim->dpBoldItalic);
    for (const FONTDIFF* f : {bold, both}) {
      // For the row of weight 700 this reaches 1000.
      EXPECT_EQ(f->usWinWeight, c.weight + 300);
      EXPECT_EQ(f->bWeight, ifi->panose.bWeight + 1);
      // Emboldening widens the characters by one unit; the plain italic below keeps the font's
      // widths.
      EXPECT_EQ(f->fwdAveCharWidth, ifi->fwdAveCharWidth + 1);
      EXPECT_EQ(f->fwdMaxCharInc, ifi->fwdMaxCharInc + 1);
      EXPECT_TRUE(f->fsSelection & FM_SEL_BOLD);
    }
    // Bold alone keeps the font's own caret slope, while both italic forms take the fixed slope
    // (1, 3).
    EXPECT_EQ(bold->ptlCaret.x, c.caret.x);
    EXPECT_EQ(bold->ptlCaret.y, c.caret.y);
    EXPECT_FALSE(bold->fsSelection & FM_SEL_ITALIC);
    EXPECT_EQ(italic->usWinWeight, c.weight);
    EXPECT_EQ(italic->fwdAveCharWidth, ifi->fwdAveCharWidth);
    // An exact comparison, so the italic form must not carry the bold flag either.
    EXPECT_EQ(italic->fsSelection, FM_SEL_ITALIC);
    for (const FONTDIFF* f : {italic, both}) {
      EXPECT_TRUE(f->fsSelection & FM_SEL_ITALIC);
      EXPECT_EQ(f->ptlCaret.x, 1);
      EXPECT_EQ(f->ptlCaret.y, 3);
    }
    DevFont_FreeTables(t);
  }
}

// The device record's tables from a data file with device-font records.
TEST(DevFontTables, FromTheDataFile) {
  DddFixture f{"7905"};
  ASSERT_TRUE(f.ok());
  const struct {
    std::vector<DevFontRecordPlan> fonts;
    LONG offered;
  } cases[] = {
      {{}, 0},
      {{Font("Courier", "Courier"), Font("Courier Bold", "Courier")}, 1},
      {{Font("Courier", "Courier"), Font("Gothic", "Gothic")}, 2},
  };
  int n = 0;
  for (const auto& c : cases) {
    // This text is pasted into a Python program as a literal, hence None and the single quotes.
    // The program stands in double quotes on the shell's command line, so the text must not
    // contain any.
    std::string records = "[";
    for (size_t i = 0; i < c.fonts.size(); ++i) {
      records += std::string(i ? ", " : "") + "{'id': " + std::to_string(i + 1) +
                 ", 'name': 'F', 'name2': None, 'texts1': [], 'texts2': [], 'skip': '', 'data': '" +
                 DevFontHex(MakeDevFontRecord(c.fonts[i])) + "', 'attr': 0}";
    }
    records += "]";
    const std::string json = f.dir() + "/df" + std::to_string(n) + ".json";
    // The counter goes up here, after the JSON name has used it, so both names of a case share a
    // number and no case reuses the files of another.
    const std::string file = "PWDF" + std::to_string(n++) + ".DDD";
    const std::string edit = "/usr/bin/python3 -c \"import json; d = json.load(open('" + std::string(PEL_DDD_FIXTURES) +
                             "/model7905.json')); d['records']['11'] = " + records + "; d['file'] = '" + file +
                             "'; json.dump(d, open('" + json + "', 'w'))\"";
    ASSERT_EQ(std::system(edit.c_str()), 0);
    // The generator is expected to write into the fixture's directory under the name stored in the
    // model's 'file' entry, which is where OpenPair looks next.
    const std::string gen = "/usr/bin/python3 " + std::string(PEL_DDDGEN) + " " + json + " " + f.dir() + " > /dev/null";
    ASSERT_EQ(std::system(gen.c_str()), 0);
    OpenPair pair(f.wide(f.dir() + "/" + file));
    ASSERT_EQ(pair.rc, 0);
    auto pdev = std::make_unique<PDEV>();
    pdev->signature = pdev->signatureEnd = PDEV_SIGNATURE;
    // The readers are borrowed from pair. It is declared before pdev and so is destroyed after it.
    pdev->dataReaders[0] = &pair.main;
    pdev->dataReaders[1] = &pair.sub;
    EXPECT_TRUE(DevFont_BuildTables(pdev.get()));
    EXPECT_EQ(pdev->deviceFontCount, c.offered);
    // A value other than 0, so that the check for 0 further down proves a write.
    uintptr_t id = 7;
    SetLastError(0);
    // Fonts are numbered from 1. Index 0 is refused, and so is the index one past the offered
    // count below.
    EXPECT_EQ(QuryFont_QueryFont(pdev.get(), 0, &id), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    IFIMETRICS* ifi = QuryFont_QueryFont(pdev.get(), 1, &id);
    EXPECT_EQ(ifi != nullptr, c.offered > 0);
    if (ifi) {
      EXPECT_EQ(id, 0u);
      EXPECT_EQ(ifi->cjThis, sizeof(DEVFONTIFI));
      EXPECT_EQ(std::u16string(IfiMetricsName(ifi, ifi->dpwszFaceName)), u"Courier");
      EXPECT_EQ(std::u16string(IfiMetricsName(ifi, ifi->dpwszFamilyName)), u"Courier");
    }
    EXPECT_EQ(QuryFont_QueryFont(pdev.get(), ULONG(c.offered) + 1, &id), nullptr);
    DevFont_ReleaseTables(pdev.get());
  }
}

// ------------------------------------------------------------------ choice

namespace {

// Builds a zeroed entry with the given values. The copy includes the closing zero and takes its
// length from face, so face must fit into faceName with that zero.
DEVFONTNAME Entry(const char16_t* face, BYTE charSet, BYTE pitchAndFamily, WORD weight = 400, BYTE italic = 0) {
  DEVFONTNAME e{};
  std::u16string f(face);
  std::memcpy(e.faceName, f.c_str(), (f.size() + 1) * 2);
  e.charSet = charSet;
  e.pitchAndFamily = pitchAndFamily;
  e.weight = weight;
  e.italic = italic;
  return e;
}

}  // namespace

TEST(DevFontChoice, Scores) {
  // The numbers behind the entries are the indexes expected below. Entries 6 and 7 differ from 2
  // in weight or italic alone, and 4 differs from 3 in the leading @ alone, so those rows test a
  // single property.
  const std::vector<DEVFONTNAME> entries = {
      Entry(u"Courier", 0, 0x31),                   // 0
      Entry(u"CS Triumvirate", 0, 0x22),            // 1
      Entry(u"Times Roman", 0, 0x12),               // 2
      Entry(u"Tz リョービ 本明朝-L", 128, 0x11),    // 3
      Entry(u"@Tz リョービ 本明朝-L", 128, 0x11),   // 4
      Entry(u"Tz リョービ P本明朝-L", 128, 0x12),   // 5
      Entry(u"Times Roman", 0, 0x12, 700),          // 6
      Entry(u"Times Roman", 0, 0x12, 400, 1),       // 7
      Entry(u"Roman Modern", 0, 0x32),              // 8
  };
  // DEVFONT_UNDECIDED still comes with the index of the best entry. A substitute is no guarantee:
  // in the second row Courier is named, but the request is for character set 128 and entry 3 is
  // returned.
  const struct {
    const char* what;
    int mode;
    const char16_t* substitute;
    const char16_t* face;
    BYTE charSet, pitchAndFamily;
    WORD weight;
    BOOL italic;
    int result;
    ULONG index;
  } cases[] = {
      {"substitute decides", 0, u"Courier", u"Courier New", 0, 0x31, 400, FALSE, DEVFONT_CHOSEN, 0},
      {"substitute of another class", 0, u"Courier", u"X", 128, 0x11, 400, FALSE, DEVFONT_UNDECIDED, 3},
      {"name group, Swiss", 0, nullptr, u"Helvetica", 0, 0x22, 400, FALSE, DEVFONT_UNDECIDED, 1},
      {"name group, Roman", 0, nullptr, u"Times New Roman", 0, 0x12, 400, FALSE, DEVFONT_UNDECIDED, 2},
      {"italic wanted", 0, nullptr, u"Times New Roman", 0, 0x12, 400, TRUE, DEVFONT_UNDECIDED, 7},
      {"bold wanted", 0, nullptr, u"Times New Roman", 0, 0x12, 700, FALSE, DEVFONT_UNDECIDED, 6},
      {"mode 0 group 1", 0, nullptr, u"ＭＳ 明朝", 128, 0x11, 400, FALSE, DEVFONT_UNDECIDED, 3},
      {"vertical", 0, nullptr, u"@ＭＳ 明朝", 128, 0x11, 400, FALSE, DEVFONT_UNDECIDED, 4},
      // Group 2 is known to mode 1 only: mode 0 goes by the fixed pitch asked.
      {"mode 0 no group 2", 0, nullptr, u"ＭＳ Ｐ明朝", 128, 0x11, 400, FALSE, DEVFONT_UNDECIDED, 3},
      {"mode 1 group 2", 1, nullptr, u"ＭＳ Ｐ明朝", 128, 0x11, 400, FALSE, DEVFONT_UNDECIDED, 5},
      {"family and pitch", 0, nullptr, u"Unknown", 0, 0x31, 400, FALSE, DEVFONT_UNDECIDED, 0},
      {"Swiss Arial to Modern", 0, nullptr, u"Arial Black", 0, 0x22, 400, FALSE, DEVFONT_UNDECIDED, 1},
  };
  for (const auto& c : cases) {
    // The mode stays in force after the call, so it is set for each row and put back to 0 after
    // the loop. The next test sets no mode of its own.
    DevFont_SetNameGroupMode(c.mode);
    DEVFONTREQUEST r{};
    r.faceName = c.face;
    r.familyName = c.face;
    r.charSet = c.charSet;
    r.pitchAndFamily = c.pitchAndFamily;
    r.weight = c.weight;
    r.italic = c.italic;
    // Lies outside the entry list, so an index that was never written cannot pass for a match.
    ULONG index = 99;
    EXPECT_EQ(DevFont_Choose(c.substitute, &r, entries.data(), ULONG(entries.size()), &index), c.result) << c.what;
    EXPECT_EQ(index, c.index) << c.what;
  }
  DevFont_SetNameGroupMode(0);
  ULONG index = 0;
  DEVFONTREQUEST r{};
  EXPECT_EQ(DevFont_Choose(nullptr, &r, entries.data(), 0, &index), DEVFONT_BAD_ARGUMENTS);
  EXPECT_EQ(DevFont_Select(nullptr, nullptr, u"Arial", nullptr, entries.data(), 1, &index), DEVFONT_BAD_ARGUMENTS);
}

TEST(DevFontChoice, SwissBonusForModernEntry) {
  // Equal but for the family nibble: the Modern entry wins only for the
  // listed Arial names.
  const std::vector<DEVFONTNAME> entries = {Entry(u"Face A", 0, 0x42), Entry(u"Face B", 0, 0x32)};
  for (const auto& [face, expected] : {std::pair{u"Arial Narrow", 1u}, std::pair{u"Verdana", 0u}}) {
    DEVFONTREQUEST r{};
    r.faceName = face;
    r.familyName = face;
    r.pitchAndFamily = 0x22;
    r.weight = 400;
    ULONG index = 99;
    DevFont_Choose(nullptr, &r, entries.data(), 2, &index);
    EXPECT_EQ(index, expected);
  }
}

TEST(DevFontChoice, NameGroups) {
  EXPECT_EQ(DevFont_FindNameGroup(1, u"helvetica"), 9);
  // The answer is 0 when the name belongs to no group known to the given mode, as for the empty
  // name below.
  EXPECT_EQ(DevFont_FindNameGroup(0, u"Bookman"), 0);  // group 12 is mode 1 only
  EXPECT_EQ(DevFont_FindNameGroup(1, u"Bookman"), 12);
  EXPECT_EQ(DevFont_FindNameGroup(1, u"平成角ゴシック"), 5);
  EXPECT_EQ(DevFont_FindNameGroup(0, u""), 0);
}

// ------------------------------------------------------------------ rules

TEST(DevFontRules, StyleWord) {
  // The style word carries the weight in bits 4 to 7 and italic in bit 3, so 0x41 becomes 0x49
  // when slanted. Bold simulation adds 3 to the weight, 4 + 3 = 7. For 0xD1 the sum 13 + 3 would
  // leave the four bits, so it stops at 15.
  const struct {
    WORD word, weight;
    BOOL italic;
    FLONG sim;
    WORD expected;
  } cases[] = {
      {0x0041, 400, FALSE, 0, 0x0041},        // nothing asked
      {0x0041, 400, TRUE, 0, 0x0049},         // requested italic
      {0x0041, 400, FALSE, 0x4000, 0x0049},   // italic simulation
      {0x0041, 700, FALSE, 0, 0x0071},        // requested bold: weight / 100
      {0x0041, 400, FALSE, 0x2000, 0x0071},   // bold simulation: + 3
      {0x00D1, 400, FALSE, 0x2000, 0x00F1},   // above 12: 15
  };
  for (const auto& c : cases)
    EXPECT_EQ(DevFont_MakeStyleWord(c.word, c.weight, c.italic, c.sim), c.expected) << std::hex << c.word;
}

TEST(DevFontRules, UseTestAtFortyPoints) {
  // 600 dpi: 40 points are 333 pixels.
  EXPECT_TRUE(DevFont_FitsSize(333, 333, 600, 600));
  // The height is compared in whole points, 340 * 72 / 600 = 40.8 cut to 40. The width has a limit
  // in pixels, 40 * 600 / 72 = 333, which is why 334 fails below although it is also just over 40
  // points.
  EXPECT_TRUE(DevFont_FitsSize(340, 300, 600, 600));    // 40.8 points counts as 40
  EXPECT_FALSE(DevFont_FitsSize(342, 300, 600, 600));   // 41 points
  EXPECT_FALSE(DevFont_FitsSize(300, 334, 600, 600));   // too wide
  // A resolution of 0 gives no point size and has to be answered with false.
  EXPECT_FALSE(DevFont_FitsSize(300, 300, 0, 600));
}

TEST(DevFontRules, Leading) {
  // An em of 100 pixels at 600 dpi is 12 points. The expected values are computed from left to
  // right in integers: 2 * 600 / 72 is cut to 16 pixels, then times 16 gives 256 in 28.4 units. In
  // the 60-point row 60 * 196 / 1000 is cut to 11 points, or 91 pixels.
  const struct {
    BYTE pitchAndFamily;
    LONG em;
    LONG internal, external;
  } cases[] = {
      {0x12, 100, 0, 2 * 600 / 72 * 16},  // Roman: 2 points
      {0x22, 100, 0, 2 * 600 / 72 * 16},  // Swiss at 12 points
      {0x22, 109, 0, 3 * 600 / 72 * 16},  // 13 points
      {0x22, 120, 0, 4 * 600 / 72 * 16},  // 14 points
      {0x42, 500, 0, (60 * 196 / 1000) * 600 / 72 * 16},  // other: P * 196 / 1000
      {0x11, 100, 0, 0},                  // fixed pitch: none
  };
  for (const auto& c : cases) {
    // Several rows expect 0, so the start value of -1 shows that both results were written.
    LONG internal = -1, external = -1;
    DevFont_Leading(c.pitchAndFamily, c.em, 600, 800, 200, &internal, &external);
    EXPECT_EQ(internal, c.internal) << std::hex << int(c.pitchAndFamily) << " " << c.em;
    EXPECT_EQ(external, c.external) << std::hex << int(c.pitchAndFamily) << " " << c.em;
  }
  LONG internal = 0, external = 0;
  // Ascent and descent make 1200 units, 200 above the em, which is 20 of its 100 pixels. Two
  // points of Roman leading are 16 pixels, less than those 20, so nothing remains for the external
  // part. The internal result is in whole pixels, the external one in sixteenths.
  DevFont_Leading(0x12, 100, 600, 900, 300, &internal, &external);  // 20% above the em
  EXPECT_EQ(internal, 20);
  EXPECT_EQ(external, 0);  // never below 0
}

TEST(DevFontQueries, MaxExtentsAndGlyphMode) {
  auto pdev = std::make_unique<PDEV>();
  FONTOBJ fo{};
  // The size is answered without a buffer and for a PDEV that has no device fonts.
  EXPECT_EQ(QuryFont_QueryFontData(pdev.get(), &fo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), 124);
  EXPECT_EQ(QuryFont_QueryFontData(pdev.get(), &fo, 7, 0, nullptr, nullptr, 0), -1);
  SetLastError(0);
  EXPECT_EQ(QuryFont_QueryFontData(pdev.get(), nullptr, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(QuryFont_GetGlyphMode(), FO_GLYPHBITS);
}

TEST(DevFontQueries, KerningPairsAndGlyphSet) {
  DevFontRecordPlan kerned = Font("Sans", "Sans");
  // The first character of a pair is in the low byte, the second in the high byte. The code 0xE9
  // tests the conversion to Unicode.
  kerned.kerning = {{'A' | 'V' << 8, -80}, {'T' | 0xE9 << 8, -40}};  // 0xE9: e acute in 1252
  Records r({kerned, Font("Gothic", "Gothic")});
  DEVFONTTABLES* t = r.make();
  ASSERT_NE(t, nullptr);
  auto pdev = std::make_unique<PDEV>();
  // From here on the tables are released through the PDEV at the end, so DevFont_FreeTables must
  // not be called on them too.
  pdev->deviceFonts = t;
  pdev->deviceFontCount = t->deviceFontCount;
  uintptr_t id = 5;
  const auto* pairs = static_cast<const DEVFONTKERNPAIR*>(QuryFont_QueryFontTree(pdev.get(), 1, QFT_KERNPAIRS, &id));
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(pairs[0].wcFirst, u'A');
  EXPECT_EQ(pairs[0].wcSecond, u'V');
  EXPECT_EQ(pairs[0].fwdKern, -80);
  EXPECT_EQ(pairs[1].wcSecond, u'\u00E9');
  // The list carries no count, so the caller finds its end by this entry.
  EXPECT_EQ(pairs[2].wcFirst, 0);  // the closing zero entry
  EXPECT_EQ(pairs[2].fwdKern, 0);
  EXPECT_EQ(QuryFont_QueryFontTree(pdev.get(), 2, QFT_KERNPAIRS, &id), nullptr);  // none
  FD_GLYPHSET set{};
  QuryFont_SetDefaultGlyphSet(&set);
  EXPECT_EQ(QuryFont_QueryFontTree(pdev.get(), 2, QFT_GLYPHSET, &id), &set);
  // The default is kept as a pointer to the local set, so it is cleared before that set goes out
  // of scope.
  QuryFont_SetDefaultGlyphSet(nullptr);
  using Ask = std::pair<ULONG, ULONG>;  // index, mode
  // Index 0 and index 3 lie on either side of the two fonts; in the last item the index is valid
  // and the mode is not.
  for (auto [index, mode] : {Ask{0, QFT_GLYPHSET}, Ask{3, QFT_KERNPAIRS}, Ask{1, 1}}) {
    SetLastError(0);
    EXPECT_EQ(QuryFont_QueryFontTree(pdev.get(), index, mode, &id), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  DevFont_ReleaseTables(pdev.get());
}

TEST(DevFontQueries, Advances) {
  // 1000 font units are 100 pixels: (4096, 0) is 409.6 pixels, 6554 in 28.4.
  EXPECT_EQ(DevFont_Advance(600, 6554), 60 * 16);
  // 605 units are 60.5 pixels. The advance is rounded to a whole pixel before it is given in
  // sixteenths.
  EXPECT_EQ(DevFont_Advance(605, 6554), 61 * 16);
  EXPECT_EQ(DevFont_Advance(0, 6554), 0);
  auto pdev = std::make_unique<PDEV>();
  FONTOBJ fo{};
  // Asking for no glyphs succeeds even without device fonts, whereas one glyph needs a font and
  // fails below.
  EXPECT_TRUE(QuryFont_QueryAdvanceWidths(pdev.get(), &fo, 0, nullptr, nullptr, 0));
  HGLYPH g = 0x41;
  USHORT w = 0;
  EXPECT_FALSE(QuryFont_QueryAdvanceWidths(pdev.get(), &fo, 0, &g, &w, 1));  // no device fonts
}

TEST(DevFontQueries, DeviceMetrics) {
  // 1000 font units are 100 pixels at 600 dpi: a 12-point em.
  const XFORML m{0.1f, 0, 0, 0.1f, 0, 0};
  const struct {
    BYTE recordPitch;
    int16_t descentRef;
    LONG lD, descender, external;
  } cases[] = {
      {0x22, 0, 0, 20 * 16, 2 * 600 / 72 * 16},  // Swiss, proportional: 2 points of leading
      {0x30, 100, 60, 20 * 16, 0},               // fixed pitch: descender 1000 - ascent, no leading
  };
  for (const auto& c : cases) {
    DevFontRecordPlan s = Font("Sans", "Sans");
    s.pitchAndFamily = c.recordPitch;
    s.descentRef = c.descentRef;
    s.groups[16 + 1] = 60;  // underscore size
    s.groups[8 + 1] = 500;  // strikeout reference
    Records r({s});
    DEVFONTTABLES* t = r.make();
    ASSERT_NE(t, nullptr);
    FD_DEVICEMETRICS dm;
    DevFont_DeviceMetrics(t->deviceFonts[0], m, 600, &dm);
    EXPECT_FLOAT_EQ(dm.pteBase.x, 1);
    EXPECT_FLOAT_EQ(dm.pteSide.y, -1);
    EXPECT_EQ(dm.cxMax, 60u);
    EXPECT_EQ(dm.lD, c.lD);
    EXPECT_EQ(dm.fxMaxAscender, 80 * 16);
    EXPECT_EQ(dm.fxMaxDescender, c.descender);
    // Device y runs downward: the underline lies half its thickness of 6 pixels below the
    // baseline, and the strikeout is negative because it lies above, at half its reference of 500
    // units.
    EXPECT_EQ(dm.ptlUnderline1.y, 3);
    EXPECT_EQ(dm.ptlULThickness.y, 6);
    EXPECT_EQ(dm.ptlStrikeOut.y, -25);
    EXPECT_EQ(dm.lNonLinearIntLeading, 0);
    EXPECT_EQ(dm.lNonLinearExtLeading, c.external);
    DevFont_FreeTables(t);
  }
}

namespace {

// A stored glyph set of two runs; their handles follow the runs.
std::vector<BYTE> StoredGlyphSet() {
  // The header ends where the run array begins. Using sizeof instead would also count the array
  // member declared in the structure.
  constexpr size_t header = offsetof(FD_GLYPHSET, awcrun);
  const size_t handles = header + 2 * sizeof(WCRUN);
  std::vector<BYTE> b(handles + 5 * sizeof(HGLYPH), 0);
  FD_GLYPHSET head{};
  head.cjThis = ULONG(b.size());
  head.cGlyphsSupported = 5;
  head.cRuns = 2;
  std::memcpy(b.data(), &head, header);
  // In the stored form phg holds a byte offset from the start of the set, not an address. The
  // second run's handles follow the three of the first.
  const WCRUN runs[2] = {{0x20, 3, reinterpret_cast<HGLYPH*>(handles)},
                         {0x3000, 2, reinterpret_cast<HGLYPH*>(handles + 3 * sizeof(HGLYPH))}};
  std::memcpy(b.data() + header, runs, sizeof runs);
  const HGLYPH hg[5] = {0x20, 0x21, 0x22, 0x8140, 0x8141};
  std::memcpy(b.data() + handles, hg, sizeof hg);
  return b;
}

}  // namespace

TEST(DevFontQueries, GlyphSetCopy) {
  std::vector<BYTE> stored = StoredGlyphSet();
  FD_GLYPHSET* set = DevFont_CopyGlyphSet(stored.data(), ULONG(stored.size()));
  ASSERT_NE(set, nullptr);
  // Overwriting the source shows that neither the runs nor the handles are still read from it.
  stored.assign(stored.size(), 0xEE);  // the copy stands alone
  EXPECT_EQ(set->cRuns, 2u);
  EXPECT_EQ(set->awcrun[0].wcLow, 0x20);
  EXPECT_EQ(set->awcrun[0].phg[2], 0x22u);
  EXPECT_EQ(set->awcrun[1].wcLow, 0x3000);
  EXPECT_EQ(set->awcrun[1].phg[1], 0x8141u);
  // The stored offsets have become addresses within the copy, at the same distances from its
  // start. The copy is one block, so the single free below releases the handles as well.
  EXPECT_EQ(reinterpret_cast<BYTE*>(set->awcrun[1].phg) - reinterpret_cast<BYTE*>(set),
            ptrdiff_t(offsetof(FD_GLYPHSET, awcrun) + 2 * sizeof(WCRUN) + 3 * sizeof(HGLYPH)));
  psmem_memfree(set, __FILE__, __LINE__);

  // Counts and offsets that leave the bytes are refused.
  const std::vector<BYTE> good = StoredGlyphSet();
  EXPECT_EQ(DevFont_CopyGlyphSet(good.data(), 10), nullptr);
  std::vector<BYTE> runs = good;
  reinterpret_cast<FD_GLYPHSET*>(runs.data())->cRuns = 1000;
  EXPECT_EQ(DevFont_CopyGlyphSet(runs.data(), ULONG(runs.size())), nullptr);
  std::vector<BYTE> glyphs = good;
  // The second run starts at handle 3 of 5, so three handles would reach index 5.
  reinterpret_cast<FD_GLYPHSET*>(glyphs.data())->awcrun[1].cGlyphs = 3;  // one past the end
  EXPECT_EQ(DevFont_CopyGlyphSet(glyphs.data(), ULONG(glyphs.size())), nullptr);
  std::vector<BYTE> offset = good;
  // The low 32 bits of this offset are 0, so a check that cut it to 32 bits would take it for a
  // valid one.
  reinterpret_cast<FD_GLYPHSET*>(offset.data())->awcrun[0].phg = reinterpret_cast<HGLYPH*>(uintptr_t(1) << 40);
  EXPECT_EQ(DevFont_CopyGlyphSet(offset.data(), ULONG(offset.size())), nullptr);
}

TEST(DevFontQueries, GlyphSetOfTheResourceModule) {
  // A resource module: a stand-in module with its typed resources beside it.
  char tmpl[] = "/tmp/devfont-XXXXXX";
  // mkdtemp writes the final name into the array, which is why it cannot be a string literal.
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  std::filesystem::copy_file(PEL_TZCMP_DOUBLE, dir + "/pelres.so");
  // The stream is a temporary, closed at the end of this statement, so the resource file is
  // complete before the module is loaded.
  std::ofstream(dir + "/pelres.res") << "260:6\t" << DevFontHex(StoredGlyphSet()) << "\n";
  HMODULE module = LoadLibraryA((dir + "/pelres.so").c_str());
  ASSERT_NE(module, nullptr);

  DevFontRecordPlan japanese = Font("Mincho", "Mincho");
  japanese.charSet = 128;
  Records r({japanese, Font("Gothic", "Gothic")});
  DEVFONTTABLES* t = r.make();
  ASSERT_NE(t, nullptr);
  auto pdev = std::make_unique<PDEV>();
  pdev->deviceFonts = t;
  pdev->deviceFontCount = t->deviceFontCount;
  FD_GLYPHSET fallback{};
  QuryFont_SetDefaultGlyphSet(&fallback);
  uintptr_t id = 0;
  // Without a source the font of character set 128 gets the default set too.
  EXPECT_EQ(QuryFont_QueryFontTree(pdev.get(), 1, QFT_GLYPHSET, &id), &fallback);  // not asked for
  QuryFont_SetGlyphSetSource(module, TRUE);
  auto* set = static_cast<FD_GLYPHSET*>(QuryFont_QueryFontTree(pdev.get(), 1, QFT_GLYPHSET, &id));
  ASSERT_NE(set, nullptr);
  ASSERT_NE(set, &fallback);
  EXPECT_EQ(set->cRuns, 2u);
  EXPECT_EQ(set->awcrun[1].phg[0], 0x8140u);
  // The same pointer comes back, so the caller must not free it. It stays valid until the glyph
  // sets are released.
  EXPECT_EQ(QuryFont_QueryFontTree(pdev.get(), 1, QFT_GLYPHSET, &id), set);  // cached
  EXPECT_EQ(QuryFont_QueryFontTree(pdev.get(), 2, QFT_GLYPHSET, &id), &fallback);  // character set 0
  // Clean-up runs from the users down to the source: the cached sets go first, then the link to
  // the module, then the tables, and the module is unloaded last.
  QuryFont_ReleaseGlyphSets();
  QuryFont_SetGlyphSetSource(nullptr, FALSE);
  DevFont_ReleaseTables(pdev.get());
  FreeLibrary(module);
  std::filesystem::remove_all(dir);
}

TEST(DevFontQueries, GlyphData) {
  DevFontRecordPlan s = Font("Sans", "Sans");
  // 0 - 800 + 1000 = 200 units, which appear below as 20 pixels under the baseline.
  s.descentRef = 0;  // descender 200
  Records r({s});
  DEVFONTTABLES* t = r.make();
  ASSERT_NE(t, nullptr);
  // The advance along the baseline is 60 pixels in both rows, because 6554 already holds the
  // scale. The matrix only gives the direction: the second one turns (1, 0) into (0, -1), which is
  // up on the device.
  const struct {
    XFORML m;
    LONG dx, dy;
  } cases[] = {
      {{0.1f, 0, 0, 0.1f, 0, 0}, 60 * 16, 0},   // upright
      {{0, -0.1f, 0.1f, 0, 0, 0}, 0, -60 * 16},  // turned: the advance runs up
  };
  for (const auto& c : cases) {
    GLYPHDATA gd;
    DevFont_FillGlyphData(t->deviceFonts[0], c.m, 600, 6554, 0x41, &gd);
    EXPECT_EQ(gd.hg, 0x41u);
    EXPECT_EQ(gd.fxD, 60 * 16);
    EXPECT_EQ(gd.fxAB, 60 * 16);
    EXPECT_EQ(gd.fxA, 0);
    EXPECT_EQ(gd.fxInkTop, 80 * 16);
    EXPECT_EQ(gd.fxInkBottom, -20 * 16);
    EXPECT_EQ(gd.ptqD.x, c.dx);
    EXPECT_EQ(gd.ptqD.y, c.dy);
  }
  DevFont_FreeTables(t);
}
