#include "core/bmp/source/cip_readbmp.h"

#include "core/bmp/source/cip_bmpinfo.h"
#include "core/dib/source/cip_readdib.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadBMP::engine(CIP_InputStorage* storage, const CIP_BMPInfo& info) {
  constexpr const char* kText = "CIP_ReadBMP::engine()";
  if (!info.loaded() || !info.header().is_valid()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kText, 77);
    return nullptr;
  }
  // The offset is an absolute position in the storage; 0 means the pixels
  // follow the colour table where the load left the storage.
  const uint32_t offset = info.file_header().pixel_offset;
  if (offset != 0 && (!storage || !storage->seek(offset))) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kText, offset <= 0x7FFFFFFFu ? 92 : 99);
    return nullptr;
  }
  return CIP_ReadDIB(manager_).engine(storage, info);
}

CIP_Engine* CIP_ReadBMP::engine(CIP_InputStorage* storage) {
  CIP_BMPInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadBMP::engine()", 58);
    return nullptr;
  }
  return engine(storage, info);
}

}  // namespace cip
