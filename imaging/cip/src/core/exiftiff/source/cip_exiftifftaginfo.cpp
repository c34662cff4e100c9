#include "core/exiftiff/source/cip_exiftifftaginfo.h"

#include "core/exif/source/cip_exifinfobase.h"
#include "core/tiff/cip_tiffinfo.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// A TIFF byte-order mark and magic number at the position; other data is
// refused before the TIFF description could report anything.
bool has_tiff_magic(CIP_InputStorage* storage) {
  const int64_t back = storage->position();
  uint8_t head[4] = {0, 0, 0, 0};
  const int64_t got = storage->read(head, 4);
  storage->seek(back);
  return got == 4 && ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
                      (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42));
}

}  // namespace

bool CIP_ExifTIFFTagInfo::load(CIP_InputStorage* storage) {
  loaded_ = 0;
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ExifTIFFTagInfo::load()");
    return false;
  }
  const int64_t start = storage->position();
  if (!has_tiff_magic(storage)) return false;
  // Every page TIFF passes here first: what the TIFF description says of a
  // page that is not Exif TIFF is the TIFF reader's to say, once.
  const bool clean = manager_->status().code() == CIP_STATUS_NONE;
  auto refuse = [&] {
    if (clean) manager_->clear();
    storage->seek(start);
    return false;
  };
  CIP_TIFFInfo tiff(manager_);
  if (!tiff.load(storage) || !accept(tiff)) return refuse();
  if (!(header() = tiff.header())) {
    storage->seek(start);
    return false;
  }
  CIP_ExifInfoBase loader(manager_);
  storage->seek(start);
  if (!loader.load_attributes(storage)) {
    storage->seek(start);
    return false;
  }
  if (!loader.exif.has_any_value()) return refuse();
  exif = loader.exif;
  tiff_0th = loader.tiff_0th;
  tiff_1st = loader.tiff_1st;
  gps = loader.gps;
  interoperability = loader.interoperability;
  CIP_ExifAttributes::resolution(resolution_);
  loaded_ = 1;
  return true;
}

}  // namespace cip
