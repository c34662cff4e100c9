// Band and page creation of the TIFF path: band bitmaps become one-bit MMR
// band files, white lines are put on top of a band, the bands of a page are
// stacked into the page file. Results: 0 success, -1 failure.
#include <cstring>
#include <string>

#include "framework/base/cip_header.h"
#include "framework/engine/cip_engine.h"
#include "platform/export.h"
#include "platform/winfile.h"
#include "tiffapi_edit.h"
#include "tifffile_args.h"

using tiffapi::TempFile;

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kFail = -1;

// Longest band list accepted; guards against a list that loops.
constexpr size_t kMaxBands = 1u << 16;

// The band files after the head are all named properly; their number.
bool band_list_ok(const TIFFBANDNODE* head, size_t& count) {
  count = 0;
  for (const TIFFBANDNODE* n = head->next; n; n = n->next) {
    if (++count > kMaxBands || !tiffapi::path_ok(n->path)) return false;
  }
  return count > 0;
}

int32_t create_from_memory(TIFFPAGEINFO* r, TIFFWORKPATHS* p) {
  if (!tifffile::frame_ok(r, p) || r->bandIndex == 0 || !r->planeBits[0]) return kFail;
  if (!tifffile::slot_terminated(r->pageFile0)) return kFail;
  // The bitmap must hold the rows the record describes.
  const uint64_t needed = (uint64_t{r->bandWidth} + 7) / 8 * r->bandHeight;
  if (r->bandBufferSize != 0 && r->bandBufferSize < needed) return kFail;
  uint32_t width = 0, height = 0;
  if (!tiffapi::BandTargetSize(*r, true, false, width, height)) return kFail;
  const bool convert = tiffapi::ConversionApplies(*r);
  const uint32_t dpi = convert ? r->outputDpi : r->dpi;
  if (dpi == 0) return kFail;

  // The first band of a page becomes the page file; later ones go to slot 2.
  const bool first = r->bandIndex == 1 || r->pageFile0[0] == '\0';
  TempFile out;
  if (!out.create(p->path[0], first ? "TZ" : "TM1")) return kFail;
  // A later band only ever goes into the page's join; it carries its last line for it.
  if (!tiffapi::WriteBandFromMemory(r->planeBits[0], r->bandWidth, r->bandHeight, r->scaleMethod, width, height, dpi,
                                    dpi, out.path(), !first))
    return kFail;
  if (!tifffile::hand_out(out, first ? r->pageFile0 : p->path[2])) return kFail;
  if (convert) r->dpi = r->outputDpi;
  return kOk;
}

int32_t create_white(TIFFPAGEINFO* r, TIFFWORKPATHS* p) {
  if (!tifffile::frame_ok(r, p) || r->dpi == 0) return kFail;
  // The white band stands for the empty bands skipped since the last band
  // written: their lines sized like a band without the fit step, but as wide
  // as the (possibly fitted) bands, since a join needs equal widths.
  TIFFPAGEINFO lines = *r;
  lines.bandHeight = r->pendingWhiteLines;
  uint32_t width = 0, height = 0, fitted_height = 0;
  if (!tiffapi::BandTargetSize(lines, false, true, width, height)) return kFail;
  if (!tiffapi::BandTargetSize(lines, true, true, width, fitted_height)) return kFail;
  TempFile out;
  if (!out.create(p->path[0], "WHT")) return kFail;
  if (!tiffapi::WriteWhiteBand(width, height, r->dpi, r->dpi, out.path())) return kFail;
  return tifffile::hand_out(out, p->path[4]) ? kOk : kFail;
}

int32_t comb_white(TIFFPAGEINFO* r, TIFFWORKPATHS* p, int32_t target) {
  if (!tifffile::frame_ok(r, p) || (target != 0 && target != 1)) return kFail;
  const char* white = p->path[4];
  const char* existing = target == 0 ? p->path[2] : r->pageFile0;
  if (!tiffapi::path_ok(white) || !tiffapi::path_ok(existing) || r->dpi == 0) return kFail;
  // The white band is used up either way: nobody else deletes it.
  struct DropWhite {
    const char* path;
    ~DropWhite() { DeleteFileA(path); }
  } drop{white};
  TempFile out;
  if (!out.create(p->path[0], "TM3")) return kFail;
  if (!tiffapi::JoinWithBand(existing, white, tiffapi::kSideTop, r->dpi, r->dpi, out.path())) return kFail;
  return out.replace(existing) ? kOk : kFail;
}

int32_t comb_bands(TIFFPAGEINFO* r, TIFFWORKPATHS* p) {
  if (!tifffile::frame_ok(r, p) || !r->bandList0 || !tiffapi::path_ok(r->pageFile0) || r->dpi == 0) return kFail;
  size_t count = 0;
  if (!band_list_ok(r->bandList0, count)) return kFail;
  TempFile out;
  if (!out.create(p->path[0], "TM2")) return kFail;
  // A band that cannot be read keeps every band file and fails the call.
  if (!tiffapi::StackBandFiles(r->bandList0, r->dpi, r->dpi, out.path())) return kFail;
  // The page file is the first band: replace it, then drop the other bands.
  const std::string page = r->pageFile0;
  if (!out.replace(page.c_str())) return kFail;
  for (const TIFFBANDNODE* n = r->bandList0->next; n; n = n->next)
    if (page != n->path) DeleteFileA(n->path);
  return kOk;
}

// The folder part of a path, "." when it has none.
std::string folder_of(const char* path) {
  const char* slash = strrchr(path, '/');
  if (!slash) return ".";
  if (slash == path) return "/";
  return std::string(path, static_cast<size_t>(slash - path));
}

int32_t convert_file(const char* in, const char* out) {
  if (!tiffapi::path_ok(in) || !tiffapi::path_ok(out)) return kFail;
  // Written beside the output and moved over it once complete, so a failure
  // leaves no partial file.
  TempFile tmp;
  if (!tmp.create(folder_of(out).c_str(), "TZ")) return kFail;
  {
    tiffapi::Pipeline pipe;
    cip::CIP_Engine* image = pipe.read(in, tiffapi::Reader::kRaster);
    if (!image) return kFail;
    // MMR codes one-bit images only.
    const cip::CIP_Header* h = image->header();
    if (!h || h->bits_per_sample != 1 || h->samples_per_pixel != 1) return kFail;
    if (!pipe.write_mmr(image, 300, 300, tmp.path())) return kFail;
  }
  return tmp.replace(out) ? kOk : kFail;
}

}  // namespace

PEL_EXPORT int32_t CreateTIFFFileFromMemory(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(kFail, [&] { return create_from_memory(record, paths); });
}

PEL_EXPORT int32_t CreateWhiteTIFFFile(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(kFail, [&] { return create_white(record, paths); });
}

PEL_EXPORT int32_t CombWhiteTIFFFile(TIFFPAGEINFO* record, TIFFWORKPATHS* paths, int32_t target) {
  return tiffapi::guarded(kFail, [&] { return comb_white(record, paths, target); });
}

PEL_EXPORT int32_t CombTIFFFile(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(kFail, [&] { return comb_bands(record, paths); });
}

PEL_EXPORT int32_t CreateTIFFFile(const char* input, const char* output) {
  return tiffapi::guarded(kFail, [&] { return convert_file(input, output); });
}
