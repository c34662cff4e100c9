#include "core/exifjpeg/source/cip_readexifjpeg.h"

#include "core/exifjpeg/source/cip_exifjpeginfo.h"
#include "core/jpeg/source/cip_readjpeg.h"

namespace cip {

CIP_Engine* CIP_ReadExifJPEG::engine(CIP_InputStorage* storage, const CIP_ExifJPEGInfo& info, int32_t scale) {
  return CIP_ReadJPEG(manager_).engine(storage, info, scale);
}

CIP_Engine* CIP_ReadExifJPEG::engine(CIP_InputStorage* storage, int32_t scale) {
  CIP_ExifJPEGInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadExifJPEG::engine()");
    return nullptr;
  }
  return engine(storage, info, scale);
}

}  // namespace cip
