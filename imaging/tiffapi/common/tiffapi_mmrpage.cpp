#include "tiffapi_mmrpage.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "core/ccitt/tzmmrbandjoin.h"
#include "core/ccitt/tzmmrcanonicalcheck.h"
#include "core/tiff/cip_readtiff.h"
#include "core/tiff/cip_tiffinfo.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "tiffapi_tempfile.h"

using namespace cip;

namespace tiffapi {

namespace {

using A = CIP_TIFFAttributes;

bool our_form(const CIP_TIFFInfo& info) {
  return info.compression == A::compression_ccitt_t6 && info.t6_options == 0 &&
         info.fill_order != A::fill_lsb_first && info.photometric_interpretation == A::photometric_min_is_white &&
         info.samples_per_pixel == 1 && info.bits_per_sample.size() == 1 && info.bits_per_sample[0] == 1 &&
         !info.is_tiled() && info.image_width != 0 && info.image_length != 0 && info.strips_per_image() == 1 &&
         !info.strip_offsets.empty() && !info.strip_byte_counts.empty() && info.strip_byte_counts[0] != 0;
}

// The strip of the page in our form; empty when there is none.
std::vector<uint8_t> our_strip(CIP_Manager* manager, CIP_InputStorage* in, uint32_t& width, uint32_t& height) {
  CIP_TIFFInfo info(manager);
  // A page the reader refuses stays on the usual path, which reports it.
  if (!info.load(in, 0u) || !our_form(info) || !CIP_ReadTIFF(manager).check(in, info) || manager->has_error())
    return {};
  const int64_t offset = info.strip_offsets[0];
  const int64_t count = info.strip_byte_counts[0];
  const int64_t size = in->size();
  if (size < 0 || offset > size || count > size - offset) return {};
  std::vector<uint8_t> data(static_cast<size_t>(count));
  if (!in->seek(offset) || in->position() != offset || in->read(data.data(), count) != count) return {};
  width = info.image_width;
  height = info.image_length;
  return data;
}

}  // namespace

bool ReadMMRStrip(const char* path, MMRPage& page) {
  if (!path) return false;
  std::vector<uint8_t> data;
  uint32_t width = 0, height = 0;
  {
    CIP_ManagerImpl<> manager;
    auto* in = manager.create_initiated<CIP_FileInputStorage>(path);
    if (in) {
      data = our_strip(&manager, in, width, height);
      in->destroy();
    }
    // The info's warnings end with this manager.
    manager.terminate();
  }
  if (data.empty()) return false;
  page.data.swap(data);
  page.width = width;
  page.height = height;
  page.ink = false;
  return true;
}

bool ReadMMRPage(const char* path, MMRPage& page) {
  MMRPage read;
  bool ink = false;
  if (!ReadMMRStrip(path, read) ||
      !TZMMRCanonicalCheck::check(read.data.data(), read.data.size(), read.width, read.height, &ink))
    return false;
  page = std::move(read);
  page.ink = ink;
  return true;
}

namespace {

class JoinFileOut : public TZCCITTDataOutStream {
 public:
  explicit JoinFileOut(FILE* file) : file_(file) {}
  bool put(uint8_t byte) override { return fputc(byte, file_) != EOF; }
  bool write(const uint8_t* bytes, size_t n) override { return fwrite(bytes, 1, n, file_) == n; }

 private:
  FILE* file_;
};

}  // namespace

bool JoinMMRFiles(const char* const* paths, size_t count, const char* out, uint32_t& width, uint32_t& height) {
  if (!paths || count == 0 || !path_ok(out)) return false;
  FILE* file = fopen(out, "wb");
  if (!file) return false;
  JoinFileOut sink(file);
  std::unique_ptr<TZMMRBandJoin> join;
  uint64_t lines = 0;
  bool ok = true;
  for (size_t i = 0; ok && i < count; ++i) {
    MMRPage band;
    ok = ReadMMRStrip(paths[i], band);
    if (ok && !join) join = std::make_unique<TZMMRBandJoin>(band.width, &sink);
    ok = ok && band.width == join->width() && join->append(band.data.data(), band.data.size(), band.height);
    lines += band.height;
  }
  ok = ok && lines <= UINT32_MAX && join->finish();
  ok = fclose(file) == 0 && ok;
  if (!ok) return false;
  width = join->width();
  height = static_cast<uint32_t>(lines);
  return true;
}

}  // namespace tiffapi
