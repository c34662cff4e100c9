// Rows 0, 6 and 9: symbol statistics gathered exactly as the coding rows emit
// the symbols, and optimal code lengths of at most 16 bits from them.
#include <cstring>

#include "core/jprim/jprim_tiers.h"

namespace {

// The 256 byte symbols plus one reserved entry, index 256.
constexpr int kSymbols = 257;
// Counts above this limit take no part in merging. Two counts within it add up to at most
// 2000000000, which fits int32_t.
constexpr int32_t kMaxCount = 1000000000;

}  // namespace

template <int Tier>
jprim_status jprim_huff_build_lengths_tier(const int32_t* counts, uint8_t* length_counts, uint8_t* values) {
  if (!counts || !length_counts || !values) return -8;
  int32_t freq[kSymbols];
  int32_t codesize[kSymbols];
  // Links the symbols of one subtree into a chain; -1 ends it.
  int32_t others[kSymbols];
  std::memcpy(freq, counts, sizeof freq);
  freq[256] = 1;  // reserved: keeps every real symbol off the all-ones code
  if constexpr (Tier == 0) {
    for (int i = 0; i < kSymbols; ++i) others[i] = -1;
    std::memset(codesize, 0, sizeof codesize);
  } else {
    jprim_fill_u32_entry(0xFFFFFFFFu, others, kSymbols);
    const uint32_t zero = 0;
    jprim_fill_u32(&zero, codesize, kSymbols);
  }
  for (;;) {
    // Ties go to the larger symbol: an equal count replaces the best so far.
    int c1 = -1;
    for (int i = 0; i < kSymbols; ++i)
      if (freq[i] >= 1 && freq[i] <= kMaxCount && (c1 < 0 || freq[i] <= freq[c1])) c1 = i;
    int c2 = -1;
    for (int i = 0; i < kSymbols; ++i)
      if (i != c1 && freq[i] >= 1 && freq[i] <= kMaxCount && (c2 < 0 || freq[i] <= freq[c2])) c2 = i;
    if (c2 < 0) break;
    freq[c1] += freq[c2];
    freq[c2] = 0;
    ++codesize[c1];
    // Each symbol under c1 moves one level down, so its code grows by a bit. The walk leaves c1 at
    // the end of its chain, where c2's chain is then attached.
    while (others[c1] >= 0) {
      c1 = others[c1];
      ++codesize[c1];
    }
    others[c1] = c2;
    ++codesize[c2];
    while (others[c2] >= 0) {
      c2 = others[c2];
      ++codesize[c2];
    }
  }
  int32_t bits[33] = {};
  for (int i = 0; i < kSymbols; ++i) {
    if (codesize[i] == 0) continue;
    // bits has slots 0 to 32, so a longer code has no place to be counted.
    if (codesize[i] > 32) return -64;
    ++bits[codesize[i]];
  }
  // Shortens codes above 16 bits while keeping the code space used unchanged. With two codes of 17
  // bits and one of 15, the pair becomes one code of 16, and the 15-bit code gives way to two of
  // 16.
  for (int i = 32; i > 16; --i) {
    while (bits[i] > 0) {
      int j = i - 2;
      while (bits[j] == 0) --j;
      bits[i] -= 2;
      bits[i - 1] += 1;
      bits[j + 1] += 2;
      bits[j] -= 1;
    }
  }
  // Drop the reserved code from the longest length; with no real symbol
  // there is no code at all and nothing to drop.
  int i = 16;
  while (i > 0 && bits[i] == 0) --i;
  if (i > 0) --bits[i];
  for (int l = 1; l <= 16; ++l) length_counts[l - 1] = static_cast<uint8_t>(bits[l]);
  int k = 0;
  // Symbols are sorted by their length before shortening, hence the bound of 32. Shortening
  // changed the counts per length but not this order.
  for (int size = 1; size <= 32; ++size)
    for (int s = 0; s < 256; ++s)
      if (codesize[s] == size) values[k++] = static_cast<uint8_t>(s);
  return 0;
}

template <int Tier>
jprim_status jprim_huff_block_statistics_tier(const int16_t* block, int32_t* dc_counts, int32_t* ac_counts,
                                              int16_t* dc_predictor) {
  if (!block || !dc_counts || !ac_counts || !dc_predictor) return -8;
  // Widened first, because two int16_t values can differ by up to 65535.
  const int32_t diff = int32_t{block[0]} - int32_t{*dc_predictor};
  *dc_predictor = block[0];
  const int32_t dc_cat = jprim_huff_category(diff);
  if (dc_cat > 15) return -63;
  ++dc_counts[dc_cat];
  int32_t run = 0;
  for (int k = 1; k < 64; ++k) {
    const int32_t v = block[jprim_zigzag_order[k]];
    if (v == 0) {
      ++run;
      continue;
    }
    // A run goes up to 15 in a symbol. 35 zeros before a value of category 2 count 0xF0 twice,
    // then 0x32 for the remaining 3.
    for (; run > 15; run -= 16) ++ac_counts[0xF0];
    const int32_t cat = jprim_huff_category(v);
    if (cat > 14) return -63;
    ++ac_counts[run * 16 + cat];
    run = 0;
  }
  // Trailing zeros of whatever number count as one 0x00; a block ending in a nonzero value counts
  // none.
  if (run != 0) ++ac_counts[0x00];
  return 0;
}

jprim_status jprim_huff_value_statistics_all(const int16_t* value, int32_t* counts) {
  if (!value || !counts) return -8;
  ++counts[jprim_huff_category(*value)];
  return 0;
}

template jprim_status jprim_huff_build_lengths_tier<0>(const int32_t*, uint8_t*, uint8_t*);
template jprim_status jprim_huff_build_lengths_tier<1>(const int32_t*, uint8_t*, uint8_t*);
template jprim_status jprim_huff_build_lengths_tier<2>(const int32_t*, uint8_t*, uint8_t*);
template jprim_status jprim_huff_build_lengths_tier<3>(const int32_t*, uint8_t*, uint8_t*);
template jprim_status jprim_huff_block_statistics_tier<0>(const int16_t*, int32_t*, int32_t*, int16_t*);
template jprim_status jprim_huff_block_statistics_tier<2>(const int16_t*, int32_t*, int32_t*, int16_t*);
