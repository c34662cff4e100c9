/*
 * Reads and writes the fixed part of a tag's entry and records its position, from which the value
 * functions later find the value field.
 */
#include "core/tiff/tztiff_taginternal.h"

#include <cstring>

namespace cip {

TZTIFF_Status TZTIFF_TagInternal::load_entry(TZTIFF_ValueInputStorage& in) {
  if (!in.good()) return TZTIFF_Status::kState;
  uint64_t here = in.position();
  // The caller has already read tag and type, so the entry began 4 bytes back.
  entry_position = here >= 4 ? here - 4 : 0;
  if (!in.read_u32(count)) return TZTIFF_Status::kIo;
  if (is_offset()) return in.read_u32(value_field) ? TZTIFF_Status::kOk : TZTIFF_Status::kIo;
  uint8_t raw[4];
  if (in.read(raw, 4) != 4) return TZTIFF_Status::kIo;
  std::memcpy(&value_field, raw, 4);
  return TZTIFF_Status::kOk;
}

TZTIFF_Status TZTIFF_TagInternal::save_entry(TZTIFF_ValueOutputStorage& out) {
  if (!out.good()) return TZTIFF_Status::kState;
  entry_position = out.position();
  // The final 0 holds the place of the value or offset that save_values() writes.
  bool ok = out.write_u16(tag) && out.write_u16(type) && out.write_u32(count) && out.write_u32(0);
  return ok ? TZTIFF_Status::kOk : TZTIFF_Status::kIo;
}

}  // namespace cip
