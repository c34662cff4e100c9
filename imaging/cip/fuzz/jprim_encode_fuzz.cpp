// Fuzzed tables, blocks and values through the Huffman encoding rows 2, 5, 7
// and 8 on every tier: the tiers must write the same bytes, and the decoding
// rows 14-16 must read back what was coded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/jprim/jprim.h"

namespace {

// The four status slots follow the coding order: block, single value, lossless row, closing call.
// They start at zero, so a step that every tier skips compares equal. The bytes are filled only
// when all four are zero.
struct Outcome {
  std::vector<uint8_t> bytes;
  jprim_status status[4] = {};
  int32_t position = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // 16 counts, their values, then blocks and values as 16-bit pairs; the
  // first byte also gives the output length.
  if (size < 18) return 0;
  // The output length runs from 1 to 1021 bytes, so a first byte of 3 gives 13. Small lengths make
  // the encoders meet the end of the buffer at different steps.
  const int32_t length = 1 + data[0] * 4;
  const uint8_t* counts = data + 1;
  size_t total = 0;
  for (int l = 0; l < 16; ++l) total += counts[l];
  size_t p = 17;
  if (p + total > size) return 0;
  std::vector<uint8_t> values(data + p, data + p + total);
  // The extra zero keeps the pointer non-null when all 16 counts are zero; the counts still decide
  // how many values belong to the table.
  values.push_back(0);
  p += total;
  jprim_huff_encode_spec enc;
  jprim_huff_decode_spec dec;
  if (jprim_huff_encode_spec_init(counts, values.data(), &enc) != 0) return 0;
  if (jprim_huff_decode_spec_init(counts, values.data(), &dec) != 0) __builtin_trap();  // row 11 takes more sets
  // An odd last byte is dropped. Pairs are low byte first, so 0x34 0x12 becomes 0x1234.
  std::vector<int16_t> words((size - p) / 2);
  for (size_t i = 0; i < words.size(); ++i) words[i] = int16_t(data[p + 2 * i] | data[p + 2 * i + 1] << 8);
  int16_t block[64] = {};
  for (size_t i = 0; i < 64 && i < words.size(); ++i) block[i] = words[i];
  // A DC difference of category 16 has no extra bits the block decoder reads.
  if (block[0] == -32768) block[0] = 0;

  Outcome results[4];
  for (int tier = 0; tier < 4; ++tier) {
    // The tier is a process-wide setting, so it must be set before the calls it is meant to steer.
    jprim_cpu_tier.store(tier);
    Outcome& r = results[tier];
    uint8_t* out = new uint8_t[size_t(length)];  // exact size: any write past it is caught
    jprim_huff_encode_state state;
    jprim_huff_encode_state_init(&state);
    int32_t position = 0;
    int16_t predictor = 0;
    // One table serves as both DC and AC table. Position and state carry over into the later
    // calls, which makes the steps one continuous bit stream. The predictor starts at 0, so the
    // first difference is block[0] itself.
    r.status[0] = jprim_huff_encode_block(block, out, length, &position, &predictor, &enc, &enc, &state, 0);
    if (r.status[0] == 0 && !words.empty())
      r.status[1] = jprim_huff_encode_value(&words[0], out, length, &position, &enc, &state, 0);
    if (r.status[0] == 0 && r.status[1] == 0 && words.size() >= 2) {
      // Ten words give 3 components of 3 samples, with the last word left out; two words give 3
      // components of 0 samples, so empty rows are coded too.
      const int components = 1 + int(words.size() % 4);
      const int32_t samples = int32_t(words.size()) / components;
      std::vector<const int16_t*> rows;
      for (int c = 0; c < components; ++c) rows.push_back(words.data() + c * samples);
      std::vector<const jprim_huff_encode_spec*> specs(size_t(components), &enc);
      r.status[2] = jprim_huff_encode_lossless_row(rows.data(), samples, components, out, length, &position,
                                                   specs.data(), &state, 0);
    }
    // The closing call has no value and no table, only the carried state and a last argument of 1.
    // The position after it is taken as the length of the stream.
    if (r.status[0] == 0 && r.status[1] == 0 && r.status[2] == 0)
      r.status[3] = jprim_huff_encode_value(nullptr, out, length, &position, nullptr, &state, 1);
    // Kept for failed runs as well, but only for the debug print; the tiers are not compared on
    // it.
    r.position = position;
    if (r.status[0] == 0 && r.status[1] == 0 && r.status[2] == 0 && r.status[3] == 0)
      r.bytes.assign(out, out + position);
    delete[] out;
  }
  jprim_cpu_tier.store(0);
  // Tier 0 is the reference. Failed runs have empty bytes, so for them only the statuses decide.
  for (int tier = 1; tier < 4; ++tier)
    if (std::memcmp(results[tier].status, results[0].status, sizeof results[0].status) != 0 ||
        results[tier].bytes != results[0].bytes) {
      if (std::getenv("JPRIM_FUZZ_DEBUG"))
        for (const Outcome& o : results)
          std::fprintf(stderr, "%d %d %d %d pos %d bytes %zu\n", o.status[0], o.status[1], o.status[2], o.status[3],
                       o.position, o.bytes.size());
      __builtin_trap();
    }

  // A fully coded stream decodes back on every tier.
  const Outcome& r = results[0];
  if (r.status[0] != 0 || r.status[1] != 0 || r.status[2] != 0 || r.status[3] != 0) return 0;
  // The tiers wrote equal bytes, so decoding the first result on each tier is enough. The calls
  // must keep the encoding order, because each starts at the position and state the last one left.
  for (int tier = 0; tier < 4; ++tier) {
    jprim_cpu_tier.store(tier);
    jprim_huff_decode_state state;
    jprim_huff_decode_state_init(&state);
    int32_t position = 0, marker = 0;
    int16_t back[64], predictor = 0;
    const int32_t n = int32_t(r.bytes.size());
    if (jprim_huff_decode_block(r.bytes.data(), n, &position, back, &predictor, &marker, &dec, &dec, &state) != 0 ||
        std::memcmp(back, block, sizeof back) != 0)
      __builtin_trap();
    if (!words.empty()) {
      int16_t v = 0;
      if (jprim_huff_decode_value(r.bytes.data(), n, &position, &v, &marker, &dec, &state) != 0 || v != words[0])
        __builtin_trap();
    }
    if (words.size() >= 2) {
      // This split must stay the same as the encoder's, or the rows would be compared with the
      // wrong words.
      const int components = 1 + int(words.size() % 4);
      const int32_t samples = int32_t(words.size()) / components;
      std::vector<std::vector<int16_t>> rows(size_t(components), std::vector<int16_t>(static_cast<size_t>(samples)));
      std::vector<int16_t*> row_ptrs;
      for (auto& row : rows) row_ptrs.push_back(row.data());
      std::vector<const jprim_huff_decode_spec*> specs(size_t(components), &dec);
      if (jprim_huff_decode_lossless_row(r.bytes.data(), n, &position, row_ptrs.data(), samples, components, &marker,
                                         specs.data(), &state) != 0)
        __builtin_trap();
      for (int c = 0; c < components; ++c)
        if (std::memcmp(rows[size_t(c)].data(), words.data() + c * samples, size_t(samples) * 2) != 0)
          __builtin_trap();
    }
  }
  // Put back so that the next input in this process does not start on the last tier.
  jprim_cpu_tier.store(0);
  return 0;
}
