#include "core/bmp/source/cip_bitmapfileheader.h"

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

constexpr const char* kRead = "CIP_BitmapFileHeader::read()";

}  // namespace

bool CIP_BitmapFileHeader::read(CIP_InputStorage* storage) {
  if (!storage || storage->is_null()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kRead, 61);
    return false;
  }
  uint8_t b[14];
  if (storage->read(b, 2) != 2) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kRead, 73);
    return false;
  }
  const uint16_t t = static_cast<uint16_t>(b[0] | (b[1] << 8));
  if (t != kType) return false;
  type = t;
  struct {
    int offset, width, line;
  } const fields[] = {{2, 4, 83}, {6, 2, 88}, {8, 2, 92}, {10, 4, 96}};
  for (const auto& f : fields)
    if (storage->read(b + f.offset, f.width) != f.width) {
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, kRead, f.line);
      return false;
    }
  file_size = uint32_t(b[2]) | (uint32_t(b[3]) << 8) | (uint32_t(b[4]) << 16) | (uint32_t(b[5]) << 24);
  reserved1 = static_cast<uint16_t>(b[6] | (b[7] << 8));
  reserved2 = static_cast<uint16_t>(b[8] | (b[9] << 8));
  pixel_offset = uint32_t(b[10]) | (uint32_t(b[11]) << 8) | (uint32_t(b[12]) << 16) | (uint32_t(b[13]) << 24);
  return true;
}

bool CIP_BitmapFileHeader::is_valid(uint64_t bytes_consumed) const {
  if (pixel_offset == 0 || pixel_offset >= bytes_consumed) return true;
  CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_BitmapFileHeader::is_valid()", 116);
  return false;
}

}  // namespace cip
