// Surface, document and page events and brush realisation.
#include "DRAWDDD.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Ctrl_Bnd.h"
#include "DAccess.h"
#include "DrvEntries.h"
#include "Enable.h"
#include "IMAGELNK.h"
#include "JCTL_PDL.h"
#include "JOBDATA.h"
#include "JOBOUTP.h"
#include "ColorCnv.h"
#include "PrintErr.h"
#include "TzPD.h"
#include "TzDmItem.h"
#include "Tzfts.h"
#include "VPRINT.h"
#include "cCom.h"
#include "platform/winerror.h"
#include "platform/winmsgbox.h"


namespace {

// Implements the graphics engine's calls for a print job: creating the drawing surface, starting
// and ending the document and its pages, and realising brushes. The surface carries the device
// record, whose ddiFlags and jobState link the calls. Starting a document opens the job and
// prepares its library and temporary files, a page start opens a page, and sending it closes it
// again. Ending the document delivers what is left, then releases job resources and reports
// cancellation or failure. Brush realisation stands apart and only packs a pattern and colour
// table into one block.
constexpr DWORD kDocStarted = 0x4;
constexpr DWORD kDocFailed = 0x8;
constexpr DWORD kPoolAtFirstPage = 0x4000;
constexpr DWORD kPageOpen = 0x8000;
// Any one of these bits makes DrvStartPage succeed without opening a page.
constexpr DWORD kNothingToStart = 0x10000 | 0x80000 | 0x400000;
// While set, DrvStartDoc does not open the job again. The next page that opens clears it.
constexpr DWORD kCarried = 0x100000;
// The hook masks for EngAssociateSurface differ only in the bits 0xC0, which are set for colour
// output alone.
constexpr FLONG kHooksColour = 0x4EB;
constexpr FLONG kHooksMono = 0x42B;

// The record behind a surface object; null when there is none (no error)
// or when it fails the signature check (ERROR_INVALID_PARAMETER).
PDEV* RecordOf(SURFOBJ* pso, bool* bad) {
  *bad = false;
  if (!pso) return nullptr;
  PDEV* pdev = reinterpret_cast<PDEV*>(pso->dhpdev);
  if (!Enable_IsValidPdev(pdev)) {
    *bad = true;
    return nullptr;
  }
  return pdev;
}

bool IsColour(PDEV* pdev) { return cCom_IsColorOutput(pdev) != 0; }

// Modes 1 to 3 select strings 4728 to 4730. The copy counts include the terminator, and the
// built-in English texts stand in when the resource module or a string is not available.
void ShowPortWarning(int mode) {
  HMODULE res = TzPD_GetResourceModule();
  WCHAR caption[256] = {}, text[1024] = {};
  if (!res || LoadStringW(res, 265, caption, 256) <= 0) std::char_traits<WCHAR>::copy(caption, u"Print", 6);
  if (!res || LoadStringW(res, 4727 + mode, text, 1024) <= 0)
    std::char_traits<WCHAR>::copy(text, u"The printer prints to a file port.", 35);
  MessageBoxW(nullptr, text, caption, MB_OK);
}

// Binds the colour-to-mono library for the job; false when it cannot load.
bool BindMono(PDEV* pdev) {
  JOBDATA* jd = pdev->jobData;
  // A library already held is kept, so a second document start does not load it twice. DrvEndDoc
  // releases it.
  if (!jd || jd->monoLibrary) return true;
  const char* entry = nullptr;
  if (cCom_IsTzmmrOutput(pdev)) entry = "ChangeColorToMono";
  else if (cCom_IsMonoByDensity(pdev)) entry = "ChangeColorToMonoDensity";
  // Output that needs no conversion succeeds without loading anything.
  if (!entry) return true;
  jd->monoLibrary = DrawDdd_LoadDriverDll(u"pelmono.dll");
  if (!jd->monoLibrary) return false;
  jd->monoConvert = reinterpret_cast<void*>(GetProcAddress(jd->monoLibrary, entry));
  return true;
}

// A path that is already filled is kept, so a repeated document start reuses the same files. The
// PJL file is made only for a preview.
bool MakeTempFiles(PDEV* pdev) {
  JOBDATA* jd = pdev->jobData;
  if (!jd) return false;
  if (cCom_IsPreview(pdev) && !jd->pjlPath[0] && !cCom_MakeTempFile(u"PJL", jd->pjlPath)) return false;
  if (!jd->prdPath[0] && !cCom_MakeTempFile(u"PRD", jd->prdPath)) return false;
  return true;
}

}  // namespace

// Accepts a bare file name only and builds a full path from the driver's own folder, so the
// library search order is not consulted for this name. On failure it returns null with the last
// error set.
HMODULE DrawDdd_LoadDriverDll(const WCHAR* fileName) {
  const std::u16string_view name = fileName ? std::u16string_view(fileName) : std::u16string_view();
  if (name.empty() || name.find(u'/') != name.npos || name.find(u'\\') != name.npos || name.find(u"..") != name.npos ||
      name.find(u':') != name.npos) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  WCHAR folder[260] = {};
  if (!TzPD_CopyModuleFolder(folder, sizeof folder)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The parts are joined without a separator, so the folder has to end with one.
  const std::u16string path = std::u16string(folder) + std::u16string(name);
  return LoadLibraryW(path.c_str());
}

// On failure the three outputs are left unwritten. The band width is the width rounded down to a
// multiple of 8, for example 4967 to 4960.
BOOL DrawDdd_SurfaceGeometry(PDEV* pdev, LONG* width, LONG* bandWidth, LONG* height) {
  const LONG dpi = pdev->settings.devmode.dm.dmPrintQuality;
  const FORMGEOMETRY& f = pdev->logicalForm;
  const LONG w = Enable_FormToPixels(f.imageableRight - f.imageableLeft, dpi);
  const LONG h = Enable_FormToPixels(f.imageableBottom - f.imageableTop, dpi);
  if (w <= 0 || h <= 0) return FALSE;
  *width = w;
  *bandWidth = w & ~7L;
  *height = h;
  return TRUE;
}

// Formats of 16, 24 and 32 bits share the 24-bit size because DrvRealizeBrush stores them all as
// three bytes per pixel. Zero means an unsupported format or an empty width.
uint64_t DrawDdd_PatternRowBytes(ULONG format, LONG width, bool* convert) {
  uint64_t bits = 0;
  *convert = false;
  if (width <= 0) return 0;
  switch (format) {
    case BMF_1BPP: bits = uint64_t(width); break;
    case BMF_4BPP: bits = uint64_t(width) * 4; break;
    case BMF_8BPP: bits = uint64_t(width) * 8; break;
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP:
      bits = uint64_t(width) * 24;
      *convert = true;
      break;
    default: return 0;
  }
  // Rows are padded to four bytes: five pixels at 24 bits are 120 bits, which makes 16 bytes.
  return (bits + 31) / 32 * 4;
}

HSURF DrvEnableSurface(DHPDEV dhpdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (!Enable_IsValidPdev(pdev)) return nullptr;
  LONG width = 0, bandWidth = 0, height = 0;
  if (!DrawDdd_SurfaceGeometry(pdev, &width, &bandWidth, &height)) return nullptr;
  // The band height is worked out for the width rounded down to 8.
  LONG band = static_cast<LONG>(CtrlBnd_GetBandHeight(pdev, static_cast<DWORD>(bandWidth), static_cast<DWORD>(height)));
  // An unusable band height falls back to the whole page in one band.
  if (band <= 0 || band > height) band = height;
  HSURF surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), SIZEL{width, band}, BMF_24BPP);
  if (!surface) return nullptr;
  // The surface is deleted when either step fails, so pdev->surface is only set to one that is
  // fully prepared.
  if (!EngAssociateSurface(surface, pdev->hdev, IsColour(pdev) ? kHooksColour : kHooksMono) ||
      !EngMarkBandingSurface(surface)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  pdev->surface = surface;
  return surface;
}

void DrvDisableSurface(DHPDEV dhpdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  // Only the two signatures are compared here, before the record's surface is touched.
  if (!pdev || pdev->signature != PDEV_SIGNATURE || pdev->signatureEnd != PDEV_SIGNATURE) return;
  if (pdev->surface) EngDeleteSurface(pdev->surface);
  // Cleared so that a second call does not delete the same surface again.
  pdev->surface = nullptr;
}

BOOL DrvStartDoc(SURFOBJ* pso, WCHAR* pwszDocName, DWORD dwJobId) {
  bool bad = false;
  PDEV* pdev = RecordOf(pso, &bad);
  if (!pdev) return FALSE;
  pdev->ddiFlags |= kDocStarted;
  BOOL result = TRUE;
  if (!(pdev->ddiFlags & kCarried)) {
    const int port = cCom_GetFilePortMode(pdev);
    // The document is marked failed and FALSE is returned at the end, yet the job is still opened
    // below, so the steps that follow find it in place.
    if (port >= 1 && port <= 3) {
      ShowPortWarning(port);
      pdev->ddiFlags |= kDocFailed;
      result = FALSE;
    }
    // The steps depend on each other and run in this order; the first that fails stops the rest.
    const bool started = JCTL_StartJob(pdev, pdev->printer) == 0 &&
                         JCTL_OpenJob(pdev, pwszDocName, nullptr, dwJobId) == 0 &&
                         JobData_ResetPageCounter(pdev, dwJobId) == 0;
    // Clears the page and pool flags and the bits of kNothingToStart left from before, whether or
    // not the job started. kDocFailed is outside the mask and survives.
    pdev->ddiFlags &= 0xFFB03FFF;
    if (started) {
      const DMITEMDESC* row = nullptr;
      WORD kind = 0;
      // A found item receives the paper size now in the DEVMODE, under its presented type if it
      // has one and its plain type otherwise.
      if (TzDM_FindItem(479, &row, &kind) == 0)
        CdmDdm_SetItemTyped(&pdev->settings, pdev->printerData, 479, row->presented ? row->presented : row->type,
                            static_cast<WORD>(pdev->settings.devmode.dm.dmPaperSize));
    } else {
      pdev->ddiFlags |= kDocFailed;
      return FALSE;
    }
  }
  // Runs for a carried document too, as do the library and file steps below.
  PrintErr_Begin(pdev);
  if (!BindMono(pdev) || !MakeTempFiles(pdev)) {
    pdev->ddiFlags |= kDocFailed;
    return FALSE;
  }
  return result;
}

BOOL DrvStartPage(SURFOBJ* pso) {
  bool bad = false;
  PDEV* pdev = RecordOf(pso, &bad);
  if (!pdev) return FALSE;
  if (pdev->ddiFlags & kDocFailed) return FALSE;
  // A page already open counts as started, so a repeated call does no harm.
  if (pdev->ddiFlags & (kPageOpen | kNothingToStart)) return TRUE;
  int started = 0;
  // With both low bits of jobState set, the layout pool is kept and JCTL_StartPage is not called
  // again.
  if ((pdev->jobState & 0x3) != 0x3) {
    if (pdev->layoutPool) {
      // The old pool must be gone before a new one is made. On failure the pointer is kept and the
      // page does not start.
      if (TzFts_FreePool(pdev->layoutPool) != TZFTS_OK) return FALSE;
      pdev->layoutPool = nullptr;
    }
    const DWORD poolSize =
        pdev->dataReaders[0] ? DAccess_GetTableValue(static_cast<DFILEREADER*>(pdev->dataReaders[0]), 6, 4, 0) : 0;
    // The pool is optional. If the size is zero, the item is off or creation fails, the pointer
    // stays null and layoutPoolFresh records that.
    if (poolSize && Enable_GetItemInt(pdev, 292) != 0) TzFts_CreatePool(&pdev->layoutPool, poolSize);
    pdev->ddiFlags |= kPoolAtFirstPage;
    pdev->layoutPoolFresh = pdev->layoutPool ? 1 : 0;
    started = JCTL_StartPage(pdev);
  }
  Clip_Reset(pdev);
  // Called even when JCTL_StartPage failed; both results are combined only at the end, after the
  // flags have been updated.
  const int opened = JCTL_OpenPage(pdev);
  const bool carried = (pdev->ddiFlags & kCarried) != 0;
  pdev->ddiFlags = (pdev->ddiFlags & ~DWORD(0x200000)) | kPageOpen;
  if (carried) pdev->ddiFlags &= ~DWORD(kCarried | 0x800000);
  return started != -1 && opened != -1 ? TRUE : FALSE;
}

BOOL DrvSendPage(SURFOBJ* pso) {
  bool bad = false;
  PDEV* pdev = RecordOf(pso, &bad);
  if (!pdev) return FALSE;
  // Pending image data has to go out before the page is sent. Sending goes ahead even if the flush
  // fails, and either failure makes the call return FALSE.
  const int flushed = ImgLnk_Flush(static_cast<COLORCONV*>(pdev->colorConv), static_cast<IMAGELINK*>(pdev->imageLink));
  const int sent = JCTL_SendPage(pdev);
  // Lets the next DrvStartPage open a page of its own.
  pdev->ddiFlags &= ~kPageOpen;
  return flushed == 0 && sent == 0 ? TRUE : FALSE;
}

BOOL DrvEndDoc(SURFOBJ* pso, FLONG fl) {
  bool bad = false;
  PDEV* pdev = RecordOf(pso, &bad);
  if (!pdev) return FALSE;
  const bool aborted = (fl & ED_ABORTDOC) != 0;
  // Read once before the cleanup, so the choice of finish step below does not depend on what the
  // cleanup changes.
  const bool tzmmr = cCom_IsTzmmrOutput(pdev) != 0;
  JOBDATA* jd = pdev->jobData;
  // Freed whenever it is held, so that a setting changed during the job
  // cannot leave it loaded.
  if (jd && jd->monoLibrary) {
    FreeLibrary(jd->monoLibrary);
    jd->monoLibrary = nullptr;
    jd->monoConvert = nullptr;
  }
  // The result is deliberately ignored here; the one that counts is taken after the finish step.
  CtrlBnd_TakeJobDropped();
  // Whether the job's end went wrong: a job that did not reach its
  // destination whole is never reported as printed.
  bool failed = false;
  if (!aborted) {
    // A part-filled last sheet is still being recorded: the delivery below
    // would go into its recording and be discarded with it.
    if ((pdev->ddiFlags & kPoolAtFirstPage) && !(pdev->jobState & JCTL_JOB_ABORTED)) JCTL_EndLeftPages(pdev);
    const int finished = tzmmr ? CtrlBnd_FinishStepTzmmr(pdev, 2) : CtrlBnd_FinishStep(pdev, 2);
    failed = finished != 0;
  }
  // A job the preview did not print ends cancelled, so that the spooler
  // sends nothing and the application is told.
  const bool dropped = CtrlBnd_TakeJobDropped() != FALSE;
  PrintErr_WriteAtEnd(pdev);
  PrintErr_Reset();
  // Skipped for an aborted document and for one in which no page reached the pool step of
  // DrvStartPage.
  if (!aborted && (pdev->ddiFlags & kPoolAtFirstPage) && JCTL_EndJob(pdev) != 0) failed = true;
  JCTL_CleanupJob(pdev);
  if (pdev->layoutPool) {
    if (TzFts_FreePool(pdev->layoutPool) != TZFTS_OK) return FALSE;
    pdev->layoutPool = nullptr;
  }
  // Clears kDocStarted, kPoolAtFirstPage, kCarried and bit 0x10000.
  pdev->ddiFlags &= 0xFFEEBFFB;
  CtrlBnd_ClearBandingMode();
  // Cancellation is tested first, so a dropped job reports ERROR_CANCELLED even if a step also
  // failed.
  if (dropped) {
    SetLastError(ERROR_CANCELLED);
    return FALSE;
  }
  if (failed) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo,
                     ULONG iHatch) {
  // The engine passes no mask for the brushes it realises here.
  PDEV* pdev = psoTarget ? reinterpret_cast<PDEV*>(psoTarget->dhpdev) : nullptr;
  if (!pbo || !psoTarget || !psoPattern || !pxlo || !Enable_IsValidPdev(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Values below BR_HATCH_COUNT are standard hatches, stored by number without bitmap rows.
  const bool pattern = iHatch >= BR_HATCH_COUNT;
  const LONG width = psoPattern->sizlBitmap.cx, height = psoPattern->sizlBitmap.cy;
  const ULONG format = psoPattern->iBitmapFormat;
  uint64_t rowBytes = 0, patternBytes = 0;
  bool convert = false;
  if (pattern) {
    // These limits keep the 64-bit sizes below far from overflow. A row can take up to 196608
    // bytes, so the product with the height would not fit 32 bits.
    if (width <= 0 || height <= 0 || width > 0x10000 || height > 0x10000) return FALSE;
    rowBytes = DrawDdd_PatternRowBytes(format, width, &convert);
    if (!rowBytes) return FALSE;
    patternBytes = rowBytes * uint64_t(height);
    if (!psoPattern->pvScan0 || patternBytes > 0x4000000) return FALSE;
  }
  // Colours are copied only when the translation really supplies a table; otherwise the count is
  // zero.
  const ULONG entries = (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate ? pxlo->cEntries : 0;
  if (entries > 0x10000) return FALSE;
  // One block holds the record, then the pattern rows, then the colour table of four bytes per
  // entry. With the limits above, the total fits the ULONG passed on.
  const uint64_t total = sizeof(REALIZEDBRUSH) + patternBytes + 4ull * entries;
  auto* rb = static_cast<REALIZEDBRUSH*>(BRUSHOBJ_pvAllocRbrush(pbo, static_cast<ULONG>(total)));
  if (!rb) return FALSE;
  // Leaves row padding, and any bytes the source row does not supply, at zero.
  std::memset(rb, 0, static_cast<size_t>(total));
  rb->hatch = iHatch;
  rb->colorCount = entries;
  rb->colorTableOffset = static_cast<DWORD>(sizeof(REALIZEDBRUSH) + patternBytes);
  if (entries)
    std::memcpy(reinterpret_cast<BYTE*>(rb) + rb->colorTableOffset, pxlo->pulXlate, 4ull * entries);
  if (pattern) {
    rb->width = width;
    rb->height = height;
    rb->flags = psoPattern->fjBitmap;
    BYTE* out = RealizedBrush_Bits(rb);
    const auto* src = static_cast<const BYTE*>(psoPattern->pvScan0);
    // lDelta may be negative for a bitmap stored bottom-up, so the source can move backwards while
    // the output always moves forward.
    for (LONG y = 0; y < height; ++y, src += psoPattern->lDelta, out += rowBytes) {
      if (!convert) {
        // Copies no more than the shorter of the two rows, so neither side is overrun.
        const uint64_t have = std::min<uint64_t>(rowBytes, uint64_t(std::abs(psoPattern->lDelta)));
        std::memcpy(out, src, static_cast<size_t>(have));
        continue;
      }
      for (LONG x = 0; x < width; ++x) {
        ULONG bgr = 0;
        // 24-bit pixels are taken as they are; 16-bit and 32-bit values go through the translation
        // object first.
        if (format == BMF_24BPP) {
          bgr = src[3 * x] | src[3 * x + 1] << 8 | ULONG(src[3 * x + 2]) << 16;
        } else if (format == BMF_16BPP) {
          WORD v = 0;
          // Copied bytewise, since the row gives no promise of alignment for a direct WORD read.
          std::memcpy(&v, src + 2 * x, 2);
          bgr = XLATEOBJ_iXlate(pxlo, v);
        } else {
          DWORD v = 0;
          std::memcpy(&v, src + 4 * x, 4);
          bgr = XLATEOBJ_iXlate(pxlo, v);
        }
        out[3 * x] = BYTE(bgr);
        out[3 * x + 1] = BYTE(bgr >> 8);
        out[3 * x + 2] = BYTE(bgr >> 16);
      }
    }
    // Records the layout actually stored, so a converted 16-bit or 32-bit pattern is read back as
    // 24-bit.
    rb->format = convert ? BMF_24BPP : format;
    if (convert) rb->flags |= 1;
  }
  pbo->pvRbrush = rb;
  return TRUE;
}
