#include "core/exifjpeg/source/cip_exifjpegtaginfo.h"

#include <cstring>

#include "core/exif/source/cip_exifinfobase.h"

namespace cip {

bool CIP_ExifJPEGTagInfo::load(CIP_InputStorage* storage) {
  loaded_ = 0;
  if (!storage || storage->is_null()) {
    CIP_REPORT(CIP_JPEGInfo::manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ExifJPEGTagInfo::load()");
    return false;
  }
  const int64_t start = storage->position();
  if (!CIP_JPEGInfo::load(storage, nullptr, nullptr, 0)) return false;
  if (load_exif()) {
    loaded_ = 1;
    return true;
  }
  storage->seek(start);
  loaded_ = 0;
  return false;
}

bool CIP_ExifJPEGTagInfo::find_exif_segment() {
  exif_storage_.release();
  const CIP_JPEGInfoInternal* in = internal().get();
  if (!in) return false;
  for (int64_t i = 0; i < in->app_segment_count(); ++i) {
    const jcodec_app_segment* s = in->app_segment(i);
    if (!s || s->marker != 0xE1 || s->length < 6 || !s->data || std::memcmp(s->data, "Exif", 4) != 0) continue;
    CIP_Manager* m = CIP_JPEGInfo::manager_;
    auto* storage = m->create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(s->data + 6),
                                                                  int64_t{s->length} - 6);
    exif_storage_ = CIP_CountedPtr<CIP_ByteArrayInputStorage>(storage);
    // The bytes belong to the codec context: it lives as long as the storage.
    if (exif_storage_) exif_storage_->depend(in);
    return static_cast<bool>(exif_storage_);
  }
  return false;
}

bool CIP_ExifJPEGTagInfo::load_exif() {
  if (!accept() || !find_exif_segment()) return false;
  CIP_ExifInfoBase loader(CIP_JPEGInfo::manager_);
  if (!loader.load_attributes(exif_storage_.get())) return false;
  exif = loader.exif;
  gps = loader.gps;
  tiff_0th = loader.tiff_0th;
  tiff_1st = loader.tiff_1st;
  interoperability = loader.interoperability;
  CIP_ExifAttributes::resolution(resolution_);
  return true;
}

}  // namespace cip
