// Stacks MMR bands into one stream without coding their lines again. Each
// band is T.6 data as TZMMREncoder writes it for the band on its own; the
// result is byte for byte what the encoder writes for the bands stacked.
// Below a band's first line every line is coded against a line of the same
// band, so its bits carry over; only the first line of each band after the
// first is coded again, against the last line of the band above.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ccitt/tzccittbitwriter.h"

class TZMMRBandJoin {
 public:
  // The stream goes to out as it grows, so a long page is never held whole.
  TZMMRBandJoin(uint32_t width, TZCCITTDataOutStream* out);

  // Appends a band of height lines. False, with nothing appended, when the
  // data is not exactly our coding of such a band (the caller then codes
  // the stacked image itself); each band is decoded once to tell.
  bool append(const uint8_t* data, size_t size, uint32_t height);
  // The same for a band of our coding whose last line is known (its
  // changes, as the encoder left them): only its first line is decoded.
  bool append(const uint8_t* data, size_t size, uint32_t height, const int32_t* last, uint32_t last_count);
  // Ends the stream like the encoder; false before any band or when out
  // refused bytes (then, and after a false append, out holds a part).
  bool finish();

  uint32_t width() const { return width_; }
  uint64_t lines() const { return lines_; }

 private:
  void put_bits(uint32_t bits, int count);
  void copy_bits(const uint8_t* data, size_t size, uint64_t from, uint64_t to);
  void flush();
  bool put_band(const uint8_t* data, size_t size, uint32_t height, const std::vector<int32_t>& first,
                uint64_t first_end, uint64_t last_end);

  uint32_t width_;
  TZCCITTDataOutStream* sink_;
  bool failed_ = false;
  uint64_t lines_ = 0;
  std::vector<int32_t> last_;  // changes of the last line so far
  std::vector<uint8_t> out_;
  uint64_t acc_ = 0;
  int count_ = 0;  // bits of acc_ not yet in out_
};
