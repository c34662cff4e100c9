// Fuzzed DHT bytes and entropy data through the Huffman decoding rows 11, 14,
// 15 and 16 on every tier: the tiers must agree, and nothing may read past
// the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/jprim/jprim.h"

namespace {

struct Outcome {
  jprim_status status[3];
  int16_t block[64];
  int16_t predictor;
  int32_t marker;
  int32_t count;
  int16_t value;
  int16_t rows[2][16];
};

// A failed lossless row leaves the samples past the failure unspecified (a
// fast path that gave up may have written them), so rows count only on success.
bool same(const Outcome& a, const Outcome& b) {
  return std::memcmp(a.status, b.status, sizeof a.status) == 0 && std::memcmp(a.block, b.block, sizeof a.block) == 0 &&
         a.predictor == b.predictor && a.marker == b.marker && a.count == b.count && a.value == b.value &&
         (a.status[2] != 0 || std::memcmp(a.rows, b.rows, sizeof a.rows) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two tables: 16 counts each, then their values, then the entropy data.
  if (size < 34) return 0;
  jprim_huff_decode_spec specs[2];
  size_t p = 0;
  for (auto& spec : specs) {
    if (p + 16 > size) return 0;
    const uint8_t* counts = data + p;
    size_t total = 0;
    for (int l = 0; l < 16; ++l) total += counts[l];
    p += 16;
    if (p + total > size) return 0;
    std::vector<uint8_t> values(data + p, data + p + total);
    values.push_back(0);  // a non-null list when there are no values
    if (jprim_huff_decode_spec_init(counts, values.data(), &spec) != 0) return 0;
    p += total;
  }
  // The data in a buffer of its own size, so that any read past it is caught.
  const size_t n = size - p;
  uint8_t* input = static_cast<uint8_t*>(std::malloc(n ? n : 1));
  if (n) std::memcpy(input, data + p, n);
  const int32_t length = int32_t(n);

  Outcome results[4];
  for (int tier = 0; tier < 4; ++tier) {
    jprim_cpu_tier.store(tier);
    Outcome& r = results[tier];
    std::memset(&r, 0, sizeof r);
    jprim_huff_decode_state state;
    jprim_huff_decode_state_init(&state);
    int32_t position = 0;
    r.status[0] = jprim_huff_decode_block(input, length, &position, r.block, &r.predictor, &r.marker, &specs[0],
                                          &specs[1], &state);
    r.count = state.coefficient_count;
    if (position < 0 || position > length) std::abort();
    int32_t marker = 0;
    int32_t pos2 = 0;
    jprim_huff_decode_state_init(&state);
    r.status[1] = length > 0 ? jprim_huff_decode_value(input, length, &pos2, &r.value, &marker, &specs[0], &state) : 0;
    if (pos2 < 0 || pos2 > length) std::abort();
    int16_t* rows[2] = {r.rows[0], r.rows[1]};
    const jprim_huff_decode_spec* both[2] = {&specs[0], &specs[1]};
    int32_t pos3 = 0;
    marker = 0;
    jprim_huff_decode_state_init(&state);
    r.status[2] =
        length > 0 ? jprim_huff_decode_lossless_row(input, length, &pos3, rows, 16, 2, &marker, both, &state) : 0;
    if (pos3 < 0 || pos3 > length) std::abort();
  }
  jprim_cpu_tier.store(0);
  for (int tier = 1; tier < 4; ++tier)
    if (!same(results[0], results[tier])) std::abort();
  std::free(input);
  return 0;
}
