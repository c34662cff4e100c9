// Device-font tables of the device record and the font queries' answers.
#include "QuryFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "DAccess.h"
#include "DFileRecords.h"
#include "Enable.h"
#include "TzSysTTF.h"
#include "platform/codepage.h"
#include "platform/winerror.h"
#include "psmem.h"

namespace {

// Both bits are tested in the simulation flags that DevFont_StyleWord takes from
// FONTOBJ::flFontType, so they must match the engine's FO_SIM_BOLD and FO_SIM_ITALIC.
constexpr FLONG kSimBold = 0x2000;
constexpr FLONG kSimItalic = 0x4000;

// Japanese, Korean and the two Chinese character sets. The answer halves fallback widths and
// changes how fixed pitch is reported.
bool DoubleByte(BYTE charSet) { return charSet == 128 || charSet == 129 || charSet == 134 || charSet == 136; }

// capacity counts WCHARs, terminator included, and must be at least 1. A failed conversion, which
// includes a name too long for the buffer, leaves an empty string rather than a cut one.
void ToWide(const char* text, BYTE charSet, WCHAR* out, size_t capacity) {
  out[0] = 0;
  const int n = MultiByteToWideChar(charSet == 128 ? 932 : 1252, 0, text, -1, out, static_cast<int>(capacity));
  if (n <= 0) out[0] = 0;
  out[capacity - 1] = 0;
}

// Exact comparison: case matters, and a name that is a prefix of the other does not match.
bool EqualNames(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// list holds names one after another, each ending in a zero, with an empty name closing the list.
// A null list matches no face.
bool IsTrueTypeFace(const WCHAR* face, const WCHAR* list) {
  if (!list) return false;
  for (const WCHAR* p = list; *p;) {
    if (EqualNames(p, face)) return true;
    while (*p) ++p;
    ++p;
  }
  return false;
}

// The record marks fixed pitch with a low nibble of 0, while the engine wants 1 for fixed and 2
// for variable. The family nibble is kept: 0x30 becomes 0x31, and 0x12 stays 0x12.
BYTE PitchAndFamily(BYTE recordValue) {
  return static_cast<BYTE>((recordValue & 0xF0) | ((recordValue & 0x0F) == 0 ? 1 : 2));
}

// Derives the metrics, the width table and the engine's IFIMETRICS block from d->state, which must
// already be parsed. The order matters: the average may be computed from the widths, and the
// simulation blocks copy finished ifi fields.
void BuildDescriptor(DEVFONTDESC* d) {
  const DEVFONTSTATE& s = d->state;
  d->ascender = s.ascent;
  // Ascender and descender together make 1000 + descentRef. With ascent 880 and descentRef 0 the
  // descender is 120, a positive distance below the baseline.
  d->descender = static_cast<SHORT>(s.descentRef - s.ascent + 1000);
  d->lineGap = static_cast<SHORT>(std::max(0, s.lineRef - s.descentRef));
  // Every code takes the default character's width, first..last their own.
  if (s.widths) {
    // defaultChar is an offset from firstChar, not a code; breakChar is used the same way further
    // down.
    const WORD code = static_cast<WORD>(s.firstChar + s.defaultChar);
    WORD fallback = DevFont_CodeWidth(&s, code);
    if (fallback == DEVFONT_NO_WIDTH) fallback = 0;
    for (int c = 0; c < 256; ++c) d->widths[c] = fallback;
    for (int c = s.firstChar; c <= s.lastChar; ++c) d->widths[c] = DevFont_CodeWidth(&s, static_cast<WORD>(c));
  } else {
    const SHORT maxWidth = std::max<SHORT>(0, s.maximumWidth);
    // Without a width table the codes share one width. In a double-byte set the maximum belongs to
    // a full-width character, so a single-byte code gets half: 1000 gives 500.
    const WORD w = static_cast<WORD>(DoubleByte(s.charSet) ? maxWidth / 2 : maxWidth);
    for (WORD& v : d->widths) v = w;
  }
  SHORT average = s.averageWidth;
  // A record without an average gets the rounded mean of first..last. Widths 500 and 501 give
  // (1001 + 1) / 2 = 501. The range check also keeps n above zero.
  if (average == 0 && s.lastChar >= s.firstChar) {
    long sum = 0;
    for (int c = s.firstChar; c <= s.lastChar; ++c) sum += d->widths[c];
    const int n = s.lastChar - s.firstChar + 1;
    average = static_cast<SHORT>((sum + n / 2) / n);
  }
  DEVFONTIFI& ifi = d->ifi;
  ifi = DEVFONTIFI{};
  const BYTE* base = reinterpret_cast<const BYTE*>(static_cast<IFIMETRICS*>(&ifi));
  // The engine finds the strings and the simulation block by byte offsets from the start of
  // IFIMETRICS, so they have to lie inside the same DEVFONTIFI, and cjThis covers the whole of it.
  const auto at = [base](const void* p) { return static_cast<LONG>(static_cast<const BYTE*>(p) - base); };
  ifi.cjThis = sizeof(DEVFONTIFI);
  ToWide(s.faceName, s.charSet, ifi.faceName, 33);
  ToWide(s.familyName, s.charSet, ifi.familyName, 33);
  ifi.dpwszFaceName = at(ifi.faceName);
  ifi.dpwszFamilyName = at(ifi.familyName);
  ifi.dpwszStyleName = at(ifi.styleName);
  ifi.dpwszUniqueName = at(ifi.uniqueName);
  ifi.dpFontSim = at(&ifi.sim);

  // The record's words are unsigned; the cast restores negative values such as offsets and angles.
  const auto g = [&s](int group, int k) { return static_cast<SHORT>(s.groups[group][k]); };
  const bool fixedPitch = (s.pitchAndFamily & 0x0F) == 0;
  const bool family = (s.pitchAndFamily & 0xF0) != 0;
  ifi.jWinCharSet = s.charSet;
  ifi.jWinPitchAndFamily = PitchAndFamily(s.pitchAndFamily);
  ifi.usWinWeight = s.weight;
  ifi.flInfo = FM_INFO_ARB_XFORMS | FM_INFO_NOT_CONTIGUOUS | FM_INFO_RIGHT_HANDED;
  // A fixed-pitch double-byte font still has half and full widths, so it is not reported as
  // constant width.
  if (fixedPitch) {
    ifi.flInfo |= DoubleByte(s.charSet) ? FM_INFO_OPTICALLY_FIXED_PITCH | FM_INFO_DBCS_FIXED_PITCH
                                        : FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH;
  }
  ifi.fsSelection = static_cast<USHORT>((s.underline ? FM_SEL_UNDERSCORE : 0) | (s.strikeout ? FM_SEL_STRIKEOUT : 0));
  ifi.fsType = 2;
  ifi.fwdUnitsPerEm = 1000;
  ifi.fwdLowestPPEm = g(0, 4);
  ifi.fwdWinAscender = ifi.fwdMacAscender = ifi.fwdTypoAscender = d->ascender;
  // The Win descender is a positive distance, while the Mac and Typo ones are coordinates below
  // the baseline and so negative.
  ifi.fwdWinDescender = d->descender;
  ifi.fwdMacDescender = ifi.fwdTypoDescender = static_cast<SHORT>(-d->descender);
  ifi.fwdMacLineGap = ifi.fwdTypoLineGap = d->lineGap;
  ifi.fwdAveCharWidth = average;
  // Keeps the maximum from falling below the average when the record's maximum is missing or too
  // small.
  ifi.fwdMaxCharInc = std::max(s.maximumWidth, average);
  ifi.fwdCapHeight = g(0, 7);
  ifi.fwdXHeight = g(1, 0);
  ifi.fwdSubscriptYSize = g(1, 7);
  ifi.fwdSubscriptYOffset = g(1, 5);
  ifi.fwdSuperscriptYSize = g(1, 6);
  ifi.fwdSuperscriptYOffset = g(1, 4);
  ifi.fwdUnderscoreSize = g(2, 1);
  // Half the thickness below the baseline: size 50 gives -25. DevFont_DeviceMetrics negates it
  // again for the device's downward y axis.
  ifi.fwdUnderscorePosition = static_cast<SHORT>(-g(2, 1) / 2);
  ifi.fwdStrikeoutSize = g(2, 7);
  // A reference height above 880 is quartered, otherwise halved: 900 gives 225 and 500 gives 250.
  // DevFont_DeviceMetrics repeats this rule, so change both together.
  ifi.fwdStrikeoutPosition = static_cast<SHORT>(g(1, 1) > 880 ? g(1, 1) / 4 : g(1, 1) / 2);

  ifi.chFirstChar = s.firstChar;
  ifi.chLastChar = s.lastChar;
  ifi.chDefaultChar = static_cast<BYTE>(s.firstChar + s.defaultChar);
  ifi.chBreakChar = static_cast<BYTE>(s.firstChar + s.breakChar);
  // Shift-JIS gets a fixed Unicode range ending at the full-width yen sign, with the yen sign as
  // default and the space as break character.
  if (s.charSet == 128) {
    ifi.wcFirstChar = 0;
    ifi.wcLastChar = 0xFFE5;
    ifi.wcDefaultChar = 0xA5;
    ifi.wcBreakChar = 0x20;
  } else {
    const auto wide = [](BYTE b) {
      const char c = static_cast<char>(b);
      WCHAR w = 0;
      return MultiByteToWideChar(1252, 0, &c, 1, &w, 1) == 1 ? w : static_cast<WCHAR>(b);
    };
    // Code page 1252 does not map in ascending order, so the lowest and highest characters must be
    // searched for over the 256 codes. The font's own first and last codes do not narrow this
    // range.
    WCHAR low = 0xFFFF, high = 0;
    for (int b = 0; b < 256; ++b) {
      const WCHAR w = wide(static_cast<BYTE>(b));
      low = std::min(low, w);
      high = std::max(high, w);
    }
    ifi.wcFirstChar = low;
    ifi.wcLastChar = high;
    ifi.wcDefaultChar = wide(ifi.chDefaultChar);
    ifi.wcBreakChar = wide(ifi.chBreakChar);
  }

  ifi.ptlBaseline = POINTL{1, 0};
  ifi.ptlAspect = POINTL{s.aspectX, s.aspectY};
  ifi.lItalicAngle = g(1, 3);
  // The caret is a direction: straight up for upright fonts, one across for two up when the record
  // has an italic angle.
  ifi.ptlCaret = ifi.lItalicAngle ? POINTL{1, 2} : POINTL{0, 1};
  // The box is in font units with y upwards, hence the negative bottom.
  ifi.rclFontBox = RECTL{0, d->ascender, ifi.fwdMaxCharInc, -d->descender};
  std::memcpy(ifi.achVendId, "Unkn", 4);
  ifi.cKerningPairs = s.kerning ? s.kerningCount : 0;
  ifi.panose.bFamilyType = ifi.panose.bSerifStyle = family ? 1 : 0;
  // Weight 400 gives 5 and 700 gives 8, which are Book and Bold on the PANOSE scale. The 9 in the
  // next line is PANOSE's monospaced proportion.
  ifi.panose.bWeight = static_cast<BYTE>(s.weight / 100 + 1);
  ifi.panose.bProportion = fixedPitch ? 9 : 0;

  // Simulations: offsets from the block's own start.
  const BYTE* sim = reinterpret_cast<const BYTE*>(&ifi.sim);
  ifi.sim.dpBold = static_cast<LONG>(reinterpret_cast<const BYTE*>(&ifi.bold) - sim);
  ifi.sim.dpItalic = static_cast<LONG>(reinterpret_cast<const BYTE*>(&ifi.italic) - sim);
  ifi.sim.dpBoldItalic = static_cast<LONG>(reinterpret_cast<const BYTE*>(&ifi.boldItalic) - sim);
  // The unsimulated values from which the three variants start. Both lambdas take their argument
  // by value, so plain stays unchanged and bold italic gets each change once.
  FONTDIFF plain{};
  plain.bWeight = ifi.panose.bWeight;
  plain.usWinWeight = ifi.usWinWeight;
  plain.fsSelection = ifi.fsSelection;
  plain.fwdAveCharWidth = ifi.fwdAveCharWidth;
  plain.fwdMaxCharInc = ifi.fwdMaxCharInc;
  plain.ptlCaret = ifi.ptlCaret;
  const auto embolden = [](FONTDIFF f) {
    // Weight 400 becomes 700. DevFont_MakeStyleWord applies the same step as +3 in its nibble of
    // hundreds.
    f.usWinWeight = static_cast<USHORT>(f.usWinWeight + 300);
    f.bWeight = static_cast<BYTE>(f.bWeight + 1);
    f.fwdAveCharWidth = static_cast<SHORT>(f.fwdAveCharWidth + 1);
    f.fwdMaxCharInc = static_cast<SHORT>(f.fwdMaxCharInc + 1);
    f.fsSelection |= FM_SEL_BOLD;
    return f;
  };
  const auto slant = [](FONTDIFF f) {
    f.fsSelection |= FM_SEL_ITALIC;
    f.ptlCaret = POINTL{1, 3};
    return f;
  };
  ifi.bold = embolden(plain);
  ifi.italic = slant(plain);
  ifi.boldItalic = slant(embolden(plain));
}

// Pairs of the record's kerning table, ending with a zero entry.
bool BuildKerning(DEVFONTDESC* d) {
  const DEVFONTSTATE& s = d->state;
  // A font without kerning is a success and keeps kernPairs null, which is what a kerning query
  // then returns.
  if (!s.kerning || s.kerningCount == 0) return true;
  // One extra element holds the zero pair that ends the list.
  d->kernPairs = static_cast<DEVFONTKERNPAIR*>(TZ_ALLOC(sizeof(DEVFONTKERNPAIR) * (s.kerningCount + 1u)));
  if (!d->kernPairs) return false;
  const UINT cp = DevFont_CodePage(s.charSet);
  for (WORD i = 0; i < s.kerningCount; ++i) {
    // An entry is four bytes: two character codes, then a signed amount, low byte first. 41 56 CE
    // FF is the pair A, V with -50.
    const BYTE* e = s.kerning + 4 * i;
    WCHAR w[2] = {};
    for (int k = 0; k < 2; ++k) {
      const char c = static_cast<char>(e[k]);
      // A byte that does not convert alone, such as a double-byte lead byte, keeps its own value
      // as the character.
      if (MultiByteToWideChar(cp, 0, &c, 1, &w[k], 1) != 1) w[k] = e[k];
    }
    d->kernPairs[i] = DEVFONTKERNPAIR{w[0], w[1], static_cast<SHORT>(e[2] | e[3] << 8)};
  }
  d->kernPairs[s.kerningCount] = DEVFONTKERNPAIR{};
  d->kernPairCount = s.kerningCount;
  return true;
}

// Borrowed: this code stores and clears the pointer but does not free it, so the set must outlive
// its use here.
FD_GLYPHSET* g_defaultGlyphSet = nullptr;
// The font lock guards the resource glyph-set cache.
std::mutex g_fontLock;
FD_GLYPHSET* g_resourceGlyphSet = nullptr;
// Remembers a failed lookup too, so that a module without a usable set is not searched again at
// each query.
bool g_resourceGlyphSetTried = false;
HANDLE g_resourceModule = nullptr;
bool g_useResourceGlyphSet = false;

// Copes with a half-built descriptor as long as its pointers were zeroed first.
void FreeDescriptor(DEVFONTDESC* d) {
  if (!d) return;
  if (d->kernPairs) TZ_FREE(d->kernPairs);
  if (d->record) TZ_FREE(d->record);
  TZ_FREE(d);
}

// Pixels of a font-unit vector through the font's transform.
double Length(XFORMOBJ* xo, LONG x, LONG y, ULONG mode = XF_LTOL) {
  // A missing or failing transform gives length 0. With XF_LTOFX the result is in 28.4 fixed point
  // instead of pixels.
  POINTL in{x, y}, out{};
  if (!xo || !XFORMOBJ_bApplyXform(xo, mode, 1, &in, &out)) return 0;
  return std::hypot(double(out.x), double(out.y));
}

DEVFONTTABLES* Tables(PDEV* pdev) { return pdev ? static_cast<DEVFONTTABLES*>(pdev->deviceFonts) : nullptr; }

// index is the engine's font number, starting at 1. It counts the descriptors that were kept, not
// the data file's records, so it can differ from fontId.
const DEVFONTDESC* Descriptor(PDEV* pdev, ULONG index) {
  DEVFONTTABLES* t = Tables(pdev);
  if (!t || index < 1 || index > ULONG(t->deviceFontCount)) return nullptr;
  return t->deviceFonts[index - 1];
}

}  // namespace

// Builds two lists: a name entry for each record, and a descriptor for a record that starts a new
// family and is not also an installed TrueType face. One unreadable record or failed allocation
// frees everything and gives null. The input records are copied, so the caller may free them
// afterwards.
DEVFONTTABLES* DevFont_MakeTables(const BYTE* const* records, const DWORD* sizes, ULONG count,
                                  const WCHAR* trueTypeFaces) {
  if (count == 0 || !records || !sizes) return nullptr;
  auto* t = static_cast<DEVFONTTABLES*>(TZ_ALLOC(sizeof(DEVFONTTABLES)));
  if (!t) return nullptr;
  *t = DEVFONTTABLES{};
  t->allFontIds = static_cast<WORD*>(TZ_ALLOC(sizeof(WORD) * count));
  t->allFontNames = static_cast<DEVFONTNAME*>(TZ_ALLOC(sizeof(DEVFONTNAME) * count));
  t->deviceFonts = static_cast<DEVFONTDESC**>(TZ_ALLOC(sizeof(DEVFONTDESC*) * count));
  // The table was cleared before these allocations, so DevFont_FreeTables can tell which of them
  // succeeded.
  if (!t->allFontIds || !t->allFontNames || !t->deviceFonts) {
    DevFont_FreeTables(t);
    return nullptr;
  }
  char previousFamily[33] = {};
  bool havePrevious = false;
  for (ULONG n = 0; n < count; ++n) {
    // A record that cannot be read leaves the device without device fonts.
    DEVFONTSTATE s;
    if (!records[n] || sizes[n] == 0 || DevFont_ParseRecord(records[n], &s, sizes[n]) != 0) {
      DevFont_FreeTables(t);
      return nullptr;
    }
    t->allFontIds[n] = static_cast<WORD>(n + 1);
    DEVFONTNAME& name = t->allFontNames[n];
    name = DEVFONTNAME{};
    ToWide(s.faceName, s.charSet, name.faceName, 33);
    name.pitchAndFamily = PitchAndFamily(s.pitchAndFamily);
    name.charSet = s.charSet;
    name.weight = s.weight;
    name.italic = s.italic;
    t->allFontCount = LONG(n + 1);
    // Compares with the record directly before, so families A, A, B, A start a new family at
    // records 1, 3 and 4. The name is remembered even for a record skipped below: later styles of
    // a family whose first face is TrueType are skipped as well.
    const bool sameFamily = havePrevious && std::strcmp(previousFamily, s.familyName) == 0;
    std::memcpy(previousFamily, s.familyName, sizeof previousFamily);
    havePrevious = true;
    if (sameFamily || IsTrueTypeFace(name.faceName, trueTypeFaces)) continue;
    auto* d = static_cast<DEVFONTDESC*>(TZ_ALLOC(sizeof(DEVFONTDESC)));
    if (d) {
      // Clears record and kernPairs so that FreeDescriptor can run if the next allocation fails.
      std::memset(d, 0, sizeof *d);
      d->record = static_cast<BYTE*>(TZ_ALLOC(sizes[n]));
    }
    if (!d || !d->record) {
      // d is not in the table yet, so DevFont_FreeTables would not reach it.
      FreeDescriptor(d);
      DevFont_FreeTables(t);
      return nullptr;
    }
    std::memcpy(d->record, records[n], sizes[n]);
    d->recordSize = sizes[n];
    d->fontId = static_cast<WORD>(n + 1);
    // Parsed again from the copy, so that pointers the state keeps into its record refer to memory
    // the descriptor owns, not to the caller's record.
    DevFont_ParseRecord(d->record, &d->state, d->recordSize);
    d->fontNumber = d->state.fontNumber;
    BuildDescriptor(d);
    // Entered before the kerning is built, so that a failure there frees this descriptor with the
    // table.
    t->deviceFonts[t->deviceFontCount++] = d;
    if (!BuildKerning(d)) {
      DevFont_FreeTables(t);
      return nullptr;
    }
  }
  return t;
}

// Accepts null and partly built tables; the descriptors must go before the array that lists them.
void DevFont_FreeTables(DEVFONTTABLES* t) {
  if (!t) return;
  if (t->deviceFonts)
    for (LONG i = 0; i < t->deviceFontCount; ++i) FreeDescriptor(t->deviceFonts[i]);
  if (t->deviceFonts) TZ_FREE(t->deviceFonts);
  if (t->allFontIds) TZ_FREE(t->allFontIds);
  if (t->allFontNames) TZ_FREE(t->allFontNames);
  TZ_FREE(t);
}

// deviceFontNames points into the tables and is cleared, not freed. Pointers handed out by the
// font queries into these tables end here.
void DevFont_ReleaseTables(PDEV* pdev) {
  if (!pdev) return;
  DevFont_FreeTables(Tables(pdev));
  pdev->deviceFonts = nullptr;
  pdev->deviceFontNames = nullptr;
  pdev->deviceFontCount = 0;
}

// Replaces the device's font tables from the data files. A device without fonts, or with unusable
// ones, is still a success with zero fonts; FALSE means a null pdev.
BOOL DevFont_BuildTables(PDEV* pdev) {
  if (!pdev) return FALSE;
  DevFont_ReleaseTables(pdev);
  auto* main = static_cast<DFILEREADER*>(pdev->dataReaders[0]);
  auto* sub = static_cast<DFILEREADER*>(pdev->dataReaders[1]);
  if (!main) return TRUE;
  // Records in order until one is missing.
  void* loaded[256] = {};
  const BYTE* data[256] = {};
  DWORD sizes[256] = {};
  ULONG count = 0;
  while (count < 256) {
    void* record = nullptr;
    // Record numbers start at 1 and the first gap ends the list: with records 1, 2 and 4 present,
    // two are loaded. The limit of 256 is the size of the three arrays.
    if (DAccess_LoadRecordByIndex(1, main, sub, 11, static_cast<WORD>(count + 1), &record) != DF_OK || !record) break;
    loaded[count] = record;
    data[count] = DAccess_GetFontData(record);
    sizes[count] = static_cast<const DREC_FONT*>(record)->dataSize;
    ++count;
  }
  if (count) {
    WCHAR* faces = TzSysTTF_GetFontList();
    DEVFONTTABLES* t = DevFont_MakeTables(data, sizes, count, faces);
    if (faces) TZ_FREE(faces);
    if (t) {
      pdev->deviceFonts = t;
      // This array has allFontCount entries, which can be more than the deviceFontCount stored
      // next.
      pdev->deviceFontNames = t->allFontNames;
      pdev->deviceFontCount = t->deviceFontCount;
    }
  }
  // The loaded records are released whether or not tables were made, since the tables hold their
  // own copies.
  for (ULONG i = 0; i < count; ++i) DFree_Font(loaded[i]);
  return TRUE;
}

// Bit 3 of the word is italic and bits 4-7 hold the weight in hundreds. Simulated bold adds 3 to
// the stored weight, capped at 15, so 0x40 becomes 0x70. Otherwise a weight of 600 or more
// replaces it, and a lighter one leaves the record's nibble alone.
WORD DevFont_MakeStyleWord(WORD word, WORD weight, BOOL italic, FLONG simulations) {
  if ((italic && !(simulations & kSimItalic)) || (simulations & kSimItalic)) word |= 0x8;
  WORD nibble = (word >> 4) & 0xF;
  if (simulations & kSimBold) nibble = nibble > 12 ? 15 : static_cast<WORD>(nibble + 3);
  else if (weight >= 600) nibble = static_cast<WORD>(std::min(15, weight / 100));
  return static_cast<WORD>((word & ~0xF0) | nibble << 4);
}

// Starts from the first two bytes of the font record, low byte first. Italic is passed as FALSE,
// so the record's own italic bit stands unless the engine simulates italic. Without metrics the
// weight counts as 400, which keeps the record's weight.
BOOL DevFont_StyleWord(PDEV* pdev, FONTOBJ* font, ULONG index, WORD* word) {
  const DEVFONTDESC* d = Descriptor(pdev, index);
  if (!d || !font || !word || d->recordSize < 2) return FALSE;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  const WORD weight = ifi ? ifi->usWinWeight : 400;
  const WORD recordWord = static_cast<WORD>(d->record[0] | d->record[1] << 8);
  *word = DevFont_MakeStyleWord(recordWord, weight, FALSE, font->flFontType);
  return TRUE;
}

BOOL DevFont_FitsSize(LONG emPixels, LONG maxWidthPixels, LONG yResolution, LONG printQuality) {
  if (yResolution <= 0 || printQuality <= 0) return FALSE;
  // Whole points, rounded down: at 600 dpi an em of 341 pixels counts as 40 and passes, 342 counts
  // as 41 and fails. The width limit at quality 600 is 333 pixels.
  const LONG points = emPixels * 72 / yResolution;
  return points <= 40 && maxWidthPixels <= printQuality * 5 / 9;
}

BOOL DevFont_FitsResolution(PDEV* pdev, FONTOBJ* font) {
  if (!pdev || !font) return FALSE;
  const DEVFONTDESC* d = Descriptor(pdev, font->iFace);
  if (!d) return FALSE;
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(font);
  // Measures the transformed em and the widest advance, so scaling and rotation are taken into
  // account before the limits apply.
  const LONG em = LONG(Length(xo, 0, -1000));
  const LONG maxWidth = LONG(Length(xo, d->ifi.fwdMaxCharInc, 0));
  const auto& dm = pdev->settings.devmode.dm;
  return DevFont_FitsSize(em, maxWidth, dm.dmYResolution, dm.dmPrintQuality);
}

// The returned metrics belong to the font tables and stay valid until DevFont_ReleaseTables; the
// id of 0 tells that there is nothing separate to free.
IFIMETRICS* QuryFont_QueryFont(PDEV* pdev, ULONG index, uintptr_t* id) {
  const DEVFONTDESC* d = Descriptor(pdev, index);
  if (!d) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (id) *id = 0;
  return const_cast<DEVFONTIFI*>(&d->ifi);
}

// Returns the byte count for the extents, 0 for a glyph and -1 for failure or another mode. Glyph
// queries fill in metrics and leave the bitmap buffer untouched.
LONG QuryFont_QueryFontData(PDEV* pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* data, PVOID buffer,
                            ULONG size) {
  if (!pdev || !font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (mode == QFD_MAXEXTENTS) {
    // The engine asks for the size with a null buffer first.
    if (buffer) {
      const DEVFONTDESC* d = Descriptor(pdev, font->iFace);
      if (!d || size < ULONG(FD_DEVICEMETRICS_BYTES)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
      }
      // Starts as the identity, so the metrics have defined input if the engine fills nothing in.
      XFORML m{1, 0, 0, 1, 0, 0};
      XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(font), &m);
      DevFont_DeviceMetrics(d, m, pdev->settings.devmode.dm.dmYResolution, static_cast<FD_DEVICEMETRICS*>(buffer));
    }
    return FD_DEVICEMETRICS_BYTES;
  }
  if (mode == QFD_GLYPHANDBITMAP) {
    const DEVFONTDESC* d = Descriptor(pdev, font->iFace);
    if (!d) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    if (data) {
      XFORMOBJ* xo = FONTOBJ_pxoGetXform(font);
      // Measures 4096 font units rather than one to keep precision in the integer transform;
      // DevFont_Advance divides by 4096 again. QuryFont_QueryAdvanceWidths must measure the same
      // way, or the two answers would disagree.
      const double l = Length(xo, 4096, 0, XF_LTOFX);
      WORD w = DevFont_CodeWidth(&d->state, static_cast<WORD>(glyph & 0xFFFF));
      // A code without a width takes the font's average, as in QuryFont_QueryAdvanceWidths.
      if (w == DEVFONT_NO_WIDTH) w = static_cast<WORD>(std::max<SHORT>(0, d->ifi.fwdAveCharWidth));
      XFORML m{1, 0, 0, 1, 0, 0};
      XFORMOBJ_iGetXform(xo, &m);
      DevFont_FillGlyphData(d, m, w, l, glyph, data);
    }
    return 0;
  }
  return -1;
}

ULONG QuryFont_GetGlyphMode() { return FO_GLYPHBITS; }

// The shift by 12 undoes the 4096 units in length, leaving 28.4 fixed point, and the rest rounds
// to a whole pixel. For length 6553 and width 500: 3276500 >> 12 is 799, plus 8 is 807, masked to
// 800, or 50 pixels.
LONG DevFont_Advance(LONG width, double length) { return ((LONG(width * length) >> 12) + 8) & ~15; }

namespace {

struct Vec {
  double x, y;
};
// Leaves out the translation, because the callers transform directions and distances, not
// positions.
Vec Apply(const XFORML& m, double x, double y) { return {x * m.eM11 + y * m.eM21, x * m.eM12 + y * m.eM22}; }
POINTL Pixels(Vec v) { return POINTL{LONG(std::lround(v.x)), LONG(std::lround(v.y))}; }
// A length in 28.4, rounded to a whole pixel.
FIX Fix(Vec v) { return (LONG(std::hypot(v.x, v.y) * 16) + 8) & ~15; }

}  // namespace

// Fills the engine's metrics from font units through m. Device y runs downwards, so a vector up
// the glyph has a negative y in font units here.
void DevFont_DeviceMetrics(const DEVFONTDESC* d, const XFORML& m, LONG yResolution, FD_DEVICEMETRICS* out) {
  *out = FD_DEVICEMETRICS{};
  const IFIMETRICS& ifi = d->ifi;
  const Vec base = Apply(m, 1000, 0), side = Apply(m, 0, -1000);
  const double baseLength = std::hypot(base.x, base.y), sideLength = std::hypot(side.x, side.y);
  // The base and side vectors are unit vectors; a transform that collapses one leaves it zero
  // instead of dividing by zero.
  if (baseLength > 0) out->pteBase = POINTE{FLOATL(base.x / baseLength), FLOATL(base.y / baseLength)};
  if (sideLength > 0) out->pteSide = POINTE{FLOATL(side.x / sideLength), FLOATL(side.y / sideLength)};
  const LONG em = LONG(sideLength);
  const bool fixed = (ifi.jWinPitchAndFamily & 0x03) == 1;
  const bool dbcs = DoubleByte(ifi.jWinCharSet);
  out->cxMax = ULONG(Fix(Apply(m, ifi.fwdMaxCharInc, 0)) >> 4);
  out->lD = fixed ? LONG(out->cxMax) : 0;
  const LONG ascender = d->ascender;
  // A fixed single-byte font is made exactly one em high: ascender 880 gives descender 120
  // whatever the record says.
  const LONG descender = fixed && !dbcs ? std::max<LONG>(0, 1000 - ascender) : d->descender;
  out->fxMaxAscender = Fix(Apply(m, 0, ascender));
  out->fxMaxDescender = Fix(Apply(m, 0, descender));
  out->cyMax = ULONG((out->fxMaxAscender + out->fxMaxDescender) >> 4);
  const WORD strike = d->state.groups[1][1];
  const LONG strikePosition = strike > 880 ? strike / 4 : strike / 2;
  // Font positions count upwards, so both are negated: the underline lands below the baseline and
  // the strikeout above it.
  out->ptlUnderline1 = Pixels(Apply(m, 0, -ifi.fwdUnderscorePosition));
  out->ptlStrikeOut = Pixels(Apply(m, 0, -strikePosition));
  out->ptlULThickness = out->ptlSOThickness = Pixels(Apply(m, 0, ifi.fwdUnderscoreSize));
  out->fdxQuantized = FD_XFORM{m.eM11, m.eM12, m.eM21, m.eM22};
  DevFont_Leading(ifi.jWinPitchAndFamily, em, yResolution, d->ascender, d->descender, &out->lNonLinearIntLeading,
                  &out->lNonLinearExtLeading);
}

void DevFont_FillGlyphData(const DEVFONTDESC* d, const XFORML& m, WORD width, double length, HGLYPH glyph,
                           GLYPHDATA* data) {
  // The same function gives the advances in QuryFont_QueryAdvanceWidths, which keeps text layout
  // and glyph placement in step.
  const LONG advance = DevFont_Advance(width, length);
  *data = GLYPHDATA{};
  data->hg = glyph;
  data->fxD = data->fxAB = advance;
  data->fxA = 0;
  data->fxInkTop = Fix(Apply(m, 0, d->ascender));
  // Measured upwards from the baseline, so the bottom of the ink is negative.
  data->fxInkBottom = -Fix(Apply(m, 0, d->descender));
  // The advance along the transformed baseline.
  const Vec base = Apply(m, 1, 0);
  // n normalises the direction, so that the advance is turned but not scaled twice. On a baseline
  // turned by 90 degrees an advance of 800 lies wholly in y.
  const double n = std::hypot(base.x, base.y);
  data->ptqD = n > 0 ? POINTL{LONG(std::lround(advance * base.x / n)), LONG(std::lround(advance * base.y / n))}
                     : POINTL{advance, 0};
}

// Maps a Windows character set to its ANSI code page. The default and symbol sets use the system's
// page, and unknown ones 1252.
UINT DevFont_CodePage(BYTE charSet) {
  switch (charSet) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 1:
    case 2: return GetACP();
    default: return 1252;
  }
}

void QuryFont_SetDefaultGlyphSet(FD_GLYPHSET* glyphSet) { g_defaultGlyphSet = glyphSet; }

// Changing the module frees the cached set, so a set handed out earlier must no longer be in use.
// Calling again with the same module keeps the cache.
void QuryFont_SetGlyphSetSource(HANDLE resourceModule, BOOL useResourceSet) {
  std::lock_guard<std::mutex> lock(g_fontLock);
  // A set read (or missed) in another module is not this one's.
  if (resourceModule != g_resourceModule) {
    if (g_resourceGlyphSet) TZ_FREE(g_resourceGlyphSet);
    g_resourceGlyphSet = nullptr;
    g_resourceGlyphSetTried = false;
  }
  g_resourceModule = resourceModule;
  g_useResourceGlyphSet = useResourceSet != FALSE;
}

// Turns a stored glyph set, whose runs hold offsets from its start, into one with real pointers.
// The result is a single block that the caller frees with TZ_FREE; malformed data gives null.
FD_GLYPHSET* DevFont_CopyGlyphSet(const BYTE* stored, ULONG size) {
  constexpr size_t header = offsetof(FD_GLYPHSET, awcrun);
  if (!stored || size < header) return nullptr;
  FD_GLYPHSET head;
  std::memcpy(&head, stored, header);
  // Checked before the runs are read; dividing the space instead of multiplying the count avoids
  // overflow.
  if (head.cRuns == 0 || head.cRuns > (size - header) / sizeof(WCRUN)) return nullptr;
  auto* copy = static_cast<BYTE*>(TZ_ALLOC(size));
  if (!copy) return nullptr;
  std::memcpy(copy, stored, size);
  auto* set = reinterpret_cast<FD_GLYPHSET*>(copy);
  set->cjThis = size;
  for (ULONG i = 0; i < set->cRuns; ++i) {
    WCRUN& run = set->awcrun[i];
    const uintptr_t offset = reinterpret_cast<uintptr_t>(run.phg);
    if (offset == 0) continue;  // handles equal to the characters
    // The handles must be aligned and lie within the block. Testing offset >= size first keeps
    // size - offset from wrapping. With size 100 and offset 96, one 4-byte handle fits and two do
    // not.
    if (offset % alignof(HGLYPH) != 0 || offset >= size ||
        uint64_t(run.cGlyphs) * sizeof(HGLYPH) > uint64_t(size - offset)) {
      TZ_FREE(copy);
      return nullptr;
    }
    run.phg = reinterpret_cast<HGLYPH*>(copy + offset);
  }
  return set;
}

// Takes g_fontLock itself, so it must not be called with the lock held. The cache keeps ownership
// of the set, and a null module neither searches nor marks the search as done.
FD_GLYPHSET* QuryFont_GetResourceGlyphSet(HANDLE resourceModule) {
  std::lock_guard<std::mutex> lock(g_fontLock);
  if (!g_resourceGlyphSetTried && resourceModule) {
    g_resourceGlyphSetTried = true;
    ULONG size = 0;
    const auto* stored = static_cast<const BYTE*>(EngFindResource(resourceModule, 6, 260, &size));
    if (stored) g_resourceGlyphSet = DevFont_CopyGlyphSet(stored, size);
  }
  return g_resourceGlyphSet;
}

// Frees the cached resource set but just forgets the default one, which belongs to whoever set it.
// Clearing the tried flag lets a later query load the set again.
void QuryFont_ReleaseGlyphSets() {
  std::lock_guard<std::mutex> lock(g_fontLock);
  if (g_resourceGlyphSet) TZ_FREE(g_resourceGlyphSet);
  g_resourceGlyphSet = nullptr;
  g_resourceGlyphSetTried = false;
  g_defaultGlyphSet = nullptr;
}

PVOID QuryFont_QueryFontTree(PDEV* pdev, ULONG index, ULONG mode, uintptr_t* id) {
  const DEVFONTDESC* d = Descriptor(pdev, index);
  if (!d || (mode != QFT_KERNPAIRS && mode != QFT_GLYPHSET)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (id) *id = 0;
  // Null here with no error set means that the font has no kerning pairs.
  if (mode == QFT_KERNPAIRS) return d->kernPairs;
  HANDLE module = nullptr;
  {
    // The lock covers just this choice and is released before QuryFont_GetResourceGlyphSet takes
    // it again; std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_fontLock);
    if (d->state.charSet == 128 && g_useResourceGlyphSet) module = g_resourceModule;
  }
  // Falls back to the default set when the resource set is not wanted or could not be loaded.
  if (FD_GLYPHSET* set = module ? QuryFont_GetResourceGlyphSet(module) : nullptr) return set;
  return g_defaultGlyphSet;
}

BOOL QuryFont_QueryAdvanceWidths(PDEV* pdev, FONTOBJ* font, ULONG mode, const HGLYPH* glyphs, USHORT* widths,
                                 ULONG count) {
  // An empty request succeeds before the pointers are checked, so they may be null then.
  if (count == 0) return TRUE;
  if (!pdev || !font || !glyphs || !widths || mode > 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DEVFONTDESC* d = Descriptor(pdev, font->iFace);
  if (!d) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const double l = Length(FONTOBJ_pxoGetXform(font), 4096, 0, XF_LTOFX);
  for (ULONG i = 0; i < count; ++i) {
    WORD w = DevFont_CodeWidth(&d->state, static_cast<WORD>(glyphs[i] & 0xFFFF));
    if (w == DEVFONT_NO_WIDTH) w = static_cast<WORD>(std::max<SHORT>(0, d->ifi.fwdAveCharWidth));
    widths[i] = static_cast<USHORT>(DevFont_Advance(w, l));
  }
  return TRUE;
}

void DevFont_Leading(BYTE pitchAndFamily, LONG em, LONG yRes, LONG ascender, LONG descender, LONG* internal,
                     LONG* external) {
  *internal = *external = 0;
  // Fixed-pitch fonts get no leading, and the check on yRes prevents a division by zero.
  if ((pitchAndFamily & 0x03) == 1 || yRes <= 0) return;
  const LONG points = em * 72 / yRes;
  LONG wanted;
  // wanted is the line spacing in points. Bit 0x10 gives 2, so a family of 0x30 does too; 0x20
  // alone grows from 2 to 4 with the size, and other families take 19.6 percent of it.
  if (pitchAndFamily & 0x10) wanted = 2;
  else if (!(pitchAndFamily & 0x20)) wanted = points * 196 / 1000;
  else wanted = points <= 12 ? 2 : points == 13 ? 3 : 4;
  // Internal leading is the height beyond one em, in pixels; the external part is in sixteenths.
  // With em 100 at 600 dpi, ascender 905, descender 212 and family 0x20, it is 117 * 100 / 1000 =
  // 11, and the external leading is (2 * 600 / 72 - 11) * 16 = 80.
  const LONG i = std::max<LONG>(0, (ascender + descender - 1000) * em / 1000);
  *internal = i;
  *external = std::max<LONG>(0, (wanted * yRes / 72 - i) * 16);
}
