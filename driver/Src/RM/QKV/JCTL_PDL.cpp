/*
 * Runs a print job from its settings through its pages to the clean-up. JCTL_StartJob reads the
 * options, JCTL_OpenJob makes the job's objects, JCTL_OpenPage and JCTL_SendPage bracket a logical
 * page, and JCTL_EndJob replays what is still held and closes the output. jobState tells which of
 * job, physical page and logical page is open; recState tells whether a directory of recorded
 * pages is open and which markers the current page keeps. Pages whose colour, order or placement
 * is not settled are recorded first and replayed later through a placement transform.
 */
#include "JCTL_PDL.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CFax.h"
#include "ChgTIFF_W32.h"
#include "ChgTZMMR.h"
#include "COMPIF.h"
#include "ColorCnv.h"
#include "ColorJud.h"
#include "Ctrl_Bnd.h"
#include "DFile.h"
#include "FaxLib.h"
#include "IMAGELNK.h"
#include "NonDev.h"
#include "QuryFont.h"
#include "TzPD.h"
#include "UsedColors.h"
#include "VPRINT.h"
#include "cCom.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/codepage.h"
#include "platform/wintime.h"
#include "platform/winspool.h"
#include "psmem.h"

#include "DAccess.h"
#include "JOBOUTP.h"
#include "Pjl.h"
#include "Quaylib.h"
#include "XJCLINFO.h"
#include "platform/winmsgbox.h"
#include "TzDmItem.h"
#include "ESCAPE.h"
#include "pesc_PDL.h"
#include "platform/winsysinfo.h"

namespace {

INT Item(void* settings, void* printerData, WORD id) { return CdmDdm_GetItemInt(settings, printerData, id); }

// On means exactly 1; another nonzero value of the item counts as off.
bool Flag(void* settings, void* printerData, WORD id) { return Item(settings, printerData, id) == 1; }

// For a type 6 item the 64-bit cell carries a pointer to the text, not the text itself, so it is
// copied out before use. The first character is fetched with memcpy because the text may lie at an
// odd address. A failed lookup, another type, a null pointer and an empty string all give false.
bool TextSet(void* settings, WORD id) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(id, settings, nullptr, &type, &size, &cell) || type != 6) return false;
  const BYTE* text = nullptr;
  std::memcpy(&text, &cell, sizeof text);
  WCHAR first = 0;
  if (text) std::memcpy(&first, text, sizeof first);
  return first != 0;
}

// Poster tiles by item 296; 0 outside the list.
DWORD PosterTiles(INT value) {
  // The item keeps the two counts in bytes, the result in 16-bit halves: 0x0303 becomes
  // 0x00030003, which JCTL_PosterTiles splits into 3 rows (high half) and 3 columns (low half).
  // JCTL_ReadJobOptions takes 0 as a reason to fail.
  switch (value) {
    case 0x0202: return 0x00020002;
    case 0x0303: return 0x00030003;
    case 0x0404: return 0x00040004;
    default: return 0;
  }
}

// Makes the printable area equal to the paper and clears the offsets. Margins worked out after
// this call are therefore 0, whatever area the form gave before.
void WholePaper(PAGEGEOM* g) {
  g->imageableWidth = g->paperWidth;
  g->imageableHeight = g->paperHeight;
  g->leftOffset = g->topOffset = 0;
}

// Centres the printable area on the paper, without looking at the form's own left and top edges.
// The added 1 rounds an odd rest up: paper 2100 and area 2015 leave 85, and (85 + 1) / 2 gives an
// offset of 43.
void Offsets(PAGEGEOM* g) {
  g->leftOffset = static_cast<SHORT>((g->paperWidth - g->imageableWidth + 1) / 2);
  g->topOffset = static_cast<SHORT>((g->paperHeight - g->imageableHeight + 1) / 2);
}

// The area is converted from the difference of its edges, not from two converted edges, so it is
// rounded once. The paper size and the area end up in tenths of a millimetre.
void FromForm(const FORMGEOMETRY& form, PAGEGEOM* g) {
  g->paperWidth = JCTL_FormToTenthMm(form.paperWidth);
  g->paperHeight = JCTL_FormToTenthMm(form.paperHeight);
  g->imageableWidth = JCTL_FormToTenthMm(form.imageableRight - form.imageableLeft);
  g->imageableHeight = JCTL_FormToTenthMm(form.imageableBottom - form.imageableTop);
}

// Whether the sheet lies in its paper record's range; a fixed-size record
// and no record at all fit, a record of another kind does not.
LONG SheetFits(const void* record, const PAGEGEOM& sheet) {
  if (!record) return 1;
  const DENT_PAIR* low = DAccess_GetPaperSize(record);
  const DENT_PAIR* high = DAccess_GetPaperMaxSize(record);
  if (!low || !high) return 0;
  if (low->x == high->x && low->y == high->y) return 1;
  return sheet.paperWidth >= low->x && sheet.paperWidth <= high->x && sheet.paperHeight >= low->y &&
         sheet.paperHeight <= high->y;
}

// The source the settings ask for, before the first-page rule.
SHORT RequestedSource(PDEV* pdev, void* settings) {
  // Bit 0x10000 of the start value decides which of items 13 and 265 is asked first. The value 15
  // in item 13, or 258 in item 265, passes the question on to the other item, whose answer is then
  // taken untested. With the bit clear, item 265 = 258 and item 13 = 4, the source is 4.
  INT source;
  if (pdev->jobStartValue & 0x10000) {
    source = Item(settings, nullptr, 13);
    if (source == 15) source = Item(settings, nullptr, 265);
  } else {
    source = Item(settings, nullptr, 265);
    if (source == 258) source = Item(settings, nullptr, 13);
  }
  return static_cast<SHORT>(source);
}

}  // namespace

LONG JCTL_FormToTenthMm(LONG length) {
  const float tenths = (static_cast<float>(length) * 254.0f + 9216.0f) / 18432.0f;
  return static_cast<LONG>(tenths);
}

// Clamps item 5404 into the known range, so callers can compare the result without range tests of
// their own. The comparison is unsigned: a negative item turns into a very large number and ends
// as the highest version. No device record gives the lowest.
DWORD JCTL_GetModelVersion(PDEV* pdev) {
  if (!pdev) return JCTL_VERSION_LOWEST;
  const DWORD v = static_cast<DWORD>(Item(&pdev->settings, pdev->printerData, 5404));
  if (v >= 0x1020002) return JCTL_VERSION_HIGHEST;
  if (v < JCTL_VERSION_LOWEST) return JCTL_VERSION_LOWEST;
  return v;
}

int JCTL_VersionAtLeast(DWORD a, DWORD b) { return a >= b; }

// Compares the raw item, not the clamped value of JCTL_GetModelVersion, so a number below the
// lowest known version stays below it here. No device record answers 0.
int JCTL_IsModelVersionAtLeast(PDEV* pdev, DWORD version) {
  if (!pdev) return 0;
  return JCTL_VersionAtLeast(static_cast<DWORD>(Item(&pdev->settings, pdev->printerData, 5404)), version);
}

// The return value is the status and the answer goes to out: 1 when at least one bit of the mask
// is set, else 0. On -1 nothing is written.
int JCTL_TestModelFlag(PDEV* pdev, DWORD mask, LONG* out) {
  if (!pdev || !out) return -1;
  *out = (pdev->jobStartValue & mask) != 0;
  return 0;
}

// Fills the record from scratch, so a value that a caller put into it by hand is lost at the next
// call. Items 270, 16, 295, 321 and the poster's 296 must hold a listed value; otherwise the
// result is -1 and the record stays partly filled. The steps build on each other: the colour mode
// needs flag1289, the mirror rule needs the colour mode, and holdBack needs collation and order.
int JCTL_ReadJobOptions(JOBOPTIONS* o, DWORD modelVersion, void* s, void* pd, DWORD jobStartValue) {
  if (!o || !s) return -1;
  std::memset(o, 0, sizeof *o);
  o->modelVersion = modelVersion;
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  if (GetVersionExW(&os)) {
    o->systemMajor = static_cast<SHORT>(os.dwMajorVersion);
    o->systemMinor = static_cast<SHORT>(os.dwMinorVersion);
  }

  // Read before item 270, whose value 3 depends on it: with the flag on the colour mode becomes 0,
  // with it off 2.
  o->flag1289 = Flag(s, pd, 1289);
  switch (Item(s, pd, 270)) {
    case 0: o->colourMode = 0; break;
    case 1: o->colourMode = 1; break;
    case 2: o->colourMode = 2; break;
    case 3: o->colourMode = o->flag1289 ? 0 : 2; break;
    default: return -1;
  }
  // Colour mode 0 means that a page is judged from its recording. A mirror job is moved to mode 2
  // and loses flag1289, so StartRecording does not pick the judged path for it.
  const bool mirror = Item(s, pd, 336) == 1;
  if (mirror && o->colourMode == 0) {
    o->colourMode = 2;
    o->flag1289 = 0;
  }
  // Counting makes sense for judged pages alone, so this line has to follow the mirror rule, which
  // can take the mode away from 0. Both the mode and item 271 must agree before item 1295 is
  // asked.
  o->colourCounting = o->colourMode == 0 && Item(s, pd, 271) == 1 ? Flag(s, pd, 1295) : 0;
  o->collectorLimit = o->collectorMode = 0;

  switch (Item(s, pd, 16)) {
    case 1: o->sidesPerSheet = 1; break;
    case 2: case 3: o->sidesPerSheet = 2; break;
    default: return -1;
  }
  const INT nUp = Item(s, pd, 295);
  if (nUp != 1 && nUp != 2 && nUp != 4 && nUp != 8) return -1;
  o->nUp = static_cast<WORD>(nUp);
  o->printerDataOption = Flag(s, pd, 4616);

  switch (Item(s, pd, 321)) {
    case 0: break;
    case 1:
      o->poster = 1;
      o->posterTiles = PosterTiles(Item(s, pd, 296));
      if (!o->posterTiles) return -1;
      o->posterOption = Flag(s, pd, 1285);
      break;
    case 2:
      o->booklet = 1;
      o->bookletParts = Flag(s, pd, 1290);
      if (o->bookletParts) o->sheetsPerPart = Item(s, pd, 323);
      break;
    default: return -1;
  }

  // An annotation needs both texts, 297 and 299. Item 1288 then picks one of the two kinds, so
  // both are never on together; with neither on, firstOnly is 0 as well.
  if (TextSet(s, 297) && TextSet(s, 299)) {
    if (Flag(s, pd, 1288)) o->sheetEndAnnotation = 1;
    else o->perPageAnnotation = 1;
  }
  o->firstOnly = o->sheetEndAnnotation || o->perPageAnnotation ? Flag(s, pd, 1286) : 0;

  const INT output = Item(s, pd, 262);
  // With several pages on one side, or a booklet, paper and source cannot follow a single page.
  // Then customOutput and sourceCheck are both off, and JCTL_GetPaperSource answers with the
  // source of the first page.
  const bool oneSide = o->nUp > 1 || o->booklet;
  o->customOutput = (output == JCTL_PAPER_SAME_A || output == JCTL_PAPER_SAME_B) && !oneSide;
  o->sourceCheck = !oneSide;

  // Below this version the two fields hold -1, a third state beside off (0) and on (1). Test them
  // against 1 rather than for nonzero.
  if (modelVersion < 0x1010701) {
    o->labels1 = o->labels2 = -1;
  } else {
    o->labels1 = Flag(s, pd, 1293);
    o->labels2 = Flag(s, pd, 1294);
  }
  o->mirrorJob = mirror;
  o->resetPerPage = Item(s, pd, 339) == 1;
  o->blankTray = static_cast<SHORT>(Item(s, pd, 333));
  // Six switches, items 1296 to 1301, pair with six positions, items 351 to 356. For i = 2 the
  // switch is 1298 and the position 353. A label that is off gets -1, so a position of 0 is still
  // a valid value.
  for (int i = 0; i < 6; ++i) {
    const bool on = Flag(s, pd, static_cast<WORD>(1296 + i));
    if (on) o->labelsWanted = 1;
    o->labelPositions[i] = on ? static_cast<SHORT>(Item(s, pd, static_cast<WORD>(351 + i))) : -1;
  }
  o->binding326 = static_cast<SHORT>(Item(s, pd, 326));
  o->binding344 = static_cast<SHORT>(Item(s, pd, 344));
  o->appMargins = Item(s, pd, 387) == 1;
  o->copies = static_cast<SHORT>(Item(s, pd, 12));
  // The driver repeats the job itself when all of this holds: copies is not 1, both bits of
  // 0x30000 are set, item 4099 is off, the version reaches 0x1010903 and item 18 is 1. A single
  // one of the two bits is not enough.
  o->driverCollation = o->copies != 1 && (jobStartValue & 0x30000) == 0x30000 && !Flag(s, pd, 4099) &&
                       modelVersion >= 0x1010903 && Item(s, pd, 18) == 1;
  o->reverseOrder = Flag(s, pd, 1312);
  // Collated copies and reverse order both need the last page before the first may go out.
  // JCTL_StartPage turns holdBack on for two further kinds of job after this function has run.
  o->holdBack = o->driverCollation || o->reverseOrder;
  o->printerDataFlag = Item(s, pd, 4637) == 1 && !mirror;
  return 0;
}

// Works in tenths of a millimetre and in the direction the page is read, so a rotated form has its
// sides swapped first. An orientation other than 1 or 2 returns -1 with g already partly filled.
// The same function runs again when the settings change within a job, so it takes nothing from an
// earlier result.
int JCTL_GetPageGeometry(PDEV* pdev, void* settings, PAGEGEOM* g, LONG* landscape, LONG* custom) {
  if (!pdev || !settings || !g || !landscape || !custom) return -1;
  const FORMGEOMETRY& form = pdev->logicalForm;
  std::memset(g, 0, sizeof *g);
  // The first four entries of paperMargins are the left, right, top and bottom margins used
  // further down; the fifth is the paper id.
  g->paperId = pdev->paperMargins[4];
  FromForm(form, g);
  *landscape = 0;
  if (form.rotated) {
    std::swap(g->paperWidth, g->paperHeight);
    std::swap(g->imageableWidth, g->imageableHeight);
    *landscape = 1;
  }
  Offsets(g);
  *custom = form.paperId == JCTL_PAPER_CUSTOM;
  // Item 7 has the last word on landscape and replaces the value taken from the form's rotation.
  // The swap of the sides above still follows the form.
  const INT orientation = Item(settings, nullptr, 7);
  if (orientation != 1 && orientation != 2) return -1;
  *landscape = orientation == 2;
  // From here on the area is the whole paper and both offsets are 0, so the four margins computed
  // next come out as 0. They differ from 0 only through the application margins below.
  WholePaper(g);
  g->leftMargin = g->leftOffset;
  g->rightMargin = static_cast<SHORT>(g->paperWidth - g->imageableWidth - g->leftMargin);
  g->topMargin = g->topOffset;
  g->bottomMargin = static_cast<SHORT>(g->paperHeight - (g->topOffset + g->imageableHeight));
  if (pdev->jobOptions.appMargins) {
    const LONG left = pdev->paperMargins[0], right = pdev->paperMargins[1];
    const LONG top = pdev->paperMargins[2], bottom = pdev->paperMargins[3];
    // The margins are taken as a set, and only if they leave some paper in both directions. On a
    // width of 2100, left 1000 and right 1100 add up to 2100, which is not less, so all four stay
    // at 0.
    if (left + right < g->paperWidth && top + bottom < g->paperHeight) {
      g->leftMargin = static_cast<SHORT>(left);
      g->rightMargin = static_cast<SHORT>(right);
      g->topMargin = static_cast<SHORT>(top);
      g->bottomMargin = static_cast<SHORT>(bottom);
    }
  }
  g->fits = 1;
  return 0;
}

// The sheet keeps the direction of its form; unlike the page it is not swapped for rotation. Its
// margins stay 0 from the memset. The fits result is what JCTL_CanPrintBackSide later tests for
// the automatic feed and tray 4.
int JCTL_GetSheetGeometry(PDEV* pdev, void* settings, PAGEGEOM* g) {
  if (!pdev || !settings || !g) return -1;
  std::memset(g, 0, sizeof *g);
  g->paperId = static_cast<SHORT>(Item(settings, nullptr, 262));
  FromForm(pdev->outputForm, g);
  Offsets(g);
  g->fits = SheetFits(pdev->outputForm.paperRecord, *g);
  WholePaper(g);
  return 0;
}

// While sheetCount and sideIndex are both 0, the source is remembered as that of the first page.
// Booklets and jobs with several pages per side then use the remembered one, since their sheets
// mix pages. JCTL_StartJob has to clear the two counters before the first call, or the source of
// the previous job would be kept.
int JCTL_GetPaperSource(PDEV* pdev, void* settings, SHORT* out) {
  if (!pdev || !settings || !out) return -1;
  SHORT source = RequestedSource(pdev, settings);
  if (pdev->sheetCount == 0 && pdev->sideIndex == 0) pdev->firstPageSource = source;
  if (pdev->jobOptions.booklet || pdev->jobOptions.nUp > 1) source = pdev->firstPageSource;
  *out = source;
  return 0;
}

// Valid only at the start of a physical side: with logIndex above 0, pages already lie on it and
// the result is -1 with changed at 0. A changed of 1 tells JCTL_BeginPhysicalPage that a
// half-filled duplex sheet must be finished first.
int JCTL_CheckPaperSource(PDEV* pdev, LONG* changed) {
  if (!pdev || !changed) return -1;
  *changed = 0;
  if (pdev->logIndex != 0) return -1;
  JOBOUTOPTIONS& o = pdev->outOptions;
  if (pdev->jobOptions.sourceCheck) {
    SHORT source = 0;
    if (JCTL_GetPaperSource(pdev, &pdev->settings, &source)) source = JCTL_SOURCE_AUTO;
    if (source != o.paperSource) {
      o.paperSource = source;
      *changed = 1;
    }
  }
  // When the output follows the page, a page of another paper or size replaces the stored sheet;
  // custom pages are left out. The change is reported only under automatic feed, because a named
  // source is compared in the step above.
  if (pdev->jobOptions.customOutput &&
      (o.sheet.paperId != o.page.paperId || o.sheet.paperWidth != o.page.paperWidth ||
       o.sheet.paperHeight != o.page.paperHeight) &&
      !pdev->customPaper) {
    o.sheet = o.page;
    if (o.paperSource == JCTL_SOURCE_AUTO) *changed = 1;
  }
  return 0;
}

// Failures are collected rather than returned at once, so the remaining fields are still filled.
// The overrides come first because the reads below must see their effect; JCTL_EndJob calls
// PassThru_RestoreSettings as the counterpart. The counters are cleared last, since
// JCTL_GetPaperSource still looks at two of them.
int JCTL_SetupPage(PDEV* pdev, void* settings, void* printerData) {
  if (!pdev || !settings) return -1;
  int result = 0;
  result |= PassThru_ApplyOverrides(settings, &pdev->passThru);
  const DWORD version = JCTL_GetModelVersion(pdev);
  result |= JCTL_ReadJobOptions(&pdev->jobOptions, version, settings, printerData, pdev->jobStartValue);

  JOBOUTOPTIONS& o = pdev->outOptions;
  // A missing horizontal resolution becomes 600 and a missing vertical one copies the horizontal:
  // items 20 = 1200 and 21 = 0 give 1200 by 1200.
  const INT x = Item(settings, nullptr, 20);
  o.xResolution = static_cast<SHORT>(x > 0 ? x : 600);
  const INT y = Item(settings, nullptr, 21);
  o.yResolution = static_cast<SHORT>(y > 0 ? y : o.xResolution);

  result |= JCTL_GetPageGeometry(pdev, settings, &o.page, &o.pageLandscape, &pdev->customPaper);
  result |= JCTL_GetSheetGeometry(pdev, settings, &o.sheet);
  result |= JCTL_GetPaperSource(pdev, settings, &o.paperSource);
  result |= JobData_ReadOptions(&o, &pdev->jobControl, settings);

  pdev->sheetCount = 0;
  pdev->pageInSheet = pdev->logIndex = pdev->sideIndex = 0;
  pdev->groupFirstPage = pdev->groupPageCount = 0;
  pdev->annotationDrawing = pdev->labelDrawing = 0;
  pdev->stampBaseKept = 0;
  pdev->imageRotation = 0;
  return result ? -1 : 0;
}

// Two or eight pages per side turn the sheet against the layout, four keep its direction, and one
// page uses the page's own. A booklet reverses the result once more, because its sheet holds two
// pages side by side. With a portrait layout, 2-up and a 1-up booklet both give 1, while 4-up
// gives 0.
int JCTL_IsSheetLandscape(PDEV* pdev) {
  if (!pdev) return 0;
  const JOBOPTIONS& j = pdev->jobOptions;
  const int layout = pdev->layoutOrientation != 0;
  int landscape = j.booklet ? layout : pdev->outOptions.pageLandscape != 0;
  switch (j.nUp) {
    case 1: break;
    case 2: case 8: landscape = !layout; break;
    case 4: landscape = layout; break;
    default: landscape = 0; break;
  }
  return j.booklet ? !landscape : landscape;
}

// Asks the output module whether the image has to be turned for the feed, and keeps the answer in
// imageRotation. A sheet that is set to follow the page is passed with the page's paper id, and a
// booklet counts as two pages per sheet.
int JCTL_CheckFeedDirection(PDEV* pdev) {
  if (!pdev) return 0;
  const JOBOUTOPTIONS& o = pdev->outOptions;
  const JOBOPTIONS& j = pdev->jobOptions;
  JOBFEEDCHECK request{};
  request.orientation = static_cast<SHORT>(o.pageLandscape);
  const bool followsPage = o.sheet.paperId == JCTL_PAPER_SAME_A || o.sheet.paperId == JCTL_PAPER_SAME_B;
  request.paper = followsPage ? o.page.paperId : o.sheet.paperId;
  request.paperClass = o.paperSource;
  request.class4Selector = static_cast<SHORT>(Item(&pdev->settings, pdev->printerData, 4620));
  request.layout = 0;
  request.pagesPerSheet = static_cast<SHORT>(j.booklet ? 2 : j.nUp);
  request.expected = 0;
  request.code1 = static_cast<WORD>(j.binding326);
  request.code2 = static_cast<WORD>(j.binding344);
  pdev->imageRotation = JobOutp_CheckFeed(pdev, &request) == 1;
  return pdev->imageRotation;
}

// Gives either a paper code with size 0, or the code Q with the size in whole millimetres: a width
// of 2100 tenths becomes 210. No paper record and a record with a size range both lead to Q.
int JCTL_GetPaperCode(PDEV* pdev, const PAGEGEOM* g, BYTE* code, LONG* width, LONG* height) {
  if (!pdev || !g || !code || !width || !height) return -1;
  constexpr BYTE kSized = 'Q';
  const void* record = pdev->outputForm.paperRecord;
  bool sized = true;
  if (!record) {
    *code = kSized;
  } else {
    const DENT_PAIR* low = DAccess_GetPaperSize(record);
    const DENT_PAIR* high = DAccess_GetPaperMaxSize(record);
    const bool range = low && high && (low->x != high->x || low->y != high->y);
    // A paper of the custom range has no code of its own, whatever id the
    // sheet carries (a user paper's 262 or "as the document"): it goes out
    // by its size, or no job on a custom size could begin a page.
    *code = range ? kSized : static_cast<BYTE>(g->paperId & 0xFF);
    // The code itself decides, not the kind of record. A fixed paper whose id has the low byte 81
    // also yields Q, so its size has to go with it.
    sized = *code == kSized;
  }
  *width = sized ? g->paperWidth / 10 : 0;
  *height = sized ? g->paperHeight / 10 : 0;
  return 0;
}

int JCTL_XformIdentity(LAYOUTXFORM* m) {
  if (!m) return -1;
  *m = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  return 0;
}

// Scales the two output axes: a and c act on x, b and d on y. The shift in e and f is left as it
// is, so scale before translating, or multiply by a separate scale matrix. The callers here start
// from the identity.
int JCTL_XformScale(LAYOUTXFORM* m, float sx, float sy) {
  if (!m) return -1;
  m->a *= sx;
  m->c *= sx;
  m->b *= sy;
  m->d *= sy;
  return 0;
}

// The shift happens before the matrix, in the units of the input: with a = 2, a tx of 10 moves e
// by 20.
int JCTL_XformTranslate(LAYOUTXFORM* m, float tx, float ty) {
  if (!m) return -1;
  m->e += m->a * tx + m->c * ty;
  m->f += m->b * tx + m->d * ty;
  return 0;
}

// Reverses the input y axis and keeps the shift. After a translation by (0, height) it therefore
// maps y to height - y, which is how JCTL_ScaleTransformToPoints turns a page that runs down into
// one that runs up.
int JCTL_XformFlip(LAYOUTXFORM* m) {
  if (!m) return -1;
  m->c = -m->c;
  m->d = -m->d;
  return 0;
}

// A point goes through m1 first and m2 second, so the order of the arguments matters. The product
// is built in a local copy, which lets out be the same object as m1 or m2; several callers depend
// on that.
int JCTL_XformMultiply(LAYOUTXFORM* out, const LAYOUTXFORM* m1, const LAYOUTXFORM* m2) {
  if (!out || !m1 || !m2) return -1;
  const LAYOUTXFORM p = {m1->a * m2->a + m1->b * m2->c,        m1->a * m2->b + m1->b * m2->d,
                         m1->c * m2->a + m1->d * m2->c,        m1->c * m2->b + m1->d * m2->d,
                         m1->e * m2->a + m1->f * m2->c + m2->e, m1->e * m2->b + m1->f * m2->d + m2->f};
  *out = p;
  return 0;
}

// Turns the result of m by 180 degrees inside an area of x by y, given in tenths of a millimetre.
// A point (u, v) in points goes to (72x/254 - u, 72y/254 - v); for x = 2100 the width is about
// 595.3 points.
int JCTL_XformHalfTurn(LAYOUTXFORM* m, float x, float y) {
  if (!m) return -1;
  const LAYOUTXFORM turn = {-1.0f, 0.0f, 0.0f, -1.0f, 72.0f * x / 254.0f, 72.0f * y / 254.0f};
  return JCTL_XformMultiply(m, m, &turn);
}

// Joins three steps after the source: pixels to points, a flip within height, then a move by x and
// y. Because the scale comes first, height, x and y must be in points. At 600 pixels per inch, y =
// 600 becomes 72, and with a height of 842 the flip makes it 770. The output is written last, so
// it stays untouched on failure and may be the source itself.
int JCTL_ScaleTransformToPoints(const LAYOUTXFORM* source, LAYOUTXFORM* out, LONG xResolution, LONG yResolution,
                                float height, float x, float y) {
  if (!source || !out || xResolution <= 0 || yResolution <= 0) return -1;
  LAYOUTXFORM scale, flip, move, r;
  JCTL_XformIdentity(&scale);
  JCTL_XformScale(&scale, 72.0f / static_cast<float>(xResolution), 72.0f / static_cast<float>(yResolution));
  JCTL_XformIdentity(&flip);
  JCTL_XformTranslate(&flip, 0.0f, height);
  JCTL_XformFlip(&flip);
  JCTL_XformIdentity(&move);
  JCTL_XformTranslate(&move, x, y);
  if (JCTL_XformMultiply(&r, source, &scale) || JCTL_XformMultiply(&r, &r, &flip) ||
      JCTL_XformMultiply(&r, &r, &move))
    return -1;
  *out = r;
  return 0;
}

// ---------------------------------------------------------------------------
// Job and page events.

namespace {

// One job at a time per process, as the job control assumes.
LONG g_jobStatus = 0;
// Set by JCTL_DecideSaveTarget and empty after a refusal. Its 260 characters include the
// terminator, which is why the path checks there count one extra.
WCHAR g_savePath[260] = {};
// Makes JCTL_SendMonitorJob skip a preview job; the registration is then released unsent with the
// job's objects.
BOOL g_previewDropped = FALSE;
LONG g_fontNameGroups = 1;

// Bits of recState. The high bit stands for an open page directory, bit 0x1 for a page being
// recorded in it. Bit 0x2 marks a page that must wait for its end or for other pages;
// JCTL_EnsurePage releases early only pages without it. The higher kind bits, which choose the
// markers to keep, are defined with the recording code.
constexpr DWORD kRecGroupOpen = 0x8000;
constexpr DWORD kRecPage = 0x1;
constexpr DWORD kRecWaits = 0x2;

bool Aborted(const PDEV* p) { return (p->jobState & JCTL_JOB_ABORTED) != 0; }
bool Open(const PDEV* p) { return (p->jobState & JCTL_JOB_OPEN) != 0; }
// Such a fax consists of its header page alone. The page steps then report success without opening
// a page, so drawing calls must be ready to find none.
bool FaxWithoutPages(const PDEV* p) { return p->faxMode && p->jobData && p->jobData->fax.noPages; }

INT JobItem(PDEV* p, WORD id) { return CdmDdm_GetItemInt(&p->settings, p->printerData, id); }


DFILEREADER* Reader(PDEV* p) { return static_cast<DFILEREADER*>(p->dataReaders[0]); }

// The job output ends; a failed job leaves what was sent to the delivery.
int EndOutput(PDEV* p, bool ok) {
  // A job without an output context has nothing to close and counts as ended well. With ok false
  // the output is closed all the same, but the result is -1 whatever the close returned.
  const int rc = p->jobData ? JobOutp_CloseIfOpen(p) : 0;
  return ok ? rc : -1;
}

// The page recording that the job's layout asks for at a physical page.
int StartRecording(PDEV* p) {
  // The first matching rule wins. Judging comes before holding because JCTL_StartJudgedPage looks
  // at holdBack itself, while JCTL_StartHeldPage knows nothing of colour. When no rule matches,
  // nothing is recorded and the page goes straight out.
  const JOBOPTIONS& j = p->jobOptions;
  if (j.poster) return JCTL_StartPosterPage(p);
  if (j.booklet) return JCTL_StartBookletPage(p);
  if (j.colourMode == 0 || j.colourCounting) return JCTL_StartJudgedPage(p);
  if (j.holdBack) return JCTL_StartHeldPage(p);
  return 0;
}

// Ends the recording of the current page and replays it as the layout says.
int EndRecording(PDEV* p) { return JCTL_EndRecordedPage(p); }

// Must run before JobOutp_End, as it works on the page information inside jobData. The density
// table pointer is cleared after the free, so a second call finds nothing left there to release.
void FreeBandRecord(PDEV* p) {
  if (!p->jobData) return;
  TIFFPAGEINFO* pi = &p->jobData->pageInfo;
  // Held booklet pages and sheets not sent go with the job.
  ChgTiff_ResetImposition();
  // Only the job-end step closes the job's collected output: a job ended
  // without it (aborted) would keep the library loaded and its file.
  if (pi->multiPageModule) ChgTiff_DiscardMultiPage(pi);
  else ChgTzmmr_DiscardContainer(pi, CtrlBnd_GetJobOutState()->containerPath);
  CtrlBnd_FreeBandBits(pi);
  if (pi->densityTable) TZ_FREE(pi->densityTable);
  pi->densityTable = nullptr;
}

}  // namespace

// Page attributes are cleared on the first page, and on later ones only if the settings ask for
// it; the printer's page start runs in both cases. In the OR-ed result -1 survives whatever is
// added, since all its bits are set, while a positive code still counts as success.
int JCTL_ResetVprintPage(PDEV* pdev, BOOL firstPage) {
  if (!pdev) return -1;
  auto* vp = static_cast<VPRINTCTX*>(pdev->vprint);
  // No virtual printer yet: nothing to reset.
  if (!vp) return 0;
  int rc = 0;
  const JOBOPTIONS& j = pdev->jobOptions;
  if (firstPage || j.resetPerPage) {
    rc = Vprint_ClearPageAttributes(vp);
    Vprint_SetPageFlags(vp, 1, j.poster || j.booklet || j.reverseOrder);
  }
  rc |= Vprint_StartPage(vp);
  return rc == -1 ? -1 : 0;
}

// Brings the device record into a known state before anything is opened. The start value is read
// ahead of the options because driver collation depends on its bits. A value outside the lists
// ends the call before the job state is cleared or the output context touched, so a caller cannot
// go on from a -1.
int JCTL_StartJob(PDEV* pdev, HANDLE printer) {
  if (!pdev) return -1;
  int rc = 0;
  std::memset(&pdev->jobOptions, 0, sizeof pdev->jobOptions);
  if (DFILEREADER* reader = Reader(pdev)) pdev->jobStartValue = DAccess_GetTableValue(reader, 26, 4, 0);
  rc |= JCTL_ReadJobOptions(&pdev->jobOptions, JCTL_GetModelVersion(pdev), &pdev->settings, pdev->printerData,
                            pdev->jobStartValue);
  std::memset(&pdev->outOptions, 0, sizeof pdev->outOptions);
  pdev->sheetCount = 0;
  pdev->pageInSheet = pdev->logIndex = pdev->sideIndex = 0;
  pdev->groupFirstPage = pdev->groupPageCount = 0;
  pdev->traceStart = 0;
  pdev->annotationDrawing = pdev->labelDrawing = 0;
  pdev->stampBaseKept = 0;
  pdev->docName[0] = pdev->outputPath[0] = pdev->spoolDocName[0] = 0;
  pdev->pageColourState = 0;
  if (rc) return -1;
  pdev->jobState = 0;
  pdev->recState = 0;
  pdev->recordModes = 1;  // the job control records pages for its layouts
  pdev->outputPrinter = printer;
  const DWORD start = pdev->jobStartValue;
  // The groups are off only when bit 4096 is set without bit 2048: a start value of 4096 gives 0,
  // while 0, 2048 and 6144 give 1.
  g_fontNameGroups = (start & 2048) || !(start & 4096) ? 1 : 0;
  DevFont_SetNameGroupMode(g_fontNameGroups);
  // Japanese systems take the resource module's glyph set for character set 128.
  QuryFont_SetGlyphSetSource(TzPD_GetResourceModule(), GetACP() == 932);
  if (pdev->faxMode) JobData_ForgetFax(pdev);
  // A context left by an earlier job goes first, with its band record.
  if (pdev->jobData) {
    FreeBandRecord(pdev);
    JobOutp_End(pdev);
  }
  rc |= JobOutp_Start(pdev);
  if (pdev->jobData && CtrlBnd_InitPageInfo(pdev, &pdev->jobData->pageInfo) < 0) rc = -1;
  return rc ? -1 : 0;
}

// Creates the job's objects one after another and keeps going after a failure. The job is marked
// open even then, so JCTL_AbortJob accepts it and JCTL_FreeJobObjects can release whatever was
// made. The result of JCTL_ReadNonDevSettings is ignored on purpose of the flow: a job without a
// settings file carries on.
int JCTL_OpenJob(PDEV* pdev, const WCHAR* documentName, const WCHAR* outputPath, DWORD jobId) {
  if (!pdev || Aborted(pdev)) return -1;
  int rc = 0;
  // A mirror job, or a device without a data file, asks for a pool of 0; other jobs take the size
  // from the data file.
  const DWORD pool = JobItem(pdev, 336) == 1 || !Reader(pdev) ? 0 : DAccess_GetTableValue(Reader(pdev), 6, 4, 0);
  // A job without a virtual printer still runs; drawing then has no target.
  pdev->vprint = Vprint_Create(pdev, pool);
  COLORCONV* conv = nullptr;
  if (ColorCnv_Create(&conv, &pdev->settings, TzPD_GetResourceModule(), pdev->printer) != 0) rc = -1;
  pdev->colorConv = conv;
  if (ColorJud_Create(&pdev->colorJudgeResult) != 0) rc = -1;
  IMAGELINK* list = nullptr;
  if (ImgLnk_Create(&list) != 0) rc = -1;
  pdev->imageLink = list;
  JCTL_Trace(pdev, nullptr, 1);
  if (JCTL_GetModelVersion(pdev) >= 0x1010901) {
    if (WCHAR* path = TzPD_GetHelperDllPath(pdev->printer, 5)) {
      pdev->compressor = CompIf_Load(path);
      TZ_FREE(path);
    }
  }
  pdev->jobState = JCTL_JOB_OPEN;
  pdev->recState = 0;
  JCTL_CopyText(pdev->docName, 261, documentName);
  pdev->spoolDocName[0] = 0;
  // The name known to the spooler may differ from the one handed in, so both are kept. pDocument
  // points into the job block and has to be copied before the block is freed.
  if (auto* job = static_cast<JOB_INFO_1W*>(JCTL_GetPrinterJob(pdev->printer, jobId, 1))) {
    JCTL_CopyText(pdev->spoolDocName, 129, job->pDocument);
    TZ_FREE(job);
  }
  JCTL_CopyText(pdev->outputPath, 260, outputPath);
  if (pdev->faxMode) {
    JCTL_ReadFaxOptions(pdev);
    JobData_ForgetFax(pdev);
  }
  JCTL_ReadNonDevSettings(pdev);
  // The output is opened as the last step and only if the earlier ones succeeded, so a job that
  // cannot run sends nothing.
  if (rc == 0) {
    pdev->recState = 0;
    UsedColors_Start(&pdev->usedColors, 0, 0, 0);
    rc |= JobOutp_OpenOwn(pdev, pdev->outputPrinter);
  }
  return rc ? -1 : 0;
}

// Runs once per job, at its first page, and prepares the output. The first-page bit is set at the
// start because the markers written by a fax header page are refused without it. On a failure of
// the later steps the job is aborted here, so callers only pass the -1 on.
int JCTL_StartPage(PDEV* pdev) {
  if (!pdev || Aborted(pdev) || !Open(pdev) || (pdev->recState & kRecPage)) return -1;
  pdev->jobState |= JCTL_JOB_FIRST_PAGE;
  int rc = JCTL_SetupPage(pdev, &pdev->settings, pdev->printerData);
  rc |= JCTL_ResetVprintPage(pdev, TRUE);
  const JOBFAXOPTIONS* fax = pdev->faxMode && pdev->jobData ? &pdev->jobData->fax : nullptr;
  if (JobItem(pdev, 336) == 1) {
    // Has to come after JCTL_SetupPage, which reads the options anew and would clear the flag. A
    // mirror job writes no header here; JCTL_EndJob does that once the recording is stored.
    pdev->jobOptions.holdBack = 1;
  } else if (fax && fax->multiDest) {
    // Each destination gets the pages again at the job end.
    rc |= JCTL_GetSheetGeometry(pdev, &pdev->settings, &pdev->jobData->fax.sheet);
    pdev->jobOptions.holdBack = 1;
  } else {
    // This branch opens the output for jobs that print as they go. The save target is settled
    // before the output state is prepared, and the job header goes out before a fax header page.
    if (cCom_IsSaveToFile(pdev) && JCTL_DecideSaveTarget(pdev) < 0) rc = -1;
    if (CtrlBnd_InitOutputState(pdev) < 0) rc = -1;
    if (JCTL_WriteJobHeader(pdev) < 0) rc = -1;
    if (!rc && fax && fax->headers) {
      BYTE destination[FAXDEST_BYTES];
      // The header page aborts the job itself when it fails.
      if (JobData_GetFaxPageRecord(pdev, 0, destination) != 0 || JCTL_PutFaxHeaderPage(pdev, destination) != 0) {
        if (!Aborted(pdev)) JCTL_AbortJob(pdev);
        return -1;
      }
      // The header page is counted as a page. With a count of 0, JCTL_EndJob would take the job as
      // empty and JCTL_SendPage could start it again.
      if (fax->noPages) pdev->pageInSheet = 1;
    }
  }
  if (rc) {
    JCTL_AbortJob(pdev);
    return -1;
  }
  return 0;
}

// Starts one side of a sheet. The colour state is set before recording begins, because the
// directory stores it with the page. The source check also has to come first, since it may finish
// the previous sheet and so change side and page number. The begin marker is written last, as it
// is kept only while a page is being recorded.
int JCTL_BeginPhysicalPage(PDEV* pdev) {
  if (!pdev || (pdev->jobState & (JCTL_PHYSICAL_PAGE | JCTL_LOGICAL_PAGE))) return -1;
  pdev->jobState |= JCTL_PHYSICAL_PAGE;
  pdev->pageColourState = pdev->passThru.forcing ? pdev->passThru.forcedColourState : pdev->jobOptions.colourMode;
  int rc = JCTL_ResetVprintPage(pdev, FALSE);
  LONG changed = 0;
  JCTL_CheckPaperSource(pdev, &changed);
  // A sheet cannot change its source between front and back. If the source changes while a back is
  // due (sideIndex 1), the back is finished first; sideIndex returns to 0 and the new page starts
  // on the front of a fresh sheet.
  if (changed && pdev->sideIndex == 1 && JCTL_FinishSheetBack(pdev, JCTL_NeedsBlankBack(pdev, 0)) < 0) rc = -1;
  rc |= StartRecording(pdev);
  rc |= JCTL_RecordPageBegin(pdev);
  return rc ? -1 : 0;
}

// Needs an open physical page, because JCTL_RecordTransform refuses to work without one. The
// transform depends on logIndex, so it is set anew for each logical page on the side.
int JCTL_BeginLogicalPage(PDEV* pdev) {
  if (!pdev || (pdev->jobState & JCTL_LOGICAL_PAGE)) return -1;
  pdev->jobState |= JCTL_LOGICAL_PAGE;
  JCTL_Trace(pdev, "StartPage", 2);
  int rc = JCTL_SetPageTransform(pdev);
  JCTL_CheckFeedDirection(pdev);
  return rc ? -1 : 0;
}

// Opens what is missing, from the outside in: the job's first page, the physical side, then the
// logical page. With 2-up the second page finds the side already open and adds a logical page
// alone. A failure while opening side or page aborts the job.
int JCTL_OpenPage(PDEV* pdev) {
  if (!pdev || Aborted(pdev) || !Open(pdev) || (pdev->jobState & JCTL_LOGICAL_PAGE)) return -1;
  if (!(pdev->jobState & JCTL_JOB_FIRST_PAGE) && JCTL_StartPage(pdev) != 0) return -1;
  if (FaxWithoutPages(pdev)) return 0;
  int rc = 0;
  // The settings were changed between pages, so the page size is read again before a side is
  // opened with it. The bit stays set until JCTL_EndLogicalPage clears it.
  if (pdev->jobState & JCTL_RESET_IN_JOB) {
    JOBOUTOPTIONS& o = pdev->outOptions;
    rc |= JCTL_GetPageGeometry(pdev, &pdev->settings, &o.page, &o.pageLandscape, &pdev->customPaper);
    if (pdev->customPaper && pdev->jobOptions.customOutput) rc |= JCTL_GetSheetGeometry(pdev, &pdev->settings, &o.sheet);
  }
  if (!rc && !(pdev->jobState & JCTL_PHYSICAL_PAGE)) rc |= JCTL_BeginPhysicalPage(pdev);
  if (!rc) rc |= JCTL_BeginLogicalPage(pdev);
  if (rc) {
    JCTL_AbortJob(pdev);
    return -1;
  }
  return 0;
}

// Meant to be called before drawing: it opens a page on demand, so an application may draw without
// starting one. While an annotation is being drawn nothing is opened, since the stamp belongs to
// the side that is already there.
int JCTL_EnsurePage(PDEV* pdev) {
  if (!pdev || Aborted(pdev) || !Open(pdev)) return -1;
  if (pdev->annotationDrawing && JobData_IsAnnotating(pdev)) return 0;
  if (!(pdev->jobState & JCTL_LOGICAL_PAGE) && JCTL_OpenPage(pdev) != 0) return -1;
  // A page recorded only to be judged goes out as soon as its colour is known.
  if ((pdev->jobState & JCTL_LOGICAL_PAGE) && (pdev->recState & kRecPage) && !(pdev->recState & kRecWaits) &&
      pdev->pageColourState != 0 && !pdev->usedColors.collecting) {
    // The replay closes the directory and clears recState. The rest of this page is then drawn
    // without recording, and the end of the page finds nothing left to replay.
    if (JCTL_ReplayRecordedPage(pdev) != 0) return -1;
  }
  return 0;
}

// Ends one side and moves the counters on. The end markers come before the recording is closed,
// because a marker is stored only while its page is open. Despite its name sheetCount counts
// sides: a duplex job runs through sideIndex 0, 1, 0 while sheetCount goes 1, 2, 3.
int JCTL_EndPhysicalPage(PDEV* pdev) {
  if (!pdev || (pdev->jobState & JCTL_LOGICAL_PAGE)) return -1;
  int rc = 0;
  if (JobItem(pdev, 336) != 1) rc |= JCTL_RecordLogicalEnd(pdev);
  rc |= JCTL_RecordPhysicalEnd(pdev);
  JCTL_Trace(pdev, "EndPage of Physical", 2);
  rc |= EndRecording(pdev);
  ++pdev->sideIndex;
  ++pdev->sheetCount;
  pdev->logIndex = 0;
  const SHORT sides = pdev->jobOptions.sidesPerSheet > 0 ? pdev->jobOptions.sidesPerSheet : 1;
  if (pdev->sideIndex >= sides) pdev->sideIndex = 0;
  pdev->jobState &= ~JCTL_PHYSICAL_PAGE;
  return rc ? -1 : 0;
}

// A page without drawing has not been opened yet, so it is opened here first and still takes its
// place. The page bit is cleared before the side is ended, as JCTL_EndPhysicalPage refuses to run
// with it set. With 4-up the first three calls only count, and the fourth ends the side.
int JCTL_EndLogicalPage(PDEV* pdev) {
  if (!pdev) return -1;
  if (!(pdev->jobState & JCTL_LOGICAL_PAGE) && JCTL_EnsurePage(pdev) != 0) return -1;
  JCTL_Trace(pdev, "EndPage of Logical", 2);
  pdev->jobState &= ~(JCTL_LOGICAL_PAGE | JCTL_RESET_IN_JOB);
  ++pdev->logIndex;
  ++pdev->pageInSheet;
  const WORD nUp = pdev->jobOptions.nUp > 0 ? pdev->jobOptions.nUp : 1;
  if (pdev->logIndex >= nUp) return JCTL_EndPhysicalPage(pdev);
  return 0;
}

// Ends the current page for the caller and aborts the job if that fails. A fax without pages
// merely makes sure that its header page has gone out once, with the first call.
int JCTL_SendPage(PDEV* pdev) {
  if (!pdev || Aborted(pdev)) return -1;
  if (FaxWithoutPages(pdev)) {
    if (pdev->pageInSheet == 0 && !(pdev->jobState & JCTL_JOB_FIRST_PAGE) && JCTL_StartPage(pdev) != 0) return -1;
    return 0;
  }
  if (JCTL_EndLogicalPage(pdev) != 0) {
    JCTL_AbortJob(pdev);
    return -1;
  }
  return 0;
}

// Closes what the application left open. Success is judged by the state bits, not by the results
// of the end calls, so an error in a last page does not stop the job's end. If three pages of a
// 4-up side are there, the logical end leaves the side open and the second block closes it.
int JCTL_EndLeftPages(PDEV* pdev) {
  if (!pdev || Aborted(pdev) || !Open(pdev)) return -1;
  if (pdev->jobState & JCTL_LOGICAL_PAGE) {
    JCTL_Trace(pdev, "EndJob without EndPage", 2);
    JCTL_EndLogicalPage(pdev);
    if (pdev->jobState & JCTL_LOGICAL_PAGE) return -1;
  }
  if (pdev->jobState & JCTL_PHYSICAL_PAGE) {
    JCTL_EndPhysicalPage(pdev);
    JCTL_Trace(pdev, "EndJob with left Nup", 2);
    if (pdev->jobState & JCTL_PHYSICAL_PAGE) return -1;
  }
  return 0;
}

// Finishes a job: open pages first, then a missing back, then the replay of held pages, and last
// the output and the objects. A replay error closes the output as failed, yet the function still
// returns 0; -1 means that pages could not be ended or that the open directory has no matching
// mode.
int JCTL_EndJob(PDEV* pdev) {
  if (JCTL_EndLeftPages(pdev) != 0) return -1;
  if (JCTL_NeedsBlankBack(pdev, 1)) JCTL_FinishSheetBack(pdev, TRUE);
  if (pdev->pageInSheet == 0) {
    EndOutput(pdev, true);
  } else {
    bool error = false;
    if (pdev->recState & kRecGroupOpen) {
      const JOBOPTIONS& j = pdev->jobOptions;
      // Mirror and multi-destination jobs have holdBack set as well, by JCTL_StartPage, so they
      // must be tested before it. A held booklet also takes the holdBack branch, which calls the
      // booklet replay itself.
      if (j.mirrorJob) {
        error |= JobOutp_EndPage(pdev) != 0;
        error |= JobOutp_StoreInFolder(pdev) != 0;
        error |= JCTL_WriteJobHeader(pdev) != 0;
        error |= JCTL_ReplayPage(pdev, 0, 0, nullptr, -1, pdev->jobOptions.colourMode) != 0;
        JobOutp_LeaveMirror(pdev);
      } else if (pdev->faxMode && pdev->jobData->fax.multiDest) {
        error |= JCTL_SendToFaxDestinations(pdev) != 0;
      } else if (j.holdBack) {
        error |= JCTL_ReplayHeldBack(pdev) != 0;
      } else if (j.booklet) {
        error |= JCTL_ReplayBooklet(pdev) != 0;
      } else {
        // A group that no mode explains: the clean-up ends it.
        return -1;
      }
      JobOutp_EndDirectory(pdev);
      pdev->recState &= ~kRecGroupOpen;
    }
    if (pdev->faxMode && JCTL_DeleteFaxFile(pdev) != 0) error = true;
    if (error) {
      EndOutput(pdev, false);
    } else if (EndOutput(pdev, true) == 0) {
      JCTL_SendMonitorJob(pdev);
    }
  }
  JCTL_FreeJobObjects(pdev);
  PassThru_RestoreSettings(&pdev->settings, &pdev->passThru);
  pdev->jobState &= ~(JCTL_JOB_OPEN | JCTL_JOB_FIRST_PAGE);
  return 0;
}

// Works from any state, including an aborted or half-opened job, because it tests the objects and
// not the state bits. It also clears the aborted bit, which otherwise stays until the next
// JCTL_StartJob.
int JCTL_CleanupJob(PDEV* pdev) {
  if (!pdev) return 0;
  pdev->outputPrinter = nullptr;
  pdev->jobState = 0;
  pdev->recState = 0;
  if (pdev->jobData) {
    // The context does not own the band record's blocks.
    FreeBandRecord(pdev);
    JobOutp_End(pdev);
  }
  JCTL_FreeJobObjects(pdev);
  return 0;
}

// The aborted bit is set first, so a second abort returns -1 without releasing anything twice, and
// later page calls fail at their first test. The output context stays in place until
// JCTL_CleanupJob or the next job start.
int JCTL_AbortJob(PDEV* pdev) {
  if (!pdev || Aborted(pdev) || !Open(pdev)) return -1;
  pdev->jobState |= JCTL_JOB_ABORTED;
  EndOutput(pdev, false);
  JCTL_FreeJobObjects(pdev);
  pdev->jobState &= ~(JCTL_JOB_OPEN | JCTL_JOB_FIRST_PAGE);
  return 0;
}

// Each pointer is cleared once its object is gone, so the job end, an abort and the clean-up may
// all call this. In fax mode the result is that of JobData_EndFax, and the codes gathered before
// are dropped.
int JCTL_FreeJobObjects(PDEV* pdev) {
  if (!pdev) return -1;
  int rc = 0;
  // A registered job that was not reported sent is released unsent.
  JCTL_ReleaseMonitorJob(pdev);
  Escape_FreeJobInfo(pdev);
  if (pdev->colorConv) {
    auto* conv = static_cast<COLORCONV*>(pdev->colorConv);
    rc |= ColorCnv_Destroy(&conv);
    pdev->colorConv = nullptr;
  }
  if (pdev->colorJudgeResult) rc |= ColorJud_Destroy(&pdev->colorJudgeResult);
  if (pdev->imageLink) {
    auto* list = static_cast<IMAGELINK*>(pdev->imageLink);
    ImgLnk_Destroy(&list);
    pdev->imageLink = nullptr;
  }
  if (pdev->vprint) {
    rc |= Vprint_Destroy(static_cast<VPRINTCTX*>(pdev->vprint));
    pdev->vprint = nullptr;
  }
  if (pdev->compressor) {
    rc |= CompIf_Free(static_cast<COMPIFLIB*>(pdev->compressor));
    pdev->compressor = nullptr;
  }
  if (pdev->faxMode) return JobData_EndFax(pdev);
  return rc ? -1 : 0;
}

// Opens or closes the bracket in which annotations and labels are drawn. The job, its first page
// and a physical side must all be open; the logical page may already be closed, since stamps
// belong to the side.
int JCTL_SetAnnotationMode(PDEV* pdev, LONG annotation, LONG label) {
  constexpr DWORD kNeeded = JCTL_JOB_OPEN | JCTL_JOB_FIRST_PAGE | JCTL_PHYSICAL_PAGE;
  if (!pdev || (pdev->jobState & kNeeded) != kNeeded) return -1;
  const LONG was = pdev->annotationDrawing;
  // A bracket that opens or closes ends the copies of the one before: the
  // geometry they moved goes back to where the bracket found it.
  if (pdev->stampBaseKept) {
    pdev->stampBaseKept = 0;
    if (auto* vp = static_cast<VPRINTCTX*>(pdev->vprint))
      Vprint_SetGeometry(vp, reinterpret_cast<const BYTE*>(pdev->stampBase));
  }
  pdev->annotationDrawing = annotation;
  // Applies when a bracket opens, that is, when the mode goes from 0 to nonzero. Then one of the
  // two annotation options must be on. Closing, or switching an open bracket, passes this test.
  if (annotation && !was && !pdev->jobOptions.perPageAnnotation && !pdev->jobOptions.sheetEndAnnotation) return -1;
  pdev->labelDrawing = label != 0;
  return 0;
}

namespace {

std::string Ansi(const WCHAR* text) {
  char buffer[1024] = {};
  if (text && text[0]) WideCharToMultiByte(GetACP(), 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
  return buffer;
}

// The first call only asks for the size, the second fills the block. The port name points into
// that block, so it is converted to a string of its own before the block goes out of scope. A
// missing printer or a failed call gives an empty name.
std::string PortName(HANDLE printer) {
  DWORD needed = 0;
  if (!printer) return {};
  GetPrinterW(printer, 5, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_5W)) return {};
  std::vector<BYTE> block(needed);
  if (!GetPrinterW(printer, 5, block.data(), needed, &needed)) return {};
  return Ansi(reinterpret_cast<PRINTER_INFO_5W*>(block.data())->pPortName);
}

}  // namespace

// Flag 4 adds the time, document and port, flag 2 the milliseconds since traceStart, and the text
// comes last, all within quotation marks. With flags 2 and the text StartPage the line reads
// "[12ms]StartPage" after 12 milliseconds. A null text leaves just the prefixes.
std::string JCTL_FormatTrace(PDEV* pdev, const char* text, DWORD flags) {
  std::string when, names, elapsed;
  char buffer[64];
  if (flags & 4) {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    snprintf(buffer, sizeof buffer, "[%04d,%02d/%02d,%02d:%02d:%02d]", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    when = buffer;
    // Appended in place: GCC 12 warns wrongly about literal + temporary.
    names.append("[").append(Ansi(pdev->docName)).append("][").append(PortName(pdev->printer)).append("]");
  }
  if (flags & 2) {
    snprintf(buffer, sizeof buffer, "[%ldms]", static_cast<long>(GetTickCount() - pdev->traceStart));
    elapsed = buffer;
  }
  std::string line("\"");
  line.append(when).append(names).append(elapsed).append(text ? text : "").append("\"");
  return line;
}

// Flag 1 restarts the clock before the text is looked at. JCTL_OpenJob uses this with a null text
// to start timing without writing a line.
void JCTL_Trace(PDEV* pdev, const char* text, DWORD flags) {
  if (!pdev) return;
  if (flags & 1) pdev->traceStart = GetTickCount();
  if (!text) return;
  // The line goes to the virtual printer's comment in pieces of up to 255
  // bytes; a raster device keeps none of them.
  const std::string line = JCTL_FormatTrace(pdev, text, flags);
  (void)line;
}

LONG JCTL_GetJobStatus() { return g_jobStatus; }
LONG JCTL_GetFontNameGroupMode() { return g_fontNameGroups; }
void JCTL_SetJobStatus(LONG value) { g_jobStatus = value; }

// Returns a block that the caller must release with TZ_FREE. The strings of the job record point
// into it, so they have to be copied before that. If the job changes between the two calls and no
// longer fits, the second one fails and the result is null.
void* JCTL_GetPrinterJob(HANDLE printer, DWORD jobId, DWORD level) {
  if (!printer) return nullptr;
  DWORD needed = 0;
  GetJobW(printer, jobId, level, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  BYTE* block = static_cast<BYTE*>(TZ_ALLOC(needed));
  if (!block) return nullptr;
  if (!GetJobW(printer, jobId, level, block, needed, &needed)) {
    TZ_FREE(block);
    return nullptr;
  }
  return block;
}

namespace {

// A text item of the job settings, empty when unset.
void TextItem(PDEV* p, WORD id, WCHAR* out, size_t room) {
  // Terminated before any test, so each early return leaves an empty text in the buffer.
  out[0] = 0;
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(id, &p->settings, nullptr, &type, &size, &cell) || type != 6) return;
  const WCHAR* text = nullptr;
  std::memcpy(&text, &cell, sizeof text);
  if (!text) return;
  // The cell may not be aligned for 16-bit reads.
  size_t n = 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(text);
  // Two limits apply at once: room in characters, with one kept for the terminator, and size in
  // bytes. A size of 6 lets at most three characters through, even if no terminator follows them.
  while (n + 1 < room && size >= 0 && static_cast<INT>(2 * (n + 1)) <= size) {
    WCHAR c;
    std::memcpy(&c, bytes + 2 * n, sizeof c);
    if (!c) break;
    out[n++] = c;
  }
  out[n] = 0;
}


}  // namespace

// Item 375 names the file and item 374 stands in when it is empty. The job settings are filled in
// place. In fax mode the reader also hands over a block; pdev becomes its owner, so the previous
// block is freed before the pointer is replaced.
int JCTL_ReadNonDevSettings(PDEV* pdev) {
  if (!pdev) return -1;
  WCHAR path[MAX_PATH + 1];
  TextItem(pdev, 375, path, MAX_PATH + 1);
  if (!path[0]) TextItem(pdev, 374, path, MAX_PATH + 1);
  // Only the user's own temporary files are read, as for a missing file.
  if (!cCom_IsUserTempFile(path)) return -1;
  BYTE* fax = nullptr;
  const int ok = NonDev_ReadSettings(pdev->printer, path, 0, pdev->faxMode ? &fax : nullptr, &pdev->settings.jobext);
  if (pdev->faxMode && fax) {
    if (pdev->faxLibrary) TZ_FREE(pdev->faxLibrary);
    pdev->faxLibrary = fax;
  }
  return ok ? 0 : -1;
}

// Looks at item 375 alone: a file that was named through item 374 is left in place. With no name
// there is nothing to delete and the result is 0.
int JCTL_DeleteFaxFile(PDEV* pdev) {
  if (!pdev) return -1;
  WCHAR path[MAX_PATH + 1];
  TextItem(pdev, 375, path, MAX_PATH + 1);
  if (!path[0]) return 0;
  return cCom_DeleteUserTempFile(path) ? 0 : -1;
}

// ---------------------------------------------------------------------------
// Save-to-file target and naming.

namespace {

constexpr UINT kSaveCaption = 5139;
constexpr UINT kSaveExists = 5140;
constexpr UINT kSaveNoNumber = 5141;
constexpr UINT kSaveBadName = 5147;
constexpr UINT kSaveFailed = 5148;
constexpr UINT kSaveNoFolder = 5142;
constexpr int kMessageChars = 263;

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// Text that cannot be converted becomes an empty string, which PathKind then treats as a path with
// nothing there.
std::string Utf8(const std::u16string& text) {
  std::string out;
  if (!pel::utf16_to_utf8(text, out)) out.clear();
  return out;
}

// What is at a path, without following a link there: 0 nothing, 1 a
// regular file, 2 anything else.
int PathKind(const std::u16string& path) {
  std::string native = Utf8(path);
  if (native.empty()) return 0;
  for (char& c : native)
    if (c == '\\') c = '/';
  struct stat st {};
  // Any failure of lstat counts as nothing there, not only a missing file. A result of 0 therefore
  // means that no entry could be seen, not that the path can be written.
  if (::lstat(native.c_str(), &st) != 0) return 0;
  return S_ISREG(st.st_mode) ? 1 : 2;
}

// Common end of the refusals that show a message. A text id of 0 skips the box, while the status
// becomes -1 in both cases.
void Refuse(UINT textId) {
  if (textId) JCTL_MessageBox(TzPD_GetResourceModule(), kSaveCaption, textId, MB_OK | MB_ICONWARNING);
  JCTL_SetJobStatus(-1);
}

// A folder given from the top of a disk: "/srv/out", "\\server\share" or
// "C:\Out". Anything else (none at all, or a relative one) would be joined
// onto the top of the disk, where nobody asked for the file.
bool IsRootedFolder(const WCHAR* folder) {
  // The characters are tested from left to right and the test stops at the first mismatch, so a
  // short string is not read beyond its terminator. The name "C:Out" fails, because the third
  // character is not a separator.
  if (IsSeparator(folder[0])) return true;
  const WCHAR d = folder[0];
  return ((d >= u'A' && d <= u'Z') || (d >= u'a' && d <= u'z')) && folder[1] == u':' && IsSeparator(folder[2]);
}

// A fixed name from the printer data still names a file in the folder.
bool IsPlainName(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (WCHAR c : name)
    if (IsSeparator(c)) return false;
  return true;
}

}  // namespace

// Chooses the file a save-to-file job writes. The return value is 1 on success and on refusal
// alike; the outcome is in the job status (1 or -1) and in the saved path, which is cleared at the
// start and filled as the last step. The order is folder, name, extension, length, then the rule
// for a file that already exists.
int JCTL_DecideSaveTarget(PDEV* pdev) {
  g_savePath[0] = 0;
  JCTL_SetJobStatus(1);
  if (!pdev) {
    JCTL_SetJobStatus(-1);
    return 1;
  }
  WCHAR folder[MAX_PATH + 1] = {};
  cCom_GetSaveFolder(pdev, folder);
  if (!IsRootedFolder(folder)) {
    Refuse(kSaveNoFolder);
    return 1;
  }
  const bool fixed = cCom_GetPdItem4621(pdev) != 0;
  std::u16string name;
  if (fixed) {
    WCHAR text[MAX_PATH + 1] = {};
    cCom_GetJobFileBaseName(pdev, text);
    name = text;
    if (!IsPlainName(name)) {
      Refuse(kSaveBadName);
      return 1;
    }
  } else {
    name = pdev->docName;
    // Cuts the document's own extension at the last dot before the name is checked:
    // "report.v2.doc" leaves "report.v2". A fixed name from the printer data keeps its dots.
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) name.erase(dot);
    if (!JCTL_IsValidFileName(name.c_str())) {
      Refuse(kSaveBadName);
      return 1;
    }
  }
  const int direct = cCom_GetSaveDirectMode(pdev);
  // Direct mode 1 gives .pjl. Any other nonzero direct mode, or a job for which cCom_IsTzmmrOutput
  // holds, gives .ras, and the rest .tif.
  const char16_t* extension = direct == 1 ? u".pjl" : cCom_IsTzmmrOutput(pdev) || direct ? u".ras" : u".tif";
  WCHAR joined[MAX_PATH + 1] = {};
  const std::u16string ext(extension);
  if (!JCTL_JoinFolderAndName(folder, name.c_str(), joined) ||
      std::char_traits<WCHAR>::length(joined) + ext.size() + 1 > MAX_PATH) {
    // Too long a path is refused as loudly as a bad name.
    Refuse(kSaveBadName);
    return 1;
  }
  std::u16string path = std::u16string(joined) + ext;
  // Matters only if a regular file is already there. Rule 0 asks the user, rule 2 picks a new
  // numbered name, and any other value replaces the file without asking. Under rule 2 a free name
  // is used as it is, without a number.
  const INT rule = cCom_GetPdItem4623(pdev);
  const int kind = PathKind(path);
  if (kind == 2) {
    // A link, folder or device under the target's name is never written through.
    Refuse(kSaveFailed);
    return 1;
  }
  if (kind == 1) {
    if (rule == 0) {
      if (JCTL_MessageBox(TzPD_GetResourceModule(), kSaveCaption, kSaveExists, MB_OKCANCEL | MB_ICONWARNING) ==
          IDCANCEL) {
        JCTL_SetJobStatus(-1);
        return 1;
      }
    } else if (rule == 2) {
      WCHAR numbered[MAX_PATH + 1] = {};
      if (!JCTL_NextNumberedName(folder, name.c_str(), extension, numbered)) {
        Refuse(kSaveNoNumber);
        return 1;
      }
      path = numbered;
    }
  }
  // The old file is removed now, except for a preview or under rule 2, where the path names no
  // existing file. The kind is looked up again because the message box may have stood open for a
  // while, and only a regular file may be deleted.
  if (!cCom_IsPreview(pdev) && rule != 2 && PathKind(path) == 1) {
    std::string native = Utf8(path);
    DeleteFileA(native.c_str());
  }
  std::memcpy(g_savePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return 1;
}

// The destination must hold 260 characters, the size of the stored path with its terminator. After
// a refusal, or before any choice, it receives an empty string.
void JCTL_GetSavePath(WCHAR* destination) {
  if (!destination) return;
  size_t n = 0;
  while (g_savePath[n]) ++n;
  std::memcpy(destination, g_savePath, (n + 1) * sizeof(WCHAR));
}

// The length limit counts UTF-8 bytes, not characters: 100 characters of three bytes each make 300
// and are refused, since the limit is 260. An empty name passes.
int JCTL_IsValidFileName(const WCHAR* name) {
  if (!name) return 0;
  // Checked as the file system stores it: no UTF-8 trail byte is below
  // 0x80, so every separator shows as itself.
  std::string bytes;
  if (!pel::utf16_to_utf8(std::u16string_view(name), bytes) || bytes.size() > MAX_PATH) return 0;
  // strchr also finds the zero that ends its list, hence the second test on the character.
  for (char c : bytes)
    if (std::strchr("\\/:*?\"<>|", c) && c) return 0;
  return 1;
}

// Replaces everything after the folder's last separator by the name. "/srv/out/" with "a" gives
// "/srv/out/a", whereas "/srv/out" gives "/srv/a", so a folder that should be kept whole has to
// end in a separator. The kind of separator is taken from the folder, and one leading separator of
// the name is dropped. Without any separator the result starts with a slash.
int JCTL_JoinFolderAndName(const WCHAR* folder, const WCHAR* name, WCHAR* out) {
  if (!folder || !name || !out) return 0;
  const std::u16string f(folder), n(name);
  if (f.size() + n.size() + 2 > MAX_PATH) return 0;
  const size_t cut = f.find_last_of(u"\\/");
  const WCHAR separator = cut == std::u16string::npos ? u'/' : f[cut];
  std::u16string path = cut == std::u16string::npos ? std::u16string() : f.substr(0, cut);
  path += separator;
  path += !n.empty() && IsSeparator(n[0]) ? n.substr(1) : n;
  std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return 1;
}

// Searches downwards from 999 for the highest number in use and takes the next one. Gaps are not
// filled: with -001 and -004 present the result is -005, and with none it is -001. Names with
// another extension do not count. If 999 is taken, or the path grows too long, the result is 0 and
// out stays as it was.
int JCTL_NextNumberedName(const WCHAR* folder, const WCHAR* name, const WCHAR* extension, WCHAR* out) {
  if (!folder || !name || !extension || !out) return 0;
  WCHAR base[MAX_PATH + 1] = {};
  if (!JCTL_JoinFolderAndName(folder, name, base)) return 0;
  auto numbered = [&](int n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "-%03d", n);
    std::u16string s(base);
    for (const char* c = digits; *c; ++c) s += static_cast<char16_t>(*c);
    return s + extension;
  };
  int n = 999;
  for (; n >= 1; --n)
    if (PathKind(numbered(n)) != 0) break;
  if (n == 999) return 0;
  const std::u16string path = numbered(n + 1);
  if (path.size() + 1 > MAX_PATH) return 0;
  std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return 1;
}

// Without a resource module both texts stay empty, but the box still appears. The result is the
// button pressed, which the overwrite question compares with IDCANCEL.
int JCTL_MessageBox(HMODULE resourceModule, UINT captionId, UINT textId, UINT style) {
  WCHAR caption[kMessageChars + 1] = {}, text[kMessageChars + 1] = {};
  if (resourceModule) {
    LoadStringW(resourceModule, captionId, caption, kMessageChars + 1);
    LoadStringW(resourceModule, textId, text, kMessageChars + 1);
  }
  // The rendering module owns no window: the box has no owner.
  return MessageBoxW(nullptr, text, caption, style);
}

// ---------------------------------------------------------------------------
// Job information and the job-monitor hand-off.

namespace {

constexpr char16_t kSystemUser[] = u"SYSTEM";

// The system account is not accepted as a person who prints. A name that does not fit 64
// characters fails too, because the system call reports an error. On false the output may be
// untouched, so callers clear it first.
bool ThreadUser(WCHAR* out) {
  WCHAR name[64] = {};
  DWORD size = 64;
  if (!GetUserNameW(name, &size) || std::u16string_view(name) == kSystemUser) return false;
  JCTL_CopyText(out, MONITOR_USER_CHARS + 1, name);
  return out[0] != 0;
}

// The limit is given in bytes and one is added for the terminator. Callers pass twice the number
// of characters, as a character can take two bytes in a double-byte code page. Text that cannot be
// converted or does not fit gives an empty string.
std::string AnsiText(const WCHAR* text, size_t bytes) {
  std::vector<char> buffer(bytes + 1, 0);
  if (text && text[0] && !cCom_WideToAnsi(text, buffer.data(), static_cast<int>(bytes + 1))) return {};
  return buffer.data();
}

// Item 266 is used as a 16-bit key to look up the model's name in the data files. The reader
// allocates the text; it is copied and freed here, so callers own nothing extra. No data file or
// no record gives an empty name.
std::u16string ModelName(PDEV* pdev) {
  if (!pdev->dataReaders[0]) return {};
  const INT value = JobItem(pdev, 266);
  const WORD key = static_cast<WORD>(value);
  WCHAR* text = nullptr;
  if (DAccess_GetRecordName(static_cast<DFILEREADER*>(pdev->dataReaders[0]),
                            static_cast<DFILEREADER*>(pdev->dataReaders[1]), 266, &key, sizeof key, &text) != DF_OK ||
      !text)
    return {};
  std::u16string name(text);
  TZ_FREE(text);
  return name;
}

}  // namespace

int JCTL_GetJobUserName(WCHAR* out) {
  if (!out) return -1;
  out[0] = 0;
  // Only the user the printing process runs as owns the job: a machine-wide
  // default user would name someone else.
  return ThreadUser(out) ? 0 : -1;
}

// Registers the job with the monitor library and returns its connection under the type
// MONITORJOBINFO. The pointer does not lead to such a record: callers cast it back and must end it
// with QuaylibLoader_SendAndClose or QuaylibLoader_Close. A null result means that nothing was
// registered and jobId is empty.
MONITORJOBINFO* JCTL_CreateMonitorJob(PDEV* pdev, const WCHAR* userName, WCHAR* jobId) {
  if (!pdev || !jobId) return nullptr;
  jobId[0] = 0;
  std::u16string port, printerName;
  DWORD needed = 0;
  GetPrinterW(pdev->printer, 5, nullptr, 0, &needed);
  if (needed >= sizeof(PRINTER_INFO_5W)) {
    std::vector<BYTE> block(needed);
    if (GetPrinterW(pdev->printer, 5, block.data(), needed, &needed)) {
      const auto* info = reinterpret_cast<PRINTER_INFO_5W*>(block.data());
      if (info->pPortName) port = std::u16string(info->pPortName).substr(0, MONITOR_PORT_CHARS);
      if (info->pPrinterName) printerName = std::u16string(info->pPrinterName).substr(0, MONITOR_PRINTER_CHARS);
    }
  }
  const std::u16string model = ModelName(pdev);
  // The model name is required, while port and printer names may stay empty when the spooler does
  // not supply them.
  if (model.empty()) return nullptr;
  WCHAR user[MONITOR_USER_CHARS + 1] = {};
  if (userName && userName[0]) {
    JCTL_CopyText(user, MONITOR_USER_CHARS + 1, userName);
  } else {
    // Used when the caller gave no name: up to four tries with a pause of one millisecond after
    // each failure. If none succeeds the job is registered with an empty user.
    for (int attempt = 0; attempt < 4 && !ThreadUser(user); ++attempt) Sleep(1);
  }
  // The info record holds plain pointers into these strings. They are named variables so that they
  // live until the library call below has returned; temporaries would be gone by then.
  const std::string portA = AnsiText(port.c_str(), 2 * MONITOR_PORT_CHARS);
  const std::string docA = AnsiText(pdev->docName, 520);
  const std::string modelA = AnsiText(model.c_str(), 2 * MONITOR_MODEL_CHARS);
  const std::string printerA = AnsiText(printerName.c_str(), 2 * MONITOR_PRINTER_CHARS);
  const std::string userA = AnsiText(user, 2 * MONITOR_USER_CHARS);
  MONITORJOBINFO info{};
  info.kind = 0;
  info.jobFlags = JobItem(pdev, 334) == 1 ? 2 : 0;
  info.portName = portA.c_str();
  info.documentName = docA.c_str();
  info.modelName = modelA.c_str();
  info.printerName = printerA.c_str();
  info.userName = userA.c_str();
  QUAYLIBJOBINFO job{};
  if (!XJclInfo_ToLibraryJob(&info, &job)) return nullptr;
  QuaylibDll* connection = nullptr;
  WCHAR key[MONITOR_JOBID_CHARS + 1] = {};
  if (QuaylibLoader_StartJob(&connection, key, &job) != 1 || !connection) return nullptr;
  JCTL_CopyText(jobId, MONITOR_JOBID_CHARS + 1, key);
  return reinterpret_cast<MONITORJOBINFO*>(connection);
}

// Needs a user name, item 1321 set to 1 and the library at hand; lacking one of them it returns -1
// with an empty id, and the job prints without monitoring. An earlier connection is closed before
// the pointer is overwritten, which matters for faxes that write a header per destination.
int JCTL_RegisterMonitorJob(PDEV* pdev, WCHAR* jobId) {
  if (jobId) jobId[0] = 0;
  if (!pdev || !jobId) return -1;
  WCHAR user[MONITOR_USER_CHARS + 1] = {};
  if (JCTL_GetJobUserName(user) != 0) return -1;
  if (JobItem(pdev, 1321) != 1 || !QuaylibLoader_IsAvailable()) return -1;
  // A job registered earlier in this job and not yet sent is released.
  if (pdev->monitorJob) QuaylibLoader_Close(static_cast<QuaylibDll*>(pdev->monitorJob));
  pdev->monitorJob = JCTL_CreateMonitorJob(pdev, user, jobId);
  return pdev->monitorJob ? 0 : -1;
}

// Reports the job as sent and ends the connection. For a saved file or a dropped preview it
// returns 0 and leaves the connection alone, so that the release in JCTL_FreeJobObjects ends it
// unsent. After the send the pointer is cleared, and that release has nothing to do.
int JCTL_SendMonitorJob(PDEV* pdev) {
  if (!pdev || !pdev->monitorJob) return 0;
  if (cCom_IsSaveToFile(pdev) || (cCom_IsPreview(pdev) && g_previewDropped)) return 0;
  const int sent = QuaylibLoader_SendAndClose(static_cast<QuaylibDll*>(pdev->monitorJob));
  pdev->monitorJob = nullptr;
  return sent == 1 ? 0 : -1;
}

int JCTL_ReleaseMonitorJob(PDEV* pdev) {
  if (!pdev || !pdev->monitorJob) return 0;
  const int rc = QuaylibLoader_Close(static_cast<QuaylibDll*>(pdev->monitorJob));
  pdev->monitorJob = nullptr;
  return rc == 1 ? 0 : -1;
}

// Registration comes first because the header carries the id it yields. If it fails, or the id
// cannot be converted, the header is written without a name. The id passes through
// XJclInfo_PjlSafeText before it enters a PJL line.
int JCTL_WritePjlJobHeader(PDEV* pdev) {
  if (!pdev) return -1;
  WCHAR id[MONITOR_JOBID_CHARS + 1] = {};
  char name[2 * MONITOR_JOBID_CHARS + 1] = {};
  if (JCTL_RegisterMonitorJob(pdev, id) == 0) {
    char raw[2 * MONITOR_JOBID_CHARS + 1] = {};
    if (!cCom_WideToAnsi(id, raw, sizeof raw)) raw[0] = 0;
    XJclInfo_PjlSafeText(raw, name, sizeof name);
  }
  Pjl_WriteJobHeader(pdev, name[0] ? name : nullptr);
  return 0;
}

// Copies the value of item 8 into item 478 before the header is written, using the type named by
// the item's table row. Deferred print data gets no header. It is called once for an ordinary job
// and again for each fax destination.
int JCTL_WriteJobHeader(PDEV* pdev) {
  if (!pdev) return 0;
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  if (TzDM_FindItem(478, &row, &kind) == 0 && row)
    CdmDdm_SetItemTyped(&pdev->settings, pdev->printerData, 478, row->presented ? row->presented : row->type,
                        static_cast<uint64_t>(JobItem(pdev, 8)));
  if (!cCom_IsPrintDataDeferred(pdev) && cCom_UsesPjlHeader(pdev)) JCTL_WritePjlJobHeader(pdev);
  return 0;
}

void JCTL_SetPreviewDropped(BOOL flag) { g_previewDropped = flag; }

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "JCTL_PDL.h"
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

#include "DFileRecords.h"
#include "Layout.h"

// The code is set to 0 before the arguments are tested, so a caller that ignores -1 still has a
// defined value. The record found belongs to this function and is freed before the read result is
// examined, which covers both outcomes.
int JCTL_GetTrayCode(PDEV* pdev, SHORT tray, BYTE* code) {
  if (code) *code = 0;
  if (!pdev || !code || !pdev->dataReaders[0]) return -1;
  const WORD key = static_cast<WORD>(tray);
  WORD kind = 0;
  void* record = nullptr;
  if (DAccess_FindRecord(1, static_cast<DFILEREADER*>(pdev->dataReaders[0]),
                         static_cast<DFILEREADER*>(pdev->dataReaders[1]), DA_ITEM_VALUEMAP5, &key, sizeof key, &kind,
                         &record) != DF_OK ||
      !record)
    return -1;
  BYTE value = 0;
  const WORD rc = DAccess_GetValueMapByte(record, &value);
  DFree_ValueMap(record);
  if (rc != DF_OK) return -1;
  *code = value;
  return 0;
}

namespace {

SHORT XRes(const JOBOUTOPTIONS& o) { return o.xResolution > 0 ? o.xResolution : 600; }
SHORT YRes(const JOBOUTOPTIONS& o) { return o.yResolution > 0 ? o.yResolution : XRes(o); }
// 254 tenths of a millimetre are one inch, so 2100 at a resolution of 600 gives about 4960.6. The
// fraction is kept here, in contrast to Pixels further down, which cuts it.
float ToPixels(LONG tenthMm, SHORT resolution) {
  return static_cast<float>(static_cast<double>(tenthMm) * resolution / 254.0);
}
float ToPoints(LONG tenthMm) { return static_cast<float>(static_cast<double>(tenthMm) * 72.0 / 254.0); }

// The layout record of the page on its sheet, in device pixels with y
// going upwards: the whole page is its area, the sheet inside its margins
// the target.
void LayoutRecordOf(const JOBOUTOPTIONS& o, LAYOUTREC* r) {
  const SHORT xr = XRes(o), yr = YRes(o);
  const float pageW = ToPixels(o.page.paperWidth, xr), pageH = ToPixels(o.page.paperHeight, yr);
  const float sheetW = ToPixels(o.sheet.paperWidth, xr), sheetH = ToPixels(o.sheet.paperHeight, yr);
  *r = {};
  // With y going upwards the page's first pixel row lies at its full height, so both the shift and
  // the top of the area take the page height.
  r->translateY0 = pageH;
  r->areaTop = pageH;
  r->areaRight = pageW;
  r->sheetWidth = sheetW;
  r->sheetHeight = sheetH;
  r->targetLeft = ToPixels(o.sheet.leftMargin, xr);
  r->targetRight = sheetW - ToPixels(o.sheet.rightMargin, xr);
  r->targetBottom = ToPixels(o.sheet.bottomMargin, yr);
  // The upward axis again: the bottom margin is measured from 0, and the top margin is taken off
  // the sheet height.
  r->targetTop = sheetH - ToPixels(o.sheet.topMargin, yr);
  r->sheetLandscape = sheetW > sheetH;
  // Set when one of page and sheet is wider than high and the other is not. A square counts as
  // upright on both sides of the comparison.
  r->pageRotated = (pageW > pageH) != (r->sheetLandscape != 0);
  r->fixedZoom = o.zoomOn;
  // A zoom of 0 with zooming switched on is read as 100 percent, so the page does not shrink to
  // nothing.
  r->zoomPercent = o.zoomOn && o.zoomPercent ? o.zoomPercent : 100;
  r->pagesPerSheet = o.pagesPerSheet ? o.pagesPerSheet : 1;
  r->nupOrder = o.pageOrder;
  r->bindingSide = o.duplex;
  r->bindingShiftKind = o.bindingKind;
  // Kinds 1 and 2 shift a left or right edge, 3 and 4 a top or bottom one.
  const SHORT shiftRes = o.bindingKind >= 3 ? yr : xr;
  r->bindingShiftFront = ToPixels(o.binding1, shiftRes);
  r->bindingShiftBack = ToPixels(o.binding2, shiftRes);
  r->alignment = o.item382;
}

// The cell transform is built with y going upwards: the page's pixels are
// turned upwards by its height first, so the page lands upright in its cell,
// as the booklet places do.
int PlaceInPoints(const JOBOUTOPTIONS& o, const LAYOUTREC& r, LONG index, LONG side, LAYOUTXFORM* out) {
  // Index and side count from 0 here, while the layout module counts both from 1, hence the added
  // ones in the call.
  if (!out || side < 0 || side > 1 || index < 0) return -1;
  LAYOUTXFORM cell, m;
  if (Layout_GetPageTransform(&cell, &r, index + 1, side + 1) != 0) return -1;
  const LAYOUTXFORM upward = {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, r.areaTop};
  LAYOUTXFORM points;
  JCTL_XformIdentity(&points);
  JCTL_XformScale(&points, 72.0f / static_cast<float>(XRes(o)), 72.0f / static_cast<float>(YRes(o)));
  // The order is fixed: turn the page upwards, place it in its cell in sheet pixels, then scale to
  // points. Scaling earlier would hand points to a cell transform that was built for pixels.
  if (JCTL_XformMultiply(&m, &upward, &cell) != 0 || JCTL_XformMultiply(&m, &m, &points) != 0) return -1;
  // The sheet's own offsets: right, and down the sheet.
  m.e += ToPoints(o.sheet.leftOffset);
  m.f -= ToPoints(o.sheet.topOffset);
  *out = m;
  return 0;
}

}  // namespace

int JCTL_GetLayoutTransform(LAYOUTXFORM* out, const void* layoutBlock, LONG logicalIndex, LONG side) {
  if (!out || !layoutBlock) return -1;
  const auto& o = *static_cast<const JOBOUTOPTIONS*>(layoutBlock);
  // No page or sheet to place on: there is no transform to give.
  if (o.page.paperWidth <= 0 || o.page.paperHeight <= 0 || o.sheet.paperWidth <= 0 || o.sheet.paperHeight <= 0)
    return -1;
  LAYOUTREC r;
  LayoutRecordOf(o, &r);
  return PlaceInPoints(o, r, logicalIndex, side, out);
}

// Uses logIndex and sideIndex as they stand, so it must follow the source check at the start of a
// side, which may still change sideIndex.
int JCTL_GetPageTransform(PDEV* pdev, LAYOUTXFORM* out) {
  if (!pdev || !out) return -1;
  return JCTL_GetLayoutTransform(out, &pdev->outOptions, pdev->logIndex, pdev->sideIndex);
}

// Places a stamp on the sheet at x and y, in tenths of a millimetre. It uses the record of an
// ordinary page but switches off n-up, zoom and binding shift, so the stamp keeps its true size
// wherever the page content went. A nonzero flag exchanges the two directions for a stamp turned
// with the page.
int JCTL_GetStampTransform(PDEV* pdev, LAYOUTXFORM* out, float x, float y, LONG flag) {
  if (!pdev || !out) return -1;
  const JOBOUTOPTIONS& o = pdev->outOptions;
  if (o.page.paperWidth <= 0 || o.page.paperHeight <= 0 || o.sheet.paperWidth <= 0 || o.sheet.paperHeight <= 0)
    return -1;
  LAYOUTREC r;
  LayoutRecordOf(o, &r);
  r.pagesPerSheet = 1;
  r.fixedZoom = 1;
  r.zoomPercent = 100;
  r.bindingShiftKind = 0;
  LAYOUTXFORM page;
  if (PlaceInPoints(o, r, 0, pdev->sideIndex, &page) != 0) return -1;
  const float xPixels = x * static_cast<float>(XRes(o)) / 254.0f, yPixels = y * static_cast<float>(YRes(o)) / 254.0f;
  LAYOUTXFORM m;
  JCTL_XformIdentity(&m);
  // The page's pixels run down from its top: the stamp moves right by x and
  // down by y, or, turned with the page, down by x and right by y.
  if (flag) JCTL_XformTranslate(&m, yPixels, xPixels);
  else JCTL_XformTranslate(&m, xPixels, yPixels);
  if (JCTL_XformMultiply(&m, &m, &page) != 0) return -1;
  // A booklet side, or a page the layout turns, would show the stamp upside down or at the
  // opposite corner; a half turn about the given extent is added after the placement.
  if ((pdev->jobOptions.booklet || Layout_IsTurned(r.turnSelector, r.pageRotated)) &&
      JCTL_XformHalfTurn(&m, x, y) != 0)
    return -1;
  *out = m;
  return 0;
}

// ---------------------------------------------------------------------------
// Recorded pages: each physical page a layout cannot put out at once goes
// into the job output context's page directory with its marker records, and
// is replayed later in the order and placement the layout needs.

namespace {

// Kind bits that say which markers a recorded page keeps. A page recorded with 0x3E waits and
// keeps all four, one with 0x2 waits and keeps none. WriteMarker drops a marker whose bit is
// missing.
constexpr DWORD kRecBeginMarks = 0x4;
constexpr DWORD kRecLogicalMarks = 0x8;
constexpr DWORD kRecPhysicalMarks = 0x10;
constexpr DWORD kRecTransformMarks = 0x20;

// Record types in the band data. Replay accepts a type only with its exact length: 12 bytes for
// the page begin, none for the two ends, 24 for a transform.
constexpr SHORT kMarkPageBegin = 0;
constexpr SHORT kMarkLogicalEnd = 1;
constexpr SHORT kMarkPhysicalEnd = 2;
constexpr SHORT kMarkTransform = 3;

// Passed to JCTL_ReplayPage as a mask. On this device only the placement bit has an effect; the
// others tell which ends of a side a replay covers, and the sum 15 stands for a page that fills
// its side alone.
constexpr DWORD kHookBegin = 1;
constexpr DWORD kHookLogicalEnd = 2;
constexpr DWORD kHookPhysicalEnd = 4;
constexpr DWORD kHookPlacement = 8;

constexpr WORD kHeldCapacity = 80;
constexpr DWORD kReplayPiece = 1024;
constexpr SHORT kNoTray = static_cast<SHORT>(0xFFFF);

#pragma pack(push, 1)
// Written to the recording as raw bytes and read back the same way. It is packed, and its size is
// asserted, because a record of another length makes the replay fail.
struct PAGEBEGINMARK {
  BYTE colour;
  BYTE tray;
  BYTE paper;
  BYTE reserved;
  float width;  // mm
  float height;
};
#pragma pack(pop)
static_assert(sizeof(PAGEBEGINMARK) == 12, "page-begin marker is 12 bytes");
static_assert(sizeof(LAYOUTXFORM) == 24, "transform marker is 24 bytes");

bool FirstPageStarted(const PDEV* p) { return (p->jobState & JCTL_JOB_FIRST_PAGE) != 0; }
bool Recording(const PDEV* p) { return (p->recState & kRecPage) != 0; }
VPRINTCTX* Printer(PDEV* p) { return static_cast<VPRINTCTX*>(p->vprint); }
// Directory pages carry job-wide numbers: a group that starts at 4 and holds 3 pages records the
// next one as 7.
WORD NextGroupPage(const PDEV* p) { return static_cast<WORD>(p->groupFirstPage + p->groupPageCount); }
// A group must run without gaps, so its next number has to equal the current side count. With no
// group open there is nothing to follow and the answer is true.
bool FollowsGroup(const PDEV* p) {
  return !(p->recState & kRecGroupOpen) || static_cast<LONG>(NextGroupPage(p)) == p->sheetCount;
}

// Opens the directory at the current physical page when none is open.
int OpenGroup(PDEV* p, WORD capacity) {
  // An open directory is kept as it is, and the capacity asked for now has no effect. A new one
  // takes the current side count as its first page number.
  if (p->recState & kRecGroupOpen) return 0;
  const WORD first = static_cast<WORD>(p->sheetCount);
  if (JobOutp_BeginDirectory(p, first, capacity) != 0) return -1;
  p->recState = kRecGroupOpen;
  p->groupFirstPage = first;
  p->groupPageCount = 0;
  return 0;
}

// State and counters are cleared even if ending the directory fails, so the next page can open a
// new group.
int CloseGroup(PDEV* p) {
  if (!(p->recState & kRecGroupOpen)) return 0;
  const int rc = JobOutp_EndDirectory(p);
  p->recState = 0;
  p->groupFirstPage = p->groupPageCount = 0;
  return rc;
}

// Begins the next page of the directory with its kind bits and keeps its
// geometry in the page entry.
int BeginRecordedPage(PDEV* p, DWORD kindBits) {
  // Needs an open group and no page in progress. recState is set once the page exists, so a failed
  // begin leaves it as it was; a booklet page ends up with 0x803F, made of group, page and kind
  // bits. The page's size is stored beside it because later pages may have another one.
  if (!(p->recState & kRecGroupOpen) || Recording(p)) return -1;
  const JOBOPTIONS& j = p->jobOptions;
  const WORD page = NextGroupPage(p);
  if (JobOutp_BeginPage(p, page, p->pageColourState, kindBits, j.colourCounting, static_cast<WORD>(j.collectorLimit),
                        j.collectorMode) != 0)
    return -1;
  p->recState = kRecGroupOpen | kRecPage | kindBits;
  return JobOutp_SetPageRecord(p, page, &p->outOptions.page, p->outOptions.pageLandscape);
}

// Leaves the directory open and drops the kind bits along with the page bit. The page is counted
// even if its end failed, which keeps the numbering in step with the side count.
int EndRecordedPageOnly(PDEV* p) {
  if (!Recording(p)) return 0;
  const int rc = JobOutp_EndPage(p);
  p->recState = kRecGroupOpen;
  ++p->groupPageCount;
  return rc;
}

// Writes a marker when the page being recorded keeps that kind; otherwise
// the virtual printer's hook runs, which sends nothing on this device.
int WriteMarker(PDEV* p, DWORD kindBit, SHORT type, WORD length, const void* data) {
  if (!FirstPageStarted(p)) return -1;
  if (Recording(p) && (p->recState & kindBit)) return JobData_WriteBandRecord(p->jobData, type, length, data);
  return 0;
}

// -1 when the sheet has no paper code; a tray without a tray record gets
// code 0 (missing set).
int MakePageBegin(PDEV* p, BYTE colour, SHORT tray, PAGEBEGINMARK* mark, bool* missing) {
  *mark = {};
  mark->colour = colour;
  *missing = JCTL_GetTrayCode(p, tray, &mark->tray) != 0;
  if (*missing) mark->tray = 0;
  LONG width = 0, height = 0;
  if (JCTL_GetPaperCode(p, &p->outOptions.sheet, &mark->paper, &width, &height) != 0) return -1;
  mark->width = static_cast<float>(width);
  mark->height = static_cast<float>(height);
  return 0;
}

// Without a virtual printer there is nothing to place, and that counts as success. The six floats
// are handed over as a block of bytes.
int SetGeometry(PDEV* p, const LAYOUTXFORM* transform) {
  VPRINTCTX* vp = Printer(p);
  if (!vp) return 0;
  BYTE block[sizeof(LAYOUTXFORM)];
  std::memcpy(block, transform, sizeof block);
  return Vprint_SetGeometry(vp, block) < 0 ? -1 : 0;
}

int StartPrinterPage(PDEV* p) {
  VPRINTCTX* vp = Printer(p);
  return vp && Vprint_StartPage(vp) < 0 ? -1 : 0;
}

// The range is tested before the page number is narrowed to 16 bits, as 65536 would otherwise read
// entry 0.
bool ReadEntry(PDEV* p, LONG page, PAGEENTRY* entry) {
  return page >= 0 && page <= 0xFFFF && p->jobData &&
         JobData_ReadEntry(p->jobData, static_cast<WORD>(page), sizeof *entry, entry) == 0;
}

// The colour code a replayed page (or two sharing a side) is sent with.
BYTE PageColourCode(PDEV* p, LONG page, LONG second, LONG colourMode) {
  // A nonzero colour mode gives 3 at once if an entry exists. In mode 0 the judged state counts: a
  // page that is not in state 2 gives 1, and one that is takes its code from the colours it used.
  // Two pages sharing a side are merged, so states 1 and 2 together count as 2. If one entry is
  // missing the other stands for both.
  PAGEENTRY a{}, b{};
  const bool hasA = ReadEntry(p, page, &a);
  const bool hasB = second >= 0 && ReadEntry(p, second, &b);
  if (!hasA && !hasB) return colourMode != 0 ? 3 : 1;
  if (colourMode != 0) return 3;
  if (!hasA) a = b;
  else if (hasB) {
    UsedColors_AddList(&a.colours, &b.colours);
    a.pageColourState = a.pageColourState == 2 || b.pageColourState == 2 ? 2 : 1;
  }
  if (a.pageColourState != 2) return 1;
  BYTE code = 2;
  UsedColors_GetModeCode(&a.colours, 2, &code);
  return code;
}

// The product is formed in 64 bits, since a long edge times the resolution could exceed 32. The
// fraction is cut: 2100 at 600 gives 4960. A resolution that is not positive is taken as 600.
LONG Pixels(LONG tenthMm, SHORT resolution) {
  return static_cast<LONG>(static_cast<int64_t>(tenthMm) * (resolution > 0 ? resolution : 600) / 254);
}

LAYOUTXFORM Product(const LAYOUTXFORM& m1, const LAYOUTXFORM& m2) {
  LAYOUTXFORM r;
  JCTL_XformMultiply(&r, &m1, &m2);
  return r;
}

// The transform of a booklet place: the page, in device pixels with y
// going down, onto its half of the sheet side in points with y going up,
// through the 2-up cell of its place.
int SlotTransform(PDEV* p, const SLOTPLACEMENT& slot, LAYOUTXFORM* out) {
  // Fills a layout record by hand for two pages per side. Unlike LayoutRecordOf it uses the whole
  // sheet as target and leaves zoom and binding shift at 0. The size comes from the recorded page,
  // not from the page options now in force. On failure out is not written, and PlacementOf relies
  // on that.
  const JOBOUTOPTIONS& o = p->outOptions;
  const SHORT xr = o.xResolution > 0 ? o.xResolution : 600, yr = o.yResolution > 0 ? o.yResolution : 600;
  const float sheetW = static_cast<float>(Pixels(o.sheet.paperWidth, xr));
  const float sheetH = static_cast<float>(Pixels(o.sheet.paperHeight, yr));
  const float w = static_cast<float>(slot.width), h = static_cast<float>(slot.height);
  LAYOUTREC r{};
  r.translateY0 = h;
  r.areaTop = h;
  r.areaRight = w;
  r.sheetWidth = sheetW;
  r.sheetHeight = sheetH;
  r.targetTop = sheetH;
  r.targetRight = sheetW;
  r.sheetLandscape = sheetW > sheetH;
  r.pageRotated = (w > h) != (r.sheetLandscape != 0);
  r.pagesPerSheet = 2;
  r.alignment = slot.bindingCode;
  LAYOUTXFORM cell;
  if (Layout_GetPageTransform(&cell, &r, slot.place + 1, 1) != 0) return -1;
  const LAYOUTXFORM upward = {1, 0, 0, -1, 0, h};
  const LAYOUTXFORM points = {72.0f / xr, 0, 0, 72.0f / yr, 0, 0};
  *out = Product(Product(upward, cell), points);
  return 0;
}

}  // namespace

// Reads the size from the page's directory entry, because the current options describe the latest
// page and not the one being placed. Place 0 or 1 names the half of the side. An entry without a
// size belongs to a page that was not recorded and gives -1.
int JCTL_MakeSlotPlacement(PDEV* pdev, LONG page, LONG place, SLOTPLACEMENT* slot) {
  if (!pdev || !slot || place < 0 || place > 1) return -1;
  PAGEENTRY entry{};
  if (!ReadEntry(pdev, page, &entry)) return -1;
  PAGEGEOM g{};
  std::memcpy(&g, entry.pageRecord, sizeof g);
  if (g.paperWidth <= 0 || g.paperHeight <= 0) return -1;  // no page recorded there
  *slot = {};
  slot->width = Pixels(g.paperWidth, pdev->outOptions.xResolution);
  slot->height = Pixels(g.paperHeight, pdev->outOptions.yResolution);
  slot->place = place;
  LONG code = pdev->outOptions.item382;
  // An odd page faces the other way: its binding edge is mirrored.
  if (page % 2 == 1) {
    // Each table swaps pairs and keeps 4, so applying it twice gives the first code back. An odd
    // page with code 0 gets 3 when the entry's value is nonzero and 1 when it is 0; an even page
    // keeps 0.
    static const LONG kLandscape[5] = {3, 2, 1, 0, 4};
    static const LONG kPortrait[5] = {1, 0, 3, 2, 4};
    if (code >= 0 && code <= 4) code = entry.value ? kLandscape[code] : kPortrait[code];
  }
  slot->bindingCode = code >= 0 && code <= 4 ? code : 0;
  return 0;
}

// The signs of the axes decide from which edge the tiles run. In a transform turned by a quarter a
// and d are 0, so c and b stand in for them. With 3 columns and a negative x the columns go from 2
// to 0 in steps of -1. Columns and rows must be set before the call.
int JCTL_PosterTileOrder(const LAYOUTXFORM* transform, TILEGRID* grid) {
  if (!transform || !grid) return -1;
  const float x = transform->a != 0 ? transform->a : transform->c;
  const float y = transform->d != 0 ? transform->d : transform->b;
  if (x == 0 || y == 0) return -1;
  const SHORT lastColumn = static_cast<SHORT>(grid->columns - 1), lastRow = static_cast<SHORT>(grid->rows - 1);
  grid->firstColumn = x > 0 ? 0 : lastColumn;
  grid->lastColumn = x > 0 ? lastColumn : 0;
  grid->columnStep = x > 0 ? 1 : -1;
  grid->firstRow = y > 0 ? 0 : lastRow;
  grid->lastRow = y > 0 ? lastRow : 0;
  grid->rowStep = y > 0 ? 1 : -1;
  grid->rowMajor = 1;
  return 0;
}

// Describes how one recorded page is cut into tiles. The page must exist in the directory,
// although only the sheet and the tile counts enter the result. Counts below 2, above 4 or unequal
// are refused, and so is a sheet whose margins leave no printable part.
int JCTL_PosterTiles(PDEV* pdev, LONG page, TILEGRID* grid, LONG* perRow) {
  if (!pdev || !grid || !perRow) return -1;
  PAGEENTRY entry{};
  if (!ReadEntry(pdev, page, &entry)) return -1;
  const LONG rows = static_cast<LONG>(pdev->jobOptions.posterTiles >> 16);
  const LONG columns = static_cast<LONG>(pdev->jobOptions.posterTiles & 0xFFFF);
  if (columns < 2 || columns > 4 || rows != columns) return -1;
  const JOBOUTOPTIONS& o = pdev->outOptions;
  const PAGEGEOM& sheet = o.sheet;
  *grid = {};
  grid->columns = static_cast<SHORT>(columns);
  grid->rows = static_cast<SHORT>(rows);
  // A tile is the printable part of the sheet.
  grid->cellWidth = Pixels(sheet.paperWidth - sheet.leftMargin - sheet.rightMargin, o.xResolution);
  grid->cellHeight = Pixels(sheet.paperHeight - sheet.topMargin - sheet.bottomMargin, o.yResolution);
  if (grid->cellWidth <= 0 || grid->cellHeight <= 0) return -1;
  // The whole poster: the page enlarged by the tile counts, set in from the
  // sheet's margins.
  LAYOUTXFORM& m = grid->placement;
  JCTL_XformIdentity(&m);
  // The page is enlarged by the tile counts, so a 3 by 3 poster is three times as wide and high.
  // The shift is written straight into e and f afterwards, because scaling does not touch them.
  JCTL_XformScale(&m, static_cast<float>(columns), static_cast<float>(rows));
  m.e = static_cast<float>(Pixels(sheet.leftMargin, o.xResolution));
  m.f = static_cast<float>(Pixels(sheet.topMargin, o.yResolution));
  if (JCTL_PosterTileOrder(&m, grid) != 0) return -1;
  *perRow = columns;
  return 0;
}

namespace {

// A tile's placement works in the sheet's device pixels, y going down;
// the sheet takes points with y going up, as every other page placement.
int TileInPoints(PDEV* p, LAYOUTXFORM* placement) {
  const JOBOUTOPTIONS& o = p->outOptions;
  const SHORT xr = o.xResolution > 0 ? o.xResolution : 600, yr = o.yResolution > 0 ? o.yResolution : xr;
  const float sheetH = static_cast<float>(Pixels(o.sheet.paperHeight, yr));
  // Scales to points and turns the y axis in one matrix: y = 0, the top edge in pixels, lands at
  // the sheet's full height in points, and the bottom edge lands at 0.
  const LAYOUTXFORM upward = {72.0f / xr, 0.0f, 0.0f, -72.0f / yr, 0.0f, sheetH * 72.0f / yr};
  return JCTL_XformMultiply(placement, placement, &upward);
}

// The page was recorded once and is replayed for each tile with another placement. In reverse
// order a 3 by 3 poster starts with tile 8 and ends with 0. The first failure stops the loop, but
// the printer's page start still runs afterwards.
int ReplayPosterTiles(PDEV* p, LONG page) {
  TILEGRID grid;
  LONG n = 0;
  if (JCTL_PosterTiles(p, page, &grid, &n) != 0) return -1;
  int rc = 0;
  const bool reverse = p->jobOptions.reverseOrder != 0;
  for (LONG k = 0; k < n * n && rc == 0; ++k) {
    const LONG tile = reverse ? n * n - 1 - k : k;
    LAYOUTXFORM placement;
    rc |= JobLayout_TileCell(&placement, &grid, tile);
    if (rc == 0) rc |= TileInPoints(p, &placement);
    if (rc == 0)
      rc |= JCTL_ReplayPage(p, page, kHookBegin | kHookPlacement, &placement, -1, p->jobOptions.colourMode);
  }
  rc |= StartPrinterPage(p);
  return rc ? -1 : 0;
}

// A place whose placement cannot be made keeps the page where it is.
int PlacementOf(PDEV* p, LONG page, int place, LAYOUTXFORM* out) {
  SLOTPLACEMENT slot;
  JCTL_XformIdentity(out);
  if (JCTL_MakeSlotPlacement(p, page, place, &slot) != 0) return -1;
  return SlotTransform(p, slot, out);
}

// Imposes the pages a to b on booklet sides; -1 when any step failed.
int ComposeBooklet(PDEV* p, WORD a, WORD b) {
  // Walks through the sides that pages a to b need and replays one or two pages on each. Errors
  // are collected, not acted on, so one bad side does not cost the rest of the booklet.
  const JOBOPTIONS& j = p->jobOptions;
  const int reverse = j.reverseOrder ? 1 : 0;
  // The direction is 0 when bit 1024 of the start value is set and 1 otherwise; reverse order
  // flips it. With the bit clear and reverse order on, it is 0.
  const int direction = ((p->jobStartValue & 1024) ? 0 : 1) ^ reverse;
  const int kind = JobItem(p, 322);
  const WORD sides = cCom_ImposeSideCount(a, b, 0);
  int rc = 0;
  for (WORD side = 0; side < sides; ++side) {
    const int first = cCom_ImposePageAt(a, b, side, kind, 0, direction, 0);
    const int second = cCom_ImposePageAt(a, b, side, kind, 1, direction, 0);
    const bool has0 = first >= 0, has1 = second >= 0;
    // A negative page number is an empty place. A side without any page is sent as a blank in
    // normal order and left out in reverse order.
    if (!has0 && !has1) {
      if (!reverse) rc |= JCTL_PutBlankPage(p, kNoTray);
    } else if (has0 != has1) {
      const int page = has0 ? first : second;
      LAYOUTXFORM placement;
      // This page begins and ends the side by itself, so it is replayed with 15, all the hook
      // bits. The place follows from which of the two numbers was valid.
      rc |= PlacementOf(p, page, has0 ? 0 : 1, &placement);
      rc |= JCTL_ReplayPage(p, page, 15, &placement, -1, j.colourMode);
    } else {
      // Two pages share the side: the higher number goes first and opens it, the lower one follows
      // and closes it. The place still depends on which number the imposition put first, so with
      // first = 0 and second = 7, page 7 is replayed first but lands in place 1.
      const int high = std::max(first, second), low = std::min(first, second);
      LAYOUTXFORM highPlace, lowPlace;
      rc |= PlacementOf(p, high, high == first ? 0 : 1, &highPlace);
      rc |= PlacementOf(p, low, low == first ? 0 : 1, &lowPlace);
      rc |= JCTL_ReplayPage(p, high, kHookBegin | kHookPlacement, &highPlace, -1, j.colourMode);
      rc |= JCTL_ReplayPage(p, low, kHookLogicalEnd | kHookPhysicalEnd | kHookPlacement, &lowPlace, -1,
                            j.colourMode);
    }
  }
  rc |= StartPrinterPage(p);
  return rc ? -1 : 0;
}

}  // namespace

// A poster page is recorded because its tiles need it several times. Unless the job holds its
// pages back, the directory has room for one page, which is replayed and dropped when it ends.
// Poster cannot be combined with booklet or n-up.
int JCTL_StartPosterPage(PDEV* pdev) {
  if (!pdev) return -1;
  const JOBOPTIONS& j = pdev->jobOptions;
  if (j.booklet || j.nUp != 1 || Recording(pdev)) return -1;
  if (OpenGroup(pdev, j.holdBack ? kHeldCapacity : 1) != 0) return -1;
  // 0x26 stands for waiting, begin markers and transform markers. The transform is needed at
  // replay, where each tile's placement is multiplied onto it.
  return BeginRecordedPage(pdev, 0x26);
}

// Booklet pages collect in one group until a part or the job is complete, so the new page has to
// follow the group's last one without a gap.
int JCTL_StartBookletPage(PDEV* pdev) {
  if (!pdev) return -1;
  const JOBOPTIONS& j = pdev->jobOptions;
  if (j.poster || j.nUp != 1 || Recording(pdev) || !FollowsGroup(pdev)) return -1;
  if (OpenGroup(pdev, kHeldCapacity) != 0) return -1;
  return BeginRecordedPage(pdev, 0x3E);
}

// Records a page until its colour is known. Without holdBack the bits are 0x4, with no waiting
// bit, so JCTL_EnsurePage may send the page before it ends. With holdBack they are 0x6, and the
// page stays in the group until the job ends.
int JCTL_StartJudgedPage(PDEV* pdev) {
  if (!pdev || Recording(pdev)) return -1;
  const bool held = pdev->jobOptions.holdBack != 0;
  if (held && !FollowsGroup(pdev)) return -1;
  if (OpenGroup(pdev, held ? kHeldCapacity : 1) != 0) return -1;
  return BeginRecordedPage(pdev, held ? 0x6 : 0x4);
}

// For jobs that hold pages back with a fixed colour mode. The bit 0x2 means waiting without any
// markers, since these pages are replayed without a placement.
int JCTL_StartHeldPage(PDEV* pdev) {
  if (!pdev) return -1;
  const JOBOPTIONS& j = pdev->jobOptions;
  if (j.booklet || j.poster || Recording(pdev) || !FollowsGroup(pdev)) return -1;
  if (OpenGroup(pdev, kHeldCapacity) != 0) return -1;
  return BeginRecordedPage(pdev, 0x2);
}

// Works out the colour code of the begin marker. In mode 0 it follows the page state, where 0 and
// 1 give 1, 2 gives 2 and anything else fails. Modes 1 and 2 stand for themselves and other modes
// give 3. The state must be set before this call, as JCTL_BeginPhysicalPage does.
int JCTL_RecordPageBegin(PDEV* pdev) {
  if (!pdev || !FirstPageStarted(pdev)) return -1;
  BYTE colour;
  const LONG mode = pdev->jobOptions.colourMode;
  if (mode == 0) {
    switch (pdev->pageColourState) {
      case 0: case 1: colour = 1; break;
      case 2: colour = 2; break;
      default: return -1;
    }
  } else if (mode == 2) {
    colour = 2;
  } else {
    colour = mode == 1 ? 1 : 3;
  }
  PAGEBEGINMARK mark;
  bool missing = false;
  // A source without a tray record still prints: its marker says tray 0.
  if (MakePageBegin(pdev, colour, pdev->outOptions.paperSource, &mark, &missing) != 0) return -1;
  return JCTL_RecordPageBeginMarker(pdev, &mark, sizeof mark);
}

int JCTL_RecordPageBeginMarker(PDEV* pdev, const void* marker, WORD length) {
  if (!pdev || !marker || length != sizeof(PAGEBEGINMARK)) return -1;
  return WriteMarker(pdev, kRecBeginMarks, kMarkPageBegin, length, marker);
}

int JCTL_RecordLogicalEnd(PDEV* pdev) {
  if (!pdev) return -1;
  return WriteMarker(pdev, kRecLogicalMarks, kMarkLogicalEnd, 0, nullptr);
}

int JCTL_RecordPhysicalEnd(PDEV* pdev) {
  if (!pdev) return -1;
  return WriteMarker(pdev, kRecPhysicalMarks, kMarkPhysicalEnd, 0, nullptr);
}

// Does two things with one transform: stores it if the recorded page keeps transforms, and sets it
// on the virtual printer at once. The physical-page bit must be set, which is why
// JCTL_PutBlankPage sets it for a moment.
int JCTL_RecordTransform(PDEV* pdev, const LAYOUTXFORM* transform) {
  if (!pdev || !transform || !(pdev->jobState & JCTL_PHYSICAL_PAGE)) return -1;
  int rc = WriteMarker(pdev, kRecTransformMarks, kMarkTransform, sizeof *transform, transform);
  rc |= SetGeometry(pdev, transform);
  return rc ? -1 : 0;
}

// A page that keeps transform markers records the identity, so that at replay the product with the
// placement is the placement itself. Storing the real page transform would apply the layout twice.
int JCTL_SetPageTransform(PDEV* pdev) {
  if (!pdev) return -1;
  LAYOUTXFORM transform;
  int rc = 0;
  // A recorded transform is placed at replay; the page itself keeps its own.
  if (Recording(pdev) && (pdev->recState & kRecTransformMarks)) rc = JCTL_XformIdentity(&transform);
  else rc = JCTL_GetPageTransform(pdev, &transform);
  rc |= JCTL_RecordTransform(pdev, &transform);
  return rc ? -1 : 0;
}

// Walks through one recorded page, alternating between raw band data and marker records, until the
// page is reported done. Any unknown marker, wrong length or read error ends it with -1. Without
// an open directory there is nothing to replay and the result is 0. The page may be replayed again
// afterwards, as nothing here removes it.
int JCTL_ReplayPage(PDEV* pdev, LONG page, DWORD hookMask, const LAYOUTXFORM* placement, LONG secondPage,
                    LONG colorMode) {
  if (!pdev || !FirstPageStarted(pdev)) return -1;
  if (!(pdev->recState & kRecGroupOpen)) return 0;
  if (page == secondPage || page < 0 || page > 0xFFFF) return -1;
  const BYTE colour = PageColourCode(pdev, page, secondPage, colorMode);
  (void)colour;  // the page-begin hook sends nothing on this device
  JOBDATA* jd = pdev->jobData;
  if (JobData_ReplayPage(jd, static_cast<WORD>(page)) != 0) return -1;
  VPRINTCTX* vp = Printer(pdev);
  // The state word is 0 during the replay and put back at the end. The loop leaves through break
  // rather than return, so that this and JobData_EndReplay also run after an error.
  const LONG state = vp ? Vprint_SwapStateWord(vp, 0) : 0;
  int rc = 0;
  BYTE piece[kReplayPiece];
  for (;;) {
    int n;
    // Reads data until the next record: 0 means that a header follows, and a negative number is an
    // error.
    while ((n = JobData_ReadBandData(jd, kReplayPiece, piece)) > 0) {
      if (JobOutp_Discard(pdev, static_cast<DWORD>(n), piece) != 0) {
        rc = -1;
        break;
      }
    }
    if (rc || n < 0) {
      rc = -1;
      break;
    }
    BANDRECORDHEADER header{};
    const int h = JobData_ReadBandHeader(jd, &header);
    if (h == BANDCHAIN_PAGE_DONE) break;
    if (h != 0) {
      rc = -1;
      break;
    }
    if (header.type == kMarkPageBegin && header.length == sizeof(PAGEBEGINMARK)) {
      PAGEBEGINMARK mark;
      if (JobData_ReadBandRecordData(jd, sizeof mark, &mark) != 0) rc = -1;
    } else if ((header.type == kMarkLogicalEnd || header.type == kMarkPhysicalEnd) && header.length == 0) {
      // The page-end hooks send nothing on this device.
    } else if (header.type == kMarkTransform && header.length == sizeof(LAYOUTXFORM)) {
      LAYOUTXFORM t;
      if (JobData_ReadBandRecordData(jd, sizeof t, &t) != 0) {
        rc = -1;
      } else {
        // The recorded transform comes first and the placement second, so the placement moves the
        // finished page on the sheet. Without the placement bit the recorded transform is used as
        // it is.
        if ((hookMask & kHookPlacement) && placement) JCTL_XformMultiply(&t, &t, placement);
        rc |= SetGeometry(pdev, &t);
      }
    } else {
      rc = -1;  // a record of another type or length
    }
    if (rc) break;
  }
  JobData_EndReplay(jd);
  if (vp) Vprint_SwapStateWord(vp, state);
  return rc ? -1 : 0;
}

// Replays the pages of the open group and leaves it open, so copies and fax destinations can
// repeat the call. In reverse order a group with first = 0 and count = 5 runs from 4 down to 0. It
// stops at the first page that fails.
int JCTL_ReplayInOrder(PDEV* pdev) {
  if (!pdev) return -1;
  if (!(pdev->recState & kRecGroupOpen)) return 0;
  const JOBOPTIONS& j = pdev->jobOptions;
  const LONG first = pdev->groupFirstPage, count = pdev->groupPageCount;
  int rc = 0;
  for (LONG k = 0; k < count && rc == 0; ++k) {
    const LONG page = j.reverseOrder ? first + count - 1 - k : first + k;
    rc |= j.poster ? ReplayPosterTiles(pdev, page) : JCTL_ReplayPage(pdev, page, kHookBegin, nullptr, -1, j.colourMode);
  }
  return rc ? -1 : 0;
}

// Sends the complete set once, or once per copy under driver collation: with 3 copies the pages 1
// 2 come out as 1 2, 1 2, 1 2. A copy count of 0 or less still gives one pass.
int JCTL_ReplayHeldBack(PDEV* pdev) {
  if (!pdev || !(pdev->recState & kRecGroupOpen)) return -1;
  const JOBOPTIONS& j = pdev->jobOptions;
  const LONG passes = j.driverCollation && j.copies > 1 ? j.copies : 1;
  int rc = 0;
  for (LONG pass = 0; pass < passes && rc == 0; ++pass)
    rc |= j.booklet ? JCTL_ReplayBooklet(pdev) : JCTL_ReplayInOrder(pdev);
  return rc ? -1 : 0;
}

// Imposes the collected pages as one booklet, or in parts if the job is held back. Without
// holdBack the parts were already closed one by one by JCTL_EndRecordedPage, so the group at hand
// is a single part. Outside its mode, or with no pages, it returns 0 and does nothing.
int JCTL_ReplayBooklet(PDEV* pdev) {
  if (!pdev || !FirstPageStarted(pdev)) return -1;
  const JOBOPTIONS& j = pdev->jobOptions;
  if (!j.booklet || j.poster || j.nUp != 1) return 0;
  if (!(pdev->recState & kRecGroupOpen) || pdev->groupPageCount == 0) return 0;
  const WORD first = pdev->groupFirstPage;
  const WORD last = static_cast<WORD>(first + pdev->groupPageCount - 1);
  // A failed side is left out; the booklet goes on with the next.
  if (!j.bookletParts || !j.holdBack || j.sheetsPerPart <= 0) {
    ComposeBooklet(pdev, first, last);
    return 0;
  }
  // A sheet carries four booklet pages. With 2 sheets per part and 19 pages from 0, a part has 8
  // pages and there are 3 parts: 0 to 7, 8 to 15, and 16 to 18, the last cut at the group's end.
  // Reverse order starts with the last part.
  const LONG part = 4 * j.sheetsPerPart;
  const LONG parts = (pdev->groupPageCount + part - 1) / part;
  for (LONG k = 0; k < parts; ++k) {
    const LONG i = j.reverseOrder ? parts - 1 - k : k;
    const LONG a = first + i * part;
    const LONG b = std::min<LONG>(a + part - 1, last);
    ComposeBooklet(pdev, static_cast<WORD>(a), static_cast<WORD>(b));
  }
  return 0;
}

// Takes the page recorded last, which is the next free number minus one; the count must therefore
// not be 0.
int JCTL_ReplayPosterPage(PDEV* pdev) {
  if (!pdev || !(pdev->recState & kRecGroupOpen) || pdev->groupPageCount == 0) return -1;
  return ReplayPosterTiles(pdev, NextGroupPage(pdev) - 1);
}

// Ends, replays and drops a judged page. It acts only while the first page of a group is being
// recorded, since a group with earlier pages must keep its order. The colour mode is passed as 0
// so that the judged state decides the code.
int JCTL_ReplayRecordedPage(PDEV* pdev) {
  if (!pdev) return -1;
  if (!Recording(pdev) || pdev->groupPageCount != 0) return 0;
  int rc = EndRecordedPageOnly(pdev);
  rc |= JCTL_ReplayPage(pdev, pdev->groupFirstPage, kHookBegin, nullptr, -1, 0);
  rc |= CloseGroup(pdev);
  return rc ? -1 : 0;
}

// Decides what becomes of a page once it is complete. Held pages stay in the group, so holdBack is
// tested before the layouts. A booklet goes on collecting, while poster and judged pages are sent
// at once and their group is closed.
int JCTL_EndRecordedPage(PDEV* pdev) {
  if (!pdev) return -1;
  if (!Recording(pdev)) return 0;
  const JOBOPTIONS& j = pdev->jobOptions;
  if (j.holdBack) return EndRecordedPageOnly(pdev);
  if (j.booklet) {
    int rc = EndRecordedPageOnly(pdev);
    const WORD last = static_cast<WORD>(NextGroupPage(pdev) - 1);
    // When the group has reached the size of a part, it is imposed and closed, and the next page
    // opens a new group. The last page number is taken after the page was counted.
    if (j.bookletParts &&
        cCom_ImposeRangeCheck(pdev->groupFirstPage, last, static_cast<WORD>(j.sheetsPerPart), 0) == 1) {
      rc |= JCTL_ReplayBooklet(pdev);
      rc |= CloseGroup(pdev);
    }
    return rc ? -1 : 0;
  }
  if (j.poster) {
    int rc = EndRecordedPageOnly(pdev);
    rc |= JCTL_ReplayPosterPage(pdev);
    rc |= CloseGroup(pdev);
    return rc ? -1 : 0;
  }
  return JCTL_ReplayRecordedPage(pdev);
}

// Puts out an empty side: begin marker, identity transform and the end markers. The physical-page
// bit is set only around the transform and jobState is then restored, so the call also works
// between pages.
int JCTL_PutBlankPage(PDEV* pdev, SHORT tray) {
  if (!pdev || !FirstPageStarted(pdev)) return -1;
  PAGEBEGINMARK mark;
  bool missing = false;
  int rc = MakePageBegin(pdev, pdev->jobOptions.colourMode != 0 ? 3 : 1, tray, &mark, &missing);
  // The booklet's empty side names no tray: it reports -1 and still goes out.
  if (missing && tray == kNoTray) rc = -1;
  rc |= JCTL_RecordPageBeginMarker(pdev, &mark, sizeof mark);
  const DWORD was = pdev->jobState;
  pdev->jobState |= JCTL_PHYSICAL_PAGE;
  LAYOUTXFORM identity;
  JCTL_XformIdentity(&identity);
  rc |= JCTL_RecordTransform(pdev, &identity);
  pdev->jobState = was;
  // Models from version 0x1020000 on get the physical end alone; older ones get the logical end
  // before it.
  if (!JCTL_IsModelVersionAtLeast(pdev, 0x1020000)) rc |= JCTL_RecordLogicalEnd(pdev);
  rc |= JCTL_RecordPhysicalEnd(pdev);
  return rc ? -1 : 0;
}

// Closes a duplex sheet whose back has no page, then advances the counters as JCTL_EndPhysicalPage
// does. With sideIndex at 0 there is no open sheet and nothing happens. In a held job the back is
// recorded as a page of its own, which keeps the group free of gaps.
int JCTL_FinishSheetBack(PDEV* pdev, BOOL blank) {
  if (!pdev) return -1;
  if (pdev->sideIndex == 0) return 0;
  const JOBOPTIONS& j = pdev->jobOptions;
  int rc = 0;
  if (j.holdBack && BeginRecordedPage(pdev, 0x2) != 0) return -1;
  if (j.reverseOrder || blank) rc |= JCTL_PutBlankPage(pdev, j.blankTray);
  JCTL_Trace(pdev, "skip backface of duplex", 2);
  if (j.holdBack) rc |= EndRecordedPageOnly(pdev);
  ++pdev->sideIndex;
  ++pdev->sheetCount;
  pdev->logIndex = 0;
  const SHORT sides = j.sidesPerSheet > 0 ? j.sidesPerSheet : 1;
  if (pdev->sideIndex >= sides) pdev->sideIndex = 0;
  return rc ? -1 : 0;
}

// Tells whether the pending back must be filled. The callers here pass 0 when the source changes
// and 1 at the job end; 2 only asks whether a back can be printed from the blank tray. One-sided
// jobs answer 0, and booklets do so for 0 and 1.
int JCTL_NeedsBlankBack(PDEV* pdev, LONG when) {
  if (!pdev || pdev->jobOptions.sidesPerSheet != 2) return 0;
  const JOBOPTIONS& j = pdev->jobOptions;
  if (when == 2) return JCTL_CanPrintBackSide(pdev, &pdev->outOptions.sheet, j.blankTray);
  if (pdev->sideIndex != 1 || j.booklet) return 0;
  if (!JCTL_CanPrintBackSide(pdev, &pdev->outOptions.sheet, pdev->outOptions.paperSource)) return 0;
  // In reverse order the back is replayed before its front, so a missing one has to be there as a
  // blank to keep the sides paired.
  if (j.reverseOrder) return 1;
  return when == 1 && j.driverCollation && !JCTL_IsModelVersionAtLeast(pdev, 0x1010903);
}

int JCTL_CanPrintBackSide(PDEV* pdev, const PAGEGEOM* geometry, SHORT tray) {
  if (!pdev || !geometry) return 0;
  // The automatic and manual feeds take only a sheet that fits them; the
  // data file's one-sided tray and media marks are not read yet, and a
  // record that cannot be found counts as two-sided.
  if ((tray == JCTL_SOURCE_AUTO || tray == 4) && !geometry->fits) return 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Direct fax: header pages with the job and destination header records, the
// cover file, and one output per destination.

int JCTL_ReadFaxOptions(PDEV* pdev) {
  // Needs the output context that JCTL_StartJob made. Header kind 1 sends the cover file and kind
  // 2 the job header record; 0 means no header page.
  if (!pdev || !pdev->jobData) return -1;
  JOBFAXOPTIONS& f = pdev->jobData->fax;
  f = {};
  f.noPages = JobItem(pdev, 381) == 1;
  f.headers = JobItem(pdev, 376) == 1;
  f.headerKind = f.headers ? (JobItem(pdev, 377) != 0 ? 2 : 1) : 0;
  f.destCount = static_cast<WORD>(JobItem(pdev, 380));
  // Several outputs are made only if item 379 is 0, at least two destinations exist, and the fax
  // has both header pages and pages of its own. In other cases one output serves the job.
  f.multiDest = JobItem(pdev, 379) == 0 && f.destCount >= 2 && f.headers && !f.noPages;
  return 0;
}

// A fax without a job record needs no job header and returns 0. The size is asked first and the
// built length checked against it, so nothing beyond the buffer is passed on.
int JCTL_WriteFaxJobHeader(PDEV* pdev) {
  if (!pdev) return -1;
  FAXJOBRECORD job;
  if (JobData_ReadFaxJobRecord(pdev, &job) != 0) return 0;
  const BYTE* record = reinterpret_cast<const BYTE*>(&job);
  const int size = CFax_GetJobHeaderSize(record);
  if (size <= 0) return -1;
  BYTE* buffer = static_cast<BYTE*>(TZ_ALLOC(static_cast<size_t>(size)));
  if (!buffer) return -1;
  const int n = CFax_BuildJobHeader(record, buffer);
  // A header that cannot be built is left out.
  const int rc = n > 0 && n <= size ? JobOutp_Discard(pdev, static_cast<DWORD>(n), buffer) : 0;
  TZ_FREE(buffer);
  return rc ? -1 : 0;
}

// Unlike the job header, a destination header that cannot be built is an error. The parts record
// points at the three local records, which must stay alive until the header is built.
int JCTL_WriteFaxDestHeader(PDEV* pdev, const BYTE* destination) {
  if (!pdev || !destination) return -1;
  FAXJOBRECORD job;
  FAXPRINTERRECORD printer;
  PAGEGEOM paper;
  if (JobData_ReadFaxJobRecord(pdev, &job) != 0 || JobData_ReadFaxPrinterRecord(pdev, &printer) != 0 ||
      JobData_ReadFaxPaperRecord(pdev, &paper) != 0)
    return -1;
  const CFAXHEADERPARTS parts{&job, sizeof job, &printer, sizeof printer, &paper, sizeof paper};
  const int size = CFax_GetDestHeaderSize(destination, &parts);
  if (size <= 0) return -1;
  BYTE* buffer = static_cast<BYTE*>(TZ_ALLOC(static_cast<size_t>(size)));
  if (!buffer) return -1;
  const int n = CFax_BuildDestHeader(destination, &parts, buffer);
  const int rc = n > 0 && n <= size ? JobOutp_Discard(pdev, static_cast<DWORD>(n), buffer) : -1;
  TZ_FREE(buffer);
  return rc ? -1 : 0;
}

// Copies the cover file in pieces of 16384 bytes. The file is opened before the buffer is
// allocated, so a failed allocation has to close it again.
int JCTL_CopyFaxCoverFile(PDEV* pdev) {
  if (!pdev) return -1;
  constexpr int kPiece = 16384;
  HANDLE file = CFax_OpenCoverFile(pdev);
  if (file == INVALID_HANDLE_VALUE) return -1;
  BYTE* buffer = static_cast<BYTE*>(TZ_ALLOC(kPiece));
  if (!buffer) {
    CFax_CloseFile(file);
    return -1;
  }
  bool failed = false;
  int n;
  // After a failed write the file is only read to its end.
  while ((n = CFax_ReadFile(file, kPiece, buffer)) > 0)
    if (!failed && JobOutp_Discard(pdev, static_cast<DWORD>(n), buffer) != 0) failed = true;
  TZ_FREE(buffer);
  CFax_CloseFile(file);
  return failed ? -1 : 0;
}

// Puts out a header page outside the normal page flow: it sets and clears the page bits itself and
// leaves the side and page counters alone. Errors are collected to the end, so that the bits and
// the output options are restored before the job is aborted.
int JCTL_PutFaxHeaderPage(PDEV* pdev, const BYTE* destination) {
  if (!pdev || !destination || !pdev->jobData) return -1;
  const JOBFAXOPTIONS& fax = pdev->jobData->fax;
  pdev->jobState |= JCTL_PHYSICAL_PAGE;
  int rc = 0;
  JOBOUTOPTIONS copy = pdev->outOptions;
  PAGEGEOM paper{};
  rc |= JobData_ReadFaxPaperRecord(pdev, &paper);
  copy.page = paper;
  copy.pageLandscape = 0;
  copy.duplex = 0;
  copy.bindingKind = 0;
  copy.zoomOn = 0;
  copy.pageOrder = 0;
  copy.pagesPerSheet = 1;
  copy.xResolution = copy.yResolution = 600;
  // With several destinations the sheet was fixed at the first page; a fax without pages uses its
  // own paper, and other faxes take the sheet of the settings.
  if (fax.multiDest) copy.sheet = fax.sheet;
  else if (fax.noPages) copy.sheet = paper;
  else rc |= JCTL_GetSheetGeometry(pdev, &pdev->settings, &copy.sheet);
  PAGEBEGINMARK mark{};
  mark.colour = 1;
  LONG width = 0, height = 0;
  rc |= JCTL_GetPaperCode(pdev, &copy.sheet, &mark.paper, &width, &height);
  mark.width = static_cast<float>(width);
  mark.height = static_cast<float>(height);
  rc |= JCTL_RecordPageBeginMarker(pdev, &mark, sizeof mark);
  pdev->jobState |= JCTL_LOGICAL_PAGE;
  JCTL_Trace(pdev, "StartPage", 2);
  if (!rc && fax.headerKind == 2) rc |= JCTL_WriteFaxJobHeader(pdev);
  // JCTL_SetPageTransform reads the options from pdev, so the header page's copy is put there for
  // the time being. The cover file is placed at 600 by 600; then the job's own resolution returns
  // and the transform is set again for the destination header.
  const JOBOUTOPTIONS saved = pdev->outOptions;
  pdev->outOptions = copy;
  rc |= JCTL_SetPageTransform(pdev);
  if (!rc && fax.headerKind == 1) rc |= JCTL_CopyFaxCoverFile(pdev);
  pdev->outOptions.xResolution = saved.xResolution;
  pdev->outOptions.yResolution = saved.yResolution;
  rc |= JCTL_SetPageTransform(pdev);
  if (!rc) rc |= JCTL_WriteFaxDestHeader(pdev, destination);
  JCTL_Trace(pdev, "EndPage of Logical", 2);
  pdev->jobState &= ~(JCTL_LOGICAL_PAGE | JCTL_RESET_IN_JOB);
  rc |= JCTL_RecordLogicalEnd(pdev);
  rc |= JCTL_RecordPhysicalEnd(pdev);
  JCTL_Trace(pdev, "EndPage of Physical", 2);
  pdev->jobState &= ~JCTL_PHYSICAL_PAGE;
  pdev->outOptions = saved;
  if (rc) {
    JCTL_AbortJob(pdev);
    return -1;
  }
  return 0;
}

// Sends the recorded pages once per destination, each with its own job header and header page. The
// first one uses the output that is already open, later ones open a raw job of their own. The fax
// options are copied, so the loop does not depend on the context while outputs are closed and
// opened.
int JCTL_SendToFaxDestinations(PDEV* pdev) {
  if (!pdev || !pdev->jobData) return -1;
  const JOBFAXOPTIONS fax = pdev->jobData->fax;
  VPRINTCTX* vp = Printer(pdev);
  const LONG state = vp ? Vprint_SwapStateWord(vp, 0) : 0;
  int rc = 0;
  for (WORD i = 0; i < fax.destCount; ++i) {
    if (i >= 1) rc |= JobOutp_OpenRawJob(pdev, pdev->outputPrinter, pdev->docName);
    BYTE destination[FAXDEST_BYTES];
    if (fax.headers && JobData_GetFaxPageRecord(pdev, i, destination) != 0) rc = -1;
    rc |= JCTL_WriteJobHeader(pdev);
    // The abort has already destroyed the virtual printer, so the function must leave at once:
    // restoring the state word below would touch a freed object.
    if (fax.headers && rc == 0 && JCTL_PutFaxHeaderPage(pdev, destination) != 0) return -1;  // the job is aborted
    rc |= JCTL_ReplayInOrder(pdev);
    rc |= EndOutput(pdev, rc == 0);
    JCTL_SendMonitorJob(pdev);
  }
  if (vp) Vprint_SwapStateWord(vp, state);
  return rc ? -1 : 0;
}

// Copies at most room - 1 characters and ends the text with a zero: with room 4, "report" becomes
// "rep". A null text gives an empty string. The room must be at least 1, because the terminator is
// written in any case.
void JCTL_CopyText(WCHAR* out, size_t room, const WCHAR* text) {
  size_t n = 0;
  if (text)
    while (n + 1 < room && text[n]) {
      out[n] = text[n];
      ++n;
    }
  out[n] = 0;
}
