// Feeds arbitrary bytes to a CCITT decoder. The first bytes choose the width,
// height and flags; decoding must give height lines in bounds, or end the
// page where the data ended.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ccitt/tzccittdecoder.h"
#include "fuzz_setup.h"

namespace ccitt_fuzz {

class Input : public TZCCITTDataInStream {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool get(uint8_t& byte) override {
    if (pos_ >= size_) return false;
    byte = data_[pos_++];
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Decoder is built from (input, width, height, option); set_eol tells whether
// the option has an EOL flag to vary.
template <class Decoder, class Option, bool set_eol>
int run(const uint8_t* data, size_t size) {
  FuzzSetup setup(data, size);
  const uint32_t width = setup.u32();
  const uint32_t height = setup.u32();
  const uint8_t flags = setup.u8();
  Option option;
  option.rtc = flags & 1;
  option.byte_align = (flags >> 1) & 1;
  option.uncompressed = (flags >> 4) & 1;
  if constexpr (set_eol) option.eol = (flags >> 2) & 1;
  Input in(setup.data(), setup.size());
  Decoder decoder(&in, width, height, &option, nullptr, nullptr);
  // A width or height the decoder refused gets no line buffers.
  if (decoder.status_code() <= 0) return 0;
  std::vector<uint8_t> raw((uint64_t{width} + 7) / 8);
  std::vector<uint32_t> runs(decoder.tzrle_words());
  for (uint32_t y = 0; y < height; ++y) {
    bool ok = (flags & 8) ? decoder.decode(runs.data(), runs.size(), nullptr) : decoder.decode(raw.data());
    if (!ok && decoder.page_ended()) break;
    if (!ok) abort();  // damaged data is a warning, never fatal
    // Runs stay inside the line and in order.
    const int32_t* c = decoder.changes();
    uint32_t n = decoder.change_count();
    if (n % 2) abort();
    for (uint32_t i = 0; i < n; ++i)
      if (c[i] < 0 || static_cast<uint32_t>(c[i]) > width || (i > 0 && c[i] <= c[i - 1])) abort();
  }
  return 0;
}

}  // namespace ccitt_fuzz
