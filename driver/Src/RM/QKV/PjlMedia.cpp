/*
 * Turns the job's paper, media and output-size settings into PJL lines for the job header. The
 * settings come as numbers from the cCom getters, lookup functions turn them into PJL words, and
 * PjlLine formats and writes the result. A lookup that knows no word returns null, the writer then
 * answers 0, and callers use that 0 to try the next rule. The plain and ESPA entry points share
 * one body and differ in a flag. Where label margins apply, they are tested first and replace the
 * normal rules. Nothing is cached between calls.
 */
#include "PjlMedia.h"

#include "Ctrl_Bnd.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "PjlLine.h"
#include "TzLibSvc.h"
#include "cCom.h"

namespace {

constexpr int kTrays = 15;
// Includes the terminator. The longest line here, the MEDIASUBST comment with LARGE_SCALE, takes
// 62 characters plus the terminator, so 63 of 64; a longer word needs a larger limit or it is cut.
constexpr int kLineBytes = 64;

// The output size choices treated apart from paper ids.
constexpr WORD kByDocument = 267, kNoSizing = 273, kByDocumentAll = 305, kStdJisa = 345;

// The label-margin form's inputs: the page record's flag and sheet, the
// printer's label side.
struct LabelSheet {
  // When this is false the other three fields stay 0 and mean nothing, so test it first.
  bool on = false;
  LONG side = 0, size = 0, orientation = 0;
};

// A null device or page record counts as label margins off. The side comes from the printer's
// settings, while size and orientation come from the page record.
LabelSheet Label(PDEV* p) {
  LabelSheet s;
  const TIFFPAGEINFO* page = p ? CtrlBnd_GetPageInfo(p->jobData) : nullptr;
  if (!page || !page->labelMarginOn) return s;
  s.on = true;
  s.side = cCom_GetPdItem4620(p);
  s.size = static_cast<LONG>(page->sheetSizeCode);
  s.orientation = static_cast<LONG>(page->sheetOrientation);
  return s;
}

// The values every command below reads.
struct Sizes {
  // Either a paper id of its own, such as 9, or one of the special choices above, which then send
  // the code to O or to a whole series.
  WORD S;   // output size choice
  WORD O;   // output paper id
  int mix;  // document paper mix
  bool custom;
  bool espa;
};

Sizes Read(PDEV* p, bool espa) {
  Sizes v{};
  v.S = static_cast<WORD>(cCom_GetOutputSizeChoice(p));
  v.O = static_cast<WORD>(cCom_GetOutputPaperId(p));
  v.mix = cCom_GetDocPaperMix(p);
  v.custom = Pjl_IsCustomPaper(p) != 0;
  v.espa = espa;
  return v;
}

// Series codes run from 1 to 8 for base sizes, and the same code plus 10 marks the long sizes of
// that series.
int SeriesOfS(PDEV* p, bool espa) { return espa ? cCom_GetOutputSizeSeriesEx(p) : cCom_GetOutputSizeSeries(p); }
int SeriesOf(PDEV* p, WORD id, bool espa) { return espa ? cCom_GetPaperSeriesEx(p, id) : cCom_GetPaperSeries(p, id); }
bool IsLongId(PDEV* p, WORD id) { return cCom_GetPaperSeries(p, id) >= 11; }
// A custom id has no entry in the name tables, so it is exchanged for a roll paper id before a
// lookup; other ids pass unchanged.
WORD MapCustom(PDEV* p, WORD id) { return tzLib_IsCustomPaperId(id) ? cCom_MapCustomToRollPaper(p, id) : id; }
// True when the document's paper, not a chosen size, sets the output; series and id are then taken
// from O.
bool BySize(WORD s) { return s == kByDocument || s == kByDocumentAll; }

// The series word of a base or long code; ESPA only in its variant.
const char* SeriesWord(int code, bool espa) {
  // Long codes fold onto base codes: 13 becomes 3 and gives ISOB. Codes 0, 9, 10 and 19 have no
  // word.
  switch (code > 10 ? code - 10 : code) {
    case 1: return "JISA";
    case 2: return "JISB";
    case 3: return "ISOB";
    case 4: return "SPECIAL";
    case 5: return espa ? "ESPA" : nullptr;
    case 6: return "ARCH30";
    case 7: return "ARCH";
    case 8: return "ANSI";
    default: return nullptr;
  }
}

// Accepts null so that a lookup can be passed in directly; nothing is written then and the caller
// sees 0.
int WriteWord(PDEV* p, const char* command, const char* prefix, const char* word) {
  if (!word) return 0;
  return PjlLine_WriteNarrow(p, kLineBytes, "@PJL DEFAULT %s = %s%s\n", command, prefix, word);
}

// Tries the sources in order of strength: label margins, the series of the output size choice, the
// document's paper mix, and last the series of the output paper. The first that has a word writes
// the line.
int InputMode(PDEV* p, bool espa) {
  if (Label(p).on) return WriteWord(p, "INPUTMODE", "AUTO_", "JISA");
  const Sizes v = Read(p, espa);
  const int s = SeriesOfS(p, espa);
  // JIS A stands apart because choice 345 needs the STD_SIZE_ prefix; the other series use AUTO_
  // throughout.
  if (s == 1 || s == 11) return WriteWord(p, "INPUTMODE", v.S == kStdJisa ? "STD_SIZE_" : "AUTO_", "JISA");
  if (const char* w = SeriesWord(s, espa)) return WriteWord(p, "INPUTMODE", "AUTO_", w);
  // A chosen size without a known series ends here, since the document's paper must not stand in
  // for it.
  if (!BySize(v.S)) return 0;
  if (v.mix == 2) return WriteWord(p, "INPUTMODE", "AUTO_", "JISA");
  if (v.mix == 3) return WriteWord(p, "INPUTMODE", "AUTO_", "JISB");
  return WriteWord(p, "INPUTMODE", "AUTO_", SeriesWord(SeriesOf(p, v.O, espa), espa));
}

// Gives the full output name of a single paper id, or null for ids that have none, which ByPaper
// and NamedSize report as "not written". The flag changes the word for some ids: 339 is ESPA_A0
// with it and SPECIAL_A0 without.
const char* ForPaperWord(WORD id, bool espa) {
  if (id == 257 || (id >= 324 && id <= 338)) return "JIS_A0";
  switch (id) {
    case 270: return "JIS_A1";
    case 66: return "JIS_A2";
    case 8: return "JIS_A3";
    case 9: return "JIS_A4";
    case 259: return "JIS_B1";
    case 260: return "JIS_B2";
    case 261: return "JIS_B3";
    case 12: return "JIS_B4";
    case 317: return "ISO_B1";
    case 318: return "ISO_B2";
    case 319: return "ISO_B3";
    case 42: return "ISO_B4";
    case 295: case 421: return "SPECIAL_A0";
    case 339: return espa ? "ESPA_A0" : "SPECIAL_A0";
    case 296: return "SPECIAL_A1";
    case 297: case 423: return espa ? "ESPA_A1" : "SPECIAL_A1";
    case 298: case 424: return "SPECIAL_A2";
    case 299: return espa ? "ESPA_A2" : "SPECIAL_A2";
    case 258: return "SPECIAL_A3";
    case 268: case 425: return espa ? "ESPA_A3" : "SPECIAL_A3";
    case 426: return "SPECIAL_A4";
    case 315: return "ARCH30_E";
    case 343: return "ARCH30_D";
    case 340: return "ARCH30_C";
    case 344: return "ARCH30_B";
    case 269: return "ARCH_E";
    case 293: return "ARCH_D";
    case 271: return "ARCH_C";
    case 272: return "ARCH_B";
    case 294: return "ARCH_A";
    case 26: return "ANSI_E";
    case 25: return "ANSI_D";
    case 24: return "ANSI_C";
    case 3: return "ANSI_B";
    case 1: return "ANSI_A";
    case kStdJisa: return "AUTO_JISA";
    default: return nullptr;
  }
}

int ForPaper(PDEV* p, WORD id, bool espa) { return WriteWord(p, "OUTPUTMODE", "", ForPaperWord(id, espa)); }

// Step 1 of the by-paper and by-series steps: a named output size wins.
int NamedSize(PDEV* p, bool espa) {
  // Has a side effect: true means the OUTPUTMODE line has already been written, so the caller must
  // stop or a second one would follow. Choice 9 writes JIS_A4 here; choice 273 has no name and
  // gives false.
  const WORD S = static_cast<WORD>(cCom_GetOutputSizeChoice(p));
  return !BySize(S) && ForPaper(p, S, espa);
}

// Picks OUTPUTMODE for one paper, with the document's mix deciding between a mixed series and the
// exact name. A 0 means that no line went out and leaves the caller free to try something else.
int ByPaper(PDEV* p, WORD id, bool espa) {
  if (NamedSize(p, espa)) return 1;
  const int mix = cCom_GetDocPaperMix(p);
  if (mix == 1) {
    // Only custom-size pages: the series of a standard paper, mixed; the
    // JIS A0 roll lengths count as JIS A.
    if (id >= 324 && id <= 338) return WriteWord(p, "OUTPUTMODE", "MIX2_", "JISA");
    // The range 324 to 338 has to be answered before this test and the series lookup, so that
    // these ids give MIX2_JISA whatever those two say of them.
    if (tzLib_IsCustomPaperId(id)) return 0;
    const int s = SeriesOf(p, id, espa);
    // Long series codes, 11 and up, are refused here; OutputMode handles them in its last step.
    if (s < 1 || s > 8) return 0;
    return WriteWord(p, "OUTPUTMODE", "MIX2_", SeriesWord(s, espa));
  }
  // A mix of 2 or 3 fixes the series by itself, so the paper id plays no part.
  if (mix == 2) return WriteWord(p, "OUTPUTMODE", "MIX2_", "JISA");
  if (mix == 3) return WriteWord(p, "OUTPUTMODE", "MIX2_", "JISB");
  return ForPaper(p, id, espa);
}

// Like ByPaper, but falls back on a series instead of an exact size: code 7 gives AUTO_ARCH, or
// MIX2_ARCH with mix 1.
int BySeries(PDEV* p, WORD code, bool espa) {
  if (NamedSize(p, espa)) return 1;
  const int mix = cCom_GetDocPaperMix(p);
  if (mix == 2) return WriteWord(p, "OUTPUTMODE", "MIX2_", "JISA");
  if (mix == 3) return WriteWord(p, "OUTPUTMODE", "MIX2_", "JISB");
  // The code arrives as an unsigned WORD, so a negative series cast by the caller becomes a large
  // number and is refused here too.
  if (code < 1 || code > 8) return 0;
  return WriteWord(p, "OUTPUTMODE", mix == 1 ? "MIX2_" : "AUTO_", SeriesWord(code, espa));
}

// Standard papers go by series or by exact paper, depending on two device-mode flags and the size
// choice. Custom and long papers first try the by-paper rules and then fall back on the long
// series word.
int OutputMode(PDEV* p, bool espa) {
  if (Label(p).on) return WriteWord(p, "OUTPUTMODE", "OTHER_", "JISA");
  const Sizes v = Read(p, espa);
  int s = SeriesOf(p, v.O, espa);
  // Custom paper switches this flag off, so the prefix in the last step is OTHER_ for it.
  const int r = v.custom ? 0 : cCom_IsDmFlag1302(p);
  // The paper that ByPaper should name: the document's own for choice 267, otherwise the choice
  // itself.
  const WORD named = v.S == kByDocument ? v.O : v.S;
  if (s >= 1 && s <= 9 && !v.custom) {
    if (r == 0) {
      // With any choice but 267 the series has to follow the choice, not the output paper that s
      // was read from.
      if (v.S != kByDocument) s = SeriesOfS(p, espa);
      if (cCom_GetDmFlag1281(p) == 0) return BySeries(p, static_cast<WORD>(s), espa);
      return ByPaper(p, named, espa);
    }
    // From here on the flag is set. Choice 305 keeps the series of the output paper, 345 takes its
    // own, and the rest name a paper.
    if (v.S == kByDocumentAll) return BySeries(p, static_cast<WORD>(s), espa);
    if (v.S == kStdJisa) return BySeries(p, static_cast<WORD>(SeriesOfS(p, espa)), espa);
    return ByPaper(p, named, espa);
  }
  // A 0 is not final here. With choice 267 and no mix there is no name to find, so control goes on
  // to the series word.
  if (ByPaper(p, v.S, espa)) return 1;
  if (!BySize(v.S)) s = SeriesOfS(p, espa);
  // Accepts long codes alone: 12 gives OTHER_JISB, or MIX2_JISB when r is set. A custom paper in a
  // base series gets no line.
  if (s < 11 || s > 18) return 0;
  return WriteWord(p, "OUTPUTMODE", r ? "MIX2_" : "OTHER_", SeriesWord(s, espa));
}

// The size name of a long paper id.
const char* LongName(WORD id, bool espa) {
  // Long ids share the names of the base sizes, so 275 gives JIS_A1 just as 270 does in
  // ForPaperWord. Base ids give null here.
  if (id >= 324 && id <= 338) return "JIS_A0";
  switch (id) {
    case 274: return "JIS_A0";
    case 275: return "JIS_A1";
    case 276: return "JIS_A2";
    case 277: return "JIS_A3";
    case 278: return "JIS_B1";
    case 279: return "JIS_B2";
    case 280: return "JIS_B3";
    case 281: return "JIS_B4";
    case 302: return "ARCH_E";
    case 303: return "ARCH_D";
    case 304: return "ARCH_C";
    case 292: return "ARCH_B";
    case 311: return "ANSI_E";
    case 312: return "ANSI_D";
    case 313: return "ANSI_C";
    case 314: return "ANSI_B";
    case 320: return "ISO_B1";
    case 321: return "ISO_B2";
    case 322: return "ISO_B3";
    case 323: return "ISO_B4";
    case 282: return "SPECIAL_A0";
    case 341: return espa ? "ESPA_A0" : "SPECIAL_A0";
    case 283: return "SPECIAL_A1";
    case 284: return espa ? "ESPA_A1" : "SPECIAL_A1";
    case 285: return "SPECIAL_A2";
    case 286: return espa ? "ESPA_A2" : "SPECIAL_A2";
    case 300: return "SPECIAL_A3";
    case 301: return espa ? "ESPA_A3" : "SPECIAL_A3";
    case 316: return "ARCH30_E";
    case 342: return "ARCH30_C";
    default: return nullptr;
  }
}

// Trays 1 to 5 of a base series (1 to 8); list A for mode 1, B for mode 2.
const char* const* TrayList(int code, bool listB, bool espa) {
  // Row index is the series code minus 1. A series without an A0-like size repeats its largest
  // name in the first places to keep five entries.
  static const char* const kA[8][5] = {
      {"JIS_A0", "JIS_A1", "JIS_A2", "JIS_A3", "JIS_A4"},
      {"JIS_B1", "JIS_B1", "JIS_B2", "JIS_B3", "JIS_B4"},
      {"ISO_B1", "ISO_B1", "ISO_B2", "ISO_B3", "ISO_B4"},
      {"SPECIAL_A0", "SPECIAL_A1", "SPECIAL_A2", "SPECIAL_A3", "SPECIAL_A4"},
      {"ESPA_A0", "ESPA_A1", "ESPA_A2", "ESPA_A3", "ESPA_A4"},
      {"ARCH30_E", "ARCH30_D", "ARCH30_C", "ARCH30_B", "ARCH30_A"},
      {"ARCH_E", "ARCH_D", "ARCH_C", "ARCH_B", "ARCH_A"},
      {"ANSI_E", "ANSI_D", "ANSI_C", "ANSI_B", "ANSI_A"},
  };
  // List A moved on by one tray with the first name repeated, so tray 3 holds here what tray 2
  // holds in list A.
  static const char* const kB[8][5] = {
      {"JIS_A0", "JIS_A0", "JIS_A1", "JIS_A2", "JIS_A3"},
      {"JIS_B1", "JIS_B1", "JIS_B1", "JIS_B2", "JIS_B3"},
      {"ISO_B1", "ISO_B1", "ISO_B1", "ISO_B2", "ISO_B3"},
      {"SPECIAL_A0", "SPECIAL_A0", "SPECIAL_A1", "SPECIAL_A2", "SPECIAL_A3"},
      {"ESPA_A0", "ESPA_A0", "ESPA_A1", "ESPA_A2", "ESPA_A3"},
      {"ARCH30_E", "ARCH30_E", "ARCH30_D", "ARCH30_C", "ARCH30_B"},
      {"ARCH_E", "ARCH_E", "ARCH_D", "ARCH_C", "ARCH_B"},
      {"ANSI_E", "ANSI_E", "ANSI_D", "ANSI_C", "ANSI_B"},
  };
  // Guards the index below, and refuses series 5 without the ESPA flag just as SeriesWord does.
  // The tables are static, so the returned pointer stays valid.
  if (code < 1 || code > 8 || (code == 5 && !espa)) return nullptr;
  return listB ? kB[code - 1] : kA[code - 1];
}

int WriteTrays(PDEV* p, const char* const* list) {
  if (!list) return 0;
  // Five names serve fifteen trays by going round: tray 6 takes the first name again and tray 15
  // the fifth.
  for (int n = 1; n <= kTrays; ++n)
    PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT PAPER%dSIZE = %hs\n", n, list[(n - 1) % 5]);
  return 1;
}

int WriteAllTrays(PDEV* p, const char* word) {
  if (!word) return 0;
  const char* const same[5] = {word, word, word, word, word};
  return WriteTrays(p, same);
}

// Finds the series d and paper id e that the trays should follow, then writes them in the form
// that the tray size mode asks for: AUTO_ series words, one of the two tray lists, or one long
// size for all trays.
int PaperSizes(PDEV* p, bool espa) {
  const LabelSheet label = Label(p);
  if (label.on) return Pjl_WritePaperSizesForLabel(p, label.side, label.size);
  const Sizes v = Read(p, espa);
  int d, mix = v.mix;
  WORD e;
  if (BySize(v.S)) {
    d = SeriesOf(p, v.O, espa);
    e = v.O;
  } else {
    d = SeriesOfS(p, espa);
    e = v.S;
    // A chosen size overrides the mix of the document, so the JIS A and JIS B shortcuts below must
    // not apply.
    mix = 0;
  }
  if (d == 0) return 0;
  // Only the id is exchanged, for LongName; the series d still belongs to the original paper.
  if (v.custom) e = MapCustom(p, e);
  const int f = Pjl_GetPaperSizeMode(p);
  const bool isLong = d >= 11;
  // Mode 3 leaves the tray sizes out of the job altogether.
  if (f == 3) return 0;
  if (f == 0) {
    if (mix == 2) return WriteAllTrays(p, "AUTO_JISA");
    if (mix == 3) return WriteAllTrays(p, "AUTO_JISB");
    if (isLong && (v.custom || (cCom_GetDmFlag1281(p) && v.S != kByDocumentAll)))
      return WriteAllTrays(p, LongName(e, espa));
    // Also protects the array index below: a word exists just for 1 to 8 and 11 to 18, so the
    // index stays within 0 to 7. Series 17 gives index 6, AUTO_ARCH.
    const char* word = SeriesWord(d, espa);
    if (!word) return 0;
    const char* const autos[] = {"AUTO_JISA", "AUTO_JISB",   "AUTO_ISOB", "AUTO_SPECIAL",
                                 "AUTO_ESPA", "AUTO_ARCH30", "AUTO_ARCH", "AUTO_ANSI"};
    return WriteAllTrays(p, autos[(isLong ? d - 10 : d) - 1]);
  }
  const bool listB = f == 2;
  if (mix == 2) return WriteTrays(p, TrayList(1, listB, espa));
  if (mix == 3) return WriteTrays(p, TrayList(2, listB, espa));
  if (!isLong) return WriteTrays(p, TrayList(d, listB, espa));
  // A long paper has no list of smaller sizes, so one name goes to all trays; an id without a long
  // name writes nothing.
  return WriteAllTrays(p, LongName(e, espa));
}

int WriteLayoutLines(PDEV* p, const char* value) {
  for (int n = 1; n <= kTrays; ++n) {
    PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT IMAGE%dLAYOUTX = %hs\n", n, value);
    PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT IMAGE%dLAYOUTY = %hs\n", n, value);
  }
  return 1;
}

int WriteRotateLines(PDEV* p, const char* value) {
  for (int n = 1; n <= kTrays; ++n)
    PjlLine_WriteWide(p, kLineBytes, u"@PJL DEFAULT IMAGE%dROTATE = %hs\n", n, value);
  return 1;
}

}  // namespace

// The output paper counts only with choice 267; with 305 a custom output paper does not make this
// 1.
int Pjl_IsCustomPaper(PDEV* p) {
  const WORD S = static_cast<WORD>(cCom_GetOutputSizeChoice(p));
  if (tzLib_IsCustomPaperId(S)) return 1;
  return S == kByDocument && tzLib_IsCustomPaperId(static_cast<WORD>(cCom_GetOutputPaperId(p))) ? 1 : 0;
}

// Custom paper cannot use modes 0 and 2, so both become 1. Mode 3 is kept, and with it the absence
// of tray sizes.
int Pjl_GetPaperSizeMode(PDEV* p) {
  const int f = cCom_GetDmItem332(p);
  return (f == 0 || f == 2) && Pjl_IsCustomPaper(p) ? 1 : f;
}

int Pjl_WriteInputMode(PDEV* p) { return InputMode(p, false); }
int Pjl_WriteInputModeEspa(PDEV* p) { return InputMode(p, true); }
int Pjl_WriteOutputMode(PDEV* p) { return OutputMode(p, false); }
int Pjl_WriteOutputModeEspa(PDEV* p) { return OutputMode(p, true); }
// The exported by-paper and by-series forms take the id or code first, while the internal ones
// take the device first.
int Pjl_WriteOutputModeByPaper(WORD id, PDEV* p) { return ByPaper(p, id, false); }
int Pjl_WriteOutputModeByPaperEspa(WORD id, PDEV* p) { return ByPaper(p, id, true); }
int Pjl_WriteOutputModeBySeries(WORD code, PDEV* p) { return BySeries(p, code, false); }
int Pjl_WriteOutputModeBySeriesEspa(WORD code, PDEV* p) { return BySeries(p, code, true); }
int Pjl_WriteOutputModeForPaper(WORD id, PDEV* p) { return ForPaper(p, id, false); }
int Pjl_WriteOutputModeForPaperEspa(WORD id, PDEV* p) { return ForPaper(p, id, true); }
int Pjl_WritePaperSizes(PDEV* p) { return PaperSizes(p, false); }
int Pjl_WritePaperSizesEspa(PDEV* p) { return PaperSizes(p, true); }

// Side 0 writes nothing. Side 1 maps sizes 1 to 3 to A0 to A2 and any other to A3; other sides
// know A0 for sizes 1 and 2, and A2 for the rest.
int Pjl_WritePaperSizesForLabel(PDEV* p, LONG side, LONG sizeCode) {
  if (side == 0) return 0;
  if (side == 1) {
    const char* const names[] = {"JIS_A0", "JIS_A1", "JIS_A2"};
    return WriteAllTrays(p, sizeCode >= 1 && sizeCode <= 3 ? names[sizeCode - 1] : "JIS_A3");
  }
  return WriteAllTrays(p, sizeCode == 1 || sizeCode == 2 ? "JIS_A0" : "JIS_A2");
}

int Pjl_WriteImageLayout(PDEV* p) {
  const LabelSheet label = Label(p);
  if (label.on) return Pjl_WriteImageLayoutForLabel(p, label.side, label.size, label.orientation);
  const Sizes v = Read(p, false);
  // Either id being long is enough, after custom ids are exchanged for roll papers.
  const bool isLong = IsLongId(p, MapCustom(p, v.O)) || IsLongId(p, MapCustom(p, v.S));
  const int a = v.custom ? 0 : cCom_IsDmFlag1302(p);
  // Placement is sent when at least one of three things holds: flag 1302 on non-custom paper, a
  // long size, or flag 1281. A mixed document then still suppresses it.
  if (a == 0 && !isLong && !cCom_GetDmFlag1281(p)) return 0;
  if (v.mix != 0) return 0;
  return WriteLayoutLines(p, a ? "AUTO" : "0");
}

int Pjl_WriteImageLayoutForLabel(PDEV* p, LONG side, LONG sizeCode, LONG) {
  if (side != 2 || sizeCode != 5) return 0;
  return WriteLayoutLines(p, "0");
}

int Pjl_WriteImageRotate(PDEV* p) {
  const LabelSheet label = Label(p);
  if (label.on) return Pjl_WriteImageRotateForLabel(p, label.side, label.size, label.orientation);
  const int code = cCom_GetRotationCode(p);
  // A negative code writes no line but still answers 1, so the result does not tell whether lines
  // went out.
  if (code < 0) return 1;
  WriteRotateLines(p, code == 0 ? "LAST" : "FIRST");
  return 1;
}

int Pjl_WriteImageRotateForLabel(PDEV* p, LONG side, LONG sizeCode, LONG orientation) {
  // LAST needs orientation 0 together with one of three sheets: side 1 size 5, or side 2 size 2 or
  // 4. Everything else gets FIRST.
  const bool last = orientation == 0 && ((side == 1 && sizeCode == 5) || (side == 2 && (sizeCode == 2 || sizeCode == 4)));
  WriteRotateLines(p, last ? "LAST" : "FIRST");
  return 1;
}

int Pjl_WriteMediaSource(PDEV* p) {
  const char* const words[] = {"AUTO", "TRAY1", "TRAY2", "TRAY3", "TRAY4", "TRAY5", "MANUAL_FD"};
  const int code = cCom_GetMediaSourceCode(p);
  if (code < 0 || code > 6) return 0;
  return WriteWord(p, "MEDIASOURCE", "", words[code]);
}

int Pjl_WriteMediaType(PDEV* p) {
  // Codes start at 1, so the null entry keeps code and index equal; the range test below keeps it
  // from being used.
  const char* const words[] = {nullptr, "ORDINARY", "TRACING", "FILM"};
  const int code = cCom_GetMediaTypeCode(p);
  if (code < 1 || code > 3) return 0;
  return WriteWord(p, "MEDIATYPE", "", words[code]);
}

int Pjl_WriteMediaSubst(PDEV* p) {
  // Substitution is offered just for source code 0, AUTO, with size mode 0. Custom paper turns
  // mode 0 into 1 and so gets no such line.
  if (cCom_GetMediaSourceCode(p) != 0 || Pjl_GetPaperSizeMode(p) != 0) return 0;
  const char* const words[] = {"BLOCK", "LARGE", "LARGE_SCALE", "LARGE_CLIP", "NEAR_SCALE", "NEAR_CLIP"};
  const int mode = cCom_GetMediaMismatchMode(p);
  // Modes 9 to 14 map to indexes 0 to 5, so 11 gives LARGE_SCALE.
  if (mode < 9 || mode > 14) return 0;
  return PjlLine_WriteNarrow(p, kLineBytes, "@PJL COMMENT MEDIASUBST NAME=\"ALL\" MISMATCHMODE=\"%s\"\n",
                             words[mode - 9]);
}

// The results of the single steps are ignored, since a step with nothing to say is normal; 1 means
// that the SCALE line and the steps were run.
int Pjl_WriteSizeBlock(PDEV* p, BOOL espa) {
  if (cCom_GetOutputSizeChoice(p) == kNoSizing) return 0;
  PjlLine_Write(p, "@PJL DEFAULT SCALE = OFF\n");
  if (espa) {
    Pjl_WriteInputModeEspa(p);
    Pjl_WriteOutputModeEspa(p);
    Pjl_WritePaperSizesEspa(p);
  } else {
    Pjl_WriteInputMode(p);
    Pjl_WriteOutputMode(p);
    Pjl_WritePaperSizes(p);
  }
  Pjl_WriteImageLayout(p);
  return 1;
}
