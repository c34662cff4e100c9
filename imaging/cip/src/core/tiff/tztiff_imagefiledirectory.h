// One image file directory: its tags, the next-directory link and the patches
// of values in a directory already written.
#pragma once
#include "core/tiff/tztiff_tagfactory.h"

namespace cip {

class TZTIFF_ImageFileDirectory : public TZTIFF_Base {
 public:
  static constexpr uint16_t kMaxEntries = 1024;

  TZTIFF_ImageFileDirectory(size_t growth_step, TZTIFF_Allocator* allocator);
  ~TZTIFF_ImageFileDirectory() override;

  // Replaces the contents with the directory at the input's position.
  TZTIFF_Status load(TZTIFF_ValueInputStorage& in);
  // Follows n next-directory links from the directory at the input's position.
  TZTIFF_Status skip(TZTIFF_ValueInputStorage& in, uint32_t n);
  // Writes the directory at the output's position.
  TZTIFF_Status save(TZTIFF_ValueOutputStorage& out);

  // Takes ownership; false only when the array cannot grow (the tag is not taken).
  bool add_tag(TZTIFF_Tag* tag);
  TZTIFF_Tag* find_tag(uint16_t number) const;
  TZTIFF_Tag* tag_at(size_t index) const { return index < used_ ? tags_[index] : nullptr; }
  uint16_t count() const { return static_cast<uint16_t>(used_); }
  void clear();

  uint32_t next_ifd_offset() const { return next_ifd_offset_; }
  uint64_t next_offset_position() const { return next_offset_position_; }
  bool put_strip_offset(TZTIFF_ValueOutputStorage& out, uint32_t index, uint32_t value);
  bool put_strip_byte_count(TZTIFF_ValueOutputStorage& out, uint32_t index, uint32_t value);
  bool put_next_ifd_offset(TZTIFF_ValueOutputStorage& out, uint32_t value);

 private:
  TZTIFF_Status read_entry_count(TZTIFF_ValueInputStorage& in, uint16_t& n);
  bool put_long(TZTIFF_ValueOutputStorage& out, uint16_t number, uint32_t index, uint32_t value);
  TZTIFF_Status save_entries_and_values(TZTIFF_ValueOutputStorage& out);

  TZTIFF_Tag** tags_ = nullptr;
  size_t used_ = 0;
  size_t capacity_ = 0;
  size_t growth_step_;
  uint32_t next_ifd_offset_ = 0;
  uint64_t next_offset_position_ = 0;
  TZTIFF_TagFactory factory_;
};

}  // namespace cip
