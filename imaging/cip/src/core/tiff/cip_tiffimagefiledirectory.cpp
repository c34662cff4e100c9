/*
 * Loads, walks, saves and patches a TIFF directory by connecting a TZTIFF_ImageFileDirectory to
 * the framework's storages. Reads and writes pass through with_input() and with_output(), which
 * build a value stream of the right byte order for the length of one callback. A successful load()
 * or save() records the byte order, and the later patches write in that same order. The wrapped
 * directory and its allocator live in memory from the manager, and a failed allocation leaves null
 * pointers that the methods test for.
 */
#include "core/tiff/cip_tiffimagefiledirectory.h"

#include <new>

#include "core/tiff/cip_tztiffclasses.h"
#include "core/tiff/tztiff_imagefiledirectory.h"
#include "core/tiff/tztiff_tagnumber.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

constexpr size_t kGrowthStep = 15;

// Runs f with the value input of the byte order over storage, read through a
// window; f moves the storage only through the input it is given.
template <class F>
auto with_input(CIP_InputStorage* storage, CIP_TIFFImageFileHeader::EndianType endian, F f) {
  // The value input holds a pointer to this window, so the window is declared first and outlives
  // it. Both return statements must yield the same type, because the return type is deduced.
  CIP_TZTIFFWindowInputStorage bytes(storage);
  if (endian == CIP_TIFFImageFileHeader::little_endian) {
    TZTIFF_LittleEndianValueInputStorage in(&bytes);
    return f(in);
  }
  TZTIFF_BigEndianValueInputStorage in(&bytes);
  return f(in);
}

// Overloads for the two result types a callback may have. A failed flush turns success into
// failure, while an error that came first is kept, so the status names the original cause.
bool with_flush(bool result, bool flushed) { return result && flushed; }
TZTIFF_Status with_flush(TZTIFF_Status result, bool flushed) {
  return !result.ok() || flushed ? result : TZTIFF_Status(TZTIFF_Status::kIo);
}

template <class F>
auto with_output(CIP_OutputStorage* storage, CIP_TIFFImageFileHeader::EndianType endian, F f) {
  CIP_TZTIFFOutputStorage bytes(storage);
  // What the storage held back must reach the file before the result counts.
  auto flushed = [&](auto result) { return with_flush(result, bytes.flush()); };
  if (endian == CIP_TIFFImageFileHeader::little_endian) {
    TZTIFF_LittleEndianValueOutputStorage out(&bytes);
    // f(out) is evaluated as the argument, so it has finished writing before the lambda body
    // flushes.
    return flushed(f(out));
  }
  TZTIFF_BigEndianValueOutputStorage out(&bytes);
  return flushed(f(out));
}

}  // namespace

CIP_TIFFImageFileDirectory::CIP_TIFFImageFileDirectory(CIP_Manager* manager) : CIP_Utility(manager) {
  // Without a manager both pointers keep their null initialisers; the same state follows when an
  // allocation fails.
  if (!manager_) return;
  void* block = manager_->allocate(sizeof(CIP_TZTIFFAllocator));
  if (!block) return;
  // The allocator has to exist first, since the directory is constructed with it.
  allocator_ = ::new (block) CIP_TZTIFFAllocator(manager_);
  block = manager_->allocate(sizeof(TZTIFF_ImageFileDirectory));
  if (block) directory_ = ::new (block) TZTIFF_ImageFileDirectory(kGrowthStep, allocator_);
}

CIP_TIFFImageFileDirectory::~CIP_TIFFImageFileDirectory() {
  // Reverse order of construction: the directory was given the allocator, so it goes while that is
  // still alive. Placement new requires the explicit destructor call before the block returns to
  // the manager.
  if (directory_) {
    directory_->~TZTIFF_ImageFileDirectory();
    manager_->deallocate(directory_);
  }
  if (allocator_) {
    allocator_->~CIP_TZTIFFAllocator();
    manager_->deallocate(allocator_);
  }
}

bool CIP_TIFFImageFileDirectory::load(CIP_InputStorage* storage, uint32_t offset, EndianType endian, uint32_t index) {
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_TIFFImageFileDirectory::load()");
    return false;
  }
  if (!directory_ || !allocator_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_TIFFImageFileDirectory::::load()");
    return false;
  }
  // Success from seek() is not taken as proof: the position must also match, so that an offset the
  // storage cannot reach is refused before anything is parsed.
  if (!storage->seek(offset) || storage->position() != static_cast<int64_t>(offset)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_TIFFImageFileDirectory::load()");
    return false;
  }
  // A chain has at most one directory per byte of the file, so more hops than
  // bytes can only go round a loop.
  bool too_far = static_cast<int64_t>(index) > storage->size();
  TZTIFF_Status status = with_input(storage, endian, [&](TZTIFF_ValueInputStorage& in) {
    // In a file of 100 bytes an index of 100 is still tried, while 101 fails with kState before
    // any hop is made.
    TZTIFF_Status result = too_far ? TZTIFF_Status(TZTIFF_Status::kState) : directory_->skip(in, index);
    return result.ok() ? directory_->load(in) : result;
  });
  if (!status.ok()) {
    CIP_TZTIFFStatus(manager_, status).report("CIP_TIFFImageFileDirectory::load()");
    return false;
  }
  // Set on success alone, so a failed load does not change the byte order that patches use.
  endian_ = endian;
  return true;
}

// Works on the storage alone and leaves the loaded directory_ untouched, which lets
// CIP_TIFFInfo::total_pages() walk the chain without losing the current page's tags.
uint32_t CIP_TIFFImageFileDirectory::skip(CIP_InputStorage* storage, uint32_t offset, EndianType endian) {
  uint32_t next = 0;
  bool ok = storage && !storage->is_null() && storage->seek(offset) &&
            storage->position() == static_cast<int64_t>(offset);
  if (ok) {
    ok = with_input(storage, endian, [&](TZTIFF_ValueInputStorage& in) {
      uint16_t entries = 0;
      if (!in.read_u16(entries)) return false;
      // The link follows the 2-byte count and the 12-byte entries. A directory at 8 with 10
      // entries has its entries from 10 and its link at 10 + 120 = 130. The 64-bit arithmetic
      // keeps the sum from wrapping near the 4 GiB limit.
      const uint64_t link = in.position() + 12 * uint64_t{entries};
      if (in.seek(link) != link) return false;
      return in.read_u32(next);
    });
  }
  // A zero link is the regular end of the chain and is not reported. Failures also return 0 but do
  // leave a report.
  if (ok && next == 0) return 0;
  // Seeking to the next directory both proves that the offset can be reached and leaves the input
  // there, as callers are promised.
  ok = ok && storage->seek(next) && storage->position() == static_cast<int64_t>(next);
  if (!ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_TIFFImageFileDirectory::skip()");
    return 0;
  }
  return next;
}

uint32_t CIP_TIFFImageFileDirectory::next_ifd_offset() {
  if (!directory_) return 0;
  uint32_t next = directory_->next_ifd_offset();
  // Offsets above INT32_MAX become 0, which looks like the end of the chain.
  // CIP_TIFFInfo::load_internal() compares with the raw value to tell the two apart.
  if (next > static_cast<uint32_t>(INT32_MAX)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_TIFFImageFileDirectory::next_ifd_offset() - invalid offset");
    return 0;
  }
  return next;
}

bool CIP_TIFFImageFileDirectory::save(CIP_OutputStorage* storage, EndianType endian) {
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_TIFFImageFileDirectory::save()");
    return false;
  }
  if (!directory_ || !allocator_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_TIFFImageFileDirectory::::save()");
    return false;
  }
  TZTIFF_Status status =
      with_output(storage, endian, [&](TZTIFF_ValueOutputStorage& out) { return directory_->save(out); });
  if (!status.ok()) {
    CIP_TZTIFFStatus(manager_, status).report("CIP_TIFFImageFileDirectory::save()");
    return false;
  }
  // Later patches must use the byte order the directory was written in.
  endian_ = endian;
  return true;
}

// Common path of the three put methods; text names the calling method in reports. The callback
// returns bool, so a failed flush also makes the patch fail.
bool CIP_TIFFImageFileDirectory::patch(Patch which, CIP_OutputStorage* storage, uint32_t index, uint32_t value,
                                       const char* text) {
  if (!directory_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, text);
    return false;
  }
  bool ok = with_output(storage, endian_, [&](TZTIFF_ValueOutputStorage& out) {
    switch (which) {
      case kStripOffset:
        return directory_->put_strip_offset(out, index, value);
      case kStripByteCount:
        return directory_->put_strip_byte_count(out, index, value);
      default:
        return directory_->put_next_ifd_offset(out, value);
    }
  });
  if (!ok) CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, text);
  return ok;
}

bool CIP_TIFFImageFileDirectory::put_strip_offset(CIP_OutputStorage* storage, uint32_t index, uint32_t value) {
  return patch(kStripOffset, storage, index, value, "CIP_TIFFImageFileDirectory::put_strip_offset()");
}

bool CIP_TIFFImageFileDirectory::put_strip_byte_count(CIP_OutputStorage* storage, uint32_t index, uint32_t value) {
  return patch(kStripByteCount, storage, index, value, "CIP_TIFFImageFileDirectory::put_strip_byte_count()");
}

bool CIP_TIFFImageFileDirectory::put_next_ifd_offset(CIP_OutputStorage* storage, uint32_t value) {
  // The next-directory link has no index, so the 0 merely fills the parameter.
  return patch(kNextIfd, storage, 0, value, "CIP_TIFFImageFileDirectory::put_next_ifd_offset()");
}

bool CIP_TIFFImageFileDirectory::put_value(CIP_OutputStorage* storage, uint16_t tag, uint32_t value) {
  TZTIFF_Tag* entry = directory_ ? directory_->find_tag(tag) : nullptr;
  if (!entry || !storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_TIFFImageFileDirectory::put_value()");
    return false;
  }
  int64_t back = storage->position();
  // An entry is tag (2 bytes), type (2), count (4), then value, so the value starts at byte 8. For
  // an entry at 200 the four bytes at 208 to 211 are overwritten.
  if (!storage->seek(static_cast<int64_t>(entry->entry_position + 8))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_TIFFImageFileDirectory::put_value()");
    return false;
  }
  // with_output() flushes before it returns, so the bytes reach the entry before the storage moves
  // back to the caller's position.
  bool written = with_output(storage, endian_, [&](TZTIFF_ValueOutputStorage& out) { return out.write_u32(value); });
  if (!written) CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_TIFFImageFileDirectory::put_value()");
  bool back_ok = storage->seek(back);
  return written && back_ok;
}

uint32_t CIP_TIFFImageFileDirectory::strip_count() const {
  TZTIFF_Tag* offsets = directory_ ? directory_->find_tag(tag_strip_offsets) : nullptr;
  // Taken from the entry's count field, so the offsets themselves are not needed; without the tag
  // the answer is 0.
  return offsets ? offsets->count : 0;
}

void CIP_TIFFImageFileDirectory::clear() {
  // Drops the contents but keeps the object for another load; endian_ stays as it was.
  if (directory_) directory_->clear();
}

}  // namespace cip
