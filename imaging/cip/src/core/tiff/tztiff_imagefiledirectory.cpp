/*
 * Keeps the tags of one directory in a growing array of owned pointers and moves them to and from
 * a byte storage. Loading and saving both handle the entries first, then the link to the next
 * directory, then the values. Both remember where the link sits. The put methods rely on that:
 * they seek back to the link or to a tag's value, overwrite four bytes and return to the former
 * position.
 */
#include "core/tiff/tztiff_imagefiledirectory.h"

#include <cstring>

#include "core/tiff/tztiff_tagnumber.h"
#include "framework/base/cip_types.h"

namespace cip {

// A growth step of 0 becomes 1, as add_tag would otherwise gain no room by growing.
TZTIFF_ImageFileDirectory::TZTIFF_ImageFileDirectory(size_t growth_step, TZTIFF_Allocator* allocator)
    : TZTIFF_Base(allocator), growth_step_(growth_step ? growth_step : 1), factory_(allocator) {}

TZTIFF_ImageFileDirectory::~TZTIFF_ImageFileDirectory() { clear(); }

void TZTIFF_ImageFileDirectory::clear() {
  for (size_t i = 0; i < used_; ++i) tags_[i]->destroy();
  if (tags_) allocator_->free(tags_);
  tags_ = nullptr;
  used_ = 0;
  capacity_ = 0;
  next_ifd_offset_ = 0;
}

// A duplicate number is still stored, but marked kBadTag, and find_tag keeps answering the first
// one. With a step of 16 the capacity goes 0, 16, 32. The old array is freed only after the copy,
// so a failed allocation leaves the stored tags intact.
bool TZTIFF_ImageFileDirectory::add_tag(TZTIFF_Tag* tag) {
  if (!tag) return false;
  if (find_tag(tag->tag)) tag->set_status(TZTIFF_Status::kBadTag);
  if (used_ == capacity_) {
    size_t grown = capacity_ + growth_step_;
    auto** array = static_cast<TZTIFF_Tag**>(allocate(grown * sizeof(TZTIFF_Tag*), true));
    if (!array) return false;
    if (used_) std::memcpy(array, tags_, used_ * sizeof(TZTIFF_Tag*));
    if (tags_) allocator_->free(tags_);
    tags_ = array;
    capacity_ = grown;
  }
  tags_[used_++] = tag;
  return true;
}

TZTIFF_Tag* TZTIFF_ImageFileDirectory::find_tag(uint16_t number) const {
  for (size_t i = 0; i < used_; ++i)
    if (tags_[i]->tag == number) return tags_[i];
  return nullptr;
}

TZTIFF_Status TZTIFF_ImageFileDirectory::read_entry_count(TZTIFF_ValueInputStorage& in, uint16_t& n) {
  if (!in.read_u16(n)) return TZTIFF_Status::kIo;
  return n > kMaxEntries ? TZTIFF_Status::kTooManyEntries : TZTIFF_Status::kOk;
}

TZTIFF_Status TZTIFF_ImageFileDirectory::load(TZTIFF_ValueInputStorage& in) {
  if (!in.good()) return TZTIFF_Status::kState;
  clear();
  uint16_t n = 0;
  TZTIFF_Status result = read_entry_count(in, n);
  if (!result.ok()) return result;
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t number = 0;
    uint16_t type = 0;
    if (!in.read_u16(number) || !in.read_u16(type)) return TZTIFF_Status::kIo;
    // Types 1 to 13 are kept. Type 14, for instance, becomes a type 0 tag that stays in the
    // directory marked kBadTag, and loading goes on with the next entry.
    bool unknown = type == 0 || type > 13;
    if (unknown) type = 0;
    TZTIFF_Tag* tag = factory_.create_tag(number, type);
    if (!tag) return TZTIFF_Status::kMemory;
    if (!add_tag(tag)) {
      // add_tag did not take the tag, so it is still owned here.
      tag->destroy();
      return TZTIFF_Status::kMemory;
    }
    result = tag->load_entry(in);
    if (!result.ok()) return result;
    if (unknown) tag->set_status(TZTIFF_Status::kBadTag);
  }
  next_offset_position_ = in.position();
  if (!in.read_u32(next_ifd_offset_)) return TZTIFF_Status::kIo;
  // A tag whose values cannot be read keeps the failure and holds none.
  for (size_t i = 0; i < used_; ++i) {
    TZTIFF_Status values = tags_[i]->load_values(in);
    if (!values.ok()) tags_[i]->set_status(values.code);
  }
  return TZTIFF_Status::kOk;
}

TZTIFF_Status TZTIFF_ImageFileDirectory::skip(TZTIFF_ValueInputStorage& in, uint32_t n) {
  if (!in.good()) return TZTIFF_Status::kState;
  clear();
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t entries = 0;
    TZTIFF_Status result = read_entry_count(in, entries);
    if (!result.ok()) return result;
    // Entries take 12 bytes each: for a directory at 8 with 3 entries, the count ends at 10 and
    // the link sits at 10 + 36 = 46.
    uint64_t target = 0;
    if (!cip_add(in.position(), 12ull * entries, &target) || in.seek(target) != target) return TZTIFF_Status::kIo;
    next_offset_position_ = target;
    uint32_t next = 0;
    if (!in.read_u32(next)) return TZTIFF_Status::kIo;
    // A zero link ends the chain, so with two directories n = 1 reaches the second and n = 2 gives
    // kState.
    if (next == 0) return TZTIFF_Status::kState;
    if (in.seek(next) != next) return TZTIFF_Status::kIo;
  }
  return TZTIFF_Status::kOk;
}

TZTIFF_Status TZTIFF_ImageFileDirectory::save(TZTIFF_ValueOutputStorage& out) {
  if (!out.good()) return TZTIFF_Status::kState;
  // Whatever was put goes out, also when the save fails half-way, as it
  // would byte by byte.
  TZTIFF_Status result = save_entries_and_values(out);
  bool flushed = out.flush();
  return result.ok() && !flushed ? TZTIFF_Status(TZTIFF_Status::kIo) : result;
}

TZTIFF_Status TZTIFF_ImageFileDirectory::save_entries_and_values(TZTIFF_ValueOutputStorage& out) {
  if (!out.write_u16(count())) return TZTIFF_Status::kIo;
  for (size_t i = 0; i < used_; ++i) {
    TZTIFF_Status result = tags_[i]->save_entry(out);
    if (!result.ok()) return result;
  }
  next_offset_position_ = out.position();
  if (!out.write_u32(next_ifd_offset_)) return TZTIFF_Status::kIo;
  for (size_t i = 0; i < used_; ++i) {
    TZTIFF_Status result = tags_[i]->save_values(out);
    if (!result.ok()) return result;
  }
  // A zero byte pads an odd end, say 101 to 102, so that what follows starts at an even offset.
  if ((out.position() & 1) && !out.write_byte(0)) return TZTIFF_Status::kIo;
  return TZTIFF_Status::kOk;
}

bool TZTIFF_ImageFileDirectory::put_long(TZTIFF_ValueOutputStorage& out, uint16_t number, uint32_t index,
                                         uint32_t value) {
  if (next_offset_position_ == 0) {
    set_status(TZTIFF_Status::kNotSaved);
    return false;
  }
  if (!out.good()) {
    set_status(TZTIFF_Status::kState);
    return false;
  }
  TZTIFF_Tag* tag = find_tag(number);
  if (!tag || index >= tag->count) {
    set_status(TZTIFF_Status::kState);
    return false;
  }
  uint64_t back = out.position();
  // A value held in the entry itself starts 8 bytes in, after tag, type and count: an entry at 10
  // gives base 18. Values stored elsewhere start at value_field, so with 200 there, index 3 lands
  // at 212.
  uint64_t base = tag->is_offset() ? tag->value_field : tag->entry_position + 8;
  uint64_t there = base + 4ull * index;
  bool ok = out.seek(there) == there && there > 0;
  ok = ok && out.write_u32(value);
  // The flush and the seek back run even after a failed write, so that the output can return to
  // where the caller left it. Seek answers 0 on failure, hence the test for > 0.
  ok = out.flush() && ok;
  ok = out.seek(back) > 0 && ok;
  return ok;
}

bool TZTIFF_ImageFileDirectory::put_strip_offset(TZTIFF_ValueOutputStorage& out, uint32_t index, uint32_t value) {
  return put_long(out, tag_strip_offsets, index, value);
}

bool TZTIFF_ImageFileDirectory::put_strip_byte_count(TZTIFF_ValueOutputStorage& out, uint32_t index,
                                                     uint32_t value) {
  return put_long(out, tag_strip_byte_counts, index, value);
}

bool TZTIFF_ImageFileDirectory::put_next_ifd_offset(TZTIFF_ValueOutputStorage& out, uint32_t value) {
  if (next_offset_position_ == 0) {
    set_status(TZTIFF_Status::kNotSaved);
    return false;
  }
  uint64_t back = out.position();
  bool ok = out.seek(next_offset_position_) > 0;
  ok = ok && out.write_u32(value);
  ok = out.flush() && ok;
  ok = out.seek(back) > 0 && ok;
  // The link in memory changes only once the one in the output has been patched.
  if (ok) next_ifd_offset_ = value;
  return ok;
}

}  // namespace cip
