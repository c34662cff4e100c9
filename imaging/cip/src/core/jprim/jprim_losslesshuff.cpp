// The fast lossless Huffman decoder. The bit reader never checks the end of
// the input: the caller keeps enough bytes (at least 9 per value) buffered
// ahead of the position.
#include "core/jprim/jprim_losslesshuff.h"

#include <cstring>

namespace {

constexpr int32_t kFixed = static_cast<int32_t>(sizeof(jprim_lossless_huff_decoder));
// Five tables of 256 int16_t entries, in bytes.
constexpr int32_t kLookaheadTables = 5 * 512;
// Two tables of 65535 int16_t entries, in bytes; the index 65535 has no entry.
constexpr int32_t kDirectTables = 2 * 131070;
constexpr int32_t kDirectEntries = 65535;

// Bytes for the fixed part plus, per non-empty table, its lookup tables and two int32_t values per
// code. A lookahead table with 12 codes adds 2560 + 96 bytes. The sum is kept in 64 bits and
// capped at INT32_MAX.
int32_t size_of(int32_t table_count, const int32_t* code_counts, int32_t per_table) {
  if (table_count <= 0 || !code_counts) return kFixed;
  int64_t size = kFixed;
  for (int32_t t = 0; t < table_count; ++t)
    if (code_counts[t] > 0) size += per_table + 8 * int64_t{code_counts[t]};
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

// Turns s raw bits into a signed difference: a leading 1 bit means positive, a leading 0 bit
// negative. For s = 3, the bits 101 give 5 and 010 gives 2 - 7 = -5. Zero is handled first because
// the shift by s - 1 would be negative.
inline int32_t extend(int32_t v, int32_t s) {
  if (s == 0) return 0;
  return v < (1 << (s - 1)) ? v - ((1 << s) - 1) : v;
}

// Checks made before any table is written: a category above 16, a length set
// that holds more codes than the table has or more than its lengths allow
// (an over-full set would give codes of 2^L or more and indices past the
// tables), and, for the byte-lookahead form, more codes than its clash list holds.
jprim_status check_tables(int32_t table_count, const int32_t* code_counts, const uint8_t* const* categories,
                          const uint8_t* const* length_counts, bool lookahead_form) {
  // The decoder block has 16 slots, and build writes slots[t] without a further test.
  if (table_count > 16) return -3;
  for (int32_t t = 0; t < table_count; ++t) {
    if (code_counts[t] <= 0) continue;
    if (!categories[t] || !length_counts[t]) return -8;
    for (int32_t i = 0; i < code_counts[t]; ++i)
      if (categories[t][i] > 16) return -3;
  }
  for (int32_t t = 0; t < table_count; ++t) {
    if (code_counts[t] <= 0) continue;
    int32_t total = 0;
    uint32_t code = 0;
    for (int l = 1; l <= 16; ++l) {
      const int32_t n = length_counts[t][l - 1];
      total += n;
      // The arrays for lengths and codes are laid out for code_counts[t] entries, so make_codes
      // must not produce more.
      if (total > code_counts[t]) return -2;
      code += static_cast<uint32_t>(n);
      // code is the next free code at length l. Two codes of length 1 use up everything: code is
      // 2, then 4 at length 2, and one more code there makes 5 > 4.
      if (code > (1u << l)) return -2;
      code <<= 1;
    }
    // The seen list in build has 17 places.
    if (lookahead_form && total > 17) return -3;
  }
  return 0;
}

// The code-length list and the canonical codes of one table.
int32_t make_codes(const uint8_t* length_count, int32_t* lengths, int32_t* codes) {
  int32_t n = 0;
  for (int l = 1; l <= 16; ++l)
    for (int32_t i = 0; i < length_count[l - 1]; ++i) lengths[n++] = l;
  uint32_t code = 0;
  int32_t l = n ? lengths[0] : 0;
  for (int32_t i = 0; i < n; ++i) {
    if (lengths[i] > l) {
      code <<= (lengths[i] - l);
      l = lengths[i];
    }
    codes[i] = static_cast<int32_t>(code++);
  }
  return n;
}

// Works in two passes: the first places each table's arrays behind the fixed part, the second
// fills them. The block must have the size given by the size function of the same form. Its memory
// must also be zeroed beforehand, because the fill loops take a 0 as an entry not yet written and
// nothing here clears the tables.
jprim_status build(int32_t table_count, const int32_t* code_counts, const uint8_t* const* categories,
                   const uint8_t* const* length_counts, jprim_lossless_huff_decoder* block, bool lookahead_form) {
  if (!block) return -1;
  if (table_count > 0 && (!code_counts || !categories || !length_counts)) return -8;
  if (const jprim_status st = check_tables(table_count, code_counts, categories, length_counts, lookahead_form))
    return st;
  block->input_position = nullptr;
  // 8 means that the next byte is still whole; 1 to 7 would mean that this many of its low bits
  // are unread.
  block->bits_left = 8;
  block->first_sample = 0;
  uint8_t* tail = reinterpret_cast<uint8_t*>(block) + kFixed;
  for (int32_t t = 0; t < table_count; ++t) {
    jprim_lossless_huff_slot& s = block->slots[t];
    s = jprim_lossless_huff_slot{};
    const int32_t count = code_counts[t];
    // The slot has just been reset, so an empty table leaves null pointers, which slot_for
    // recognises.
    if (count <= 0) continue;
    // The int32_t arrays come first. Both table sizes are multiples of 4, so the next slot's
    // int32_t arrays keep their alignment.
    s.code_lengths = reinterpret_cast<int32_t*>(tail);
    tail += 4 * count;
    s.codes = reinterpret_cast<int32_t*>(tail);
    tail += 4 * count;
    if (lookahead_form) {
      s.total_length = reinterpret_cast<int16_t*>(tail);
      s.remaining_length = reinterpret_cast<int16_t*>(tail + 512);
      s.category = reinterpret_cast<int16_t*>(tail + 1024);
      s.category2 = reinterpret_cast<int16_t*>(tail + 1536);
      s.difference = reinterpret_cast<int16_t*>(tail + 2048);
      tail += kLookaheadTables;
    } else {
      s.total_length = reinterpret_cast<int16_t*>(tail);
      s.category = reinterpret_cast<int16_t*>(tail + 131070);
      tail += kDirectTables;
    }
  }
  for (int32_t t = 0; t < table_count; ++t) {
    jprim_lossless_huff_slot& s = block->slots[t];
    if (code_counts[t] <= 0) continue;
    const uint8_t* cat = categories[t];
    const int32_t n = make_codes(length_counts[t], s.code_lengths, s.codes);
    if (!lookahead_form) {
      for (int32_t i = 0; i < n; ++i) {
        // The code is moved to the top of a 16-bit index, so its entry is the first of all
        // patterns that begin with it. Code 100 of length 3 goes to 0x8000.
        const uint32_t index = static_cast<uint32_t>(s.codes[i]) << (16 - s.code_lengths[i]);
        if (index >= kDirectEntries) continue;  // sixteen 1-bits: the pattern that has no entry
        // Code bits plus difference bits. This is at least 1 for a real code, so 0 can mark an
        // entry still to be filled.
        s.total_length[index] = static_cast<int16_t>(s.code_lengths[i] + cat[i]);
        s.category[index] = cat[i];
      }
      // Canonical codes rise with the index, so the patterns between two codes start with the
      // lower one and copy its entry.
      for (int32_t i = 1; i < kDirectEntries; ++i)
        if (s.total_length[i] == 0) {
          s.total_length[i] = s.total_length[i - 1];
          s.category[i] = s.category[i - 1];
        }
      continue;
    }
    // First level.
    int32_t last = -1;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t L = s.code_lengths[i];
      // Lengths are in ascending order, so the codes that follow are longer than 8 bits too.
      if (L > 8) break;
      const int32_t index = s.codes[i] << (8 - L);
      s.total_length[index] = static_cast<int16_t>(L + cat[i]);
      s.category[index] = cat[i];
      // The last index whose pattern starts with this code: code 100 gives index 128 and last 159.
      last = ((1 << (8 - L)) - 1) + index;
    }
    for (int32_t i = 0; i <= last; ++i) {
      // Entry 0 has no predecessor to copy from.
      if (s.total_length[i] == 0 && i > 0) {
        s.total_length[i] = s.total_length[i - 1];
        s.category[i] = s.category[i - 1];
      }
      const int32_t total = s.total_length[i], c = s.category[i];
      // When code and difference bits fit into the 8 bits looked at, the difference is computed in
      // advance. For code 01 with category 3, index 01101000 has a total of 5: the shift leaves
      // 01101, the mask 101, and the difference is 5.
      if (total <= 8 && total > 0) s.difference[i] = static_cast<int16_t>(extend((i >> (8 - total)) & ((1 << c) - 1), c));
    }
    // 255 sends the decoder to the second level. Real totals stay at or below 8 + 16 = 24, so they
    // cannot be mistaken for it.
    for (int32_t i = last + 1; i < 256; ++i) s.total_length[i] = s.category[i] = 255;
    // Second level.
    int32_t seen[17];
    int32_t seen_count = 0;
    int32_t last2 = -1;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t L = s.code_lengths[i];
      if (L <= 8) continue;
      // The second level is indexed by the 8 bits after the first byte: the code loses its top 8
      // bits and the rest is left-aligned. A 10-bit code ending in 01 goes to 64.
      const int32_t index2 = (s.codes[i] & ((1 << (L - 8)) - 1)) << (16 - L);
      // All long codes share one second-level table, so codes with different first bytes can land
      // on the same entry. The 9-bit codes 111111101 and 111111111 both give 128, and such a table
      // is refused.
      for (int32_t k = 0; k < seen_count; ++k)
        if (seen[k] == index2) return -3;
      seen[seen_count++] = index2;
      // The first 8 code bits are already consumed when this entry is read, so they are not
      // counted.
      s.remaining_length[index2] = static_cast<int16_t>(L - 8 + cat[i]);
      s.category2[index2] = cat[i];
      last2 = ((1 << (16 - L)) - 1) + index2;
    }
    int16_t prev_length = 0, prev_category = 0;
    for (int32_t i = 0; i <= last2 && i < 256; ++i) {
      // A gap takes the entry before it, as in the first level.
      if (s.remaining_length[i] == 0) {
        s.remaining_length[i] = prev_length;
        s.category2[i] = prev_category;
      }
      prev_length = s.remaining_length[i];
      prev_category = s.category2[i];
    }
    // A category of 255 is neither below 16 nor equal to it, so diff_lookahead returns -2 for
    // these patterns.
    for (int32_t i = last2 + 1; i < 256; ++i) s.remaining_length[i] = s.category2[i] = 255;
  }
  return 0;
}

// --- bit reading ---------------------------------------------------------------------

// MSB-first bits; a data byte of 0xFF takes the byte after it along.
struct Bits {
  const uint8_t* q;     // next byte to fetch
  uint64_t window = 0;  // unread bits, right-aligned
  int32_t count = 0;
  uint64_t steps = 0;   // 1 per fetched byte that was 0xFF, newest lowest

  Bits(const uint8_t* input, int32_t bits_left) : q(input) {
    // The position refers to a byte that was partly used. It is fetched again and its used high
    // bits are masked off.
    if (bits_left >= 1 && bits_left < 8) {
      fetch();
      count = bits_left;
      window &= (uint64_t{1} << bits_left) - 1;
    }
  }
  void fetch() {
    const uint8_t b = *q;
    // The byte after 0xFF is passed over without adding bits.
    q += b == 0xFF ? 2 : 1;
    window = (window << 8) | b;
    count += 8;
    // store needs to know how wide each fetched byte was when it steps back over it.
    steps = (steps << 1) | (b == 0xFF);
  }
  // Leaves the bits unread. Fetching stops once n bits are there, so the reader runs ahead of the
  // consumed bits by whole bytes.
  uint32_t peek(int32_t n) {
    while (count < n) fetch();
    return static_cast<uint32_t>(window >> (count - n)) & ((1u << n) - 1);
  }
  void skip(int32_t n) {
    while (count < n) fetch();
    count -= n;
  }
  uint32_t take(int32_t n) {
    if (n == 0) return 0;
    const uint32_t v = peek(n);
    count -= n;
    return v;
  }
  // Gives back bytes that were fetched but not used, so that the next call can resume at the same
  // bit. With 19 unread bits it steps back over two bytes, leaving 3, then over the byte holding
  // those, and stores bits_left 3.
  void store(jprim_lossless_huff_decoder* d) {
    while (count > 8) {
      // The lowest bit of steps belongs to the newest byte, which is the first to be given back.
      q -= (steps & 1) ? 2 : 1;
      steps >>= 1;
      count -= 8;
    }
    if (count == 0) {
      d->input_position = q;
      d->bits_left = 8;
    } else {
      d->input_position = q - ((steps & 1) ? 2 : 1);
      d->bits_left = count;
    }
  }
};

// Three cases by the first 8 bits: code and difference both fit, the code alone fits, or the code
// is longer than 8 bits and continues in the second level.
inline jprim_status diff_lookahead(Bits& bits, const jprim_lossless_huff_slot& s, int16_t* out) {
  const uint32_t i = bits.peek(8);
  const int32_t T = s.total_length[i];
  if (T <= 8) {
    // One skip passes over the code and its difference bits, as the value was computed when the
    // table was built.
    bits.skip(T);
    *out = s.difference[i];
    return 0;
  }
  if (T == 255) {
    bits.skip(8);
    const uint32_t j = bits.peek(8);
    const int32_t C = s.remaining_length[j], S = s.category2[j];
    if (S < 16) {
      // C - S is what remains of the code; the S difference bits follow it.
      bits.skip(C - S);
      *out = static_cast<int16_t>(extend(static_cast<int32_t>(bits.take(S)), S));
      return 0;
    }
    // Category 16 stands for 32768 and has no difference bits. Modulo 2^16 this equals -32768,
    // which fits int16_t.
    if (S == 16) {
      bits.skip(C - 16);
      *out = -32768;
      return 0;
    }
    return -2;
  }
  // The code ends within the 8 bits looked at, but its difference bits go beyond them. T - S is
  // the length of the code alone.
  const int32_t S = s.category[i];
  bits.skip(T - S);
  if (S == 16) {
    *out = -32768;
    return 0;
  }
  *out = static_cast<int16_t>(extend(static_cast<int32_t>(bits.take(S)), S));
  return 0;
}

inline jprim_status diff_direct(Bits& bits, const jprim_lossless_huff_slot& s, int16_t* out) {
  const uint32_t i = bits.peek(16);
  // Must come before the lookup, since the tables end at index 65534.
  if (i == 0xFFFF) return -2;
  const int32_t T = s.total_length[i], S = s.category[i];
  bits.skip(T - S);
  if (S == 16) {
    *out = -32768;
    return 0;
  }
  *out = static_cast<int16_t>(extend(static_cast<int32_t>(bits.take(S)), S));
  return 0;
}

// The form is fixed at compile time and must match the init function that built the block: the two
// forms lay out and index total_length differently.
template <bool Direct>
inline jprim_status diff(Bits& bits, const jprim_lossless_huff_slot& s, int16_t* out) {
  if constexpr (Direct)
    return diff_direct(bits, s, out);
  else
    return diff_lookahead(bits, s, out);
}

// The slot of component (or table id) i: slot 0 stands in for an empty slot;
// an id outside the slots, or no table at all, decodes nothing.
const jprim_lossless_huff_slot* slot_for(const jprim_lossless_huff_decoder* d, int32_t i) {
  if (i < 0 || i >= 16) return nullptr;
  // A non-null total_length marks a slot that build has filled.
  if (d->slots[i].total_length) return &d->slots[i];
  if (d->slots[0].total_length) return &d->slots[0];
  return nullptr;
}

// Writes each component to its own array, taking one difference per component in turn. An error
// returns before store, so the decoder keeps its old position and bit count, though some outputs
// may already be written.
template <bool Direct, int Components>
jprim_status decode_diffs(int32_t samples, int32_t first_slot, jprim_lossless_huff_decoder* d, const uint8_t* input,
                          int16_t* const* out) {
  const jprim_lossless_huff_slot* slots[4] = {};
  for (int c = 0; c < Components; ++c)
    if (!(slots[c] = slot_for(d, Components == 1 ? first_slot : c))) return -2;
  // Reading starts at the input argument, not at the stored input_position. It must point to the
  // byte that bits_left refers to.
  Bits bits(input, d->bits_left);
  for (int32_t j = 0; j < samples; ++j)
    for (int c = 0; c < Components; ++c)
      if (const jprim_status st = diff<Direct>(bits, *slots[c], &out[c][j])) return st;
  bits.store(d);
  return 0;
}

// Decodes one row with left prediction into interleaved samples. The first column is decoded
// outside the loop because its base is different, so samples must be at least 1.
template <bool Direct, int Components, typename Sample>
jprim_status decode_pred1(int32_t samples, int32_t first_slot, jprim_lossless_huff_decoder* d, const uint8_t* input,
                          Sample* out, int32_t* restart, uint32_t start) {
  const jprim_lossless_huff_slot* slots[4] = {};
  for (int c = 0; c < Components; ++c)
    if (!(slots[c] = slot_for(d, Components == 1 ? first_slot : c))) return -2;
  // One component and several components keep their first samples in separate fields.
  int32_t* firsts = Components == 1 ? &d->first_sample : d->first_samples;
  Bits bits(input, d->bits_left);
  uint16_t previous[4];
  const bool restarting = restart && *restart != 0;
  for (int c = 0; c < Components; ++c) {
    int16_t v;
    if (const jprim_status st = diff<Direct>(bits, *slots[c], &v)) return st;
    // After a restart the first sample builds on the start value, otherwise on the first sample of
    // the row decoded before.
    const uint16_t base = restarting ? static_cast<uint16_t>(start) : static_cast<uint16_t>(firsts[c]);
    previous[c] = static_cast<uint16_t>(base + static_cast<uint16_t>(v));
    // The 8-bit form stores the low byte, while previous keeps all 16 bits for the next sum.
    out[c] = static_cast<Sample>(previous[c]);
  }
  // Stored once the first column is complete, so an error in that column leaves both the first
  // samples and the restart flag as they were.
  for (int c = 0; c < Components; ++c) firsts[c] = previous[c];
  if (restart) *restart = 0;
  for (int32_t j = 1; j < samples; ++j)
    for (int c = 0; c < Components; ++c) {
      int16_t v;
      if (const jprim_status st = diff<Direct>(bits, *slots[c], &v)) return st;
      // Wraps modulo 2^16: 65535 plus a difference of 2 gives 1.
      previous[c] = static_cast<uint16_t>(previous[c] + static_cast<uint16_t>(v));
      out[j * Components + c] = static_cast<Sample>(previous[c]);
    }
  bits.store(d);
  return 0;
}

}  // namespace

// For blocks built by jprim_lossless_huff_init. The direct form needs far larger tables and has
// its own size function.
int32_t jprim_lossless_huff_size(int32_t table_count, const int32_t* code_counts) {
  return size_of(table_count, code_counts, kLookaheadTables);
}

int32_t jprim_lossless_huff_size_lut16(int32_t table_count, const int32_t* code_counts) {
  return size_of(table_count, code_counts, kDirectTables);
}

// Builds the two-level form, which allows at most 17 codes per table.
jprim_status jprim_lossless_huff_init(int32_t table_count, const int32_t* code_counts, const uint8_t* const* categories,
                                      const uint8_t* const* length_counts, jprim_lossless_huff_decoder* block) {
  return build(table_count, code_counts, categories, length_counts, block, true);
}

// Builds the form with one lookup by 16 bits. It skips the limit of 17 codes and the clash test.
jprim_status jprim_lossless_huff_init_lut16(int32_t table_count, const int32_t* code_counts,
                                            const uint8_t* const* categories, const uint8_t* const* length_counts,
                                            jprim_lossless_huff_decoder* block) {
  return build(table_count, code_counts, categories, length_counts, block, false);
}

// Returns the address of the field, where the decode functions leave the position at which the
// next call has to continue.
const uint8_t** jprim_lossless_input_position(jprim_lossless_huff_decoder* block) { return &block->input_position; }

// Makes the next call start on a whole byte and sets the single-component base to 0. The input
// position and the tables stay as they are.
jprim_status jprim_lossless_reset_bits(jprim_lossless_huff_decoder* block) {
  block->bits_left = 8;
  block->first_sample = 0;
  return 0;
}

// &out turns the single output into an array of one, as decode_diffs expects.
jprim_status jprim_lossless_decode_diffs_1comp(int32_t samples, int32_t table_id, jprim_lossless_huff_decoder* decoder,
                                               const uint8_t* input, int16_t* out) {
  return decode_diffs<false, 1>(samples, table_id, decoder, input, &out);
}
jprim_status jprim_lossless_decode_diffs_3comp(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                               const uint8_t* input, int16_t* const* out) {
  return decode_diffs<false, 3>(samples, 0, decoder, input, out);
}
jprim_status jprim_lossless_decode_diffs_4comp(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                               const uint8_t* input, int16_t* const* out) {
  return decode_diffs<false, 4>(samples, 0, decoder, input, out);
}
jprim_status jprim_lossless_decode_pred1_1comp_8bit(int32_t samples, int32_t table_id,
                                                    jprim_lossless_huff_decoder* decoder, const uint8_t* input,
                                                    uint8_t* out, int32_t* restart) {
  // 128 is 2^7, the middle of the 8-bit range, and is used only when the restart flag is set.
  return decode_pred1<false, 1>(samples, table_id, decoder, input, out, restart, 128);
}
jprim_status jprim_lossless_decode_pred1_1comp_16bit(int32_t samples, int32_t table_id,
                                                     jprim_lossless_huff_decoder* decoder, const uint8_t* input,
                                                     uint16_t* out, int32_t* restart, int32_t precision) {
  // Precision 12 gives 2048. The mask keeps the shift defined for a precision of 0, where the
  // exponent becomes 31 and the start is cut to 0 in decode_pred1.
  const uint32_t start = uint32_t{1} << (static_cast<uint32_t>(precision - 1) & 31);
  return decode_pred1<false, 1>(samples, table_id, decoder, input, out, restart, start);
}
jprim_status jprim_lossless_decode_pred1_3comp_8bit(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                    const uint8_t* input, uint8_t* out, int32_t* restart) {
  return decode_pred1<false, 3>(samples, 0, decoder, input, out, restart, 128);
}
// Has no precision parameter: a restart begins at 32768, half of the 16-bit range.
jprim_status jprim_lossless_decode_pred1_3comp_16bit(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                     const uint8_t* input, uint16_t* out, int32_t* restart) {
  return decode_pred1<false, 3>(samples, 0, decoder, input, out, restart, 32768);
}
jprim_status jprim_lossless_decode_pred1_4comp_8bit(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                    const uint8_t* input, uint8_t* out, int32_t* restart) {
  return decode_pred1<false, 4>(samples, 0, decoder, input, out, restart, 128);
}
jprim_status jprim_lossless_decode_pred1_4comp_16bit(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                     const uint8_t* input, uint16_t* out, int32_t* restart) {
  return decode_pred1<false, 4>(samples, 0, decoder, input, out, restart, 32768);
}
jprim_status jprim_lossless_decode_diffs_1comp_lut16(int32_t samples, int32_t table_id,
                                                     jprim_lossless_huff_decoder* decoder, const uint8_t* input,
                                                     int16_t* out) {
  return decode_diffs<true, 1>(samples, table_id, decoder, input, &out);
}
// The unnamed second parameter is ignored; the components use slots 0 to 2.
jprim_status jprim_lossless_decode_diffs_3comp_lut16(int32_t samples, int32_t, jprim_lossless_huff_decoder* decoder,
                                                     const uint8_t* input, int16_t* const* out) {
  return decode_diffs<true, 3>(samples, 0, decoder, input, out);
}
jprim_status jprim_lossless_decode_diffs_4comp_lut16(int32_t samples, int32_t, jprim_lossless_huff_decoder* decoder,
                                                     const uint8_t* input, int16_t* const* out) {
  return decode_diffs<true, 4>(samples, 0, decoder, input, out);
}
// Unlike jprim_lossless_decode_pred1_1comp_16bit it takes no precision, and a restart begins at
// 32768.
jprim_status jprim_lossless_decode_pred1_1comp_16bit_lut16(int32_t samples, int32_t table_id,
                                                           jprim_lossless_huff_decoder* decoder, const uint8_t* input,
                                                           uint16_t* out, int32_t* restart) {
  return decode_pred1<true, 1>(samples, table_id, decoder, input, out, restart, 32768);
}
jprim_status jprim_lossless_decode_pred1_3comp_16bit_lut16(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                           const uint8_t* input, uint16_t* out, int32_t* restart) {
  return decode_pred1<true, 3>(samples, 0, decoder, input, out, restart, 32768);
}
jprim_status jprim_lossless_decode_pred1_4comp_16bit_lut16(int32_t samples, jprim_lossless_huff_decoder* decoder,
                                                           const uint8_t* input, uint16_t* out, int32_t* restart) {
  return decode_pred1<true, 4>(samples, 0, decoder, input, out, restart, 32768);
}
