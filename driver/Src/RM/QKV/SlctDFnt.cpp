// Device-font record parser, code widths and the device-font choice.
#include "SlctDFnt.h"

#include "CFax.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// The fax cover sheet keeps the state in a buffer of its own.
static_assert(sizeof(DEVFONTSTATE) <= DEVFONT_STATE_BYTES);

namespace {

// The bit of flFontType that says the graphics engine slants the font itself.
constexpr FLONG kSimItalic = 0x4000;

// Built from single bytes, low byte first, so the record may lie at any alignment.
WORD U16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
SHORT S16(const BYTE* p) { return static_cast<SHORT>(U16(p)); }
// The top byte is widened to DWORD before the shift; as an int it would run into the sign bit.
DWORD U32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }

// The part [offset from the base, + bytes) of the record, or null when it
// does not lie wholly inside it (offset 0 means absent).
const BYTE* Table(const BYTE* record, DWORD size, DWORD offset, uint64_t bytes) {
  if (offset == 0) return nullptr;
  // Summed in 64 bits so that a huge offset cannot wrap round to a small one and pass the test. A
  // size of 0 means the length is unknown, and then no bounds are checked.
  const uint64_t at = uint64_t(DEVFONT_BASE) + offset;
  if (size != 0 && (at >= size || at + bytes > size)) return nullptr;
  return record + at;
}

// A zero-ended text at offset; false when it runs past the record.
bool Text(const BYTE* record, DWORD size, uint64_t at, const BYTE** text, size_t* length) {
  if (size != 0 && at >= size) return false;
  const BYTE* p = record + at;
  // With an unknown record size the search for the ending zero stops after 4096 bytes. On failure
  // the outputs are left as they were.
  const size_t limit = size != 0 ? size_t(size - at) : 4096;
  const void* end = std::memchr(p, 0, limit);
  if (!end) return false;
  *text = p;
  *length = size_t(static_cast<const BYTE*>(end) - p);
  return true;
}

// Keeps at most 32 bytes and adds the zero, so the target needs room for 33.
void CopyName(char* out, const BYTE* text, size_t length) {
  length = std::min<size_t>(length, 32);
  std::memcpy(out, text, length);
  out[length] = 0;
}

// -1 also for a number too large for a positive LONG.
LONG ParseHex(const BYTE* text, size_t length) {
  // Eight digits fill 32 bits, so longer text is refused before it can overflow. "1F" gives 31,
  // while "80000000" gives -1.
  if (length == 0 || length > 8) return -1;
  uint64_t v = 0;
  for (size_t i = 0; i < length; ++i) {
    const BYTE c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return -1;
    v = v * 16 + d;
  }
  return v > 0x7FFFFFFF ? -1 : LONG(v);
}

// Widths are stored signed; a negative one counts as 0.
WORD Width(const BYTE* p) {
  const SHORT w = S16(p);
  return static_cast<WORD>(w < 0 ? 0 : w);
}

}  // namespace

// Fills the state from a font record. Bad arguments or a record that is too short give -1; an
// optional part that is absent or out of bounds just leaves its fields empty, and the result is
// still 0. The state keeps pointers into the record, so the record must outlive it.
int DevFont_ParseRecord(const BYTE* record, void* out, DWORD size) {
  if (!record || !out) return -1;
  if (size != 0 && size < DEVFONT_FIXED_BYTES) return -1;
  auto* s = static_cast<DEVFONTSTATE*>(out);
  *s = DEVFONTSTATE{};
  s->fontNumber = -1;
  // Null stands for an unknown length; DevFont_CodeWidth then skips its own bounds test.
  s->recordEnd = size != 0 ? record + size : nullptr;
  s->aspectY = S16(record + 10);
  s->aspectX = S16(record + 12);
  s->ascent = S16(record + 14);
  s->descentRef = S16(record + 16);
  s->lineRef = S16(record + 18);
  s->italic = record[20];
  s->underline = record[21];
  s->strikeout = record[22];
  const WORD weight = U16(record + 23);
  // Weights outside 1 to 1000 are replaced by 400, the normal weight.
  s->weight = weight >= 1 && weight <= 1000 ? weight : 400;
  s->charSet = record[25];
  s->pitchAndFamily = record[30];
  s->averageWidth = S16(record + 31);
  s->maximumWidth = S16(record + 33);
  s->firstChar = record[35];
  s->lastChar = record[36];
  s->defaultChar = record[37];
  s->breakChar = record[38];

  // Face name, then the family name right after it.
  const DWORD nameOffset = U32(record + 45);
  const BYTE* text = nullptr;
  size_t length = 0;
  if (nameOffset != 0 && Text(record, size, uint64_t(DEVFONT_BASE) + nameOffset, &text, &length)) {
    CopyName(s->faceName, text, length);
    const BYTE* family = nullptr;
    size_t familyLength = 0;
    // The family name has no offset of its own: it starts one byte after the zero that ends the
    // face name.
    if (Text(record, size, uint64_t(text - record) + length + 1, &family, &familyLength))
      CopyName(s->familyName, family, familyLength);
  }
  const DWORD numberOffset = U32(record + 79);
  if (numberOffset != 0 && Text(record, size, uint64_t(DEVFONT_BASE) + numberOffset, &text, &length))
    s->fontNumber = ParseHex(text, length);

  // The 52 bytes are three groups of eight words, 48 bytes, and one DWORD.
  if (const BYTE* m = Table(record, size, U32(record + 59), 52)) {
    s->hasMetrics = TRUE;
    for (int g = 0; g < 3; ++g)
      for (int k = 0; k < 8; ++k) s->groups[g][k] = U16(m + 16 * g + 2 * k);
    s->metricValue = U32(m + 48);
  }
  // Two bytes for each code, both ends included: 0x20 to 0x7E is 95 codes or 190 bytes. A last
  // code below the first would make the count wrong, so widths stay null.
  if (s->lastChar >= s->firstChar)
    s->widths = Table(record, size, U32(record + 63), 2u * (s->lastChar - s->firstChar + 1));
  if (const BYTE* k = Table(record, size, U32(record + 71), 2)) {
    const WORD count = U16(k);
    // Checked twice because the count must be readable before the whole length is known: 10 pairs
    // need 2 + 40 bytes.
    if (Table(record, size, U32(record + 71), 2 + 4ull * count)) {
      s->kerning = k + 2;
      s->kerningCount = count;
    }
  }
  // This offset is a 16-bit field, unlike the 32-bit ones of the other tables.
  if (const BYTE* map = Table(record, size, U16(record + 83), DEVFONT_CODEMAP_HEADER)) {
    const DWORD mapOffset = U16(record + 83);
    // Reads the nth count and offset from the map header, where n = 2 lies at bytes 12 and 14. The
    // offset counts from the start of the map, not from the record base.
    auto sub = [&](int n, DWORD entryBytes, const BYTE** table, WORD* count) {
      const WORD c = U16(map + 4 + 4 * n);
      const WORD at = U16(map + 6 + 4 * n);
      // An empty table is valid and leaves its pointer null; only a table that does not fit makes
      // the map fail.
      if (c == 0) return true;
      *table = Table(record, size, mapOffset + at, uint64_t(entryBytes) * c);
      *count = *table ? c : 0;
      return *table != nullptr;
    };
    s->codeMap = map;
    // All three tables, or none of the map.
    const bool pairs = sub(0, 4, &s->pairs, &s->pairCount);
    const bool ranges6 = sub(1, 6, &s->ranges6, &s->range6Count);
    const bool ranges8 = sub(2, 8, &s->ranges8, &s->range8Count);
    s->hasCodeMap = pairs && ranges6 && ranges8;
    if (!s->hasCodeMap) {
      // One table that fails may leave the others filled in, so all are cleared together.
      s->pairs = s->ranges6 = s->ranges8 = nullptr;
      s->pairCount = s->range6Count = s->range8Count = 0;
    }
  }
  return 0;
}

// Looks in the direct table first, then in the map's pairs, its ranges with one width, and its
// ranges with their own table. A code between the first and last character is settled by the
// direct table and does not reach the map.
WORD DevFont_CodeWidth(const void* state, WORD code) {
  const auto* s = static_cast<const DEVFONTSTATE*>(state);
  if (!s) return DEVFONT_NO_WIDTH;
  if (code >= s->firstChar && code <= s->lastChar)
    return s->widths ? Width(s->widths + 2 * (code - s->firstChar)) : DEVFONT_NO_WIDTH;
  if (!s->hasCodeMap) return DEVFONT_NO_WIDTH;
  // The pair table's last pair ends it.
  if (s->pairCount > 1) {
    // The closing pair is left out of the search: with 5 pairs, indexes 0 to 3 are searched. The
    // halving relies on the pairs being in ascending order of code.
    int lo = 0, hi = s->pairCount - 2;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const WORD c = U16(s->pairs + 4 * mid);
      if (c == code) return Width(s->pairs + 4 * mid + 2);
      if (c < code) lo = mid + 1;
      else hi = mid - 1;
    }
  }
  for (WORD i = 0; i < s->range6Count; ++i) {
    const BYTE* r = s->ranges6 + 6 * i;
    // One width serves the whole range, and the first range that holds the code wins.
    if (code >= U16(r) && code <= U16(r + 2)) return Width(r + 4);
  }
  for (WORD i = 0; i < s->range8Count; ++i) {
    const BYTE* r = s->ranges8 + 8 * i;
    const WORD first = U16(r);
    if (code < first || code > U16(r + 2)) continue;
    // The offset counts from the start of the map, with two bytes for each code: the fourth code
    // of a range lies 6 bytes in.
    const uint64_t at = uint64_t(U32(r + 4)) + 2ull * (code - first);
    // The range's own table is checked where it is read.
    const BYTE* w = s->codeMap + at;
    if (s->recordEnd && (at >= uint64_t(s->recordEnd - s->codeMap) || at + 2 > uint64_t(s->recordEnd - s->codeMap)))
      return DEVFONT_NO_WIDTH;
    return Width(w);
  }
  return DEVFONT_NO_WIDTH;
}

// ---------------------------------------------------------------- choice

namespace {

// Group numbers are the row index plus 1. Unused places are null and end a row; the Times row uses
// all ten. Names with '@' are the vertical forms and have groups of their own.
const char16_t* const kGroups[15][10] = {
    {u"Tz リョービ 本明朝-L", u"平成明朝", u"ＭＳ 明朝"},
    {u"Tz リョービ P本明朝-L", u"ＭＳ Ｐ明朝"},
    {u"@Tz リョービ 本明朝-L", u"@平成明朝", u"@ＭＳ 明朝"},
    {u"@Tz リョービ P本明朝-L", u"@ＭＳ Ｐ明朝"},
    {u"Tz リョービ ゴシック-B", u"平成角ゴシック", u"ＭＳ ゴシック"},
    {u"Tz リョービ Pゴシック-B", u"ＭＳ Ｐゴシック"},
    {u"@Tz リョービ ゴシック-B", u"@平成角ゴシック", u"@ＭＳ ゴシック"},
    {u"@Tz リョービ Pゴシック-B", u"@ＭＳ Ｐゴシック"},
    {u"Arial", u"CS Triumvirate", u"Helv", u"Helvetica", u"Swiss"},
    {u"Courier New", u"CS Courier", u"Courier"},
    {u"Times New Roman", u"CS Times Roman", u"Tms Rmn", u"Times Roman", u"TimesRoman", u"Times", u"TmsRmn",
     u"Varitimes", u"Dutch", u"TimesNewRomanPS"},
    {u"Bookman Old Style", u"ITC Bookman", u"Bookman"},
    {u"Century", u"Classic"},
    {u"Century Schoolbook", u"NewCenturySchlbk", u"NewCenturySchoolBook", u"New Century SchoolBook",
     u"CenturySchoolBook"},
    {u"Book Antiqua", u"Modern", u"Bookman Antiqua", u"Zapf Calligraphic", u"ZapfCalligraphic", u"Paratino"},
};
// Groups of mode 0, numbered as in the whole list.
const int kMode0Groups[] = {1, 3, 5, 7, 9, 10, 11};

// Shared by all callers in the process and read by DevFont_Choose at the time of each choice.
int g_nameGroupMode = 0;

size_t Length(const WCHAR* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}
// Folds just the ASCII letters; full-width letters have to match exactly.
WCHAR Fold(WCHAR c) { return c >= u'a' && c <= u'z' ? WCHAR(c - 32) : c; }
bool EqualNoCase(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}
bool SameName(const WCHAR* a, const WCHAR* b) {
  const size_t n = Length(a);
  return n == Length(b) && EqualNoCase(a, b, n);
}
// Compared over the shorter length.
bool GroupHolds(int group, const WCHAR* name) {
  // Either name may be the beginning of the other, so "Arial Black" belongs to the group of
  // "Arial". The test for a length above 0 keeps an empty name from matching everything.
  const size_t n = Length(name);
  for (const char16_t* member : kGroups[group - 1]) {
    if (!member) break;
    const size_t m = Length(member);
    if (EqualNoCase(member, name, std::min(n, m)) && std::min(n, m) > 0) return true;
  }
  return false;
}

// Name entries and requests alike: 1 fixed pitch, 2 variable.
bool Fixed(BYTE pitchAndFamily) { return (pitchAndFamily & 0x03) == 1; }

// Adds style points to the entries tied at the best score and leaves the others alone. For an
// upright request of weight 400, an upright entry of 400 gains 57 + 40 = 97 and one of 700 gains
// 57 + 37 - 30 = 64, so a lighter face is preferred to a heavier one at equal distance.
void StyleStep(const DEVFONTREQUEST* r, const DEVFONTNAME* e, ULONG count, std::vector<int>* score, int best) {
  for (ULONG i = 0; i < count; ++i) {
    if ((*score)[i] != best) continue;
    int add;
    // An italic request still gives an upright entry 45 points, but an upright request gives an
    // italic one none.
    if (r->italic) add = e[i].italic ? 57 : 45;
    else add = e[i].italic ? 0 : 57;
    add += 40 - std::abs(int(e[i].weight) - int(r->weight)) / 100;
    if (e[i].weight > r->weight) add -= 30;
    (*score)[i] = static_cast<BYTE>((*score)[i] + add);
  }
}

int Best(const std::vector<int>& score) { return score.empty() ? 0 : *std::max_element(score.begin(), score.end()); }

bool AnyOf(const WCHAR* name, std::initializer_list<const char16_t*> names) {
  for (const char16_t* n : names)
    if (SameName(name, n)) return true;
  return false;
}

}  // namespace

void DevFont_SetNameGroupMode(int mode) { g_nameGroupMode = mode == 1 ? 1 : 0; }
int DevFont_GetNameGroupMode() { return g_nameGroupMode; }

bool DevFont_InNameGroup(int group, const WCHAR* name) {
  // The range test must come first, since GroupHolds uses the number as an index without checking
  // it.
  return group >= 1 && group <= 15 && name && GroupHolds(group, name);
}

int DevFont_FindNameGroup(int mode, const WCHAR* name) {
  if (!name || !*name) return 0;
  if (mode == 1) {
    // The lowest group that matches wins, so the order of the rows matters where names share a
    // beginning.
    for (int g = 1; g <= 15; ++g)
      if (GroupHolds(g, name)) return g;
    return 0;
  }
  for (int g : kMode0Groups)
    if (GroupHolds(g, name)) return g;
  return 0;
}

// Scores the entries in steps and picks the highest. A substitution that fits the character set
// ends the search early; otherwise character set, name, family and style add up, the last two just
// among the leaders.
int DevFont_Choose(const WCHAR* substitute, const DEVFONTREQUEST* r, const DEVFONTNAME* e, ULONG count,
                   ULONG* index) {
  if (!r || !e || !index || count == 0) return DEVFONT_BAD_ARGUMENTS;
  std::vector<int> score(count, 0);
  auto chosen = [&](int result) {
    const int best = Best(score);
    // The first entry with the best score is taken, so the order of the list breaks ties.
    for (ULONG i = 0; i < count; ++i)
      if (score[i] == best) {
        *index = i;
        break;
      }
    return result;
  };
  // Scores are kept to one byte. Set, name, family and style add at most 16 + 4 + 28 + 97 = 145,
  // which fits.
  auto byteAdd = [&](ULONG i, int v) { score[i] = static_cast<BYTE>(score[i] + v); };

  // 1. Substitution.
  if (substitute && *substitute) {
    bool any = false;
    for (ULONG i = 0; i < count; ++i)
      if (SameName(e[i].faceName, substitute)) {
        score[i] = 2;
        any = true;
      }
    if (any) {
      const int before = Best(score);
      for (ULONG i = 0; i < count; ++i) {
        if (score[i] != before) continue;
        // Character sets below 3 count as one class, so 0 fits 2; from 3 up they must be equal.
        const bool classMatch =
            (e[i].charSet < 3 && r->charSet < 3) || (e[i].charSet >= 3 && e[i].charSet == r->charSet);
        if (classMatch) byteAdd(i, 16);
      }
      // A rise means that some substitute fits the character set. Without one the search goes on,
      // and the substitutes keep their 2 points as a head start.
      if (Best(score) != before) {
        StyleStep(r, e, count, &score, Best(score));
        return chosen(DEVFONT_CHOSEN);
      }
    }
  }
  // 2. Character set.
  for (ULONG i = 0; i < count; ++i)
    if (e[i].charSet == r->charSet) byteAdd(i, 16);
  // 3. Names.
  bool skipFamily = false;
  if (r->faceName && *r->faceName) {
    // The group is found by family name, or by face name when there is none; the exact comparison
    // below uses the face name.
    const WCHAR* family = r->familyName && *r->familyName ? r->familyName : r->faceName;
    const int group = DevFont_FindNameGroup(g_nameGroupMode, family);
    const int before = Best(score);
    const bool wantVertical = r->faceName[0] == u'@';
    for (ULONG i = 0; i < count; ++i) {
      // Vertical and horizontal fonts do not stand in for each other: an entry of the other kind
      // gets no name points.
      if ((e[i].faceName[0] == u'@') != wantVertical) continue;
      // Tested before the exact name, so an exact match inside the group earns 2, not 4.
      if (group && GroupHolds(group, e[i].faceName)) byteAdd(i, 2);
      else if (SameName(e[i].faceName, r->faceName)) byteAdd(i, 4);
      else byteAdd(i, 1);
    }
    // Measured on the best score, not on single entries. If the leader has 16 from its character
    // set, a name match worth 4 on an entry with 0 does not raise it, and the family step still
    // runs.
    skipFamily = Best(score) - before >= 2;
  }
  // 4. Family.
  if (!skipFamily) {
    const int best = Best(score);
    for (ULONG i = 0; i < count; ++i) {
      if (score[i] != best) continue;
      int add = 0;
      if (Fixed(e[i].pitchAndFamily) == Fixed(r->pitchAndFamily)) add += 16;
      if ((e[i].pitchAndFamily & 0xF0) == (r->pitchAndFamily & 0xF0)) add += 8;
      // For a Swiss request some face names also favour another family: "Century" leans to Roman
      // (0x10) and "Arial" to Modern (0x30). The 4 points stay below the 8 for an equal family.
      if ((r->pitchAndFamily & 0xF0) == 0x20 && r->faceName) {
        const BYTE family = e[i].pitchAndFamily & 0xF0;
        if (family == 0x10 &&
            AnyOf(r->faceName, {u"Century", u"Century Gothic", u"Colonna MT", u"Footlight MT Light", u"Garamond"}))
          add += 4;
        if (family == 0x30 && AnyOf(r->faceName, {u"Arial", u"Arial Black", u"Arial Narrow",
                                                  u"Arial Rounded MT Bold", u"Kino MT"}))
          add += 4;
      }
      byteAdd(i, add);
    }
  }
  // 5. Style.
  StyleStep(r, e, count, &score, Best(score));
  // The index is set here as well; the result tells that no substitution settled the choice.
  return chosen(DEVFONT_UNDECIDED);
}

// Gathers the request from the font object and looks up a substitute for the face name, then
// leaves the choice to DevFont_Choose. The request borrows its name pointers, which need to last
// just for that call.
int DevFont_Select(const void* substitutions, FONTOBJ* font, const WCHAR* faceName, HANDLE, const void* entries,
                   ULONG count, ULONG* index) {
  if (!font || !entries || !index || count == 0) return DEVFONT_BAD_ARGUMENTS;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (!ifi) return DEVFONT_NO_METRICS;
  const WCHAR* substitute = nullptr;
  if (faceName && substitutions) {
    // The list holds zero-ended names in pairs, face then substitute, and an empty name ends it.
    // The first pair that matches is used.
    for (const auto* p = static_cast<const WCHAR*>(substitutions); *p;) {
      const WCHAR* value = p + Length(p) + 1;
      // A face without a substitute ends the list too; stepping past it would read beyond the
      // closing zero.
      if (!*value) break;
      if (SameName(p, faceName)) {
        substitute = value;
        break;
      }
      p = value + Length(value) + 1;
    }
  }
  DEVFONTREQUEST r{};
  r.faceName = faceName;
  r.familyName = IfiMetricsName(ifi, ifi->dpwszFamilyName);
  r.charSet = ifi->jWinCharSet;
  r.pitchAndFamily = ifi->jWinPitchAndFamily;
  r.weight = ifi->usWinWeight;
  // Set from the simulation flag alone; the style bits of the metrics are not consulted.
  r.italic = (font->flFontType & kSimItalic) != 0;
  return DevFont_Choose(substitute, &r, static_cast<const DEVFONTNAME*>(entries), count, index);
}
