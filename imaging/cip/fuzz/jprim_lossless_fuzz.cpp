// Fuzzed DHT tables and data through both forms of the fast lossless Huffman
// decoder. The input is padded as the codec pads it (the kernels never check
// the end of the data). On arbitrary bits the two forms may read a pattern
// that is no code differently, so only memory safety and the reader's
// position are checked here; agreement on valid streams is a unit test.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/jprim/jprim_losslesshuff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 18) return 0;
  const int components = 1 + (data[0] % 4 == 1 ? 2 : data[0] % 4 == 2 ? 3 : 0);  // 1, 3 or 4
  const int samples = 1 + (data[1] & 31);
  size_t p = 2;
  const uint8_t* lengths = data + p;
  p += 16;
  int32_t codes = 0;
  for (int l = 0; l < 16; ++l) codes += lengths[l];
  if (codes == 0 || p + size_t(codes) > size) return 0;
  const uint8_t* categories = data + p;
  p += size_t(codes);
  // The codec keeps at least 9 bytes per value buffered ahead.
  const size_t need = size_t(samples) * size_t(components) * 9 + 16;
  std::vector<uint8_t> input(data + p, data + size);
  input.resize(input.size() + need, 0);

  const int32_t counts[1] = {codes};
  const uint8_t* cats[1] = {categories};
  const uint8_t* lens[1] = {lengths};
  std::vector<uint8_t> b1(size_t(jprim_lossless_huff_size(1, counts)));
  std::vector<uint8_t> b2(size_t(jprim_lossless_huff_size_lut16(1, counts)));
  auto* d1 = reinterpret_cast<jprim_lossless_huff_decoder*>(b1.data());
  auto* d2 = reinterpret_cast<jprim_lossless_huff_decoder*>(b2.data());
  const jprim_status s1 = jprim_lossless_huff_init(1, counts, cats, lens, d1);
  const jprim_status s2 = jprim_lossless_huff_init_lut16(1, counts, cats, lens, d2);
  std::vector<int16_t> out[2][4];
  jprim_status r[2] = {1, 1};
  for (int form = 0; form < 2; ++form) {
    jprim_lossless_huff_decoder* d = form ? d2 : d1;
    // Each form runs when its own tables were taken.
    if ((form == 0 ? s1 : s2) != 0) continue;
    int16_t* rows[4];
    for (int c = 0; c < 4; ++c) {
      out[form][c].assign(size_t(samples), 0);
      rows[c] = out[form][c].data();
    }
    if (components == 1)
      r[form] = form ? jprim_lossless_decode_diffs_1comp_lut16(samples, 0, d, input.data(), rows[0])
                     : jprim_lossless_decode_diffs_1comp(samples, 0, d, input.data(), rows[0]);
    else if (components == 3)
      r[form] = form ? jprim_lossless_decode_diffs_3comp_lut16(samples, 0, d, input.data(), rows)
                     : jprim_lossless_decode_diffs_3comp(samples, d, input.data(), rows);
    else
      r[form] = form ? jprim_lossless_decode_diffs_4comp_lut16(samples, 0, d, input.data(), rows)
                     : jprim_lossless_decode_diffs_4comp(samples, d, input.data(), rows);
    if (r[form] == 0 && (d->input_position < input.data() || d->input_position > input.data() + input.size()))
      std::abort();
    // The predictor-1 kernels run over the same data.
    std::vector<uint16_t> samples16(size_t(samples * components));
    std::vector<uint8_t> samples8(size_t(samples * components));
    int32_t restart = 1;
    jprim_lossless_reset_bits(d);
    if (components == 1) {
      if (form)
        jprim_lossless_decode_pred1_1comp_16bit_lut16(samples, 0, d, input.data(), samples16.data(), &restart);
      else
        jprim_lossless_decode_pred1_1comp_8bit(samples, 0, d, input.data(), samples8.data(), &restart);
    } else if (components == 3) {
      if (form)
        jprim_lossless_decode_pred1_3comp_16bit_lut16(samples, d, input.data(), samples16.data(), &restart);
      else
        jprim_lossless_decode_pred1_3comp_8bit(samples, d, input.data(), samples8.data(), &restart);
    } else {
      if (form)
        jprim_lossless_decode_pred1_4comp_16bit_lut16(samples, d, input.data(), samples16.data(), &restart);
      else
        jprim_lossless_decode_pred1_4comp_16bit(samples, d, input.data(), samples16.data(), &restart);
    }
  }
  return 0;
}
