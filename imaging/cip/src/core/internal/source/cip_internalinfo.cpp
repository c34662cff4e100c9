/*
 * Parses the container's fixed big-endian header and optional palette into the format info. The
 * public load checks the storage, remembers its position and leaves the parsing to load_from,
 * which calls read_palette when the header announces entries. On success the storage stands just
 * past the palette; on a failed parse load seeks back to where it began.
 */
#include "core/internal/source/cip_internalinfo.h"

#include <cstring>

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Folds n bytes, most significant first, into one number: 01 02 gives 1 * 256 + 2 = 258. Eight
// bytes fill the result, so n must not exceed 8.
uint64_t big(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

bool CIP_InternalInfo::load(CIP_InputStorage* storage) {
  // Cleared first, so a failed load does not leave the info marked as loaded by an earlier one.
  // Fields parsed before the failure keep their new values.
  loaded_ = 0;
  if (!storage || storage->is_null()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_InternalInfo::load()", 70);
    return false;
  }
  const int64_t start = storage->position();
  if (!load_from(storage)) {
    storage->seek(start);
    return false;
  }
  loaded_ = 1;
  return true;
}

bool CIP_InternalInfo::load_from(CIP_InputStorage* storage) {
  uint8_t head[kHeaderBytes];
  if (storage->read(head, 4) != 4) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, "CIP_InternalInfo::load()", 88);
    return false;
  }
  // A different magic is the one refusal in this method without a report, so input of another
  // format just yields false.
  if (big(head, 4) != kMagic) return false;
  if (storage->read(head + 4, kHeaderBytes - 4) != int64_t{kHeaderBytes - 4}) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, "CIP_InternalInfo::load()", 114);
    return false;
  }
  if (big(head + 4, 4) != kVersion) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_InternalInfo::load()", 124);
    return false;
  }
  const uint64_t data_bytes = big(head + 8, 8);
  if (data_bytes == 0) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_InternalInfo::load()", 130);
    return false;
  }
  data_bytes_ = data_bytes;
  width = big(head + 16, 8);
  height = big(head + 24, 8);
  bits_per_sample = static_cast<uint16_t>(big(head + 32, 2));
  samples_per_pixel = static_cast<uint16_t>(big(head + 34, 2));
  data_type(CIP_DataType::from_id(static_cast<int32_t>(big(head + 36, 4))));
  encode_type(CIP_EncodeType::from_id(static_cast<int32_t>(big(head + 40, 4))));
  color_type(CIP_ColorType::from_id(static_cast<int32_t>(big(head + 44, 4))));
  const auto bits = static_cast<uint16_t>(big(head + 48, 2));
  const auto channels = static_cast<uint16_t>(big(head + 50, 2));
  // A count of zero means no palette bytes follow, and the data starts right after the header.
  const auto entries = static_cast<uint32_t>(big(head + 52, 4));
  if (entries == 0) {
    // The header keeps what the file says of an absent palette.
    palette().bits = bits;
    palette().channels = channels;
    return true;
  }
  // The table size in 64 bits; a table past what a palette holds (32 bits) is refused here too.
  const uint64_t table_bytes = uint64_t{channels} * bits * entries / 8;
  // The factors have 16, 16 and 32 bits, so their product cannot wrap in 64. For example, 256
  // entries of three 8-bit channels take 3 * 8 * 256 / 8 = 768 bytes.
  if ((bits != 8 && bits != 16) || channels == 0 || entries > kMaxPaletteEntries || table_bytes > UINT32_MAX) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_InternalInfo::load()", 164);
    return false;
  }
  return read_palette(storage, bits, channels, entries, table_bytes);
}

bool CIP_InternalInfo::read_palette(CIP_InputStorage* storage, uint16_t bits, uint16_t channels, uint32_t entries,
                                    uint64_t table_bytes) {
  // A table the data cannot hold is a short read: say so before asking for it.
  const int64_t size = storage->size();
  // A negative size skips this test; the read below then detects a short table by its count.
  if (size >= 0 && uint64_t(size - storage->position()) < table_bytes) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, "CIP_InternalInfo::load()", bits == 8 ? 183 : 199);
    return false;
  }
  auto* table = static_cast<uint8_t*>(manager_->allocate(table_bytes));
  if (!table) return false;
  const int64_t got = storage->read(table, static_cast<int64_t>(table_bytes));
  if (got != static_cast<int64_t>(table_bytes)) {
    manager_->deallocate(table);
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, "CIP_InternalInfo::load()", bits == 8 ? 183 : 199);
    return false;
  }
  // 16-bit entries are stored high byte first. Building the value by shifts and copying it back
  // with memcpy gives the host's order on any machine: 12 34 becomes the number 0x1234.
  if (bits == 16)
    for (uint64_t i = 0; i + 1 < table_bytes; i += 2) {
      const uint16_t v = static_cast<uint16_t>(table[i] << 8 | table[i + 1]);
      memcpy(table + i, &v, 2);
    }
  palette().bits = bits;
  palette().channels = channels;
  palette().entries = entries;
  // The table is only a temporary copy, freed whether or not the palette accepts it.
  const bool ok = palette().value(table, table_bytes);
  manager_->deallocate(table);
  return ok;
}

}  // namespace cip
