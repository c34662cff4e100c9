/*
 * Joins separately placed strips into one stream by reading each up to its byte count and then
 * seeking the inner storage to the next offset. The state is the strip index strip_ and the bytes
 * taken from it, consumed_; both must match the inner storage's position, so nothing else may move
 * that storage between reads.
 */
#include "framework/io/cip_stripcombineinputstorage.h"

namespace cip {

bool CIP_StripCombineInputStorage::initiate(CIP_InputStorage* inner, const CIP_Vector<uint32_t>& offsets,
                                            const CIP_Vector<uint32_t>& counts) {
  if (!CIP_InputStorageDecorator::initiate(inner)) return false;
  if (offsets.size() != counts.size() || offsets.empty()) return false;
  // The strip index is 32 bits wide.
  if (offsets.size() > UINT32_MAX) return false;
  // The tables are copied, so the caller's vectors need not outlive this call.
  if (!offsets_.assign(offsets.begin(), offsets.end()) || !counts_.assign(counts.begin(), counts.end())) return false;
  strip_count_ = offsets_.size();
  strip_ = 0;
  consumed_ = 0;
  return pointer_->seek(offsets_[0]);
}

// Collects pieces from read_strip(), which never crosses a strip boundary. With counts 4, 0 and 3,
// a read of 7 takes 4 bytes, steps over the empty strip and takes 3. A piece of 0 ends the loop,
// and the answer is what was gathered so far.
int64_t CIP_StripCombineInputStorage::read(void* dest, int64_t n) {
  if (!dest || n <= 0 || !pointer_) return 0;
  auto* to = static_cast<uint8_t*>(dest);
  int64_t done = 0;
  while (done < n) {
    int64_t got = read_strip(to + done, n - done);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

int64_t CIP_StripCombineInputStorage::read_strip(uint8_t* dest, int64_t n) {
  while (strip_ < strip_count_) {
    // Widened to 64 bits so that a full 32-bit count fits and the difference can go below zero.
    int64_t remainder = int64_t{counts_[strip_]} - consumed_;
    if (remainder < 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_StripCombineInputStorage::read_strip()");
      return 0;
    }
    if (remainder == 0) {
      // An empty strip, or one read to its end: go on with the next.
      if (!next_strip()) return 0;
      continue;
    }
    int64_t got = pointer_->read(dest, n < remainder ? n : remainder);
    if (got <= 0) return 0;
    consumed_ += got;
    // The result is ignored here because the bytes just read must still be answered.
    if (consumed_ == int64_t{counts_[strip_]}) next_strip();
    return got;
  }
  return 0;
}

bool CIP_StripCombineInputStorage::next_strip() {
  // After the last strip strip_ stays put with consumed_ at its count, so later reads find a
  // remainder of 0 and answer 0.
  if (uint64_t{strip_} + 1 >= strip_count_) return false;
  ++strip_;
  // A failed seek keeps the count: the next strip then shows a negative remainder.
  if (!pointer_->seek(offsets_[strip_])) return false;
  consumed_ = 0;
  return true;
}

bool CIP_StripCombineInputStorage::seek(int64_t pos) {
  to_begin();
  return pos == 0;
}

bool CIP_StripCombineInputStorage::to_begin() { return pointer_ && strip_count_ > 0 && pointer_->seek(offsets_[0]); }

}  // namespace cip
