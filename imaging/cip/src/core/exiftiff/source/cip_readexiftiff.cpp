/*
 * Makes the engine for an Exif TIFF: the storage-only form loads the description itself, and the
 * other form checks it and leaves page 0 to the TIFF reader.
 */
#include "core/exiftiff/source/cip_readexiftiff.h"

#include "core/exiftiff/source/cip_exiftiffinfo.h"
#include "core/tiff/cip_readtiff.h"
#include "framework/io/cip_inputstorage.h"

namespace cip {

CIP_Engine* CIP_ReadExifTIFF::engine(CIP_InputStorage* storage, const CIP_ExifTIFFInfo& info) {
  if (!info.loaded() || !info.header().is_valid() || !storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadExifTIFF::engine()");
    return nullptr;
  }
  // None of the values in info go to the TIFF reader, which starts over from the beginning of the
  // storage.
  storage->to_begin();
  return CIP_ReadTIFF(manager_).engine(storage, 0u, false);
}

CIP_Engine* CIP_ReadExifTIFF::engine(CIP_InputStorage* storage) {
  CIP_ExifTIFFInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadExifTIFF::engine()");
    return nullptr;
  }
  return engine(storage, info);
}

}  // namespace cip
