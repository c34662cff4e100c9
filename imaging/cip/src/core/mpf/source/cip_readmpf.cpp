/*
 * Creates the decoding engine for one image of a multi-picture file. The overload that takes an
 * image number loads the file's info and passes it to the other, which uses the Exif JPEG reader
 * if that image has Exif info and the plain JPEG reader otherwise.
 */
#include "core/mpf/source/cip_readmpf.h"

#include "core/exifjpeg/source/cip_exifjpeginfo.h"
#include "core/exifjpeg/source/cip_readexifjpeg.h"
#include "core/jpeg/source/cip_readjpeg.h"
#include "core/mpf/source/cip_mpfinfo.h"
#include "framework/io/cip_inputstorage.h"

namespace cip {

CIP_Engine* CIP_ReadMPF::engine(CIP_InputStorage* storage, const CIP_MPFInfo& info) {
  // chosen counts from 0, so of 3 images 2 is the last accepted.
  if (!storage || storage->is_null() || !info.is_ready() || info.chosen >= info.number_of_images) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadMPF::engine()");
    return nullptr;
  }
  // Decoding reads the image's own limited storage.
  CIP_InputStorage* image = info.storages[info.chosen];
  if (const CIP_ExifJPEGInfo* exif = info.exif_infos[info.chosen]) return CIP_ReadExifJPEG(manager_).engine(image, *exif, 256);
  return CIP_ReadJPEG(manager_).engine(image, *info.jpeg_infos[info.chosen], 256);
}

CIP_Engine* CIP_ReadMPF::engine(CIP_InputStorage* storage, uint32_t image) {
  CIP_MPFInfo info(manager_);
  if (!info.load(storage, image)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadMPF::engine()");
    return nullptr;
  }
  return engine(storage, info);
}

}  // namespace cip
