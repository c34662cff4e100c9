/*
 * Chooses the reader for a DIB by its compression: plain and bit-field pixels go to the raw
 * reader, run-length data to the RLE reader. The overload without an info loads one first and then
 * joins the same path.
 */
#include "core/dib/source/cip_readdib.h"

#include "core/dib/source/cip_dibinfo.h"
#include "core/dib/source/cip_readdibraw.h"
#include "core/dib/source/cip_readdibrle.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadDIB::engine(CIP_InputStorage* storage, const CIP_DIBInfo& info) {
  // An info that was never loaded has no usable description to build from.
  if (!info.loaded() || !info.header().is_valid()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadDIB::engine()", 76);
    return nullptr;
  }
  switch (info.compression()) {
    case 0:
    case 3:
      return CIP_ReadDIBRaw(manager_).engine(storage, info);
    case 1:
    case 2:
      return CIP_ReadDIBRLE(manager_).engine(storage, info);
    default:
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadDIB::engine()", 90);
      return nullptr;
  }
}

CIP_Engine* CIP_ReadDIB::engine(CIP_InputStorage* storage) {
  CIP_DIBInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadDIB::engine()", 59);
    return nullptr;
  }
  // Loading has consumed header and table, so the storage now stands at the pixels.
  return engine(storage, info);
}

}  // namespace cip
