#include "Ctrl_Bnd.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "ChgTIFF_W32.h"
#include "ChgTZMMR.h"
#include "Enable.h"
#include "JCTL_PDL.h"
#include "JOBOUTP.h"
#include "Pjl.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "TiffBridge.h"
#include "TzPD.h"
#include "cCom.h"
#include "platform/codepage.h"
#include "platform/winfile.h"
#include "platform/winprocess.h"
#include "platform/winsync.h"
#include "platform/winprofile.h"
#include "psmem.h"

#include "platform/winmodule.h"
#include "platform/winmsgbox.h"
#include "platform/wsprintf.h"

namespace {

constexpr UINT kDiskFullText = 5;     // format with the drive letter
constexpr UINT kDiskFullCaption = 6;
constexpr int kMessageChars = 512;
const char16_t kNoMessage[] = u"not use message";

}  // namespace

int JobOut_DiskFullPrompt(HMODULE module, const WCHAR* path) {
  if (!path) return IDCANCEL;
  WCHAR drive = u' ';
  if (path[0] && path[1] == u':') {
    drive = path[0];
    if (drive >= u'a' && drive <= u'z') drive = static_cast<WCHAR>(drive - u'a' + u'A');
  }
  WCHAR caption[kMessageChars];
  std::memcpy(caption, kNoMessage, sizeof kNoMessage);
  if (module) LoadStringW(module, kDiskFullCaption, caption, kMessageChars);
  WCHAR format[kMessageChars] = {};
  WCHAR text[kMessageChars];
  if (module && LoadStringW(module, kDiskFullText, format, kMessageChars) > 0) {
    // The text names the drive with %c.
    wnsprintfW(text, kMessageChars, format, static_cast<int>(drive));
  } else {
    std::memcpy(text, kNoMessage, sizeof kNoMessage);
  }
  // Cancel is the default so that an unattended job gives up instead of
  // retrying a full disk for ever.
  return MessageBoxW(nullptr, text, caption, MB_OKCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_DEFBUTTON2);
}

// ---------------------------------------------------------------------------
// Band control.

namespace {

// The banding mode pair; one printing job at a time per process.
LONG g_bandingStarted = 0;
LONG g_bandingColorMode = 0;
JOBOUTSTATE g_jobOutState{};
BOOL g_jobDropped = FALSE;
// A write of the job's data that failed: the job cannot be delivered whole.
bool g_deliveryFailed = false;

constexpr LONG kA3Width = 2970;  // 0.1 mm
constexpr LONG kA3Height = 4200;

INT Item(PDEV* p, WORD id) { return CdmDdm_GetItemInt(&p->settings, p->printerData, id); }

// 0.1 mm to pixels; the remainder rounds half up as the device caps do.
DWORD Pixels(LONG tenths, LONG dpi) {
  if (tenths <= 0 || dpi <= 0) return 0;
  const int64_t v = static_cast<int64_t>(tenths) * dpi;
  return static_cast<DWORD>(std::min<int64_t>(v / 254 + (v % 254 >= 127 ? 1 : 0), INT32_MAX));
}

DWORD Dpi(PDEV* p) {
  const INT dpi = Item(p, 20);
  return dpi > 0 ? static_cast<DWORD>(dpi) : 0;
}

bool IniPath(WCHAR* path) {
  char folder[MAX_PATH] = {};
  // The folder is made here when missing, so that the keys can be written.
  return cCom_GetTempFolder(folder) && cCom_GetIniPath(path);
}

// The settings copied at init and again at the first band of each page.
void BandSettings(PDEV* p, TIFFPAGEINFO* pi) {
  pi->colorPlaneHalftone = static_cast<uint32_t>(cCom_GetDmItem458(p));
  pi->judgeEnabled = static_cast<uint32_t>(cCom_IsDmFlag1328(p));
  pi->judgeByRed = static_cast<uint32_t>(cCom_GetDmItem442(p));
  pi->saturationThreshold = static_cast<uint32_t>(cCom_GetDmItem443(p));
  pi->redThreshold = static_cast<uint32_t>(cCom_GetDmItem444(p));
  pi->listMode = static_cast<uint32_t>(cCom_GetDmItem459(p));
  LONG values[9];
  const int n = cCom_GetFlaggedValues(p, values);
  for (int k = 0; k < 9; ++k) pi->colorList[k] = k < n ? values[k] : -1;
  pi->listCount = static_cast<uint32_t>(n);
  pi->clearPlane1 = static_cast<uint32_t>(cCom_IsDmFlag1322(p));
  int v441 = 0, v277 = 0, v389 = 0, v281 = 0;
  cCom_GetDmItems441Set(p, &v441, &v277, &v389, &v281);
  pi->item441 = static_cast<uint32_t>(v441);
  pi->item277 = static_cast<uint32_t>(v277);
  pi->item389 = static_cast<uint32_t>(v389);
  pi->item281 = static_cast<uint32_t>(v281);
}

SHORT PlaneMode(PDEV* p) {
  if (!cCom_IsTzmmrOutput(p)) return 0;
  return cCom_IsDmFlag1340(p) ? 2 : 1;
}

void Resolutions(PDEV* p, TIFFPAGEINFO* pi) {
  pi->dpi = static_cast<uint16_t>(Dpi(p));
  pi->sourceDpi = pi->dpi;
  if (cCom_IsTzmmrOutput(p)) pi->outputDpi = cCom_GetModelCode(p) == 2829 ? 600 : 400;
  else pi->outputDpi = static_cast<uint16_t>(cCom_GetItem464Resolution(p));
}

bool AllocPlanes(TIFFPAGEINFO* pi) {
  const int planes = pi->planeMode ? 2 : 1;
  for (int k = 0; k < planes; ++k) {
    // Tracked blocks are zeroed by the allocator.
    pi->planeBits[k] = static_cast<uint8_t*>(TZ_ALLOC(pi->bandBufferSize ? pi->bandBufferSize : 1));
    if (!pi->planeBits[k]) return false;
  }
  return true;
}

void SetPageFields(PDEV* p, TIFFPAGEINFO* pi) {
  pi->planeMode = PlaneMode(p);
  BandSettings(p, pi);
  Resolutions(p, pi);
  const FORMGEOMETRY& form = p->logicalForm;
  const DWORD w = Pixels(JCTL_FormToTenthMm(form.imageableRight - form.imageableLeft), pi->dpi);
  pi->pageWidth = w / 8 * 8;
  pi->pageHeight = Pixels(JCTL_FormToTenthMm(form.imageableBottom - form.imageableTop), pi->dpi);
  pi->landscape = Item(p, 7) == 2;
  pi->nupMode = static_cast<uint16_t>(cCom_GetDmItem295Class(p));
  if (pi->nupMode && cCom_GetDmItem295(p) == 8) pi->nupMode = 4;
  TiffBridge_SetNupOrder(cCom_GetDmItem264(p));
  // A booklet or poster is laid out from whole pages, one page a sheet side.
  const JOBOPTIONS& j = p->jobOptions;
  TIFFIMPOSITION imposition{};
  if (pi->nupMode == 0) {
    if (j.booklet) imposition.kind = 1;
    else if (j.poster) imposition.kind = 2;
  }
  imposition.tiles = static_cast<int>(j.posterTiles & 0xFFFF);
  const INT kind = Item(p, 322);
  imposition.bookletKind = kind == 1 ? 1 : 0;
  imposition.outerFirst = (((p->jobStartValue & 1024) ? 0 : 1) ^ (j.reverseOrder ? 1 : 0));
  ChgTiff_SetImposition(imposition);
  pi->yScale = static_cast<uint16_t>(cCom_GetDmItem263(p));
  pi->xScale = static_cast<uint16_t>(cCom_GetDmItem480(p));
  pi->scaleSelector = static_cast<uint32_t>(cCom_GetDmItem332(p));
  pi->outputWidth = static_cast<uint32_t>(static_cast<uint64_t>(pi->pageWidth) * pi->xScale / 1000);
  pi->outputHeight = static_cast<uint32_t>(static_cast<uint64_t>(pi->pageHeight) * pi->yScale / 1000);

  // Roll paper: the sheet is as long as the output form.
  const bool rollLike = (cCom_GetOutputSizeChoice(p) == 267 && form.paperId == 256) || p->outputForm.paperId == 256;
  if (rollLike) {
    const DWORD h = Pixels(JCTL_FormToTenthMm(p->outputForm.paperHeight), pi->dpi);
    const DWORD m = pi->landscape ? pi->outputWidth : pi->outputHeight;
    if (m < h) {
      if (pi->nupMode == 0) {
        pi->marginsOn = 1;
        pi->bottomMargin = h - m;
      } else if (pi->landscape) {
        pi->outputWidth = h;
      } else {
        pi->outputHeight = h;
      }
    }
  }
}

void SetFit(TIFFPAGEINFO* pi) {
  if (pi->fitToA3 != 1) return;
  LONG w3 = kA3Width * pi->dpi / 254;
  LONG h3 = kA3Height * pi->dpi / 254;
  if (pi->pageHeight < pi->pageWidth) std::swap(w3, h3);
  pi->fitHeight = static_cast<uint32_t>(h3);
  pi->fitWidth = static_cast<uint32_t>(w3 / 8 * 8);
  double ratio = 0;
  pi->fitResult = static_cast<int16_t>(CtrlBnd_ComputeFit(static_cast<LONG>(pi->fitWidth),
                                                          static_cast<LONG>(pi->fitHeight),
                                                          static_cast<LONG>(pi->pageWidth),
                                                          static_cast<LONG>(pi->pageHeight), &ratio));
  pi->fitRatio = ratio;
}

// Monotone cubic through the control points, so that each curve is smooth
// and passes its points exactly.
std::array<DWORD, 256> MakeCurve(const std::array<double, 4>& mid) {
  const double x[6] = {0, 28, 64, 128, 192, 255};
  const double y[6] = {0, mid[0], mid[1], mid[2], mid[3], 255};
  double d[5], m[6];
  for (int k = 0; k < 5; ++k) d[k] = (y[k + 1] - y[k]) / (x[k + 1] - x[k]);
  m[0] = d[0];
  m[5] = d[4];
  for (int k = 1; k < 5; ++k) m[k] = d[k - 1] * d[k] <= 0 ? 0 : (d[k - 1] + d[k]) / 2;
  for (int k = 0; k < 5; ++k) {
    if (d[k] == 0) {
      m[k] = m[k + 1] = 0;
      continue;
    }
    const double a = m[k] / d[k], b = m[k + 1] / d[k], s = a * a + b * b;
    if (s > 9) {
      const double t = 3 / std::sqrt(s);
      m[k] = t * a * d[k];
      m[k + 1] = t * b * d[k];
    }
  }
  std::array<DWORD, 256> c{};
  int seg = 0;
  for (int i = 0; i < 256; ++i) {
    while (seg < 4 && i > x[seg + 1]) ++seg;
    const double h = x[seg + 1] - x[seg], t = (i - x[seg]) / h;
    const double t2 = t * t, t3 = t2 * t;
    const double v = (2 * t3 - 3 * t2 + 1) * y[seg] + (t3 - 2 * t2 + t) * h * m[seg] + (-2 * t3 + 3 * t2) * y[seg + 1] +
                     (t3 - t2) * h * m[seg + 1];
    c[i] = static_cast<DWORD>(std::clamp(std::lround(v), 0L, 255L));
  }
  return c;
}

// Five model groups of three curves: the values at 28, 64, 128 and 192.
using CurveSet = std::array<std::array<DWORD, 256>, 15>;
const CurveSet& Curves() {
  static const CurveSet curves = [] {
    static const std::array<double, 4> points[15] = {
        {34, 74, 128, 178}, {30, 68, 122, 174}, {40, 84, 138, 186},  // 2829
        {36, 76, 130, 179}, {32, 70, 124, 176}, {42, 86, 140, 188},  // 2827
        {38, 80, 134, 182}, {33, 72, 126, 177}, {44, 88, 142, 189},  // 2830, 2831, 7905, 7906
        {35, 75, 129, 178}, {31, 69, 123, 175}, {41, 85, 139, 187},  // 2825
        {37, 78, 132, 180}, {33, 71, 125, 176}, {43, 87, 141, 188},  // all others
    };
    CurveSet set{};
    for (int k = 0; k < 15; ++k) set[k] = MakeCurve(points[k]);
    return set;
  }();
  return curves;
}

int ModelGroup(LONG model) {
  switch (model) {
    case 2829: return 0;
    case 2827: return 1;
    case 2830: case 2831: case 7905: case 7906: return 2;
    case 2825: return 3;
    default: return 4;
  }
}

// Finish step shared by both paths.
int Finish(PDEV* p, SHORT t, bool tzmmr) {
  JOBDATA* jd = p ? p->jobData : nullptr;
  if (!jd) return 0;
  TIFFPAGEINFO* pi = &jd->pageInfo;
  if (t == 0) {
    if (pi->bandIndex == 0) return 0;
    const bool turnedRoll = (pi->layoutMode == 1 || pi->layoutMode == 3) && pi->landscape == 1;
    if (pi->bandHasInk == 0 && cCom_GetPageLengthSetting(p) == 0 && !turnedRoll) {
      pi->pendingWhiteLines += pi->bandHeight;
      return 0;
    }
    if (!pi->planeBits[0]) return 0;
  }
  pi->callType = t;
  // At the page end the pending white is the page's foot (or, with no band
  // written, the whole page): the bridge adds it, since only the clip rule
  // may make a page shorter than its length.
  if (t == 1) {
    if (tzmmr) {
      CtrlBnd_FreeBandBits(pi);
    } else if (pi->clipMode && pi->nupMode == 0 && pi->planeBits[0]) {
      TZ_FREE(pi->planeBits[0]);
      pi->planeBits[0] = nullptr;
    }
  } else if (tzmmr && pi->clearPlane1 == 1 && pi->planeBits[1]) {
    std::memset(pi->planeBits[1], 0, pi->bandBufferSize);
  }

  const int bridge = tzmmr ? (ChgTzmmr_Run(pi, &g_jobOutState) ? 0 : -1) : ChgTiff_Run(pi);
  if (bridge == -1) return -1;

  const bool preview = cCom_IsPreview(p) != 0;
  const bool saveToFile = cCom_IsSaveToFile(p) != 0;
  int result = 0;
  const bool collected = !tzmmr && !pi->pjlHeaderDevice && !preview && !saveToFile;
  // The ready page goes out, as the page of number n.
  auto emit = [&](SHORT type, LONG n) {
    if (collected && ChgTiff_AppendToMultiPage(pi) == -1) result = -1;
    if (pi->pageReady) {
      if (pi->pjlHeaderDevice) Pjl_WritePageStart(p, n);
      CtrlBnd_CopyPageToOutput(p, pi);
      if (pi->pjlHeaderDevice) Pjl_WritePageEnd(p, n, TRUE);
    }
    if (preview || (saveToFile && !cCom_GetSaveDirectMode(p))) {
      if (tzmmr) ChgTzmmr_AppendToContainer(pi, g_jobOutState.containerPath);
      else if (ChgTiff_AppendToMultiPage(pi) == -1) result = -1;
    } else if (pi->pageTiff[0] && !(collected && type == 2)) {
      // At the job end a collected job's pageTiff is its multi-page output,
      // which the delivery below still has to send.
      DeleteFileA(pi->pageTiff);
    }
  };
  // Poster tiles and booklet sides: several sheets from one step, each a
  // page of its own before the step's own page.
  bool sheetsOut = false;
  pi->callType = 1;
  while (ChgTiff_TakeQueuedSheet(pi)) {
    emit(1, ChgTiff_QueuedSheetNumber());
    pi->pageReady = 0;
    pi->pageTiff[0] = '\0';
    sheetsOut = true;
  }
  pi->callType = t;
  emit(t, pi->pageNumber);
  if (t == 2) {
    // The job is registered with the monitor as the header names it.
    if ((cCom_IsPrintDataDeferred(p) || pi->pageReady || sheetsOut) && pi->pjlHeaderDevice) JCTL_WritePjlJobHeader(p);
    // The job's end fails with its delivery: the application is told.
    if (CtrlBnd_DeliverJob(p, pi) != 0) result = -1;
    if (!tzmmr && pi->densityTable) {
      TZ_FREE(pi->densityTable);
      pi->densityTable = nullptr;
    }
    return result;
  }
  pi->pendingWhiteLines = 0;
  pi->pageReady = 0;
  pi->bandHasInk = 0;
  if (t == 0) {
    // After the page's last band the planes go unread until they are freed
    // at the page end: clearing them would only touch memory the band never
    // used (on a page of one band, the whole page).
    if (pi->bandBottom < pi->pageHeight)
      for (uint8_t* plane : pi->planeBits)
        if (plane) std::memset(plane, 0, pi->bandBufferSize);
    if (jd->band) {
      TZ_FREE(jd->band);
      jd->band = nullptr;
    }
  }
  return result;
}

}  // namespace

TIFFPAGEINFO* CtrlBnd_GetPageInfo(JOBDATA* jobData) { return jobData ? &jobData->pageInfo : nullptr; }

LONG CtrlBnd_JobColourMode(PDEV* p) {
  if (!p) return 1;
  const bool colour = cCom_IsTzmmrOutput(p) ? !cCom_IsDmFlag1340(p) : cCom_IsMonoByDensity(p) != 0;
  return colour ? 2 : 1;
}

LONG CtrlBnd_GetBandingMode(LONG* started) {
  if (started) *started = g_bandingStarted;
  return g_bandingColorMode;
}

void CtrlBnd_SetBandingMode(PDEV* pdev) {
  g_bandingStarted = 1;
  g_bandingColorMode = CtrlBnd_JobColourMode(pdev);
}

void CtrlBnd_ClearBandingMode() {
  g_bandingStarted = 0;
  g_bandingColorMode = 0;
}

JOBOUTSTATE* CtrlBnd_GetJobOutState() { return &g_jobOutState; }

int CtrlBnd_InitPageInfo(PDEV* p, TIFFPAGEINFO* pi) {
  if (!p || !pi) return -1;
  if (pi->densityTable) TZ_FREE(pi->densityTable);
  std::memset(pi, 0, sizeof *pi);
  ChgTiff_ResetImposition();
  ChgTiff_SetImposition(TIFFIMPOSITION{});
  ChgTzmmr_ResetJob();
  pi->clipMode = static_cast<uint16_t>(cCom_GetPageLengthMode(p));
  pi->fitToA3 = cCom_GetOutputSizeChoice(p) == 345;
  pi->scaleMethod = static_cast<uint16_t>(cCom_GetDmItem333(p));
  pi->yScale = pi->xScale = 1000;
  pi->drawState[3] = 0xFFFFFFFFu;
  pi->halftoneGrays = static_cast<uint32_t>(cCom_IsDmFlag1311(p));
  pi->whiteAsInk = static_cast<uint32_t>(cCom_GetDmItem463(p));
  pi->monoDensity = static_cast<uint32_t>(cCom_GetDmItem285(p));
  pi->pjlHeaderDevice = static_cast<int16_t>(cCom_UsesPjlHeader(p) != 0);
  pi->swapMargins = static_cast<uint32_t>(cCom_IsMarginSwap(p));
  pi->marginsOn = static_cast<uint32_t>(cCom_IsMarginOn(p));
  pi->topMargin = static_cast<uint32_t>(cCom_GetTopMarginDots(p));
  pi->bottomMargin = static_cast<uint32_t>(cCom_GetBottomMarginDots(p));
  pi->offsetOn = static_cast<uint32_t>(cCom_IsOffsetOn(p));
  pi->offsetMode = static_cast<uint32_t>(cCom_IsDmItem413Bit1(p));
  pi->offsetEdge = static_cast<uint32_t>(cCom_GetDmItem413Code(p));
  pi->offsetX = static_cast<uint32_t>(cCom_GetOffsetXDots(p));
  pi->offsetY = static_cast<uint32_t>(cCom_GetOffsetYDots(p));
  pi->planeMode = PlaneMode(p);
  pi->judgeEnabled = static_cast<uint32_t>(cCom_IsDmFlag1328(p));
  pi->judgeByRed = static_cast<uint32_t>(cCom_GetDmItem442(p));
  pi->saturationThreshold = pi->redThreshold = 255;
  pi->listMode = static_cast<uint32_t>(cCom_GetDmItem459(p));
  pi->listCount = 1;
  for (int32_t& c : pi->colorList) c = -1;
  pi->clearPlane1 = static_cast<uint32_t>(cCom_IsDmFlag1322(p));
  pi->item277 = 10;
  const bool anyLabel = cCom_IsLabelText(p) || cCom_IsLabelDate(p) || cCom_IsLabelTime(p) || cCom_IsLabelUserName(p);
  pi->labelMarginSide = static_cast<uint32_t>(cCom_GetPdItem4620(p));
  pi->labelMarginOn = pi->labelMarginSide && pi->pjlHeaderDevice && anyLabel;
  pi->bandHeightFromIni = static_cast<uint32_t>(cCom_IsBandHeightFromIni(p));
  pi->scaleSelector = static_cast<uint32_t>(cCom_GetDmItem332(p));
  pi->whitePatternAnd = 1;
  const bool tzmmr = cCom_IsTzmmrOutput(p) != 0;
  pi->densityMode = tzmmr ? 0 : static_cast<uint32_t>(cCom_IsMonoByDensity(p));
  pi->densityLevel = static_cast<uint32_t>(cCom_GetDmItem484(p));
  pi->screenKind = static_cast<uint32_t>(cCom_GetDmItem485(p));
  Resolutions(p, pi);
  if (!tzmmr && pi->densityMode) {
    pi->densityTable = static_cast<uint8_t*>(TZ_ALLOC(256));
    if (!pi->densityTable) return -1;
    CtrlBnd_BuildDensityTable(pi->densityTable, static_cast<LONG>(pi->densityLevel), static_cast<LONG>(pi->screenKind),
                              cCom_GetModelCode(p), CtrlBnd_GetDensityValue());
  }
  return 1;
}

DWORD CtrlBnd_GetBandHeight(PDEV* p, DWORD width, DWORD height) {
  const size_t planes = p && cCom_IsTzmmrOutput(p) ? 2 : 1;
  // Zeroed tracked blocks come from calloc, so the probe touches no page.
  size_t got = 0;
  for (size_t size = planes * CTRLBND_PROBE_BYTES; size > 0;) {
    if (void* block = TZ_ALLOC(size)) {
      TZ_FREE(block);
      got = size;
      break;
    }
    size = size > CTRLBND_PROBE_STEP ? size - CTRLBND_PROBE_STEP : 0;
  }
  const uint64_t bytesPerLine = width / 8;
  DWORD band;
  if (bytesPerLine == 0 || bytesPerLine * planes * height < got) band = height;
  else band = static_cast<DWORD>(got / bytesPerLine / planes);

  WCHAR path[MAX_PATH + 20] = {};
  if (p && cCom_IsBandHeightFromIni(p) && IniPath(path)) {
    cCom_IniEnsureKey(u"RM_SECTION", u"BAND_HI", static_cast<int>(CTRLBND_DEFAULT_BAND_HI), path);
    const UINT limit = GetPrivateProfileIntW(u"RM_SECTION", u"BAND_HI", CTRLBND_DEFAULT_BAND_HI, path);
    if (limit != 0 && limit < band) band = limit;
  }
  if (band < height) band = band / 8 * 8 + 8;
  return band;
}

int CtrlBnd_ComputeFit(LONG a, LONG b, LONG c, LONG d, double* ratio) {
  double unused = 0;
  if (!ratio) ratio = &unused;
  *ratio = 0;
  if (!(c > a) && !(d > b)) return 0;
  if (c <= 0 || d <= 0) return -1;
  const double f = static_cast<double>(a) / c, g = static_cast<double>(b) / d, m = std::min(f, g);
  if (m == 1) return 0;
  if (m < 0 || m > 1) return -1;
  *ratio = m;
  int64_t t;
  if (f < g) {
    t = static_cast<int64_t>(d * m + 0.5) - b;
    return std::llabs(t) < 9 ? 3 : 2;
  }
  t = static_cast<int64_t>(static_cast<int64_t>(c * m + 0.5) * 0.125 + 0.5) * 8 - a;
  return std::llabs(t) < 9 ? 3 : 1;
}

LONG CtrlBnd_GetDensityValue() {
  WCHAR path[MAX_PATH + 20] = {};
  if (!IniPath(path)) return CTRLBND_DEFAULT_DENSITY;
  cCom_IniEnsureKey(u"DENSITY_SECTION", u"DENSITY_VALUE", CTRLBND_DEFAULT_DENSITY, path);
  const INT v = static_cast<INT>(GetPrivateProfileIntW(u"DENSITY_SECTION", u"DENSITY_VALUE", CTRLBND_DEFAULT_DENSITY, path));
  return v < 0 || v > 128 ? CTRLBND_DEFAULT_DENSITY : v;
}

const DWORD* CtrlBnd_GetDensityCurve(LONG modelCode, LONG screenKind) {
  const int curve = screenKind == 0 ? 0 : screenKind == 1 ? 1 : 2;
  return Curves()[ModelGroup(modelCode) * 3 + curve].data();
}

int CtrlBnd_BuildDensityTable(BYTE* table, LONG level, LONG screenKind, LONG modelCode, LONG densityValue) {
  if (!table) return -1;
  const LONG dv = densityValue < 0 || densityValue > 128 ? CTRLBND_DEFAULT_DENSITY : densityValue;
  const double D = dv;
  const double F = std::min(255.0, level / 100.0 * 255.0 + D);
  const DWORD* curve = CtrlBnd_GetDensityCurve(modelCode, screenKind);
  int r[256];
  for (int i = 0; i < 256; ++i) {
    double h;
    if (i < dv) h = i / D * F;
    else if (i > dv) h = (i - D) / (255.0 - D) * (255.0 - F) + F;
    else h = F;
    const long index = std::clamp(static_cast<long>(h + 0.5), 0L, 255L);
    r[i] = static_cast<int>(curve[index] & 0xFF);
  }
  static const int kWeights[9] = {1, 2, 4, 7, 8, 7, 4, 2, 1};
  int s[256];
  for (int k = 0; k < 256; ++k) {
    if (k < 7 || k == 255) {
      s[k] = r[k];
      continue;
    }
    const int reach = k <= 251 ? 4 : 255 - k;
    double sum = 0, weights = 0;
    for (int j = -reach; j <= reach; ++j) {
      sum += kWeights[j + 4] * r[k + j];
      weights += kWeights[j + 4];
    }
    s[k] = static_cast<int>(sum / weights + 0.5);
  }
  for (int l = 0; l < 256; ++l) table[l] = static_cast<BYTE>(255 - s[255 - l]);
  return 0;
}

void CtrlBnd_FreeBandBits(TIFFPAGEINFO* pi) {
  if (!pi) return;
  for (uint8_t*& plane : pi->planeBits) {
    if (plane) TZ_FREE(plane);
    plane = nullptr;
  }
}

int CtrlBnd_BandStep(PDEV* p, TIFFPAGEINFO* pi) {
  if (!p || !pi) return 0;
  ++pi->bandIndex;
  const bool first = pi->bandIndex == 1;
  if (first) {
    SetPageFields(p, pi);
    ++pi->pageNumber;
    pi->pendingWhiteLines = 0;
    pi->pageReady = 0;
    pi->bandHeight = CtrlBnd_GetBandHeight(p, pi->pageWidth, pi->pageHeight);
    pi->layoutMode = cCom_GetSizeConversionKind(p);
    SetFit(pi);
    pi->work3508 = 0;
    pi->bandListsStarted = 0;
    pi->bandList0 = pi->bandList1 = nullptr;
  }
  const uint32_t top = pi->bandBottom;
  pi->bandTop = static_cast<int32_t>(top);
  pi->bandBottom = top + pi->bandHeight;
  if (top >= pi->pageHeight) {
    pi->bandIndex = 0;
    return 0;
  }
  if (pi->bandBottom > pi->pageHeight) {
    pi->bandBottom = pi->pageHeight;
    pi->bandHeight = pi->pageHeight - top;
  }
  if (first) {
    pi->bandRight = static_cast<int32_t>(pi->pageWidth);
    pi->bandLeft = 0;
    pi->bandWidth = pi->pageWidth;
    const uint32_t pageBandHeight = pi->bandHeight;
    pi->bandHeight = pi->bandBottom - static_cast<uint32_t>(pi->bandTop);
    pi->bytesPerLine = (pi->bandWidth + 7) / 8;
    // One row more than the band: the line at bandBottom may be drawn too.
    const uint64_t bufferSize = static_cast<uint64_t>(pi->bytesPerLine) * (pi->bandHeight + uint64_t{1});
    pi->bandBufferSize = static_cast<uint32_t>(bufferSize);
    CtrlBnd_FreeBandBits(pi);
    // A size the record cannot state would leave the planes short of it.
    if (bufferSize > UINT32_MAX || !AllocPlanes(pi)) {
      CtrlBnd_FreeBandBits(pi);
      pi->bandIndex = 0;
      return -1;
    }
    pi->bandCount = pageBandHeight ? (pi->pageHeight + pageBandHeight - 1) / pageBandHeight : 0;
    for (uint32_t& field : pi->drawState) field = 0;
    pi->drawState[3] = 0xFFFFFFFFu;
    pi->bandHasInk &= 0xFFFF0000u;
    pi->pjlHeaderDevice = static_cast<int16_t>(cCom_UsesPjlHeader(p) != 0);
    if (p->jobData) p->jobData->band = nullptr;
  }
  return 1;
}

int CtrlBnd_NotePaperClass(PDEV* p) {
  if (!p) return -1;
  if (p->logicalForm.paperId == 256) {
    p->paperKinds |= 4;
    return 0;
  }
  WORD id = p->logicalForm.paperId;
  WORD mapped = 0;
  if (TzFORM_MapFormToPaperId(p->printer, id, &mapped) == 1) id = mapped;
  switch (id) {
    case 8: case 9: case 66: case 257: case 270: p->paperKinds |= 1; break;
    case 12: p->paperKinds |= 2; break;
    default: break;
  }
  return 0;
}

BOOL CtrlBnd_StartBanding(PDEV* p, POINTL* point) {
  if (!p || !point) return FALSE;
  point->x = point->y = 0;
  TIFFPAGEINFO* pi = CtrlBnd_GetPageInfo(p->jobData);
  if (!pi) return FALSE;
  if (CtrlBnd_BandStep(p, pi) <= 0 || pi->bandIndex == 0) return FALSE;
  if (pi->bandIndex == 1) {
    JCTL_EnsurePage(p);
    point->x = static_cast<LONG>(pi->bandLeft);
    point->y = pi->bandTop;
  }
  return CtrlBnd_NotePaperClass(p) < 0 ? FALSE : TRUE;
}

BOOL CtrlBnd_NextBand(PDEV* p, POINTL* point) {
  if (!p || !point) return FALSE;
  TIFFPAGEINFO* pi = CtrlBnd_GetPageInfo(p->jobData);
  if (!pi) return FALSE;
  const bool tzmmr = cCom_IsTzmmrOutput(p) != 0;
  // A bridge failure is not the engine's concern: banding goes on.
  Finish(p, 0, tzmmr);
  CtrlBnd_SetBandingMode(p);
  const int step = CtrlBnd_BandStep(p, pi);
  if (step < 0) return FALSE;
  if (step > 0) {
    point->x = static_cast<LONG>(pi->bandLeft);
    point->y = pi->bandTop;
    return TRUE;
  }
  Finish(p, 1, tzmmr);
  CtrlBnd_SetBandingMode(p);
  CtrlBnd_FreeBandBits(pi);
  pi->bandTop = 0;
  pi->bandBottom = 0;
  pi->bandLeft = 0;
  pi->bandRight = 0;
  point->x = point->y = -1;
  return TRUE;
}

int CtrlBnd_FinishStep(PDEV* pdev, SHORT callType) { return Finish(pdev, callType, false); }
int CtrlBnd_FinishStepTzmmr(PDEV* pdev, SHORT callType) { return Finish(pdev, callType, true); }

// ---------------------------------------------------------------------------
// Page data routing and job delivery.

namespace {

constexpr DWORD kMovePiece = 65532;  // page files and appends
constexpr DWORD kSendPiece = 1024;   // into the output channel
constexpr UINT kSaveCaption = 5139;
constexpr UINT kSaveFailed = 5148;
constexpr LONG kJobFailed = -1;
constexpr char kViewerName[] = "pelview.exe";

// Where a line or page data goes while the job runs.
enum class Route { Dropped, Channel, PjlFile, PrdFile, SaveTarget };

bool HeaderDevice(PDEV* p) { return cCom_UsesPjlHeader(p) != 0; }
bool ViaPrd(PDEV* p) { return cCom_IsPrintDataDeferred(p) != 0; }
const char* PjlFile(PDEV* p) { return p->jobData ? p->jobData->pjlPath : ""; }
const char* PrdFile(PDEV* p) { return p->jobData ? p->jobData->prdPath : ""; }

Route RouteFor(PDEV* p, bool prd) {
  const JOBOUTSTATE& s = g_jobOutState;
  if (JCTL_GetJobStatus() == kJobFailed) return Route::Dropped;
  if (s.preview) {
    if (!HeaderDevice(p)) return Route::Dropped;
    return prd ? Route::PrdFile : Route::PjlFile;
  }
  if (!s.saveToFile) return prd ? Route::PrdFile : Route::Channel;
  if (!s.saveDirect) return Route::Dropped;
  return prd ? Route::PrdFile : Route::SaveTarget;
}

// The file system stores names in UTF-8 and the platform's path calls take
// '\' or '/'.
std::string NativePath(const char* path) {
  std::string s = path ? path : "";
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Opens a file to write without following a link at its name; an existing
// name that is not a regular file is refused. -1 on failure.
int OpenForWrite(const char* path, bool truncate) {
  const std::string native = NativePath(path);
  if (native.empty()) return -1;
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (truncate ? O_TRUNC : O_APPEND);
  // Not truncated before the regular-file check.
  const int fd = ::open(native.c_str(), flags & ~O_TRUNC, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (truncate && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int OpenForRead(const char* path, uint64_t* size) {
  const std::string native = NativePath(path);
  if (native.empty()) return -1;
  const int fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

bool WriteAll(int fd, const BYTE* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Reads exactly count bytes; false at an early end or an error.
bool ReadAll(int fd, BYTE* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = ::read(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Reads a file in pieces of at most `piece` bytes and hands each on; 1 when
// all went, 0 when a piece could not be taken, -1 when the file cannot be
// opened, sized, buffered or read.
template <typename Sink>
int MoveFile(const char* source, DWORD piece, Sink sink) {
  uint64_t size = 0;
  const int fd = OpenForRead(source, &size);
  if (fd < 0) return -1;
  BYTE* buffer = size ? static_cast<BYTE*>(TZ_ALLOC(std::min<uint64_t>(size, piece))) : nullptr;
  if (size && !buffer) {
    ::close(fd);
    return -1;
  }
  int rc = 1;
  for (uint64_t left = size; left > 0 && rc == 1;) {
    const DWORD n = static_cast<DWORD>(std::min<uint64_t>(left, piece));
    if (!ReadAll(fd, buffer, n)) rc = -1;
    else if (!sink(n, buffer)) rc = 0;
    left -= n;
  }
  if (buffer) TZ_FREE(buffer);
  ::close(fd);
  return rc;
}

void SaveFailed() {
  CtrlBnd_ShowMessage(kSaveCaption, kSaveFailed, MB_ICONWARNING);
  JCTL_SetJobStatus(kJobFailed);
}

// A write to the save target or, in direct saving, to the print-data file:
// a failure warns once and drops the rest of the job.
int WriteSaving(DWORD count, const BYTE* bytes, const char* file) {
  if (CtrlBnd_AppendBytes(count, bytes, file)) return 1;
  SaveFailed();
  return 0;
}

int Routed(PDEV* p, bool prd, DWORD count, const BYTE* bytes) {
  switch (RouteFor(p, prd)) {
    case Route::Dropped: return 1;
    case Route::Channel: return JobOutp_Write(p, count, bytes) == 0 ? 1 : 0;
    case Route::PjlFile: return CtrlBnd_AppendBytes(count, bytes, PjlFile(p)) ? 1 : 0;
    case Route::SaveTarget: return WriteSaving(count, bytes, g_jobOutState.outputPath);
    case Route::PrdFile:
      if (g_jobOutState.saveToFile && g_jobOutState.saveDirect && !g_jobOutState.preview)
        return WriteSaving(count, bytes, PrdFile(p));
      return CtrlBnd_AppendBytes(count, bytes, PrdFile(p)) ? 1 : 0;
  }
  return 0;
}

// A failed write is remembered for the job's end, which then fails: the
// job would reach the printer with a piece missing.
int Write(PDEV* p, bool prd, DWORD count, const BYTE* bytes) {
  if (!p || (count && !bytes)) return 0;
  const int written = Routed(p, prd, count, bytes);
  if (written != 1) g_deliveryFailed = true;
  return written;
}

int WriteText(PDEV* p, bool prd, const char* text) {
  if (!text) return 0;
  return Write(p, prd, static_cast<DWORD>(std::strlen(text)), reinterpret_cast<const BYTE*>(text));
}

void Delete(const char* path) {
  if (path && path[0]) DeleteFileA(path);
}

// The preview program's answer decides; 0 drops the job.
void DeliverPreview(PDEV* p, const char* job) {
  const JOBOUTSTATE& s = g_jobOutState;
  JCTL_SetPreviewDropped(FALSE);
  WCHAR folder[MAX_PATH + 1] = {};
  char viewer[MAX_PATH + 1] = {};
  std::u16string wideViewer;
  bool print = TzPD_CopyModuleFolder(folder, sizeof folder) != 0;
  if (print) {
    std::u16string w(folder);
    for (const char* c = kViewerName; *c; ++c) w += static_cast<char16_t>(*c);
    print = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, viewer, sizeof viewer, nullptr, nullptr) != 0;
    wideViewer = w;
  }
  if (print) {
    WCHAR wideJob[MAX_PATH + 1] = {};
    MultiByteToWideChar(CP_UTF8, 0, job, -1, wideJob, MAX_PATH + 1);
    // Only the preview's print command (exit code 1) prints: a preview that
    // cannot start, crashes, is killed or drops the job leaves it unprinted.
    const int answer = CtrlBnd_RunViewer(wideViewer.c_str(), wideJob, !cCom_IsDmFlag1342(p));
    print = answer == 1;
  }
  if (!print) {
    JCTL_SetPreviewDropped(TRUE);
    g_jobDropped = TRUE;
  } else {
    if (s.saveToFile && s.saveDirect) {
      bool ok = CtrlBnd_CopyFile(PjlFile(p), s.outputPath) != 0;
      if (ok && ViaPrd(p)) ok = CtrlBnd_AppendFile(PrdFile(p), s.outputPath) == 1;
      if (!ok) SaveFailed();
    } else if (s.saveToFile) {
      if (!CtrlBnd_CopyFile(job, s.outputPath)) SaveFailed();
    } else if (HeaderDevice(p)) {
      CtrlBnd_SendFile(p, PjlFile(p));
      if (ViaPrd(p)) CtrlBnd_SendFile(p, PrdFile(p));
    } else {
      CtrlBnd_SendFile(p, job);
    }
  }
  if (ViaPrd(p)) Delete(PrdFile(p));
  Delete(job);
  if (HeaderDevice(p)) Delete(PjlFile(p));
}

}  // namespace

int CtrlBnd_InitOutputState(PDEV* p) {
  g_jobOutState = JOBOUTSTATE{};
  if (!p) return 0;
  JOBOUTSTATE& s = g_jobOutState;
  g_deliveryFailed = false;
  s.printer = p->printer;
  s.saveToFile = cCom_IsSaveToFile(p);
  s.preview = cCom_IsPreview(p);
  s.saveDirect = cCom_GetSaveDirectMode(p);
  // Only a save decision of this job may drop it: a failure left by an
  // earlier job that ended without delivery does not carry over.
  if (!s.saveToFile) JCTL_SetJobStatus(1);
  char folder[MAX_PATH + 1] = {};
  if (!cCom_GetTempFolder(folder)) return 0;
  if (s.saveToFile) {
    WCHAR path[MAX_PATH] = {};
    JCTL_GetSavePath(path);
    // The path is handed to the file calls as the file system stores it.
    if (path[0] && !WideCharToMultiByte(CP_UTF8, 0, path, -1, s.outputPath, sizeof s.outputPath, nullptr, nullptr)) {
      s.outputPath[0] = 0;
      return 0;
    }
  }
  return 1;
}

int CtrlBnd_WritePjl(PDEV* p, const char* text) { return WriteText(p, false, text); }
int CtrlBnd_WritePjlPrd(PDEV* p, const char* text) { return WriteText(p, true, text); }
int CtrlBnd_WritePageData(PDEV* p, DWORD count, const BYTE* bytes) { return Write(p, false, count, bytes); }
int CtrlBnd_WritePageDataPrd(PDEV* p, DWORD count, const BYTE* bytes) { return Write(p, true, count, bytes); }

int CtrlBnd_CopyPageToOutput(PDEV* p, TIFFPAGEINFO* page) {
  if (!p || !page || !page->pageReady) return 0;
  const bool prd = ViaPrd(p);
  const int rc = MoveFile(page->pageTiff, kMovePiece, [&](DWORD n, const BYTE* bytes) {
    return (prd ? CtrlBnd_WritePageDataPrd(p, n, bytes) : CtrlBnd_WritePageData(p, n, bytes)) == 1;
  });
  // An unreadable page file loses the page as surely as a failed write.
  if (rc != 1) g_deliveryFailed = true;
  return rc == 1 ? 1 : -1;
}

BOOL CtrlBnd_TakeJobDropped() {
  const BOOL dropped = g_jobDropped;
  g_jobDropped = FALSE;
  return dropped;
}

// 0 when the job went where it was to go whole (or the preview dropped it,
// which CtrlBnd_TakeJobDropped tells); -1 when it was not delivered: a
// save refused or failed, a write or a send that failed.
int CtrlBnd_DeliverJob(PDEV* p, TIFFPAGEINFO* page) {
  g_jobDropped = FALSE;
  if (!p || !page) return -1;
  const JOBOUTSTATE& s = g_jobOutState;
  const char* job = page->pageTiff;
  if (HeaderDevice(p) && CdmDdm_GetItemInt(&p->settings, p->printerData, 4616) == 1) Pjl_WriteEndOfJob(p);
  if (JCTL_GetJobStatus() == kJobFailed) {
    Delete(job);
    JCTL_SetJobStatus(1);
    return -1;
  }
  int result = 0;
  if (s.preview) {
    DeliverPreview(p, job);
    if (JCTL_GetJobStatus() == kJobFailed) {
      JCTL_SetJobStatus(1);
      result = -1;
    }
  } else if (s.saveToFile && s.saveDirect) {
    if (!ViaPrd(p)) {
      CtrlBnd_ShowMessage(kSaveCaption, kSaveFailed, MB_ICONWARNING);
      result = -1;
    } else {
      if (CtrlBnd_AppendFile(PrdFile(p), s.outputPath) != 1) {
        CtrlBnd_ShowMessage(kSaveCaption, kSaveFailed, MB_ICONWARNING);
        result = -1;
      }
      Delete(PrdFile(p));
    }
  } else if (s.saveToFile) {
    if (!CtrlBnd_CopyFile(job, s.outputPath)) {
      CtrlBnd_ShowMessage(kSaveCaption, kSaveFailed, MB_ICONWARNING);
      result = -1;
    }
    Delete(job);
  } else {
    if (ViaPrd(p)) {
      CtrlBnd_SendFile(p, PrdFile(p));
      Delete(PrdFile(p));
    }
    // The job file has gone out with the pages: it is not left in the
    // user's work folder.
    Delete(job);
  }
  if (g_deliveryFailed) result = -1;
  g_deliveryFailed = false;
  return result;
}

int CtrlBnd_RunViewer(const WCHAR* viewer, const WCHAR* file, BOOL useSwitch) {
  if (!viewer || !file) return -1;
  char viewerA[MAX_PATH + 1] = {}, fileA[MAX_PATH + 1] = {};
  if (!WideCharToMultiByte(CP_UTF8, 0, viewer, -1, viewerA, sizeof viewerA, nullptr, nullptr) ||
      !WideCharToMultiByte(CP_UTF8, 0, file, -1, fileA, sizeof fileA, nullptr, nullptr))
    return -1;
  // A quote inside a path would end its word on the command line.
  if (std::strchr(viewerA, '"') || std::strchr(fileA, '"')) return -1;
  char command[1024];
  const int n = std::snprintf(command, sizeof command, "\"%s\" \"%s\"%s", viewerA, fileA, useSwitch ? " /M" : "");
  if (n < 0 || n >= static_cast<int>(sizeof command)) return -1;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  const BOOL got = GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  return got ? static_cast<int>(code) : -1;
}

int CtrlBnd_SendFile(PDEV* p, const char* file) {
  if (!p || !file || !file[0]) return 0;
  const int rc = MoveFile(file, kSendPiece, [&](DWORD n, const BYTE* bytes) { return JobOutp_Write(p, n, bytes) == 0; });
  if (rc != 1) g_deliveryFailed = true;
  return rc == 1 ? 1 : 0;
}

BOOL CtrlBnd_AppendBytes(DWORD count, const BYTE* bytes, const char* file) {
  if (!file || !file[0] || (count && !bytes)) return FALSE;
  const int fd = OpenForWrite(file, false);
  if (fd < 0) return FALSE;
  bool ok = WriteAll(fd, bytes, count);
  ok = ::close(fd) == 0 && ok;
  return ok ? TRUE : FALSE;
}

int CtrlBnd_AppendFile(const char* source, const char* target) {
  if (!source || !target) return -1;
  const int fd = OpenForWrite(target, false);
  if (fd < 0) return 0;
  int rc = MoveFile(source, kMovePiece, [&](DWORD n, const BYTE* bytes) { return WriteAll(fd, bytes, n); });
  if (::close(fd) != 0 && rc == 1) rc = 0;
  return rc;
}

BOOL CtrlBnd_CopyFile(const char* source, const char* target) {
  if (!source || !target || !source[0] || !target[0]) return FALSE;
  uint64_t size = 0;
  const int in = OpenForRead(source, &size);
  if (in < 0) return FALSE;
  ::close(in);
  // Written in place: the target is never a link or anything but a file.
  const int fd = OpenForWrite(target, true);
  if (fd < 0) return FALSE;
  int rc = MoveFile(source, kMovePiece, [&](DWORD n, const BYTE* bytes) { return WriteAll(fd, bytes, n); });
  if (::close(fd) != 0) rc = 0;
  return rc == 1 ? TRUE : FALSE;
}

int CtrlBnd_ShowMessage(UINT captionId, UINT textId, UINT style) {
  WCHAR caption[kMessageChars] = {}, text[kMessageChars] = {};
  HMODULE resources = TzPD_GetResourceModule();
  if (!resources || LoadStringW(resources, captionId, caption, kMessageChars) <= 0)
    std::memcpy(caption, u"Save to file", sizeof u"Save to file");
  if (!resources || LoadStringW(resources, textId, text, kMessageChars) <= 0)
    std::memcpy(text, u"The job could not be written to the file.", sizeof u"The job could not be written to the file.");
  // The rendering module owns no window: the box has no owner.
  return MessageBoxW(nullptr, text, caption, style);
}
