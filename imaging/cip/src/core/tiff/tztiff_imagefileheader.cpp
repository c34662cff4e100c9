/*
 * Reads and writes the TIFF header: two mark bytes first, then the version and the first directory
 * offset in the byte order that the mark selects.
 */
#include "core/tiff/tztiff_imagefileheader.h"

#include "core/tiff/tztiff_valueinputstorage.h"
#include "core/tiff/tztiff_valueoutputstorage.h"

namespace cip {

TZTIFF_Status TZTIFF_ImageFileHeader::load(TZTIFF_InputStorage& in) {
  if (!in.good()) return TZTIFF_Status::kState;
  uint8_t first = 0;
  uint8_t second = 0;
  if (!in.read_byte(first) || !in.read_byte(second)) return TZTIFF_Status::kIo;
  byte_order = static_cast<uint16_t>(first << 8 | second);
  bool ok = false;
  if (byte_order == 0x4D4D) {
    TZTIFF_BigEndianValueInputStorage values(&in);
    ok = values.read_u16(version) && values.read_u32(first_ifd_offset);
  } else {
    // Any mark but 0x4D4D is read as little-endian, so the fields are attempted even for an
    // unknown mark, which then gives kBadMark whether or not the reads succeeded.
    TZTIFF_LittleEndianValueInputStorage values(&in);
    ok = values.read_u16(version) && values.read_u32(first_ifd_offset);
    if (byte_order != 0x4949) return TZTIFF_Status::kBadMark;
  }
  return ok ? TZTIFF_Status::kOk : TZTIFF_Status::kIo;
}

TZTIFF_Status TZTIFF_ImageFileHeader::save(TZTIFF_OutputStorage& out, uint16_t mark) {
  if (!out.good()) return TZTIFF_Status::kState;
  byte_order = mark;
  if (mark != 0x4949 && mark != 0x4D4D) return TZTIFF_Status::kBadMark;
  // Both accepted marks repeat one letter, so the low byte written twice is the whole mark: 0x4D4D
  // gives 4D 4D, followed with the default fields by 00 2A 00 00 00 08.
  uint8_t letter = static_cast<uint8_t>(mark);
  bool ok = out.write_byte(letter) && out.write_byte(letter);
  if (mark == 0x4949) {
    TZTIFF_LittleEndianValueOutputStorage values(&out);
    ok = ok && values.write_u16(version) && values.write_u32(first_ifd_offset);
  } else {
    TZTIFF_BigEndianValueOutputStorage values(&out);
    ok = ok && values.write_u16(version) && values.write_u32(first_ifd_offset);
  }
  ok = out.flush() && ok;
  return ok ? TZTIFF_Status::kOk : TZTIFF_Status::kIo;
}

}  // namespace cip
