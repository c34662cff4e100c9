/*
 * Reads settings from the raw device mode and the PRINTERDATA block by byte offset and turns them
 * into codes, texts, paper classes and page positions. Small typed readers on top of At serve
 * nearly all getters, which fetch the block anew on each call and keep no state. Paper questions
 * first map forms and custom sizes to known ids, then classify them by series or as roll and cut
 * sheet. The rest covers booklet page order, cell placement, code page conversion, and the
 * temporary folder and ini file.
 */
#include "cCom.h"
#include "TempName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

#include "DMUplift.h"
#include "Layout.h"
#include "TzForm.h"
#include "TzLibSvc.h"
#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "psmem.h"
#include "platform/codepage.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winprofile.h"
#include "platform/winspool.h"

namespace {

// Places of the items read here: device-mode items from the start of the
// device mode, printer-data items from the start of PRINTERDATA.
constexpr size_t kFlags260 = 288, kFlags261 = 292, kFlags462 = 2760;

// Copying the bytes avoids any alignment demand on the block. The offset is not checked, so it has
// to lie within the block.
template <typename T>
T At(const void* base, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const BYTE*>(base) + offset, sizeof v);
  return v;
}

const void* Dm(PDEV* p) { return Pdev_GetSettings(p); }
const void* Pd(PDEV* p) { return Pdev_GetPrinterData(p); }
int DmByte(PDEV* p, size_t o) { return At<BYTE>(Dm(p), o); }
// U16 and S16 differ for large values: stored 0xFFFF reads as 65535 here and as -1 through DmS16.
int DmU16(PDEV* p, size_t o) { return At<WORD>(Dm(p), o); }
int DmS16(PDEV* p, size_t o) { return At<SHORT>(Dm(p), o); }
int DmS32(PDEV* p, size_t o) { return At<LONG>(Dm(p), o); }
int PdByte(PDEV* p, size_t o) { return At<BYTE>(Pd(p), o); }
int PdU16(PDEV* p, size_t o) { return At<WORD>(Pd(p), o); }
int PdS32(PDEV* p, size_t o) { return At<LONG>(Pd(p), o); }

// Flags sit in three 32-bit words: ids from 1281, from 1313 and from 1345. Id 1326 is bit 13 of
// the word at offset 292. Ids below 1281 or above 1376 would give an invalid shift.
int Flag(PDEV* p, int id) {
  size_t word = kFlags260;
  int bit = id - 1281;
  if (id >= 1345) word = kFlags462, bit = id - 1345;
  else if (id >= 1313) word = kFlags261, bit = id - 1313;
  return (At<DWORD>(Dm(p), word) >> bit) & 1u;
}

// Copies a stored wide text of `bytes` bytes whole, terminated.
void Text(const void* base, size_t offset, size_t bytes, WCHAR* out) {
  // out needs bytes / 2 + 1 characters: a 130-byte text can fill 65, and the terminator comes
  // after them.
  const size_t chars = bytes / 2;
  size_t n = 0;
  for (; n < chars; ++n) {
    const WCHAR c = At<WCHAR>(base, offset + 2 * n);
    if (!c) break;
    out[n] = c;
  }
  out[n] = 0;
}

// Device-mode item places used here.
enum : size_t {
  // These are byte offsets into stored data, so changing one makes its getter read another field.
  kDmPaperSize = 78, kDmCopies = 86, kDmYResolution = 96, kDmCollate = 100,
  k262 = 296, k263 = 298, k264 = 300, k265 = 302, k277 = 334, k281 = 342, k285 = 350, k295 = 896, k299 = 966,
  k303 = 1106, k331 = 1263, k332 = 1264, k333 = 1266, k334 = 1268, k335 = 1269, k347 = 1574, k351 = 1632,
  k352 = 1636, k353 = 1640, k354 = 1644, k355 = 1648, k356 = 1650, k373 = 1744, k376 = 2322, k377 = 2323,
  k379 = 2582, k381 = 2586, k388 = 306, k389 = 314, k390 = 320, k404 = 1748, k405 = 1749, k411 = 1760,
  k412 = 1761, k413 = 1762, k435 = 2596, k437 = 2628, k441 = 2632, k442 = 2633, k443 = 2634, k444 = 2636,
  k445 = 2640, k454 = 2676, k455 = 2677, k456 = 2678, k457 = 2704, k458 = 2706, k459 = 2707, k460 = 2708,
  k461 = 2710, k463 = 2764, k464 = 2766, k465 = 2768, k467 = 2772, k468 = 2774, k469 = 2776, k470 = 2778,
  k471 = 2804, k472 = 2805, k473 = 2806, k474 = 2807, k475 = 2808, k476 = 2810, k477 = 2836, k478 = 2838,
  k479 = 2840, k480 = 2842, k481 = 2844, k482 = 2845, k483 = 2846, k484 = 2928, k485 = 2930,
};
// Text sizes in bytes.
enum : size_t { kS299 = 130, kS347 = 50, kS435 = 16, kS456 = 26, kS461 = 50, kS470 = 26, kS476 = 26, kS483 = 82 };
// Printer-data item places.
enum : size_t {
  k4609 = 18, k4615 = 16, k4616 = 1072, k4620 = 1110, k4621 = 1112, k4623 = 1122, k4624 = 1132, k4625 = 1188,
  k4635 = 1246, k4638 = 1536, k4644 = 2940, k4646 = 2945, k5396 = 486,
};
// In bytes, not characters: 66 means up to 33 characters, and the caller's buffer needs 34.
enum : size_t { kS4609 = 66, kS4635 = 258, kS4638 = 66, kS5396 = 66 };

bool InSet(WORD id, std::initializer_list<int> ids) {
  for (int v : ids)
    if (v == id) return true;
  return false;
}
bool InRange(WORD id, int low, int high) { return id >= low && id <= high; }

// Sorts a paper id into a numbered series, 0 if it belongs to none. Custom ids have to be mapped
// to a roll paper first, as the callers do with RollIfCustom.
int Series(WORD id, bool ex) {
  if (InSet(id, {8, 9, 66, 257, 270})) return 1;
  if (InSet(id, {12}) || InRange(id, 259, 261)) return 2;
  if (InSet(id, {42}) || InRange(id, 317, 319)) return 3;
  // ex splits two series that are otherwise merged: 4 into 4 and 5, and 14 into 14 and 15. Id 268
  // gives 5 with ex and 4 without.
  if (ex) {
    if (InSet(id, {258, 295, 296, 298, 421, 424, 426})) return 4;
    if (InSet(id, {268, 297, 299, 339, 423, 425})) return 5;
    if (InSet(id, {282, 283, 285, 300})) return 14;
    if (InSet(id, {284, 286, 301, 341})) return 15;
  } else {
    if (InSet(id, {258, 268, 339, 421}) || InRange(id, 295, 299) || InRange(id, 423, 426)) return 4;
    if (InRange(id, 282, 286) || InSet(id, {300, 301, 341})) return 14;
  }
  if (InSet(id, {315, 340, 343, 344})) return 6;
  if (InSet(id, {269, 271, 272, 293, 294})) return 7;
  if (InSet(id, {1, 3, 24, 25, 26})) return 8;
  if (InRange(id, 274, 277) || InRange(id, 324, 338)) return 11;
  if (InRange(id, 278, 281)) return 12;
  if (InRange(id, 320, 323)) return 13;
  if (InSet(id, {316, 342})) return 16;
  if (InSet(id, {292}) || InRange(id, 302, 304)) return 17;
  if (InRange(id, 311, 314)) return 18;
  return 0;
}

// Covers each id that kRollPapers holds, so a custom paper mapped through that table counts as a
// roll.
bool IsRollPaper(WORD id) {
  return InRange(id, 274, 286) || id == 292 || InRange(id, 300, 304) || InRange(id, 311, 314) || id == 316 ||
         InRange(id, 320, 338) || id == 341 || id == 342;
}

// low and high are both inclusive, in tenths of a millimetre. Within one key the rows must join
// without gaps, since an uncovered size falls back to 277.
struct RollRow {
  BYTE key;
  WORD low, high, id;
};
constexpr RollRow kRollPapers[] = {
    {0, 5991, 9144, 274}, {0, 4251, 5990, 275}, {0, 3021, 4250, 276}, {0, 2500, 3020, 277},
    {1, 5051, 9144, 320}, {1, 3581, 5050, 321}, {1, 2551, 3580, 322}, {1, 2500, 2550, 323},
    {2, 5201, 9144, 278}, {2, 3691, 5200, 279}, {2, 2621, 3690, 280}, {2, 2500, 2620, 281},
    {3, 6301, 9144, 282}, {3, 4451, 6300, 283}, {3, 3171, 4450, 285}, {3, 2500, 3170, 300},
    {4, 6251, 9144, 341}, {4, 4401, 6250, 284}, {4, 3151, 4400, 286}, {4, 2500, 3150, 301},
    {5, 5639, 9144, 311}, {5, 4369, 5638, 312}, {5, 2845, 4368, 313}, {5, 2500, 2844, 314},
    {6, 6147, 9144, 302}, {6, 4623, 6146, 303}, {6, 3099, 4622, 304}, {6, 2500, 3098, 292},
    {7, 3861, 9144, 316}, {7, 2500, 3860, 342},
};
static_assert(sizeof kRollPapers / sizeof kRollPapers[0] == 30, "thirty roll paper rows");

constexpr BYTE kLabelFontsSmall[8] = {22, 29, 33, 37, 41, 45, 52, 0};
constexpr BYTE kLabelFontsLarge[8] = {33, 44, 50, 56, 61, 67, 78, 92};

// If the form has no mapping, the number itself is used, cut to 16 bits.
WORD Mapped(HANDLE printer, DWORD paper) {
  WORD id = 0;
  return TzFORM_MapFormToPaperId(printer, paper, &id) == 1 ? id : static_cast<WORD>(paper);
}

WORD RollIfCustom(PDEV* p, WORD id) { return tzLib_IsCustomPaperId(id) ? cCom_MapCustomToRollPaper(p, id) : id; }

// Lengths are in tenths of a millimetre. 100 (10 mm) at 600 dpi gives 100 * 600 / 254 = 236 dots.
// Horizontal offsets use the Y resolution as well.
int Dots(PDEV* p, size_t offset) { return cCom_MulDiv254(DmS32(p, offset), DmS16(p, kDmYResolution)); }

// The per-user work folder as a wide path with its separator, made 0700
// when missing; never a link or another kind of file.
bool WorkFolder(std::u16string* folder) {
  WCHAR temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n == 0 || n > MAX_PATH) return false;
  std::u16string path(temp, n);
  if (path.back() != u'/') path += u'/';
  path += u"VELLGDI";
  std::string narrow;
  if (!pel::utf16_to_utf8(path, narrow)) return false;
  // A folder left from an earlier run is accepted here; what it really is gets checked next.
  if (mkdir(narrow.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // lstat does not follow a link, so a link in the folder's place fails the directory test. A
  // folder owned by another user is refused too.
  if (lstat(narrow.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  *folder = path + u"/";
  return true;
}

}  // namespace

// Flags.
int cCom_GetDmFlag1281(PDEV* p) { return Flag(p, 1281); }
int cCom_IsDmFlag1283(PDEV* p) { return Flag(p, 1283); }
int cCom_IsDmFlag1293(PDEV* p) { return Flag(p, 1293); }
int cCom_IsLabelText(PDEV* p) { return Flag(p, 1299); }
int cCom_IsLabelDate(PDEV* p) { return Flag(p, 1300); }
int cCom_IsLabelTime(PDEV* p) { return Flag(p, 1301); }
int cCom_IsDmFlag1302(PDEV* p) { return Flag(p, 1302); }
int cCom_IsSaveToFile(PDEV* p) { return Flag(p, 1303); }
int cCom_IsLabelUserName(PDEV* p) { return Flag(p, 1304); }
int cCom_IsPreview(PDEV* p) { return Flag(p, 1307); }
int cCom_IsMarginOn(PDEV* p) { return Flag(p, 1309); }
int cCom_IsOffsetOn(PDEV* p) { return Flag(p, 1310); }
int cCom_IsDmFlag1311(PDEV* p) { return Flag(p, 1311); }
int cCom_IsFoldCorner(PDEV* p) { return Flag(p, 1319); }
int cCom_IsFoldRotate(PDEV* p) { return Flag(p, 1320); }
int cCom_IsDmFlag1322(PDEV* p) { return Flag(p, 1322); }
int cCom_IsTzmmrOutput(PDEV* p) { return Flag(p, 1326); }
int cCom_IsDmFlag1328(PDEV* p) { return Flag(p, 1328); }
int cCom_IsStampLabel(PDEV* p) { return Flag(p, 1339); }
int cCom_IsDmFlag1340(PDEV* p) { return Flag(p, 1340); }
int cCom_IsDmFlag1341(PDEV* p) { return Flag(p, 1341); }
int cCom_IsDmFlag1342(PDEV* p) { return Flag(p, 1342); }
int cCom_IsBandHeightFromIni(PDEV* p) { return Flag(p, 1343); }
int cCom_IsStamp2Label(PDEV* p) { return Flag(p, 1344); }
int cCom_IsDmFlag1346(PDEV* p) { return Flag(p, 1346); }
// The one flag getter that inverts: 1 means flag 1348 is clear.
int cCom_IsNotDmFlag1348(PDEV* p) { return !Flag(p, 1348); }
int cCom_IsMonoByDensity(PDEV* p) { return Flag(p, 1349); }
// Colour needs both flags; either one clear means no colour output.
int cCom_IsColorOutput(PDEV* p) { return Flag(p, 1311) && Flag(p, 1345); }
int cCom_IsCollate(PDEV* p) { return DmS16(p, kDmCollate) != 0; }

// Plain values.
int cCom_GetCopies(PDEV* p) { return DmS16(p, kDmCopies); }
int cCom_GetOutputSizeChoice(PDEV* p) { return DmU16(p, k262); }
int cCom_GetDmItem285(PDEV* p) { return DmS16(p, k285); }
int cCom_GetDmItem331(PDEV* p) { return DmByte(p, k331); }
int cCom_GetDmItem332(PDEV* p) { return DmByte(p, k332); }
int cCom_GetDmItem333(PDEV* p) { return DmU16(p, k333); }
int cCom_GetDmItem355(PDEV* p) { return DmU16(p, k355); }
int cCom_GetDmItem356(PDEV* p) { return DmU16(p, k356); }
int cCom_GetMediaMismatchMode(PDEV* p) { return DmByte(p, k405); }
int cCom_GetDmItem442(PDEV* p) { return DmByte(p, k442); }
int cCom_GetDmItem458(PDEV* p) { return DmByte(p, k458); }
int cCom_GetDmItem459(PDEV* p) { return DmByte(p, k459); }
int cCom_GetDmItem443(PDEV* p) { return DmU16(p, k443); }
int cCom_GetDmItem444(PDEV* p) { return DmU16(p, k444); }
int cCom_GetStampMode(PDEV* p) { return DmByte(p, k454); }
int cCom_GetStamp2Mode(PDEV* p) { return DmByte(p, k467); }
int cCom_GetStampColor(PDEV* p) { return DmByte(p, k455); }
int cCom_GetStamp2Color(PDEV* p) { return DmByte(p, k469); }
int cCom_GetStampId(PDEV* p) { return DmU16(p, k457); }
int cCom_GetStamp2Id(PDEV* p) { return DmU16(p, k468); }
int cCom_GetStampDateForm(PDEV* p) { return DmByte(p, k460); }
int cCom_GetStamp2DateForm(PDEV* p) { return DmByte(p, k471); }
int cCom_GetStampDateDelimiter(PDEV* p) { return DmByte(p, k481); }
int cCom_GetStamp2DateDelimiter(PDEV* p) { return DmByte(p, k482); }
int cCom_GetDmItem463(PDEV* p) { return DmByte(p, k463); }
int cCom_IsPrintDataDeferred(PDEV* p) { return DmS16(p, k477); }
int cCom_GetDmItem484(PDEV* p) { return DmU16(p, k484); }
int cCom_GetDmItem485(PDEV* p) { return DmU16(p, k485); }
// Hands back the stored number, so test it for nonzero and not for 1.
int cCom_UsesPjlHeader(PDEV* p) { return PdS32(p, k4616); }
int cCom_GetPdItem4620(PDEV* p) { return PdU16(p, k4620); }
int cCom_GetPdItem4621(PDEV* p) { return PdU16(p, k4621); }
int cCom_GetPdItem4623(PDEV* p) { return PdU16(p, k4623); }
int cCom_GetSaveDirectMode(PDEV* p) { return PdU16(p, k4624); }
int cCom_GetModelCode(PDEV* p) { return PdU16(p, k4625); }
int cCom_GetFolderType(PDEV* p) { return PdByte(p, k4646); }

// Coded values.
int cCom_GetDmItem377Code(PDEV* p) {
  // 1 to 3 become 20 to 22, 4 to 14 become 1 to 11, and anything else gives 0.
  const int v = DmByte(p, k377);
  if (v >= 1 && v <= 3) return 19 + v;
  return v >= 4 && v <= 14 ? v - 3 : 0;
}
int cCom_GetDmItem474Code(PDEV* p) {
  // 3 has no code of its own and gives 0, like other values not listed.
  switch (DmByte(p, k474)) {
    case 1: return 20;
    case 2: return 21;
    case 4: return 1;
    case 5: return 2;
    default: return 0;
  }
}
// Swaps the two settings: stored 2 gives 1 and stored 1 gives 2.
int cCom_GetBalerCode(PDEV* p) {
  const int v = DmByte(p, k379);
  return v == 2 ? 1 : v == 1 ? 2 : 0;
}
int cCom_GetItem464Resolution(PDEV* p) {
  const int v = DmU16(p, k464);
  // Every value other than 0 and 1 gives 600.
  return v == 0 ? 0 : v == 1 ? 400 : 600;
}
int cCom_GetOutputTrayCode(PDEV* p) {
  const int v = DmByte(p, k475);
  return v == 1 || v == 2 ? v : 0;
}
int cCom_GetDmItem381Code(PDEV* p) {
  const int v = DmByte(p, k381);
  return v == 1 || v == 2 ? v : 0;
}
int cCom_GetFinishMargin(PDEV* p) {
  switch (DmByte(p, k411)) {
    case 2: return 20;
    case 3: return 25;
    case 4: return 30;
    case 5: return 50;
    default: return 0;
  }
}
int cCom_GetFoldWidth(PDEV* p) {
  const int v = DmByte(p, k412);
  // 215 is the answer for 0 and for unknown values too.
  return v == 1 ? 205 : v == 2 ? 210 : 215;
}
// The setting holds two choices, and this call and the next each read one. Stored 0, 1, 2, 3 give
// 2, 3, 2, 3 here and 0, 0, 1, 1 there.
int cCom_GetDmItem413Code(PDEV* p) {
  const int v = DmByte(p, k413);
  return v == 1 || v == 3 ? 3 : 2;
}
int cCom_IsDmItem413Bit1(PDEV* p) {
  const int v = DmByte(p, k413);
  return v == 2 || v == 3;
}
int cCom_GetFoldProgram1(PDEV* p) {
  const int v = DmByte(p, k472);
  return v >= 1 && v <= 7 ? v : 0;
}
int cCom_GetFoldProgram2(PDEV* p) {
  const int v = DmByte(p, k473);
  // Takes fewer values than program 1: 2, 4 and 6 give 0 here, while 8 is allowed only here.
  return v == 1 || v == 3 || v == 5 || v == 7 || v == 8 ? v : 0;
}
int cCom_GetDmItem376Code(PDEV* p) {
  const int v = DmByte(p, k376);
  return v == 9 || v == 10 ? v : 0;
}
int cCom_GetMediaSourceCode(PDEV* p) {
  // Stored 2 and 3 change places (3 and 2), and a source not listed gives 6, not 0.
  switch (DmU16(p, k265)) {
    case 7: return 0;
    case 1: return 1;
    case 2: return 3;
    case 3: return 2;
    case 257: return 4;
    case 268: return 5;
    default: return 6;
  }
}
int cCom_GetMediaTypeCode(PDEV* p) {
  switch (DmU16(p, k388)) {
    case 31: return 1;
    case 5: return 2;
    case 6: return 3;
    default: return 0;
  }
}
int cCom_GetLabelCornerCode(PDEV* p) {
  switch (DmU16(p, k303)) {
    case 257: return 0;
    case 769: return 1;
    case 259: return 2;
    // Unlisted values share code 3, so 0 always stands for stored 257.
    default: return 3;
  }
}
int cCom_GetDmItem465Code(PDEV* p) {
  const int v = DmU16(p, k465);
  return v == 0 || v == 1 ? v : 2;
}
int cCom_GetRotationCode(PDEV* p) {
  const int v = DmByte(p, k437);
  // 4 gives -1, 0 stays 0, and the other values give 1.
  return v == 0 ? 0 : v == 4 ? -1 : 1;
}
int cCom_GetOwnerSource(PDEV* p) {
  const int v = PdU16(p, k4615);
  return v == 0 || v == 1 ? v : 2;
}
int cCom_GetDmItem295(PDEV* p) { return DmByte(p, k295); }
int cCom_GetDmItem264(PDEV* p) { return DmByte(p, k264); }
int cCom_GetDmItem295Class(PDEV* p) {
  const int v = DmByte(p, k295);
  // Values 0 and 1 give class 0 and 2 gives class 1. From 3 on, item 264 decides: class 2 if it is
  // 3, otherwise class 3.
  if (v < 2) return 0;
  if (v == 2) return 1;
  return DmByte(p, k264) == 3 ? 2 : 3;
}
int cCom_GetPageLengthMode(PDEV* p) {
  // Flag 1302 outranks the rest. Otherwise flag 1285 or a stored length of 0 gives 1, and a real
  // length without that flag gives 0.
  if (Flag(p, 1302)) return 2;
  return Flag(p, 1285) || DmS32(p, k373) == 0 ? 1 : 0;
}
// Flag 1285 hides a stored length, in line with mode 1 above.
int cCom_GetPageLengthSetting(PDEV* p) { return Flag(p, 1285) ? 0 : DmS32(p, k373); }
// Masking out bit 2 treats rotation 4 like 0, so neither swaps; 1, 2 or 3 do, provided item 4616
// is nonzero.
int cCom_IsMarginSwap(PDEV* p) { return PdS32(p, k4616) != 0 && (DmByte(p, k437) & ~4) != 0; }

int cCom_GetTopMarginDots(PDEV* p) { return Dots(p, k351); }
int cCom_GetBottomMarginDots(PDEV* p) { return Dots(p, k352); }
int cCom_GetOffsetXDots(PDEV* p) { return Dots(p, k353); }
int cCom_GetOffsetYDots(PDEV* p) { return Dots(p, k354); }

int cCom_GetDmItems441Set(PDEV* p, int* item441, int* item277, int* item389, int* item281) {
  *item441 = DmByte(p, k441);
  *item277 = DmS16(p, k277);
  *item389 = DmU16(p, k389);
  *item281 = DmS16(p, k281);
  return 1;
}

// Packs the values whose flags, 1330 to 1338, are set and returns their number. With only 1330 and
// 1333 set, values[0] comes from offset 2640, values[1] from 2652, and the result is 2. values
// needs room for nine; the position in it does not tell which flag a value belongs to.
int cCom_GetFlaggedValues(PDEV* p, LONG* values) {
  int n = 0;
  for (int k = 0; k < 9; ++k)
    if (Flag(p, 1330 + k)) values[n++] = DmS32(p, k445 + 4 * k);
  return n;
}

int cCom_GetLabelText(PDEV* p, WCHAR* out) {
  Text(Dm(p), k299, kS299, out);
  return 1;
}
int cCom_GetOwnerName1(PDEV* p, WCHAR* out) {
  Text(Pd(p), k4609, kS4609, out);
  return 1;
}
int cCom_GetOwnerName2(PDEV* p, WCHAR* out) {
  Text(Pd(p), k4638, kS4638, out);
  return 1;
}
// The text is filled in although the result is a fixed 0; GetStamp2Label does the same.
int cCom_GetStampLabel(PDEV* p, WCHAR* out) {
  Text(Dm(p), k456, kS456, out);
  return 0;
}
int cCom_GetStamp2Label(PDEV* p, WCHAR* out) {
  Text(Dm(p), k470, kS470, out);
  return 0;
}
int cCom_GetHoldUserName(PDEV* p, WCHAR* out) {
  // Outside hold mode out is not written, so read it only after 1. The text takes up to 8
  // characters and a terminator; the long form below takes 25.
  if (DmByte(p, k334) != 1) return 0;
  Text(Dm(p), k435, kS435, out);
  return 1;
}
int cCom_GetHoldUserNameLong(PDEV* p, WCHAR* out) {
  if (DmByte(p, k334) != 1) return 0;
  Text(Dm(p), k461, kS461, out);
  return 1;
}

int cCom_GetHoldStrings(PDEV* p, WCHAR* user, WCHAR* passcode, WCHAR* name) {
  if (!p || !user || !passcode || !name) return 0;
  // Cleared before the mode is checked, so without a held job the caller gets three empty texts.
  // On success user needs 14 characters, passcode 42 and name 25.
  user[0] = passcode[0] = name[0] = 0;
  if (DmByte(p, k334) != 1) return 0;
  Text(Dm(p), k476, kS476, user);
  Text(Dm(p), k483, kS483, passcode);
  WCHAR whole[261] = {};
  // Item 335 chooses the job name: 0 takes the stored text, anything else the document name. If
  // there is no document name, whole stays empty.
  if (DmByte(p, k335) == 0) {
    Text(Dm(p), k347, kS347, whole);
  } else if (const WCHAR* doc = Pdev_GetDocName(p)) {
    for (int i = 0; i < 260 && doc[i]; ++i) whole[i] = doc[i];
  }
  int n = 0;
  // Either source is cut to 24 characters.
  for (; n < 24 && whole[n]; ++n) name[n] = whole[n];
  name[n] = 0;
  return 1;
}

int cCom_GetJobFileBaseName(PDEV* p, WCHAR* out) {
  out[0] = 0;
  // A nonzero item 4621 means a fixed name from the printer data, used in place of the document
  // name.
  if (PdU16(p, k4621) != 0) {
    Text(Pd(p), k5396, kS5396, out);
    return 1;
  }
  const WCHAR* doc = Pdev_GetDocName(p);
  std::u16string name = doc ? doc : u"";
  // The name becomes a file name: only its last component, never "." or "..".
  const size_t cut = name.find_last_of(u"/\\");
  if (cut != std::u16string::npos) name.erase(0, cut + 1);
  if (name == u"." || name == u"..") name.clear();
  // Only the last extension is dropped: "a/b.tar.gz" ends as "b.tar". A name whose only dot comes
  // first ends up empty, and the call still returns 1.
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.erase(dot);
  std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  return 1;
}

// 0 means bad arguments or job authentication off, -1 that the printer data could not be read, 1
// that the texts are filled in. The texts are cleared first, so parts that do not apply stay
// empty.
int cCom_GetJobAuthStrings(PDEV* p, WCHAR* userId, WCHAR* userName, WCHAR* passcode, WCHAR* account) {
  if (!p || !userId || !userName || !passcode || !account) return 0;
  userId[0] = userName[0] = passcode[0] = account[0] = 0;
  if (PdS32(p, k4644) == 0) return 0;
  const int set = PdByte(p, 2944) == 1 ? 1 : 0;  // item 4645
  // Each of the two sets has its own byte that says whether the values are kept per user.
  const int perUser = PdByte(p, set == 1 ? 3411 : 3410);  // items 4657, 4656
  if (perUser) {
    CDDDFINFO* data = CdddFInf_OpenForPrinter(Pdev_GetPrinter(p));
    if (!data) return -1;
    // Per-user values come from a fresh read into scratch, not from the block the job holds.
    // userName stays empty on this path.
    PRINTERDATA scratch{};
    const int ok = TzPD_GetPrinterData(Pdev_GetPrinter(p), &scratch, data);
    // Closed before the result is looked at, so the failing path does not leak it.
    CdddFInf_Close(data);
    if (!ok) return -1;
    Text(&scratch, 3436, 66, userId);    // item 4664
    Text(&scratch, 3502, 82, passcode);  // item 4665
    Text(&scratch, 3584, 66, account);   // item 4666
    return 1;
  }
  // Items of set 0 and set 1: source, id text, name, passcode, account.
  const size_t source = set ? 2954 : 2952, id = set ? 3022 : 2956, name = set ? 1508 : 3088;
  const size_t pass = set ? 3196 : 3114, acct = set ? 3344 : 3278;
  const int from = PdU16(p, source);
  // Source 0 takes the current user's name, 7 the stored text; with any other source userId stays
  // empty. userId should hold 256 characters, the size passed here.
  if (from == 0) tzLib_GetPrintableUserName(256, userId);
  else if (from == 7) Text(Pd(p), id, 66, userId);
  Text(Pd(p), name, 26, userName);
  Text(Pd(p), pass, 82, passcode);
  Text(Pd(p), acct, 66, account);
  return 1;
}

int cCom_GetSaveFolder(PDEV* p, WCHAR* out) {
  Text(Pd(p), k4635, kS4635, out);
  size_t n = std::char_traits<char16_t>::length(out);
  // Texts of up to three characters, such as "C:\", are left as they are. "C:\Out" becomes
  // "C:\Out/", so out needs 131 characters at the longest.
  if (n > 3 && out[n - 1] != u'/' && out[n - 1] != u'\\') {
    out[n++] = u'/';
    out[n] = 0;
  }
  return 1;
}

// Looks at the set of paper kinds in the document: 0 if bit 4 is absent, 1 if it is the only one,
// 2 if bit 1 is there too, 3 if it is joined by other bits only. So 5 and 7 give 2, and 6 gives 3.
int cCom_GetDocPaperMix(PDEV* p) {
  const DWORD bits = Pdev_GetPaperKinds(p);
  if (!(bits & 4)) return 0;
  if (bits == 4) return 1;
  return bits & 1 ? 2 : 3;
}

int cCom_GetOutputPaperId(PDEV* p) {
  // The cast to WORD keeps a negative SHORT from being sign-extended into a huge DWORD.
  DWORD paper = static_cast<WORD>(DmS16(p, kDmPaperSize));
  const int mix = cCom_GetDocPaperMix(p);
  // Documents of one class take their own item, 478 or 479; results 2 and 3 keep the device mode's
  // paper size.
  if (mix == 0) paper = static_cast<WORD>(DmS16(p, k478));
  else if (mix == 1) paper = static_cast<WORD>(DmS16(p, k479));
  return Mapped(Pdev_GetOutputPrinter(p), paper);
}

int cCom_GetPaperSeries(PDEV* p, WORD id) { return Series(RollIfCustom(p, id), false); }
int cCom_GetPaperSeriesEx(PDEV* p, WORD id) { return Series(RollIfCustom(p, id), true); }
int cCom_GetOutputPaperSeries(PDEV* p) { return cCom_GetPaperSeries(p, static_cast<WORD>(cCom_GetOutputPaperId(p))); }
int cCom_GetOutputPaperSeriesEx(PDEV* p) {
  return cCom_GetPaperSeriesEx(p, static_cast<WORD>(cCom_GetOutputPaperId(p)));
}
int cCom_GetOutputSizeSeries(PDEV* p) {
  const WORD q = static_cast<WORD>(DmU16(p, k262));
  // 345 counts as series 1 by definition here; passed to Series it would match nothing and give 0.
  return q == 345 ? 1 : cCom_GetPaperSeries(p, q);
}
int cCom_GetOutputSizeSeriesEx(PDEV* p) {
  const WORD q = static_cast<WORD>(DmU16(p, k262));
  return q == 345 ? 1 : cCom_GetPaperSeriesEx(p, q);
}

// 0 cut sheet to cut sheet, 1 roll to cut sheet, 2 cut sheet to roll, 3 roll to roll. Custom ids
// are mapped to a roll paper first and so count as rolls.
int cCom_ClassifySizePair(PDEV* p, WORD paper, WORD choice) {
  const bool pr = IsRollPaper(RollIfCustom(p, paper));
  const WORD q = RollIfCustom(p, choice);
  const bool qr = IsRollPaper(q);
  if (!pr) return qr ? 2 : 0;
  if (qr) return 3;
  // Choices 267 and 305 are not roll ids but count as one when the paper is a roll; with a cut
  // sheet they give 0 above.
  return q == 267 || q == 305 ? 3 : 1;
}

// Uses the device mode's paper size as it stands, whereas the mixed variant below takes the paper
// GetOutputPaperId picks for the document's mix.
int cCom_GetSizeConversionKind(PDEV* p) {
  const WORD paper = Mapped(Pdev_GetOutputPrinter(p), static_cast<WORD>(DmS16(p, kDmPaperSize)));
  return cCom_ClassifySizePair(p, paper, static_cast<WORD>(DmU16(p, k262)));
}

int cCom_GetSizeConversionKindMixed(PDEV* p) {
  return cCom_ClassifySizePair(p, static_cast<WORD>(cCom_GetOutputPaperId(p)), static_cast<WORD>(DmU16(p, k262)));
}

void cCom_ApplyFixedZoom(PDEV* p, WORD* zoom) {
  // Flag 1281 keeps the caller's zoom. Otherwise a fixed zoom for this paper and output size
  // replaces it, and a result of 0 leaves it alone.
  if (!zoom || Flag(p, 1281)) return;
  const WORD paper = Mapped(Pdev_GetPrinter(p), static_cast<WORD>(DmS16(p, kDmPaperSize)));
  if (const WORD z = DMUplift_FindFixedZoom(paper, static_cast<DWORD>(DmU16(p, k262)))) *zoom = z;
}

int cCom_GetDmItem263(PDEV* p) {
  WORD z = static_cast<WORD>(DmU16(p, k263));
  cCom_ApplyFixedZoom(p, &z);
  return z;
}

int cCom_GetDmItem480(PDEV* p) {
  WORD z = static_cast<WORD>(DmU16(p, k480));
  cCom_ApplyFixedZoom(p, &z);
  return z;
}

WORD cCom_MapCustomToRollPaper(PDEV* p, WORD customId) {
  // 297 mm in tenths of a millimetre, used whenever the form cannot be read.
  LONG shortest = 2970;
  HANDLE printer = Pdev_GetPrinter(p);
  const WORD slot = tzLib_GetCustomPaperIndex(customId);
  if (printer && tzLib_IsCustomPaperId(customId) && slot != 0xFFFF) {
    // The formatter always writes 32 characters.
    auto* name = static_cast<WCHAR*>(psmem_memalloc(32 * sizeof(WCHAR), __FILE__, __LINE__));
    if (name && tzLib_FormatCustomPaperName(slot, name)) {
      DWORD needed = 0;
      // The first call passes no buffer and only asks for the size, which is then checked before
      // anything is allocated.
      GetFormW(printer, name, 1, nullptr, 0, &needed);
      if (needed >= sizeof(FORM_INFO_1W)) {
        BYTE* form = static_cast<BYTE*>(psmem_memalloc(needed, __FILE__, __LINE__));
        if (form && GetFormW(printer, name, 1, form, needed, &needed)) {
          const auto* info = reinterpret_cast<const FORM_INFO_1W*>(form);
          // Form sizes are in thousandths of a millimetre, so dividing by 100 gives tenths. A form
          // of 420000 x 594000 gives 4200 and 5940; the shorter side, 4200, with key 0 falls in
          // the row 3021 to 4250 and returns 276.
          const LONG w = info->Size.cx / 100, h = info->Size.cy / 100;
          shortest = w < h ? w : h;
        }
        if (form) psmem_memfree(form, __FILE__, __LINE__);
      }
    }
    if (name) psmem_memfree(name, __FILE__, __LINE__);
  }
  const int key = DmByte(p, k390);
  for (const RollRow& row : kRollPapers)
    if (row.key == key && shortest >= row.low && shortest <= row.high) return row.id;
  // Reached for an unknown key or a side outside 2500 to 9144.
  return 277;
}

int cCom_GetLabelFontSize(PDEV* p) {
  const int model = PdU16(p, k4625);
  const bool small = model == 2817 || model == 2818 || model == 2819 || model == 2823 || model == 2826;
  const int index = DmByte(p, k404);
  // Both tables have eight entries, so this keeps the index inside them. The small table also
  // holds 0 at index 7.
  if (index > 7) return 0;
  return small ? kLabelFontsSmall[index] : kLabelFontsLarge[index];
}

// Answers with something other than 0 only if item 4616 is set and the printer's port is "FILE:";
// -1 means the printer could not be queried. Then 1 is a held job, 2 job authentication, 3 both.
int cCom_GetFilePortMode(PDEV* p) {
  if (PdS32(p, k4616) == 0) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(tzRegdat_GetPrinterInfo(Pdev_GetPrinter(p), 2));
  if (!info) return -1;
  // Compared before the buffer is freed, because the port name belongs to the printer info.
  const bool filePort = info->pPortName && std::u16string(info->pPortName) == u"FILE:";
  tzRegdat_FreeBuffer(info);
  if (!filePort) return 0;
  const bool held = DmByte(p, k334) == 1;
  if (PdS32(p, k4644) != 0) return held ? 3 : 2;
  return held ? 1 : 0;
}

// Counts the printed sides of a booklet with two pages per side and four per sheet. Pages 1 to 5
// need two sheets: (5 - 1 + 4) / 4 * 2 = 4 sides. With a lead page, pages 0 to 5 need (5 + 6) / 4
// * 2 - 1 = 3, one side fewer than full sheets.
WORD cCom_ImposeSideCount(WORD first, WORD last, int leadPage) {
  if (leadPage && first == 0) return static_cast<WORD>((last + 6) / 4 * 2 - 1);
  return static_cast<WORD>((last - first + 4) / 4 * 2);
}

// Gives the page for one slot of side i, or -100 for a blank. For pages 1 to 8 (n = 4) with
// outerFirst, slots 0 and 1 get 1 and 8, then 7 and 2, 3 and 6, 5 and 4. Without outerFirst the
// walk starts in the middle with 5 and 4 and ends with 1 and 8.
int cCom_ImposePageAt(WORD f, WORD l, WORD i, int reverse, int slot, int outerFirst, int leadPage) {
  const int n = cCom_ImposeSideCount(f, l, leadPage);
  int parity = i;
  WORD page;
  if (outerFirst) {
    // The lead side stands alone, so the sides after it shift by one in the front and back rhythm.
    // For pages 0 to 5 the sides become 0 and 5, 1 and 4, 3 and 2.
    if (leadPage && f == 0 && i != 0) parity = i + 1;
    // Each of the three conditions swaps the halves: an odd side, reversed order and the second
    // slot. Two of them together cancel out.
    const bool other = ((parity % 2 != 0) != (reverse == 1)) != (slot == 1);
    page = static_cast<WORD>(other ? 2 * n - i + f - 1 : f + i);
  } else {
    // Walking outwards, the lead side comes last, so only that one is shifted; this keeps page 0
    // in slot 0.
    if (leadPage && f == 0 && i == n - 1) parity = i + 1;
    const bool other = ((parity % 2 != 0) != (reverse == 1)) != (slot == 1);
    page = static_cast<WORD>(other ? n + f - i - 1 : n + f + i);
  }
  // Sides are rounded up to whole sheets, so positions past the last page stay empty: for pages 1
  // to 6 the partner of page 1 would be 8.
  return page > l ? -100 : page;
}

// 1 if the range has pages enough to fill c sheets, otherwise 2. For c = 2 that takes 8 pages, or
// 6 with a lead page, which matches three sides of two.
int cCom_ImposeRangeCheck(WORD f, WORD l, WORD c, int leadPage) {
  if (c == 0) return 2;
  if (leadPage && f == 0) return static_cast<int>(l) + 1 < 4 * static_cast<int>(c) - 2 ? 2 : 1;
  return static_cast<int>(l) - static_cast<int>(f) + 1 >= 4 * static_cast<int>(c) ? 1 : 2;
}

// The product is formed in 64 bits so it cannot overflow, and the division cuts towards zero: -100
// at 600 gives -236.
int cCom_MulDiv254(int a, int b) { return static_cast<int>(static_cast<int64_t>(a) * b / 254); }

int cCom_AnsiToWide(WCHAR* out, const char* text, int chars) {
  if (!out || !text) return 0;
  // The length -1 converts the terminator too. A buffer that is too small makes the conversion
  // fail, and the result is 0.
  return MultiByteToWideChar(GetACP(), 0, text, -1, out, chars) != 0;
}

int cCom_WideToAnsi(const WCHAR* text, char* out, int bytes) {
  if (!out || !text) return 0;
  return WideCharToMultiByte(GetACP(), 0, text, -1, out, bytes, nullptr, nullptr) != 0;
}

// Finds the longest cut of at most limit bytes that does not split a double-byte character.
int cCom_DbcsSafeLength(const char* text, int limit) {
  const UINT cp = GetACP();
  const int len = static_cast<int>(std::strlen(text));
  if (len <= limit) return len;
  bool lastIsLead = false;
  // The walk has to start at the beginning, because a trail byte can have the same value as a lead
  // byte. With two single bytes, then a lead and its trail, limit 3 stops on the lead and returns
  // 2.
  for (int k = 0; k < limit; ++k) {
    lastIsLead = false;
    if (IsDBCSLeadByteEx(cp, static_cast<BYTE>(text[k]))) {
      if (k + 1 >= limit) {
        lastIsLead = true;
        break;
      }
      // Steps over the trail byte so that it is not tested as a lead.
      ++k;
    }
  }
  return lastIsLead ? limit - 1 : limit;
}

// Returns the folder without its trailing separator. out has to hold MAX_PATH bytes.
int cCom_GetTempFolder(char* out) {
  std::u16string folder;
  if (!out || !WorkFolder(&folder)) return 0;
  folder.pop_back();
  return WideCharToMultiByte(GetACP(), 0, folder.c_str(), -1, out, MAX_PATH, nullptr, nullptr) != 0;
}

int cCom_MakeTempFile(const WCHAR* prefix, char* out) {
  std::u16string folder;
  if (!prefix || !out || !WorkFolder(&folder)) return 0;
  // The folder is handed on without its trailing separator.
  folder.pop_back();
  WCHAR name[MAX_PATH + 1] = {};
  // Named for this process, so a later job can purge it if this one dies.
  if (!TempName_Make(folder.c_str(), prefix, name)) return 0;
  return WideCharToMultiByte(GetACP(), 0, name, -1, out, MAX_PATH, nullptr, nullptr) != 0;
}

// Only builds the path; unlike GetTempFolder it does not make the folder.
int cCom_GetIniPath(WCHAR* out) {
  WCHAR temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (!out || n == 0 || n > MAX_PATH) return 0;
  std::u16string path(temp, n);
  if (path.back() != u'/') path += u'/';
  path += u"VELLGDI/Vellgdi.ini";
  std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return 1;
}

int cCom_IniEnsureKey(const WCHAR* section, const WCHAR* key, int defaultValue, const WCHAR* path) {
  constexpr INT kMissing = 19620909;
  // The marker is passed as the default, so getting it back means the key is absent. A key that
  // really holds this number is taken as missing and overwritten.
  if (GetPrivateProfileIntW(section, key, kMissing, path) != static_cast<UINT>(kMissing)) return 0;
  const std::string digits = std::to_string(defaultValue);
  const std::u16string text(digits.begin(), digits.end());
  WritePrivateProfileStringW(section, key, text.c_str(), path);
  return 1;
}

// A value that cannot be read, or that is larger than a DWORD, counts as no bits set. With several
// bits in mask, one match is enough.
int cCom_TestPrinterModeBit(HANDLE printer, DWORD mask) {
  DWORD type = 0, needed = 0, value = 0;
  if (GetPrinterDataW(printer, u"MODE", &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed) != 0) return 0;
  return (value & mask) != 0;
}

// The layout steps live in the rendering module; a module built without them
// gets null here and the placement fails instead of failing to load.
#pragma weak Layout_FitToCell
#pragma weak Layout_ComposeTransform
#pragma weak Layout_ExportTransform
#pragma weak JobOut_MapToOutputRect

int cCom_ImposePlaceCell(LAYOUTXFORM* out, const IMPOSECELL* cell) {
  if (!out || !cell) return -1;
  // Has to come before the first layout call, since calling an absent weak function would jump to
  // null. out stays untouched here.
  if (!Layout_FitToCell || !Layout_ComposeTransform || !Layout_ExportTransform || !JobOut_MapToOutputRect)
    return -1;
  LAYOUTREQUEST request{};
  request.sourceLeft = cell->sourceLeft;
  request.sourceTop = cell->sourceTop;
  request.sourceRight = cell->sourceRight;
  request.sourceBottom = cell->sourceBottom;
  // Swaps width and height while the top left corner stays: 0, 0, 200, 300 becomes 0, 0, 300, 200.
  if (cell->turned) {
    request.sourceRight = cell->sourceLeft + (cell->sourceBottom - cell->sourceTop);
    request.sourceBottom = cell->sourceTop + (cell->sourceRight - cell->sourceLeft);
  }
  request.orientation = cell->turned ? 1 : 0;
  if (cell->gutterSide == 1 || cell->gutterSide == 2) {
    // The gutter runs halfway between the two edges. For other sides both gutter fields stay zero.
    request.gutterLine = (cell->edgeA + cell->edgeB) * 0.5f;
    request.gutterMode = cell->gutterSide;
  }
  request.scalePercent = 100;
  request.placementFlags = cell->placementFlags;

  LAYOUTXFORM transform{1, 0, 0, 1, 0, 0};
  // Results are ORed together, so one failed step makes the total nonzero, but the later steps
  // still run.
  int result = Layout_FitToCell(&request, &transform);
  if (cell->flipped) {
    // Maps x to cellWidth - x and y to cellHeight - y, which turns the cell about its centre.
    const LAYOUTXFORM halfTurn{-1, 0, 0, -1, cell->cellWidth, cell->cellHeight};
    result |= Layout_ComposeTransform(&transform, &halfTurn);
  }
  // Applied to each cell. It follows the half turn, because that one uses the width and height of
  // the cell before the quarter turn.
  const LAYOUTXFORM quarterTurn{0, 1, -1, 0, cell->cellHeight, 0};
  result |= Layout_ComposeTransform(&transform, &quarterTurn);
  result |= JobOut_MapToOutputRect(&transform, cell->sheet);
  result |= Layout_ExportTransform(&transform, reinterpret_cast<float*>(out));
  return result;
}
