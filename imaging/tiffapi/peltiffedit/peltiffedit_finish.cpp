// Page finishing of the MMR path: clip, margins, offset, rotation and N-up,
// each applied to both planes so that black and red stay in register. A step
// works on temporary files and replaces the planes only once it succeeded for
// both; otherwise the planes stay as they were.
#include <algorithm>
#include <utility>

#include "peltiffedit_internal.h"
#include "platform/export.h"

using tiffapi::InkRect;
using tiffapi::TempFile;

namespace peltiffedit {
namespace {

// Crops both planes to one common rectangle around their ink. Cropping each to its own would shift
// black against red. Returns 0 when neither plane has ink, with the page unchanged.
int32_t clip_tiff(TIFFPAGEINFO* r, TIFFWORKPATHS* w) {
  const char* folder = work_folder(r, w);
  if (!folder || !planes_ok(*r)) return 0;
  // A landscape value of exactly 1 overrides the mode asked for with mode 3.
  const int mode = r->landscape == 1 ? 3 : r->clipMode;
  InkRect rect[2];
  tiffapi::Ink ink[2];
  for (int plane = 0; plane < 2; ++plane) {
    ink[plane] = tiffapi::FindInkExtentOfFile(plane_file(*r, plane), mode, rect[plane]);
    if (ink[plane] == tiffapi::Ink::kUnreadable) return 0;
  }
  InkRect u;
  if (ink[0] == tiffapi::Ink::kFound && ink[1] == tiffapi::Ink::kFound) {
    // The smallest rectangle around both: (100,50)-(400,300) and (80,120)-(350,500) give
    // (80,50)-(400,500).
    u.x0 = std::min(rect[0].x0, rect[1].x0);
    u.y0 = std::min(rect[0].y0, rect[1].y0);
    u.x1 = std::max(rect[0].x1, rect[1].x1);
    u.y1 = std::max(rect[0].y1, rect[1].y1);
  } else if (ink[0] == tiffapi::Ink::kFound) {
    // A blank plane has no extent to add, so the other plane's rectangle serves for both.
    u = rect[0];
  } else if (ink[1] == tiffapi::Ink::kFound) {
    u = rect[1];
  } else {
    return 0;
  }
  TempFile cropped[2];
  for (int plane = 0; plane < 2; ++plane)
    if (!cropped[plane].create(folder, "CLP")) return 0;
  // Both crops are finished before either plane is replaced.
  for (int plane = 0; plane < 2; ++plane)
    if (!tiffapi::CropFile(plane_file(*r, plane), u, r->dpi, r->dpi, cropped[plane].path())) return 0;
  return replace_planes(cropped, *r) ? 1 : 0;
}

// kNoName means that a temporary file could not be made, kFailed that writing, joining or
// replacing did not work. The margin step returns 0 for the first and 1 for the second.
enum class Step { kNoName, kFailed, kDone };

// Joins a white band of width x height on the given side of both planes; the
// planes change only when both joins succeeded.
Step add_band(TIFFPAGEINFO* r, const char* folder, uint32_t width, uint32_t height, int side, const char* band_prefix,
              const char* result_prefix) {
  TempFile band, joined[2];
  if (!band.create(folder, band_prefix) || !joined[0].create(folder, result_prefix) ||
      !joined[1].create(folder, result_prefix))
    return Step::kNoName;
  if (!tiffapi::WriteWhiteBand(width, height, r->dpi, r->dpi, band.path())) return Step::kFailed;
  for (int plane = 0; plane < 2; ++plane)
    if (!tiffapi::JoinWithBand(plane_file(*r, plane), band.path(), side, r->dpi, r->dpi, joined[plane].path()))
      return Step::kFailed;
  return replace_planes(joined, *r) ? Step::kDone : Step::kFailed;
}

// Adds white at the two ends of the page. On a landscape page these are the left and right sides,
// so the margin becomes a band's width instead of its height.
int32_t top_under_margin_tiff(TIFFPAGEINFO* r, TIFFWORKPATHS* w) {
  const char* folder = work_folder(r, w);
  if (!folder || !planes_ok(*r)) return 0;
  if (r->topMargin == 0 && r->bottomMargin == 0) return 1;
  const bool landscape = r->landscape != 0;
  // With a top margin of 30, a bottom margin of 0 and the swap on, first is 0 and second is 30:
  // the white goes to the bottom only.
  const uint32_t first = r->swapMargins ? r->bottomMargin : r->topMargin;
  const uint32_t second = r->swapMargins ? r->topMargin : r->bottomMargin;

  // A margin that cannot be added leaves the page as it is, without the other margin either.
  uint32_t width = 0, height = 0;
  // Only the black plane is measured and the band made from it is joined to both, so the planes
  // must have equal sizes.
  if (!tiffapi::ReadImageSize(r->pageFile0, width, height)) return 1;
  if (first != 0) {
    Step step = landscape ? add_band(r, folder, first, height, tiffapi::kSideLeft, "LMT", "TM5")
                          : add_band(r, folder, width, first, tiffapi::kSideTop, "LMT", "TM5");
    if (step == Step::kNoName) return 0;
    if (step == Step::kFailed || !tiffapi::ReadImageSize(r->pageFile0, width, height)) return 1;
  }
  if (second == 0) return 1;
  Step step = landscape ? add_band(r, folder, second, height, tiffapi::kSideRight, "LMU", "TM6")
                        : add_band(r, folder, width, second, tiffapi::kSideBottom, "LMU", "TM6");
  return step == Step::kNoName ? 0 : 1;
}

// Shifts the picture without changing the page size: white is joined on one side and the same
// amount is cut off the opposite side.
int32_t offset_tiff(TIFFPAGEINFO* r, TIFFWORKPATHS* w) {
  const char* folder = work_folder(r, w);
  if (!folder || !planes_ok(*r)) return 0;
  const uint32_t dx = r->offsetX, dy = r->offsetY;
  if (dx == 0 && dy == 0) return 1;
  // Horizontal band left (0) or right (1), vertical band on top (2) or at the bottom (3).
  const int xside = r->offsetMode == 1 ? tiffapi::kSideRight : tiffapi::kSideLeft;
  const int yside = r->offsetEdge == 3 ? tiffapi::kSideBottom : tiffapi::kSideTop;

  uint32_t width = 0, height = 0;
  if (!tiffapi::ReadImageSize(r->pageFile0, width, height)) return 0;
  // Added in 64 bits, since a large offset could wrap round in 32 and pass the limit.
  if (uint64_t{width} + dx > tiffapi::kMaxSide || uint64_t{height} + dy > tiffapi::kMaxSide) return 0;

  TempFile wide_band, tall_band, step_x[2], step_y[2], result[2];
  // A direction with no offset gets no files, and its join is skipped below.
  if (dx != 0 && !wide_band.create(folder, "OSW")) return 0;
  if (dy != 0 && !tall_band.create(folder, "OSH")) return 0;
  for (int plane = 0; plane < 2; ++plane) {
    if (dx != 0 && !step_x[plane].create(folder, "TM7")) return 0;
    if (dy != 0 && !step_y[plane].create(folder, "TM8")) return 0;
    if (!result[plane].create(folder, "OFC")) return 0;
  }
  if (dx != 0 && !tiffapi::WriteWhiteBand(dx, height, r->dpi, r->dpi, wide_band.path())) return 0;
  // This band is joined after the horizontal one, when the page is already dx wider, so it needs
  // that full width.
  if (dy != 0 && !tiffapi::WriteWhiteBand(width + dx, dy, r->dpi, r->dpi, tall_band.path())) return 0;

  InkRect keep;
  // For a 1000 x 800 page with 40 on the right and 10 on top, the joined page is 1040 x 810 and
  // (40,0)-(1040,800) is kept: the picture moves 40 left and 10 down.
  keep.x0 = xside == tiffapi::kSideRight ? dx : 0;
  keep.y0 = yside == tiffapi::kSideBottom ? dy : 0;
  keep.x1 = keep.x0 + width;
  keep.y1 = keep.y0 + height;
  for (int plane = 0; plane < 2; ++plane) {
    // current follows the newest result, so each step reads what the one before it wrote; the
    // plane file itself is only read.
    const char* current = plane_file(*r, plane);
    if (dx != 0) {
      if (!tiffapi::JoinWithBand(current, wide_band.path(), xside, r->dpi, r->dpi, step_x[plane].path())) return 0;
      current = step_x[plane].path();
    }
    if (dy != 0) {
      if (!tiffapi::JoinWithBand(current, tall_band.path(), yside, r->dpi, r->dpi, step_y[plane].path())) return 0;
      current = step_y[plane].path();
    }
    if (!tiffapi::CropFile(current, keep, r->dpi, r->dpi, result[plane].path())) return 0;
  }
  return replace_planes(result, *r) ? 1 : 0;
}

// Angle 0 is refused like any other value outside the three. A refused argument or a missing
// temporary file gives 0; from the rotation itself onwards the result is 1.
int32_t rotate_tiff(TIFFPAGEINFO* r, TIFFWORKPATHS* w, int32_t angle) {
  const char* folder = work_folder(r, w);
  if (!folder || !planes_ok(*r) || (angle != 90 && angle != 180 && angle != 270)) return 0;
  TempFile turned[2];
  if (!turned[0].create(folder, "ROT") || !turned[1].create(folder, "ROT")) return 0;
  for (int plane = 0; plane < 2; ++plane)
    if (!tiffapi::RotateAndWrite(plane_file(*r, plane), r->dpi, r->dpi, angle, turned[plane].path())) return 1;
  replace_planes(turned, *r);
  return 1;
}

// One plane's N-up sheet from its four page entries; false when nothing was written.
bool lay_out_nup_sheet(const char (&entries)[4][TIFFAPI_PATH_MAX], const char* out, const TIFFPAGEINFO& r) {
  const int mode = r.nupMode;
  if (mode < 1 || mode > 3) return false;
  // For each mode, the entry that goes into each cell, cells counted row by row. Mode 3 fills by
  // columns: entry 2 goes to the top right and entry 1 to the bottom left. The -1 places are not
  // reached, as mode 1 takes two pages at most.
  const int order[3][4] = {{0, 1, -1, -1}, {0, 1, 2, 3}, {0, 2, 1, 3}};
  const size_t available = mode == 1 ? 2 : 4;
  const size_t count = r.nupPageCount;
  if (count == 0 || count > available) return false;
  const char* pages[4] = {nullptr, nullptr, nullptr, nullptr};
  size_t used = count;
  // The table would put entry 2 into the second cell, but only entries 0 and 1 count here. Three
  // cells are used, the middle one empty.
  if (mode == 3 && count == 2) {
    // Column order: the second page goes below the first.
    pages[0] = entries[0];
    pages[2] = entries[1];
    used = 3;
  } else {
    for (size_t i = 0; i < count; ++i) pages[i] = entries[order[mode - 1][i]];
  }
  // An empty entry is an empty cell: the sheet's last pages may be missing.
  for (size_t i = 0; i < used; ++i) {
    if (pages[i] && pages[i][0] == '\0') pages[i] = nullptr;
    if (pages[i] && !tiffapi::path_ok(pages[i])) return false;
  }

  int64_t width = r.outputWidth, height = r.outputHeight;
  if (tiffapi::ConversionApplies(r)) {
    // Guards the division below.
    if (r.sourceDpi == 0) return false;
    // Multiplied in 64 bits before dividing: 4960 dots at 600 become 2480 at 300.
    width = width * r.outputDpi / r.sourceDpi;
    height = height * r.outputDpi / r.sourceDpi;
  }
  // Checked after scaling, which can bring a tiny size down to 0.
  if (width <= 0 || height <= 0 || width > tiffapi::kMaxSide || height > tiffapi::kMaxSide) return false;
  uint32_t sheet_w = static_cast<uint32_t>(width), sheet_h = static_cast<uint32_t>(height);
  uint32_t rows = 2, columns = 2;
  if (mode == 1) {
    // Two pages a sheet: the sheet is turned, the pages side by side or one above the other.
    std::swap(sheet_w, sheet_h);
    rows = r.landscape == 0 ? 1 : 2;
    columns = r.landscape == 0 ? 2 : 1;
  }
  return tiffapi::WriteNupSheet(pages, used, sheet_w, sheet_h, rows, columns, r.scaleMethod, r.dpi, r.dpi, out);
}

int32_t create_nup_tiff(TIFFPAGEINFO* r, TIFFWORKPATHS* w) {
  const char* folder = work_folder(r, w);
  if (!folder || r->nupMode < 1 || r->nupMode > 3 || r->nupPageCount < 1 || r->nupPageCount > (r->nupMode == 1 ? 2 : 4))
    return 0;
  // The entries are fixed arrays filled by the caller; without a terminating zero, reading them as
  // strings would run past their end.
  for (int i = 0; i < 4; ++i)
    if (!terminated(r->nupFiles0[i]) || !terminated(r->nupFiles1[i])) return 0;
  TempFile sheet[2];
  if (!sheet[0].create(folder, "PRB") || !sheet[1].create(folder, "PRR")) return 0;
  // Both planes must succeed; the second sheet is not tried once the first has failed.
  const bool made = lay_out_nup_sheet(r->nupFiles0, sheet[0].path(), *r) &&
                    lay_out_nup_sheet(r->nupFiles1, sheet[1].path(), *r);
  if (!made) {
    // No sheet: nothing is handed out in place of one.
    w->path[1][0] = '\0';
    w->path[2][0] = '\0';
    // The result is 1 here too, so a caller learns from the empty paths that there is no sheet.
    return 1;
  }
  if (!tiffapi::set_path(w->path[1], sheet[0].path()) || !tiffapi::set_path(w->path[2], sheet[1].path())) return 0;
  // Released only after both names are stored. From then on the files outlive this call and belong
  // to whoever reads the paths.
  sheet[0].release();
  sheet[1].release();
  return 1;
}

}  // namespace
}  // namespace peltiffedit

// The first argument of guarded is what the export returns when the step throws.
PEL_EXPORT int32_t ClipTIFF(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(0, [&] { return peltiffedit::clip_tiff(record, paths); });
}

PEL_EXPORT int32_t TopUnderMarginTIFF(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(0, [&] { return peltiffedit::top_under_margin_tiff(record, paths); });
}

PEL_EXPORT int32_t OffsetTIFF(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(0, [&] { return peltiffedit::offset_tiff(record, paths); });
}

PEL_EXPORT int32_t RotateTIFF(TIFFPAGEINFO* record, TIFFWORKPATHS* paths, int32_t angle) {
  return tiffapi::guarded(0, [&] { return peltiffedit::rotate_tiff(record, paths, angle); });
}

PEL_EXPORT int32_t CreateNupTIFF(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(0, [&] { return peltiffedit::create_nup_tiff(record, paths); });
}
