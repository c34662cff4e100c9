// Feeds arbitrary bytes to the PackBits row decoder, directly and through the
// decode operation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/decode/cip_decodepackbits.h"
#include "core/memory/cip_readbytearray.h"
#include "core/packbits/cip_tzpackbitsdecoder.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"
#include "fuzz_setup.h"

using namespace cip;

namespace {

// Serves the decoder from memory it does not own, so the input must outlive it.
class Bytes : public TZPackBitsDecoder::DataInStream {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool read(uint8_t* byte) override {
    if (pos_ >= size_) return false;
    *byte = data_[pos_++];
    return true;
  }
  // A short read returns false but keeps what it took: with 3 bytes left and 5 asked for, 3 are
  // copied and the stream is at its end.
  bool read(uint8_t* dest, uint32_t n) override {
    for (uint32_t i = 0; i < n; ++i)
      if (!read(dest + i)) return false;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetup setup(data, size);
  // The depths the engine takes, and one it refuses.
  static const uint16_t kBits[] = {1, 4, 8, 16, 32, 2, 8, 8};
  const uint16_t bits = kBits[setup.u8() & 7];
  const uint16_t samples = setup.u16();
  const uint32_t width = setup.u32();
  const uint32_t height = setup.u32();
  data = setup.data();
  size = setup.size();

  {
    Bytes in(data, size);
    uint64_t row_bits = 0;
    // The fallback stops 7 short of the maximum so that rounding up to bytes cannot wrap. Ten
    // pixels of 3 one-bit samples are 30 bits, or 4 bytes.
    if (__builtin_mul_overflow(uint64_t{width}, uint64_t{samples} * bits, &row_bits)) row_bits = UINT64_MAX - 7;
    TZPackBitsDecoder decoder((row_bits + 7) / 8, &in);
    // A row the decoder refused is never allocated.
    if (decoder.status() == TZPackBitsDecoder::kOk) {
      std::vector<uint8_t> row((row_bits + 7) / 8);
      // All the work is in the condition. A huge height is no problem to state, since the loop
      // ends at the first row that fails.
      for (uint32_t y = 0; y < height && decoder.decode_row(row.data()); ++y) {
      }
    }
  }

  CIP_ManagerImpl<> manager;
  CIP_Header header(&manager);
  header.width = width;
  header.height = height;
  header.bits_per_sample = bits;
  header.samples_per_pixel = samples;
  header.color_type(samples == 1 ? CIP_ColorType_gray::instance() : CIP_ColorType_unknown::instance());
  header.encode_type(CIP_EncodeType_pack_bits::instance());
  // The byte-array reader needs at least one byte.
  static const uint8_t kEmpty[1] = {0x80};
  // The second pass starts again from the same bytes. For empty input it gets the single byte
  // 0x80, which PackBits defines as a no-op.
  CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, size ? data : kEmpty, size ? size : 1);
  CIP_Engine* decoded = in ? CIP_DecodePackBits(&manager).engine(in) : nullptr;
  // The decoded engine may be null here, when either creation step failed.
  fuzz_drain(decoded);
  CIP_Status status(&manager);
  manager.terminate(status);
  return 0;
}
