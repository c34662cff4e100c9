// Band stage of the MMR path: band bitmaps to band files, white bands, and
// the bands of a page stacked into one file per plane.
#include "peltiffedit_internal.h"
#include "platform/export.h"

using tiffapi::TempFile;

namespace peltiffedit {
namespace {

int32_t create_tiff_data(TIFFPAGEINFO* r, TIFFWORKPATHS* w) {
  const char* folder = work_folder(r, w);
  if (!folder || r->bandIndex == 0 || !r->planeBits[0] || !r->planeBits[1]) return -1;
  if (!terminated(r->pageFile0) || !terminated(r->pageFile1)) return -1;
  if (r->bandWidth == 0 || r->bandHeight == 0 || r->bandWidth > tiffapi::kMaxSide || r->bandHeight > tiffapi::kMaxSide)
    return -1;
  // The caller's buffer must hold the band it describes.
  uint64_t needed = (uint64_t{r->bandWidth} + 7) / 8 * r->bandHeight;
  if (r->bandBufferSize != 0 && needed > r->bandBufferSize) return -1;
  uint32_t width = 0, height = 0;
  if (!tiffapi::BandTargetSize(*r, true, false, width, height)) return -1;

  // Both names first, so a failure leaves the record as it was.
  const bool first_band = r->bandIndex == 1;
  const bool to_page0 = first_band || r->pageFile0[0] == '\0';
  const bool to_page1 = first_band || r->pageFile1[0] == '\0';
  TempFile out0, out1;
  if (!out0.create(folder, to_page0 ? "TZ" : "TM1")) return 0;
  if (!out1.create(folder, to_page1 ? (first_band ? "TZA" : "TZ") : "TMA1")) return 0;

  const uint32_t dpi = tiffapi::ConversionApplies(*r) ? r->outputDpi : r->dpi;
  const int method = r->scaleMethod;
  // A band that cannot be written is a failure, not an empty band file: the
  // record keeps its names and resolution, and the temporary files go.
  for (const TempFile* out : {&out0, &out1}) {
    const uint8_t* bits = r->planeBits[out == &out0 ? 0 : 1];
    if (!tiffapi::WriteBandFromMemory(bits, r->bandWidth, r->bandHeight, method, width, height, dpi, dpi, out->path()))
      return 0;
  }

  char(&slot0)[TIFFAPI_PATH_MAX] = to_page0 ? r->pageFile0 : w->path[3];
  char(&slot1)[TIFFAPI_PATH_MAX] = to_page1 ? r->pageFile1 : w->path[4];
  if (!tiffapi::set_path(slot0, out0.path()) || !tiffapi::set_path(slot1, out1.path())) return 0;
  r->dpi = dpi;
  out0.release();
  out1.release();
  return 1;
}

int32_t combine_white_tiff(TIFFPAGEINFO* r, TIFFWORKPATHS* w, int target) {
  const char* folder = work_folder(r, w);
  if (!folder || (target != 0 && target != 1)) return 0;
  const char* existing[2] = {target == 0 ? w->path[3] : r->pageFile0, target == 0 ? w->path[4] : r->pageFile1};
  if (!tiffapi::path_ok(existing[0]) || !tiffapi::path_ok(existing[1])) return 0;
  if (r->pendingWhiteLines == 0) return 1;

  // The white band stands for the empty bands skipped since the last band
  // written: the pending lines, sized like a band (no fit step). It takes the
  // width of the band it goes onto, which a fit step may have narrowed: a
  // join needs equal widths.
  TIFFPAGEINFO sized = *r;
  sized.bandHeight = r->pendingWhiteLines;
  uint32_t width = 0, height = 0, band_height = 0;
  if (!tiffapi::BandTargetSize(sized, false, false, width, height)) return 0;
  if (!tiffapi::ReadImageSize(existing[0], width, band_height)) return 1;

  TempFile white, joined[2];
  if (!white.create(folder, "WHT") || !joined[0].create(folder, "TM3") || !joined[1].create(folder, "TMA3")) return 0;
  if (tiffapi::ConversionApplies(*r)) r->dpi = r->outputDpi;
  if (!tiffapi::WriteWhiteBand(width, height, r->dpi, r->dpi, white.path())) return 1;
  // White band on top, the band below it; the bands are replaced only once both results are complete.
  for (int plane = 0; plane < 2; ++plane)
    if (!tiffapi::JoinWithBand(white.path(), existing[plane], tiffapi::kSideBottom, r->dpi, r->dpi,
                               joined[plane].path()))
      return 1;
  if (joined[0].replace(existing[0])) joined[1].replace(existing[1]);
  return 1;
}

int32_t combine_draw_tiff(TIFFPAGEINFO* r, TIFFWORKPATHS* w) {
  const char* folder = work_folder(r, w);
  if (!folder || !planes_ok(*r) || !r->bandList0 || !r->bandList1) return 0;
  TempFile stacked[2];
  if (!stacked[0].create(folder, "TM2") || !stacked[1].create(folder, "TMA2")) return 0;
  const TIFFBANDNODE* lists[2] = {r->bandList0, r->bandList1};
  // A band that cannot be read keeps every band file of both planes and is reported.
  for (int plane = 0; plane < 2; ++plane)
    if (!tiffapi::StackBandFiles(lists[plane], r->dpi, r->dpi, stacked[plane].path())) return 0;
  // The page file is the first band: the result takes its name, then the other bands go.
  int32_t result = 1;
  for (int plane = 0; plane < 2; ++plane) {
    if (!stacked[plane].replace(plane_file(*r, plane))) {
      result = 0;
      continue;
    }
    tiffapi::DeleteBandFiles(lists[plane], plane_file(*r, plane));
  }
  return result;
}

}  // namespace
}  // namespace peltiffedit

PEL_EXPORT int32_t CreateTIFFData(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(-1, [&] { return peltiffedit::create_tiff_data(record, paths); });
}

PEL_EXPORT int32_t CombineWhiteTIFF(TIFFPAGEINFO* record, TIFFWORKPATHS* paths, int32_t target) {
  return tiffapi::guarded(0, [&] { return peltiffedit::combine_white_tiff(record, paths, target); });
}

PEL_EXPORT int32_t CombineDrawTIFF(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(0, [&] { return peltiffedit::combine_draw_tiff(record, paths); });
}
