// Page finishing of the TIFF path: trim, rotation, N-up, offset, margins,
// page kind and the label edge margin. Each step writes temporary files and
// moves its result over the page only once the whole step succeeded, so a
// step that fails leaves the page as it was.
#include <cstdint>
#include <utility>

#include "platform/export.h"
#include "tiffapi_edit.h"
#include "tifffile_args.h"

using tiffapi::TempFile;

namespace {

// RotateTIFFFile and CreateNupTIFFFile answer 0 / -1, the N_RST_ exports 1 / 0.
constexpr int32_t kOk = 0;
constexpr int32_t kFail = -1;
constexpr int32_t kDone = 1;
constexpr int32_t kNotDone = 0;

using tiffapi::Reader;

// A chain of intermediate files over one page: each step reads the current
// file and writes the next; commit() moves the last one over the page.
class Steps {
 public:
  Steps(const char* page, const char* folder) : page_(page), folder_(folder) {}
  const char* current() const { return last_.empty() ? page_ : last_.path(); }
  // A new temporary file in the work folder; false when no name can be made.
  bool scratch(TempFile& file, const char* prefix) { return file.create(folder_, prefix); }
  void advance(TempFile& next) { last_ = std::move(next); }
  bool commit() { return last_.empty() || last_.replace(page_); }

 private:
  const char* page_;
  const char* folder_;
  TempFile last_;
};

enum class Join { kDone, kNoName, kFailed };

// Adds a white band of width x height on the given side of the current file.
Join add_band(Steps& steps, uint32_t width, uint32_t height, int side, uint32_t dpi, const char* band_prefix,
              const char* result_prefix) {
  TempFile band, result;
  if (!steps.scratch(band, band_prefix)) return Join::kNoName;
  if (!tiffapi::WriteWhiteBand(width, height, dpi, dpi, band.path())) return Join::kFailed;
  if (!steps.scratch(result, result_prefix)) return Join::kNoName;
  if (!tiffapi::JoinWithBand(steps.current(), band.path(), side, dpi, dpi, result.path())) return Join::kFailed;
  steps.advance(result);
  return Join::kDone;
}

int32_t clip(TIFFPAGEINFO* r, TIFFWORKPATHS* p) {
  if (!tifffile::frame_ok(r, p) || !tiffapi::path_ok(r->pageFile0) || r->dpi == 0) return kNotDone;
  TempFile out;
  if (!out.create(p->path[0], "CLP")) return kNotDone;
  // Landscape pages trimmed by lines are trimmed by columns instead.
  int mode = 2;
  if (r->clipMode == 1) mode = r->landscape == 1 ? 3 : 1;
  tiffapi::InkRect rect;
  if (tiffapi::FindInkExtentOfFile(r->pageFile0, mode, rect) != tiffapi::Ink::kFound) return kNotDone;
  if (!tiffapi::CropFile(r->pageFile0, rect, r->dpi, r->dpi, out.path())) return kNotDone;
  return out.replace(r->pageFile0) ? kDone : kNotDone;
}

int32_t rotate(TIFFPAGEINFO* r, TIFFWORKPATHS* p, int32_t angle) {
  if (!tifffile::frame_ok(r, p) || !tiffapi::path_ok(r->pageFile0) || r->dpi == 0) return kFail;
  if (angle != 90 && angle != 180 && angle != 270) return kFail;
  TempFile out;
  if (!out.create(p->path[0], "ROT")) return kFail;
  if (!tiffapi::RotateAndWrite(r->pageFile0, r->dpi, r->dpi, angle, out.path())) return kFail;
  return out.replace(r->pageFile0) ? kOk : kFail;
}

// Sheet size times outputDpi / sourceDpi; false when it does not fit.
bool convert_sheet(uint32_t value, uint32_t to, uint32_t from, uint32_t& out) {
  uint64_t v = uint64_t{value} * to / from;
  if (v > INT32_MAX) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

int32_t nup(TIFFPAGEINFO* r, TIFFWORKPATHS* p) {
  if (!tifffile::frame_ok(r, p) || r->dpi == 0) return kFail;
  const uint32_t mode = r->nupMode, count = r->nupPageCount;
  const uint32_t available = mode == 1 ? 2u : mode == 4 ? 8u : 4u;
  if (mode < 1 || mode > 4 || count < 1 || count > available) return kFail;
  if (r->outputDpi != 0 && r->sourceDpi == 0) return kFail;
  // Cell order: four-up mode 3 fills columns first; eight-up keeps its
  // last four pages in the second plane's entries, which one plane leaves free.
  static const int kOrder[4][8] = {
      {0, 1, -1, -1, -1, -1, -1, -1}, {0, 1, 2, 3, -1, -1, -1, -1}, {0, 2, 1, 3, -1, -1, -1, -1}, {0, 1, 2, 3, 4, 5, 6, 7}};
  const char* pages[8] = {};
  size_t cells = count;
  for (size_t i = 0; i < count; ++i) {
    const int e = kOrder[mode - 1][i];
    pages[i] = e < 4 ? r->nupFiles0[e] : r->nupFiles1[e - 4];
  }
  if (mode == 3 && count == 2) {  // the second page goes below the first
    pages[1] = nullptr;
    pages[2] = r->nupFiles0[1];
    cells = 3;
  }
  for (size_t i = 0; i < cells; ++i) {
    // An empty entry is an empty cell: the sheet's last pages may be missing.
    if (pages[i] && pages[i][0] == '\0') pages[i] = nullptr;
    uint32_t w = 0, h = 0;
    if (pages[i] && (!tiffapi::path_ok(pages[i]) || !tiffapi::ReadImageSize(pages[i], w, h, Reader::kTiff)))
      return kFail;
  }
  TempFile out;
  if (!out.create(p->path[0], "PRI")) return kFail;
  if (r->outputDpi != 0) {
    uint32_t w = 0, h = 0;
    if (!convert_sheet(r->outputWidth, r->outputDpi, r->sourceDpi, w) ||
        !convert_sheet(r->outputHeight, r->outputDpi, r->sourceDpi, h))
      return kFail;
    r->outputWidth = w;
    r->outputHeight = h;
  }
  // Two- and eight-up put the pages on a sheet turned a quarter; they sit
  // side by side on a portrait page and one above the other on a landscape one.
  uint32_t sheet_w = r->outputWidth, sheet_h = r->outputHeight, rows = 2, columns = 2;
  if (mode == 1 || mode == 4) {
    const uint32_t across = mode == 1 ? 2 : 4, down = mode == 1 ? 1 : 2;
    sheet_w = r->outputHeight;
    sheet_h = r->outputWidth;
    rows = r->landscape == 1 ? across : down;
    columns = r->landscape == 1 ? down : across;
  }
  if (!tiffapi::WriteNupSheet(pages, cells, sheet_w, sheet_h, rows, columns, r->scaleMethod, r->dpi, r->dpi,
                              out.path()))
    return kFail;
  return tifffile::hand_out(out, p->path[1]) ? kOk : kFail;
}

// A poster tile of the page file: tile = tiles x 256 + index (row-major).
int32_t poster_tile(TIFFPAGEINFO* r, TIFFWORKPATHS* p, int32_t tile) {
  if (!tifffile::frame_ok(r, p) || !tiffapi::path_ok(r->pageFile0) || r->dpi == 0 || tile < 0) return kFail;
  const uint32_t tiles = static_cast<uint32_t>(tile) >> 8, index = static_cast<uint32_t>(tile) & 0xFF;
  TempFile out;
  if (!out.create(p->path[0], "PST")) return kFail;
  if (!tiffapi::WritePosterTile(r->pageFile0, tiles, index, r->scaleMethod, r->dpi, r->dpi, out.path()))
    return kFail;
  return tifffile::hand_out(out, p->path[1]) ? kOk : kFail;
}

int32_t offset(TIFFPAGEINFO* r, TIFFWORKPATHS* p) {
  if (!r) return kNotDone;
  if (r->offsetX == 0 && r->offsetY == 0) return kDone;
  if (!tifffile::frame_ok(r, p) || !tiffapi::path_ok(r->pageTiff) || r->dpi == 0) return kNotDone;
  if (r->offsetMode > 1 || (r->offsetEdge != 2 && r->offsetEdge != 3)) return kNotDone;
  uint32_t width = 0, height = 0;
  // An unreadable page is delivered as it is.
  if (!tiffapi::ReadImageSize(r->pageTiff, width, height, Reader::kTiff)) return kDone;
  // Offsets beyond the page give the same all-white result as the page size.
  const uint32_t dx = r->offsetX < width ? r->offsetX : width;
  const uint32_t dy = r->offsetY < height ? r->offsetY : height;
  Steps steps(r->pageTiff, p->path[0]);
  if (dx != 0) {
    Join j = add_band(steps, dx, height, static_cast<int>(r->offsetMode), r->dpi, "OSW", "TM7");
    if (j != Join::kDone) return j == Join::kNoName ? kNotDone : kDone;
  }
  if (dy != 0) {
    Join j = add_band(steps, width + dx, dy, static_cast<int>(r->offsetEdge), r->dpi, "OSH", "TM8");
    if (j != Join::kDone) return j == Join::kNoName ? kNotDone : kDone;
  }
  // Back to the page size: the band on the left or top pushes the content
  // right or down; on the right or bottom the first columns or lines go.
  tiffapi::InkRect keep;
  keep.x0 = r->offsetMode == 1 ? dx : 0;
  keep.y0 = r->offsetEdge == 3 ? dy : 0;
  keep.x1 = keep.x0 + width;
  keep.y1 = keep.y0 + height;
  TempFile cropped;
  if (!steps.scratch(cropped, "OFC")) return kNotDone;
  if (!tiffapi::CropFile(steps.current(), keep, r->dpi, r->dpi, cropped.path())) return kDone;
  steps.advance(cropped);
  steps.commit();
  return kDone;
}

int32_t margins(TIFFPAGEINFO* r, TIFFWORKPATHS* p) {
  if (!r) return kNotDone;
  if (r->topMargin == 0 && r->bottomMargin == 0) return kDone;
  if (!tifffile::frame_ok(r, p) || !tiffapi::path_ok(r->pageTiff) || r->dpi == 0) return kNotDone;
  const uint32_t first = r->swapMargins ? r->bottomMargin : r->topMargin;
  const uint32_t second = r->swapMargins ? r->topMargin : r->bottomMargin;
  const bool portrait = r->landscape == 0;
  Steps steps(r->pageTiff, p->path[0]);
  // The page side across which the margins go, read again after the first.
  auto side_length = [&]() -> uint32_t {
    uint32_t w = 0, h = 0;
    if (!tiffapi::ReadImageSize(steps.current(), w, h, Reader::kTiff)) return 0;
    return portrait ? w : h;
  };
  uint32_t across = side_length();
  if (across != 0 && first != 0) {
    Join j = portrait ? add_band(steps, across, first, tiffapi::kSideTop, r->dpi, "LMT", "TM5")
                      : add_band(steps, first, across, tiffapi::kSideLeft, r->dpi, "LMT", "TM5");
    if (j != Join::kDone) return j == Join::kNoName ? kNotDone : kDone;
  }
  across = side_length();
  if (across != 0 && second != 0) {
    Join j = portrait ? add_band(steps, across, second, tiffapi::kSideBottom, r->dpi, "LMU", "TM6")
                      : add_band(steps, second, across, tiffapi::kSideRight, r->dpi, "LMU", "TM6");
    if (j != Join::kDone) return j == Join::kNoName ? kNotDone : kDone;
  }
  steps.commit();
  return kDone;
}

// Short sides of A0 to A4 in 0.1 mm.
struct PaperSize {
  int32_t code;
  int64_t short_side;
};
constexpr PaperSize kPapers[] = {{1, 8410}, {2, 5940}, {3, 4200}, {4, 2970}, {5, 2100}};

int32_t file_kind(TIFFPAGEINFO* r, int32_t* orientation, int32_t* size_code) {
  if (size_code) *size_code = 0;
  if (!r || !orientation || !size_code || r->dpi == 0 || !tiffapi::path_ok(r->pageTiff)) return kNotDone;
  uint32_t width = 0, height = 0;
  if (!tiffapi::ReadImageSize(r->pageTiff, width, height, Reader::kTiff)) return kNotDone;
  const bool landscape = width >= height;
  const int64_t shorter = landscape ? height : width;
  const int64_t tenths = shorter * 254 / r->dpi;
  // Nearest short side; a tie goes to the smaller paper.
  int32_t code = kPapers[0].code;
  int64_t best = tenths > kPapers[0].short_side ? tenths - kPapers[0].short_side : kPapers[0].short_side - tenths;
  for (const PaperSize& paper : kPapers) {
    int64_t d = tenths > paper.short_side ? tenths - paper.short_side : paper.short_side - tenths;
    if (d <= best) {
      best = d;
      code = paper.code;
    }
  }
  *orientation = landscape ? 1 : 0;
  *size_code = code;
  return kDone;
}

// Side of the label margin by margin mode, paper size code and orientation.
int margin_side(uint32_t mode, uint32_t code, bool landscape) {
  using namespace tiffapi;
  if (mode == 1) {
    if (code == 5) return landscape ? kSideBottom : kSideRight;
    return landscape ? kSideRight : kSideBottom;
  }
  if (code == 2 || code == 4) return landscape ? kSideBottom : kSideRight;
  if (code == 5) return landscape ? kSideRight : kSideTop;
  return landscape ? kSideRight : kSideBottom;
}

int32_t edge_margin(TIFFPAGEINFO* r, TIFFWORKPATHS* p) {
  if (!r || r->labelMarginSide == 0 || r->sheetSizeCode == 0) return kNotDone;
  if (!tifffile::frame_ok(r, p) || !tiffapi::path_ok(r->pageTiff) || r->dpi == 0) return kNotDone;
  // 12 mm, or 50 mm for mode 2 on A4.
  const uint32_t mm_tenths = (r->labelMarginSide == 2 && r->sheetSizeCode == 5) ? 500 : 120;
  const uint32_t margin = static_cast<uint32_t>(uint64_t{r->dpi} * mm_tenths / 254);
  const int side = margin_side(r->labelMarginSide, r->sheetSizeCode, r->sheetOrientation != 0);
  uint32_t width = 0, height = 0;
  if (margin == 0 || !tiffapi::ReadImageSize(r->pageTiff, width, height, Reader::kTiff)) return kNotDone;
  Steps steps(r->pageTiff, p->path[0]);
  Join j = side <= tiffapi::kSideRight ? add_band(steps, margin, height, side, r->dpi, "TOW", "TM9")
                                       : add_band(steps, width, margin, side, r->dpi, "TOW", "TM9");
  if (j != Join::kDone) return kNotDone;
  return steps.commit() ? kDone : kNotDone;
}

}  // namespace

PEL_EXPORT int32_t N_RST_ClipTiff(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(kNotDone, [&] { return clip(record, paths); });
}

PEL_EXPORT int32_t RotateTIFFFile(TIFFPAGEINFO* record, TIFFWORKPATHS* paths, int32_t angle) {
  return tiffapi::guarded(kFail, [&] { return rotate(record, paths, angle); });
}

PEL_EXPORT int32_t CreateNupTIFFFile(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(kFail, [&] { return nup(record, paths); });
}

PEL_EXPORT int32_t CreatePosterTileFile(TIFFPAGEINFO* record, TIFFWORKPATHS* paths, int32_t tile) {
  return tiffapi::guarded(kFail, [&] { return poster_tile(record, paths, tile); });
}

PEL_EXPORT int32_t N_RST_OffsetTiff(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(kNotDone, [&] { return offset(record, paths); });
}

PEL_EXPORT int32_t N_RST_TopUnderMarginTiff(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(kNotDone, [&] { return margins(record, paths); });
}

PEL_EXPORT int32_t N_RST_GetTiffFileKind(TIFFPAGEINFO* record, int32_t* orientation, int32_t* size_code) {
  return tiffapi::guarded(kNotDone, [&] { return file_kind(record, orientation, size_code); });
}

PEL_EXPORT int32_t N_RST_CreateMargin(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(kNotDone, [&] { return edge_margin(record, paths); });
}
