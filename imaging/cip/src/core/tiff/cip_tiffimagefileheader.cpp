/*
 * Reads the TIFF header through a window over the storage and stores byte order and first
 * directory offset once the status and offset checks have passed.
 */
#include "core/tiff/cip_tiffimagefileheader.h"

#include "core/tiff/cip_tztiffclasses.h"
#include "core/tiff/tztiff_imagefileheader.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_TIFFImageFileHeader::load(CIP_InputStorage* storage) {
  TZTIFF_ImageFileHeader header;
  TZTIFF_Status status;
  {
    CIP_TZTIFFWindowInputStorage in(storage);
    status = header.load(in);
  }
  if (!status.ok()) {
    CIP_TZTIFFStatus(manager_, status).report("CIP_TIFFImageFileHeaderload()");
    return false;
  }
  // Checked before the cast below, which would otherwise make the offset negative.
  if (header.first_ifd_offset > static_cast<uint32_t>(INT32_MAX)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_TIFFImageFileHeader::load() - invalid offset");
    return false;
  }
  // 0x4949 is "II", the little-endian mark; another mark that header.load() accepted counts as
  // big-endian.
  endian_ = header.byte_order == 0x4949 ? little_endian : big_endian;
  first_ifd_offset_ = static_cast<int32_t>(header.first_ifd_offset);
  return true;
}

}  // namespace cip
