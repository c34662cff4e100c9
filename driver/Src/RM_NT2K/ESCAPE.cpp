// DrvEscape: the standard escapes, the pass-through family and the
// driver's own escapes through which pelui reads the job settings, hands
// over the job information, margins and printer data, and brackets its
// stamp and label drawing. Any application can send these: nothing is read
// or written beyond the sizes it gives.
#include "ESCAPE.h"

#include <algorithm>
#include <cstring>

#include "CdddFInf.h"
#include "CdmDdmDefaults.h"
#include "DAccess.h"
#include "DrvEntries.h"
#include "Enable.h"
#include "IMGROT.h"
#include "JCTL_PDL.h"
#include "RecordBytes.h"
#include "TzDmItem.h"
#include "pesc_PDL.h"
#include "platform/winerror.h"
#include "psmem.h"

namespace {

// Handles the escapes for one device record: DrvEscape picks the code's handler, which checks the
// caller's sizes, then reads or changes the record and answers in the caller's buffer. Larger
// input records are copied to private memory first, and settings and printer data replace the
// current ones only after a check. Layout and bracket calls depend on the job state and page
// counters kept in the record. Job information is gathered in a store hung on the record, read
// back by a later call and released by Escape_FreeJobInfo. Most of the driver's own escapes fail
// with kFail, but some paths return 0.
constexpr ULONG kFail = static_cast<ULONG>(-1);
// All three bits must be set together; the tests compare the masked state with the whole value, so
// one bit alone does not count as a page.
constexpr DWORD kPageBits = JCTL_JOB_OPEN | JCTL_JOB_FIRST_PAGE | JCTL_PHYSICAL_PAGE;

// Sizes of the stored job information pieces, in bytes.
constexpr size_t kUserNameBytes = 128;
// Each size equals its JOBINFO field at two bytes a character, here 32 characters. Change the two
// together.
constexpr size_t kUserAndComputerBytes = 64;
constexpr size_t kTextBytes = 522;
constexpr size_t kDateBytes = 22;
constexpr size_t kTimeBytes = 12;

// Turns a handler's -1 into the same value as kFail.
ULONG Result(LONG value) { return static_cast<ULONG>(value); }

// Needed by QuerySupport, which runs before DrvEscape has validated the record; a null record
// counts as not intact.
bool SignaturesIntact(const PDEV* pdev) {
  return pdev && pdev->signature == PDEV_SIGNATURE && pdev->signatureEnd == PDEV_SIGNATURE;
}


ULONG QuerySupport(const PDEV* pdev, ULONG cjIn, const void* pvIn) {
  if (!pvIn || cjIn < sizeof(WORD)) return kFail;
  const ULONG asked = Record_U16(pvIn);
  switch (asked) {
    case SETCOPYCOUNT: return 999;
    case GETTECHNOLOGY: return 0x1071;
    case ESC_PASSTHRU_CONTROL: return 1;
    case ESC_PASSTHRU_IMAGE:
    case ESC_PASSTHRU_COLOUR:
    case ESC_PASSTHRU_LAYOUT:
      // Without a valid record there is no pass-through mode to report.
      return SignaturesIntact(pdev) && pdev->passThru.on ? 1 : 0;
    case ESC_SET_PAPER_MARGINS: return 1;
    // The range covers 0x5001 to 0x500B without gaps, so a code added inside it is reported as
    // supported at once. ESC_SET_PAPER_MARGINS, 0x5010, lies outside and needs its own case.
    default: return asked >= ESC_GET_SHEET_LAYOUT && asked <= ESC_SET_PRINTER_DATA ? 1 : 0;
  }
}

// The model's copy limit: the first 16-bit element of table 4; 0 none.
LONG CopyLimit(PDEV* pdev) {
  auto* reader = static_cast<DFILEREADER*>(pdev->dataReaders[0]);
  WORD limit = 0;
  // A missing reader or a failed read also gives 0, so the copy count is then not limited by the
  // model.
  if (!reader || DAccess_ReadTableElement(reader, 4, sizeof limit, 0, &limit) != DF_OK) return 0;
  return limit;
}

ULONG SetCopyCount(PDEV* pdev, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  if (!pvIn || cjIn < sizeof(DWORD)) return kFail;
  const DWORD requested = Record_U32(pvIn);
  const LONG limit = CopyLimit(pdev);
  // Values above the signed range are capped before the cast; otherwise 0x80000000 would turn
  // negative and end as 1 copy. With a limit of 99, a request for 500 stores 99 and a request for
  // 0 stores 1.
  LONG copies = requested > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<LONG>(requested);
  if (limit > 0 && copies > limit) copies = limit;
  if (copies < 1) copies = 1;
  pdev->copies = copies;
  // The caller learns the count really stored. A missing or short output buffer does not undo the
  // change or fail the call.
  if (pvOut && cjOut >= sizeof(DWORD)) Record_PutU32(pvOut, static_cast<DWORD>(copies));
  return 1;
}

ULONG GetTechnology(const void* pvIn, ULONG cjOut, void* pvOut) {
  if (!pvIn) return 0;
  if (!pvOut || cjOut < 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Four bytes take the terminating zero along with the three letters.
  std::memcpy(pvOut, "QKV", 4);
  return 1;
}

// ---------------------------------------------------------------- sheet layout
float Pixels(LONG tenths, LONG dpi) {
  // Goes through form units so that margins and paper sizes end in the same pixel conversion.
  return static_cast<float>(Enable_FormToPixels(Enable_TenthMmToForm(tenths), dpi));
}

ULONG GetSheetLayout(PDEV* pdev, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  if (!pvOut || cjOut != sizeof(SHEETLAYOUTINFO)) return kFail;
  SHEETLAYOUTINFO info{};
  // Outside a rendered page the answer is a success with every field zero, not an error.
  if ((pdev->jobState & kPageBits) != kPageBits) {
    std::memcpy(pvOut, &info, sizeof info);
    return 1;
  }
  const JOBOPTIONS& j = pdev->jobOptions;
  const LONG n = j.nUp;
  // n divides the page count below, so zero must be refused here.
  if (n == 0) return kFail;
  // An input LONG of 1 asks about the end of the job; missing, short or different input asks about
  // the page in progress.
  const bool atEnd = pvIn && cjIn >= sizeof(LONG) && static_cast<LONG>(Record_U32(pvIn)) == 1;
  LONG p = pdev->pageInSheet;
  LONG s = pdev->sheetCount;
  bool sheetEnds;
  // Works on local copies, so asking does not advance the record's counters. With 4 pages per
  // sheet and pageInSheet 3, the current page is the 4th: 4 % 4 is 0, so the sheet ends and s
  // becomes one more than sheetCount.
  if (!atEnd) {
    ++p;
    const LONG r = p % n;
    if (r == 0) ++s;
    info.pageAnnotation = 1;
    sheetEnds = r == 0;
  } else {
    // At the end only a partly filled sheet still has to be closed: with n = 4, 3 pages leave a
    // remainder and end a sheet, while 4 pages do not. No page is in progress, so there is no page
    // annotation.
    const LONG r = p % n;
    if (r != 0) ++s;
    info.pageAnnotation = 0;
    sheetEnds = r != 0;
  }
  // With firstOnly set, only p == 1 keeps the page annotation, just as only s == 1 keeps the
  // sheet's below.
  if (info.pageAnnotation && !(j.perPageAnnotation && (!j.firstOnly || p == 1))) info.pageAnnotation = 0;
  if (sheetEnds) {
    info.labelValue = j.labelsWanted;
    info.sheetEnds = j.sheetEndAnnotation && (!j.firstOnly || s == 1) ? 1 : 0;
  }

  const LONG dpi = pdev->settings.devmode.dm.dmPrintQuality;
  const float paperWidth = static_cast<float>(Enable_FormToPixels(pdev->logicalForm.paperWidth, dpi));
  const float paperHeight = static_cast<float>(Enable_FormToPixels(pdev->logicalForm.paperHeight, dpi));
  if (info.pageAnnotation) {
    const PAGEGEOM& g = pdev->outOptions.page;
    LONG ox = g.leftOffset, oy = g.topOffset;
    LONG x1 = g.leftMargin, x2 = g.rightMargin, y1 = g.topMargin, y2 = g.bottomMargin;
    // Offsets and margins are exchanged between the axes together, since each margin is reduced by
    // the offset of its own axis.
    if (pdev->outOptions.pageLandscape) {
      std::swap(ox, oy);
      std::swap(x1, y1);
      std::swap(x2, y2);
    }
    // Margins count from the paper edge in tenths of a millimetre. A left margin of 100 with an
    // offset of 40 starts the area 6 mm in.
    info.areaLeft = Pixels(x1 - ox, dpi);
    info.areaTop = Pixels(y1 - oy, dpi);
    info.areaRight = paperWidth - Pixels(x2 - ox, dpi);
    info.areaBottom = paperHeight - Pixels(y2 - oy, dpi);
  } else {
    // Left and top stay 0 from the initialisation, so the area is the whole logical paper.
    info.areaRight = paperWidth;
    info.areaBottom = paperHeight;
  }
  info.sheetWidth = static_cast<float>(Enable_FormToPixels(pdev->outputForm.paperWidth, dpi));
  info.sheetHeight = static_cast<float>(Enable_FormToPixels(pdev->outputForm.paperHeight, dpi));
  if (JCTL_IsSheetLandscape(pdev)) {
    std::swap(info.sheetLeft, info.sheetTop);
    std::swap(info.sheetWidth, info.sheetHeight);
  }
  // Only the imageable part of the paper is printed, and the page's pixels
  // begin at its corner: a stamp or label placed on the whole paper would
  // run off the page by the margins.
  const auto printed = [dpi](const FORMGEOMETRY& f, bool turned, float* right, float* bottom) {
    const LONG paperW = JCTL_FormToTenthMm(f.paperWidth), paperH = JCTL_FormToTenthMm(f.paperHeight);
    LONG w = JCTL_FormToTenthMm(f.imageableRight - f.imageableLeft);
    LONG h = JCTL_FormToTenthMm(f.imageableBottom - f.imageableTop);
    // An empty imageable area, or one larger than the paper, gives no usable bounds; the caller
    // then leaves the rectangle unclipped.
    if (w <= 0 || h <= 0 || w > paperW || h > paperH) return false;
    // Must follow the comparison above, which needs both sizes in the paper's own orientation.
    if (turned) std::swap(w, h);
    // The page's lines are whole bytes: its width is cut to a multiple of 8.
    *right = static_cast<float>(static_cast<LONG>(Pixels(w, dpi)) / 8 * 8);
    *bottom = Pixels(h, dpi);
    return true;
  };
  // Clips a rectangle to the printed part without letting it invert. With r = 2480, an area from
  // 100 to 2500 becomes 100 to 2480, and one from 2600 to 2700 collapses to zero width at 2600.
  auto keep = [](float r, float b, float* x0, float* y0, float* x1, float* y1) {
    *x0 = std::max(*x0, 0.0f);
    *y0 = std::max(*y0, 0.0f);
    *x1 = std::max(*x0, std::min(*x1, r));
    *y1 = std::max(*y0, std::min(*y1, b));
  };
  float r = 0, b = 0;
  if (printed(pdev->logicalForm, false, &r, &b))
    keep(r, b, &info.areaLeft, &info.areaTop, &info.areaRight, &info.areaBottom);
  // The sheet's width and height are passed as right and bottom edges, which holds because
  // sheetLeft and sheetTop are 0 here.
  if (printed(pdev->outputForm, JCTL_IsSheetLandscape(pdev) != 0, &r, &b))
    keep(r, b, &info.sheetLeft, &info.sheetTop, &info.sheetWidth, &info.sheetHeight);
  // Copied as bytes because the caller's buffer need not be aligned for the structure.
  std::memcpy(pvOut, &info, sizeof info);
  return 1;
}

// ---------------------------------------------------------------- brackets
// Both brackets need a page being rendered for output.
ULONG Bracket(PDEV* pdev, bool label, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  if ((pdev->jobState & kPageBits) != kPageBits) return kFail;
  LONG result = 1;
  // Without an input LONG nothing is switched and the call only reports the state.
  if (pvIn && cjIn == sizeof(LONG)) {
    // Only the value 1 opens the bracket; any other value closes it.
    const bool start = static_cast<LONG>(Record_U32(pvIn)) == 1;
    const int rc = label ? JCTL_SetAnnotationMode(pdev, 0, start) : JCTL_SetAnnotationMode(pdev, start, 0);
    // A refused start leaves the stamp bracket off.
    if (rc != 0) {
      if (!label) pdev->annotationDrawing = 0;
      result = -1;
    }
    // Runs for both brackets and after a refusal too, so annotationMode follows the stamp state
    // that JCTL_SetAnnotationMode and the line above left behind.
    pdev->annotationMode = pdev->annotationDrawing;
  }
  // Written even when the switch was refused, so the caller sees the state that really applies.
  // The stamp bracket reads as on only if the job also wants a page or sheet-end annotation.
  if (pvOut && cjOut == sizeof(LONG)) {
    const LONG state = label ? pdev->labelDrawing != 0
                             : pdev->annotationDrawing && (pdev->jobOptions.perPageAnnotation ||
                                                           pdev->jobOptions.sheetEndAnnotation);
    Record_PutU32(pvOut, static_cast<DWORD>(state));
  }
  return Result(result);
}

ULONG SetStampOffset(PDEV* pdev, ULONG cjIn, const void* pvIn) {
  // Missing or wrongly sized input moves nothing, yet returns 1; kFail is kept for a move that
  // ImgRot_MoveStamp refuses.
  if (!pvIn || cjIn != 2 * sizeof(LONG)) return 1;
  const auto* in = static_cast<const BYTE*>(pvIn);
  const LONG x = static_cast<LONG>(Record_U32(in));
  const LONG y = static_cast<LONG>(Record_U32(in + 4));
  return ImgRot_MoveStamp(pdev, x, y) == 0 ? 1 : kFail;
}

// ---------------------------------------------------------------- settings and printer data
// A record is taken only when the settings library would take it as its own.
ULONG SetJobSettings(PDEV* pdev, ULONG cjIn, const void* pvIn) {
  if (!pvIn || cjIn != sizeof(JOBSETTINGS)) return kFail;
  auto* copy = static_cast<JOBSETTINGS*>(TZ_ALLOC(sizeof(JOBSETTINGS)));
  if (!copy) return kFail;
  // The check and the final store both use this copy, so what was checked is what gets stored,
  // whatever happens to the caller's buffer meanwhile.
  std::memcpy(copy, pvIn, sizeof *copy);
  CDDDFINFO* data = CdddFInf_FromReaders(static_cast<DFILEREADER*>(pdev->dataReaders[0]),
                                         static_cast<DFILEREADER*>(pdev->dataReaders[1]));
  // If the model data cannot be obtained, the record counts as foreign and the current settings
  // stay as they were.
  const bool own = data && CdmDdm_IsOwnDevmode(data, copy, pdev->printerData);
  if (data) CdddFInf_Free(data);
  if (own) std::memcpy(&pdev->settings, copy, sizeof *copy);
  TZ_FREE(copy);
  return own ? 1 : kFail;
}

ULONG SetPrinterData(PDEV* pdev, ULONG cjIn, const void* pvIn) {
  // The data is copied over the existing block, so the record must already have one.
  if (!pvIn || cjIn != sizeof(PRINTERDATA) || !pdev->printerData) return kFail;
  auto* copy = static_cast<PRINTERDATA*>(TZ_ALLOC(sizeof(PRINTERDATA)));
  if (!copy) return kFail;
  std::memcpy(copy, pvIn, sizeof *copy);
  // Item 5394 must hold this driver's version. Data from a different version is refused whole and
  // the current block is left untouched.
  const bool current = CdmDdm_GetItemInt(nullptr, copy, 5394) == TZ_DRIVER_VERSION;
  if (current) std::memcpy(pdev->printerData, copy, sizeof *copy);
  TZ_FREE(copy);
  return current ? 1 : kFail;
}

ULONG SetPaperMargins(PDEV* pdev, ULONG cjIn, const void* pvIn) {
  if (!pvIn || cjIn != sizeof(PAPERMARGININFO)) return kFail;
  PAPERMARGININFO m;
  std::memcpy(&m, pvIn, sizeof m);
  pdev->paperMargins[0] = m.left;
  pdev->paperMargins[1] = m.right;
  pdev->paperMargins[2] = m.top;
  pdev->paperMargins[3] = m.bottom;
  // The unsigned paper id shares the array with the signed margins, so an id above 32767 is stored
  // negative: 40000 becomes -25536. Cast it back to WORD before comparing.
  pdev->paperMargins[4] = static_cast<SHORT>(m.paperId);
  return 1;
}

ULONG GetWord(LONG value, ULONG cjOut, void* pvOut) {
  // Bad output gives 0 with ERROR_INVALID_PARAMETER, not kFail as in the record escapes.
  if (!pvOut || cjOut < sizeof(LONG)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Record_PutU32(pvOut, static_cast<DWORD>(value));
  return 1;
}

// ---------------------------------------------------------------- job information
// Stores a text piece, allocating it when first needed; false when it
// could not be allocated.
bool StorePiece(WCHAR** piece, size_t bytes, const WCHAR* text) {
  // A later call reuses the first block, so each piece must be stored with the same size every
  // time. The copy takes characters, not bytes.
  if (!*piece) *piece = static_cast<WCHAR*>(TZ_ALLOC(bytes));
  if (!*piece) return false;
  JCTL_CopyText(*piece, bytes / sizeof(WCHAR), text);
  return true;
}

// A printer-data text item, or none.
const WCHAR* PrinterDataText(PDEV* pdev, WORD id) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  // A nonzero result from TzDM_GetItem means the item was not found; items of a type other than 6
  // are refused because their cell would not hold a text pointer.
  if (!pdev->printerData || TzDM_GetItem(id, nullptr, pdev->printerData, &type, &size, &cell) || type != 6)
    return nullptr;
  const WCHAR* text = nullptr;
  // The cell holds the pointer itself, so its bytes are copied out rather than the number
  // converted.
  std::memcpy(&text, &cell, sizeof text);
  return text;
}

ULONG SetJobInfo(PDEV* pdev, ULONG cjIn, void* pvIn) {
  if (!pvIn || cjIn != sizeof(JOBINFO)) return kFail;
  auto* in = static_cast<JOBINFO*>(TZ_ALLOC(sizeof(JOBINFO)));
  if (!in) return kFail;
  std::memcpy(in, pvIn, sizeof *in);
  auto* store = static_cast<JOBINFOSTORE*>(pdev->jobInfo);
  if (!store) {
    // The new store relies on zeroed memory: StorePiece and Escape_FreeJobInfo take a null piece
    // to mean not yet allocated.
    store = static_cast<JOBINFOSTORE*>(TZ_ALLOC(sizeof(JOBINFOSTORE)));
    pdev->jobInfo = store;
  }
  if (!store) {
    TZ_FREE(in);
    return kFail;
  }
  bool ok = true;
  // Empty fields are skipped, so an earlier text stays. StorePiece stands before "&& ok" so that
  // one failed allocation does not keep the later pieces from being stored.
  if (in->userName[0]) ok = StorePiece(&store->userName, kUserNameBytes, in->userName) && ok;
  if (in->userAndComputer[0]) {
    const WCHAR* text = in->userAndComputer;
    // Item 4615 selects the source: 1 takes item 4609, 5 takes item 4638, and other values keep
    // the caller's text. The choice is made only if the caller's own field is not empty.
    const INT source = CdmDdm_GetItemInt(nullptr, pdev->printerData, 4615);
    if (source == 1) text = PrinterDataText(pdev, 4609);
    if (source == 5) text = PrinterDataText(pdev, 4638);
    ok = StorePiece(&store->userAndComputer, kUserAndComputerBytes, text) && ok;
  }
  if (in->text[0]) ok = StorePiece(&store->text, kTextBytes, in->text) && ok;
  const WORD zero = 0;
  // Clears the sheet number in the caller's own record, not in the copy, so pvIn has to be
  // writable.
  std::memcpy(static_cast<BYTE*>(pvIn) + offsetof(JOBINFO, sheetNumber), &zero, sizeof zero);
  if (in->date[0]) ok = StorePiece(&store->date, kDateBytes, in->date) && ok;
  if (in->time[0]) ok = StorePiece(&store->time, kTimeBytes, in->time) && ok;
  TZ_FREE(in);
  return ok ? 1 : kFail;
}

ULONG GetJobInfo(PDEV* pdev, ULONG cjOut, void* pvOut) {
  if (!pvOut || cjOut != sizeof(JOBINFO)) return kFail;
  auto* info = static_cast<JOBINFO*>(TZ_ALLOC(sizeof(JOBINFO)));
  if (!info) return kFail;
  const auto* store = static_cast<const JOBINFOSTORE*>(pdev->jobInfo);
  for (SHORT& slot : info->slots) slot = -1;
  // Numbers sheets from 1: with none counted yet, this is sheet 1.
  info->sheetNumber = static_cast<WORD>(pdev->sheetCount + 1);
  if (store) {
    const JOBOPTIONS& j = pdev->jobOptions;
    info->labelValue = j.labelsWanted;
    std::memcpy(info->slots, j.labelPositions, sizeof info->slots);
    // A position of -1 leaves the field empty, so the slots must be copied in before the first
    // put.
    const auto put = [&](int slot, WCHAR* out, size_t room, const WCHAR* text) {
      if (info->slots[slot] != -1) JCTL_CopyText(out, room, text);
    };
    put(0, info->userName, 64, store->userName);
    put(1, info->userAndComputer, 32, store->userAndComputer);
    // Comes from the record's document name, not from the text kept in the store.
    put(2, info->text, 261, pdev->docName);
    put(4, info->date, 11, store->date);
    put(5, info->time, 6, store->time);
  }
  // The record is delivered even when no job information was stored; the result is then kFail,
  // with positions of -1 and only the sheet number filled in.
  std::memcpy(pvOut, info, sizeof *info);
  TZ_FREE(info);
  return store ? 1 : kFail;
}

}  // namespace

void Escape_FreeJobInfo(PDEV* pdev) {
  // Clearing jobInfo at the end makes a second call harmless, so both job end and record end may
  // call this.
  if (!pdev || !pdev->jobInfo) return;
  auto* store = static_cast<JOBINFOSTORE*>(pdev->jobInfo);
  // The pieces go first, because their pointers live in the store freed after them.
  for (WCHAR* piece : {store->userName, store->userAndComputer, store->text, store->date, store->time})
    if (piece) TZ_FREE(piece);
  TZ_FREE(store);
  pdev->jobInfo = nullptr;
}

ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  if (!pso) return kFail;
  PDEV* pdev = reinterpret_cast<PDEV*>(pso->dhpdev);
  // Answered before the record is validated, so support can be queried even without a valid
  // record; QuerySupport checks the signatures itself where it reads the record.
  if (iEsc == QUERYESCSUPPORT) return QuerySupport(pdev, cjIn, pvIn);
  if (!Enable_IsValidPdev(pdev)) return 0;
  switch (iEsc) {
    case SETCOPYCOUNT: return SetCopyCount(pdev, cjIn, pvIn, cjOut, pvOut);
    case GETTECHNOLOGY: return GetTechnology(pvIn, cjOut, pvOut);
    case ESC_PASSTHRU_CONTROL: return Result(PassThru_Control(pdev, cjIn, pvIn, cjOut, pvOut, FALSE));
    case ESC_PASSTHRU_IMAGE: return Result(PassThru_Image(pdev, cjIn, pvIn, cjOut, pvOut, FALSE));
    case ESC_PASSTHRU_COLOUR: return Result(PassThru_ForceColour(pdev, cjIn, pvIn, cjOut, pvOut, FALSE));
    case ESC_PASSTHRU_LAYOUT: return Result(PassThru_Override(pdev, cjIn, pvIn, cjOut, pvOut, FALSE));
    case ESC_GET_SHEET_LAYOUT: return GetSheetLayout(pdev, cjIn, pvIn, cjOut, pvOut);
    case ESC_GET_JOB_SETTINGS:
      // The size must match exactly, so a caller built with a different JOBSETTINGS layout is
      // refused instead of getting a partial record.
      if (!pvOut || cjOut != sizeof(JOBSETTINGS)) return kFail;
      std::memcpy(pvOut, &pdev->settings, sizeof(JOBSETTINGS));
      return 1;
    // Stamp and label drawing share Bracket; the flag selects which of the two is switched and
    // reported.
    case ESC_ANNOTATION_MODE: return Bracket(pdev, false, cjIn, pvIn, cjOut, pvOut);
    case ESC_SET_STAMP_OFFSET: return SetStampOffset(pdev, cjIn, pvIn);
    case ESC_SET_JOB_SETTINGS: return SetJobSettings(pdev, cjIn, pvIn);
    case ESC_GET_JOB_INFO: return GetJobInfo(pdev, cjOut, pvOut);
    case ESC_SET_JOB_INFO: return SetJobInfo(pdev, cjIn, pvIn);
    case ESC_LABEL_MODE: return Bracket(pdev, true, cjIn, pvIn, cjOut, pvOut);
    case ESC_GET_FAX_MODE: return GetWord(pdev->faxMode, cjOut, pvOut);
    case ESC_GET_SHEET_COUNT: return GetWord(pdev->sheetCount, cjOut, pvOut);
    case ESC_SET_PRINTER_DATA: return SetPrinterData(pdev, cjIn, pvIn);
    case ESC_SET_PAPER_MARGINS: return SetPaperMargins(pdev, cjIn, pvIn);
    default: return 0;
  }
}
