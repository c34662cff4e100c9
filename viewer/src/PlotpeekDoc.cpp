/*
 * Turns a job file into a shown page and changes its page, zoom and rotation on request.
 * OnOpenDocument comes first, since it sets path_; StepZoom, GoToPage and RotatePage do nothing
 * while that is empty. A change is rendered through rst, then redraw says what kind it was and
 * Update tells the view. A file that is not TIFF is converted to a temporary one, which the
 * document deletes on the next open or at its own end.
 */
#include "PlotpeekDoc.h"

#include <cmath>

#include "PrinterStream.h"
#include "ViewerText.h"
#include "pelview_ids.h"
#include "platform/winfile.h"

CPlotpeekDoc::CPlotpeekDoc(std::string iniPath, std::string workFolder, int fitW, int fitH)
    : fitWidth(fitW), fitHeight(fitH), iniPath_(std::move(iniPath)), workFolder_(std::move(workFolder)) {}

CPlotpeekDoc::~CPlotpeekDoc() { DropConverted(); }

void CPlotpeekDoc::DropConverted() {
  if (!converted_.empty()) DeleteFileA(converted_.c_str());
  converted_.clear();
}

// The result is cut, not rounded: 4960 pixels at 600 dpi give 2099, which WidthMm then rounds to
// 210. The product needs 64 bits for large pixel counts. A dpi of 0 gives 0, so that side never
// reaches the limit.
uint32_t CPlotpeekDoc::Tenths(uint32_t pixels, uint32_t dpi) {
  return dpi ? static_cast<uint32_t>(uint64_t{pixels} * 254 / dpi) : 0;
}

bool CPlotpeekDoc::TooLarge() const {
  return Tenths(rst.pageWidth, rst.xResolution) >= kLimitTenths ||
         Tenths(rst.pageHeight, rst.yResolution) >= kLimitTenths;
}

bool CPlotpeekDoc::OnOpenDocument(const char* path, std::string* why) {
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  if (!path || !*path) return fail(viewer::Narrow(viewer::LoadText(IDS_NO_FILE)));
  DropConverted();
  rst.ReadScaleInfo(iniPath_.c_str());
  rst.WriteScaleInfo(iniPath_.c_str());
  std::string shown = path;
  if (!CRstInterface::IsTiffFile(path)) {
    char temp[MAX_PATH + 1] = {};
    // GetTempFileNameA creates the file as well as naming it, so a failed conversion has to delete
    // it.
    if (GetTempFileNameA(workFolder_.c_str(), "MLT", 0, temp) == 0)
      return fail(viewer::Narrow(viewer::Fill(viewer::LoadText(IDS_NO_TEMP_FILE), {viewer::Wide(workFolder_)})));
    std::string reason;
    if (!ConvertPrinterStream(rst, path, temp, workFolder_.c_str(), &reason)) {
      DeleteFileA(temp);
      return fail(reason);
    }
    converted_ = shown = temp;
  }
  if (!rst.OpenImage(shown.c_str(), 0)) {
    DropConverted();
    return fail(viewer::Narrow(viewer::LoadText(IDS_NO_PAGE)));
  }
  path_ = shown;
  const uint32_t z = CalcFitZoom(fitWidth, fitHeight);
  page = 1;
  if (sizeLimit && TooLarge()) {
    // The open still counts as a success, but no Update is sent: the caller has to refresh the
    // view.
    redraw = kNothing;
    return true;
  }
  renderError = 0;
  if (!rst.RenderPage(path_.c_str(), z, kFit, 0, 1)) {
    redraw = kNothing;
    renderError = 2;
    return true;
  }
  redraw = kNewPage;
  zoom = z;
  zoomKind = kFit;
  rotation = 0;
  Update();
  return true;
}

int CPlotpeekDoc::CurrentZoom() const {
  const uint64_t xd = rst.xResolution, w = rst.renderedWidth, W = rst.pageWidth;
  if (W == 0 || w == 0) return 0;
  // Percent at 72 pixels per inch, worked back from the rendered width less half a pixel, then
  // rounded. For 4960 pixels at 600 dpi rendered 464 wide, (2 * 464 * 600 - 600) * 25 = 13905000,
  // divided by 4960 * 36 is 77.87, so 78.
  const uint64_t product = (2 * w * xd - xd) * 25;
  return static_cast<int>((product * 10.0 / (static_cast<double>(W) * 36) + 5.0) / 10.0);
}

uint32_t CPlotpeekDoc::CalcFitZoom(int areaWidth, int areaHeight) {
  uint64_t w = rst.pageWidth, h = rst.pageHeight;
  const uint64_t xd = rst.xResolution, yd = rst.yResolution;
  if (w == 0 || h == 0 || xd == 0 || yd == 0) return 100;
  if (xd > yd)
    h = (h * xd + yd / 2) / yd;
  else if (xd < yd)
    w = (w * yd + xd / 2) / xd;
  // An area of 0 or less wraps to a huge unsigned number, so the other
  // direction decides; both such give the largest zoom.
  const uint32_t nx = (static_cast<uint32_t>(areaWidth) * 100u - 50u) * static_cast<uint32_t>(xd);
  const uint32_t ny = (static_cast<uint32_t>(areaHeight) * 100u - 50u) * static_cast<uint32_t>(yd);
  const double gx = nx / (static_cast<double>(w) * 72), gy = ny / (static_cast<double>(h) * 72);
  // For 4960 by 7016 pixels at 600 dpi in 752 by 660, across gives 75150 * 600 / (4960 * 72) =
  // 126.26 and down 65950 * 600 / (7016 * 72) = 78.33. The smaller one decides and is cut to 78,
  // as rounding up could overrun the area.
  lastFit = std::min(gx, gy);
  const double z = std::trunc(lastFit);
  if (z < 1) return 1;
  if (z > 200) return 200;
  return static_cast<uint32_t>(z);
}

uint32_t CPlotpeekDoc::GetMaxZoom() const {
  const uint32_t w = WidthMm(), h = HeightMm();
  if (w <= 10000 && h <= 10000) return 200;
  if (w <= 15000 && h <= 15000) return 150;
  return 100;
}

bool CPlotpeekDoc::SetZoom(uint32_t z, uint32_t kind, int force) {
  if (rst.xResolution == 72 && rst.yResolution == 72) {
    if (z == zoom) {
      redraw = kSamePage;
      return true;
    }
  } else if (force != 1 && z == zoom && kind == zoomKind) {
    redraw = kSamePage;
    return true;
  }
  if (path_.empty()) return true;
  renderError = 0;
  if (rst.RenderPage(path_.c_str(), z, static_cast<int>(kind), rotation, page)) {
    redraw = kSamePage;
    zoom = z;
    zoomKind = kind;
  } else {
    renderError = 2;
  }
  Update();
  return true;
}

void CPlotpeekDoc::StepZoom(int direction, int areaWidth, int areaHeight) {
  if (path_.empty()) return;
  const int z = CurrentZoom();
  // SetZoom compares against this field, so it first takes the zoom measured from the rendered
  // page.
  zoom = static_cast<uint32_t>(z);
  if (direction == 0) {
    fitWidth = areaWidth;
    fitHeight = areaHeight;
    SetZoom(CalcFitZoom(fitWidth, fitHeight), kFit, 0);
    return;
  }
  int step = 0;
  if (direction < 0) {
    // The largest step of 25 below the zoom, from 25 to 175.
    if (z > 25 && z <= 200) step = (z - 1) / 25 * 25;
  } else if (z < 200) {
    // From 78 a step in gives (78 / 25 + 1) * 25 = 100 and a step out 77 / 25 * 25 = 75; from
    // exactly 100 they give 125 and 75.
    step = z < 25 ? 25 : (z / 25 + 1) * 25;
  }
  if (step > 0) SetZoom(static_cast<uint32_t>(step), kPhysical, 0);
}

bool CPlotpeekDoc::GoToPage(int how, uint32_t n) {
  const uint32_t count = rst.pageCount;
  if (path_.empty() || count <= 1) return true;
  uint32_t target = page;
  switch (how) {
    case 1:
      if (page < count) target = page + 1;
      break;
    case -1:
      if (page > 1) target = page - 1;
      break;
    case 2:
      target = count;
      break;
    case -2:
      target = 1;
      break;
    case 0:
      target = n;
      break;
    default:
      break;
  }
  if (target == page) return true;
  return LoadPage(target);
}

bool CPlotpeekDoc::LoadPage(uint32_t target) {
  const uint32_t count = rst.pageCount;
  page = target;
  // A page outside the file cannot be opened: refused rather than read.
  if (page == 0 || page > count || !rst.OpenImage(path_.c_str(), page - 1)) return false;
  // This has to follow OpenImage, because pages can differ in size; a zoom of another kind carries
  // over unchanged.
  if (zoomKind == kFit) zoom = CalcFitZoom(fitWidth, fitHeight);
  if (!keepRotation) rotation = 0;
  renderError = 0;
  if (!rst.RenderPage(path_.c_str(), zoom, static_cast<int>(zoomKind), rotation, page)) return false;
  redraw = kNewPage;
  Update();
  return true;
}

bool CPlotpeekDoc::RotatePage(int step, bool keep) {
  if (path_.empty()) return true;
  keepRotation = keep;
  // Step 1 is not an angle but the request to turn back to 0; other steps are added to the present
  // rotation.
  const int target = step == 1 ? 0 : rotation + step;
  if (target == rotation) {
    redraw = kSamePage;
    return true;
  }
  renderError = 0;
  if (!rst.RenderPage(path_.c_str(), zoom, static_cast<int>(zoomKind), target, page)) return false;
  redraw = kSamePage;
  rotation = target;
  Update();
  return true;
}
