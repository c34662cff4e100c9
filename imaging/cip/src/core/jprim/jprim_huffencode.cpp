// Rows 1-5, 7 and 8: Huffman encoding of DCT blocks, single values and
// lossless rows into a caller's buffer, with 0xFF stuffing and a final flush.
// The generic bit writer keeps at most 7 bits pending in a 24-bit window; the
// faster tiers put a 64-bit writer in front of rows 5 and 8 that either
// finishes with exactly the generic result or gives up and lets it redo the work.
#include <cstring>

#include "core/jprim/jprim_tiers.h"

namespace {

// Number of bits needed for a magnitude below 256: 0 gives 0, 1 gives 1, 2 and 3 give 2, and 128
// to 255 give 8.
constexpr uint8_t kCategory[256] = {
    0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

}  // namespace

// Shared with the statistics rows: the category of a 32-bit value.
int32_t jprim_huff_category(int32_t v) {
  // Negating in unsigned arithmetic also works for the smallest 32-bit value, whose magnitude has
  // no signed form.
  const uint32_t a = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  if (a < 256) return kCategory[a];
  // Looks up the highest nonzero byte and adds the bits below it: 300 >> 8 = 1, so the category is
  // 8 + 1 = 9.
  if (a < 65536) return 8 + kCategory[a >> 8];
  return a < (1u << 24) ? 16 + kCategory[a >> 16] : 24 + kCategory[a >> 24];
}

namespace {

// Inverse of the decoder's extra. A negative value is coded as the low bits of v - 1: for -5 in
// category 3, -6 ends in 010, which decodes as 2 - 7 = -5. Category 32 is treated apart because a
// shift by 32 is undefined.
inline uint32_t extra_bits(int32_t v, int32_t category) {
  const uint32_t u = static_cast<uint32_t>(v < 0 ? v - 1 : v);
  return category >= 32 ? u : u & ((1u << category) - 1u);
}

// --- the generic bit writer -----------------------------------------------------

struct Writer {
  uint8_t* output;
  int32_t length;
  int32_t* position;
  jprim_huff_encode_state* state;

  // Appends n bits and writes out the bytes that become complete. At most 7 bits are pending, so
  // codes of up to 16 bits fit in the 24-bit window. If room runs out, the bytes already written
  // and the moved position remain, while the pending bits in the state are still the old ones.
  jprim_status put(uint32_t value, int32_t n) {
    // A length of 0 comes from a table entry without a code, so this is how a symbol missing from
    // the table is reported.
    if (n == 0) return -64;
    const int32_t total = state->bit_count + n;
    uint64_t window = state->accumulator & 0xFFFFFF;
    // The pending bits sit at the top of the window and the new ones go right below. With 3
    // pending and 7 new, total is 10: the shift is 14, one byte goes out and 2 bits remain.
    window |= static_cast<uint64_t>(value & ((1u << n) - 1u)) << (24 - total);
    const int32_t bytes = total / 8;
    for (int32_t i = 0; i < bytes; ++i) {
      // A negative position would write before the buffer: no room either.
      if (*position < 0 || *position >= length) return -62;
      const uint8_t b = static_cast<uint8_t>(window >> 16);
      output[(*position)++] = b;
      // A zero after each 0xFF keeps a decoder from reading the pair as a marker. It needs room of
      // its own, so one data byte can take two in the buffer.
      if (b == 0xFF) {
        if (*position >= length) return -62;
        output[(*position)++] = 0;
      }
      window = (window << 8) & 0xFFFFFF;
    }
    state->accumulator = window;
    state->bit_count = total % 8;
    return 0;
  }

  // An entry carries the code length in its upper half and the code in the lower.
  jprim_status put_entry(uint32_t entry) { return put(entry & 0xFFFF, static_cast<int32_t>(entry >> 16)); }
};

// Pads the last byte with ones. Seven bits complete exactly one byte when 1 to 7 are pending, and
// none when nothing is: 3 pending bits get five ones, and the two left over are dropped by the
// state reset. The reset happens even if the write failed.
template <int Tier>
jprim_status flush(uint8_t* output, int32_t length, int32_t* position, jprim_huff_encode_state* state) {
  Writer w{output, length, position, state};
  const jprim_status s = w.put(0x7F, 7);
  jprim_huff_encode_state_init_tier<Tier>(state);
  return s;
}

// Writes the DC difference and then the run/size symbols in zigzag order. The predictor is
// replaced before the first write, so it has changed even when the block fails, and position may
// have moved as well.
jprim_status encode_block_generic(const int16_t* block, Writer& w, int16_t* predictor,
                                  const jprim_huff_encode_spec* dc, const jprim_huff_encode_spec* ac) {
  const int32_t diff = int32_t{block[0]} - int32_t{*predictor};
  *predictor = block[0];
  const int32_t dc_cat = jprim_huff_category(diff);
  jprim_status s = w.put_entry(dc->entries[dc_cat]);
  if (s != 0) return s;
  if (dc_cat != 0 && (s = w.put(extra_bits(diff, dc_cat), dc_cat)) != 0) return s;
  int32_t run = 0;
  for (int k = 1; k < 64; ++k) {
    const int32_t v = block[jprim_zigzag_order[k]];
    if (v == 0) {
      ++run;
      continue;
    }
    // A run above 15 does not fit in a symbol, so each sixteen zeros go out as 0xF0. A run of 35
    // writes two of them and leaves 3 for the symbol of the value itself.
    for (; run >= 16; run -= 16)
      if ((s = w.put_entry(ac->entries[0xF0])) != 0) return s;
    const int32_t cat = jprim_huff_category(v);
    // Categories above 14 have no run/size symbol of their own.
    if (cat > 14) return -64;
    if ((s = w.put_entry(ac->entries[run * 16 + cat])) != 0) return s;
    if ((s = w.put(extra_bits(v, cat), cat)) != 0) return s;
    run = 0;
  }
  // Trailing zeros are replaced by the end-of-block symbol. When coefficient 63 is nonzero run is
  // 0 here and nothing is written, because the decoder stops at 64 by itself.
  if (run != 0) return w.put_entry(ac->entries[0x00]);
  return 0;
}

// --- the 64-bit writer of the fast paths ------------------------------------------

struct FastWriter {
  uint8_t* output;
  int32_t length;
  int32_t pos;
  // Bits below the n pending ones must be zero, since put ORs new bits in there.
  uint64_t bits;  // pending bits from bit 63 downward
  int32_t n;

  FastWriter(uint8_t* o, int32_t len, int32_t p, const jprim_huff_encode_state* st)
      : output(o), length(len), pos(p), bits((st->accumulator & 0xFFFFFF) << 40), n(st->bit_count) {}

  // count must be at least 1 and n + count at most 64. Nothing is checked here; the callers make
  // room first.
  void put(uint32_t value, int32_t count) {
    bits |= static_cast<uint64_t>(value & ((1u << count) - 1u)) << (64 - n - count);
    n += count;
  }

  // Tells whether store8 may be used, since that writes without stuffing. The incomplete last byte
  // is left out because it is not final yet.
  bool whole_bytes_have_ff() const {
    for (int32_t i = 0; i < n / 8; ++i)
      if (static_cast<uint8_t>(bits >> (56 - 8 * i)) == 0xFF) return true;
    return false;
  }

  // Writes the whole bytes one by one with stuffing and exact room checks.
  jprim_status drain_bytes() {
    while (n >= 8) {
      const uint8_t b = static_cast<uint8_t>(bits >> 56);
      if (pos >= length) return -62;
      output[pos++] = b;
      if (b == 0xFF) {
        if (pos >= length) return -62;
        output[pos++] = 0;
      }
      bits <<= 8;
      n -= 8;
    }
    return 0;
  }

  // Writes eight bytes but advances over the complete ones alone, so eight bytes of room are
  // needed whatever n is. The surplus is overwritten by the next store. All 64 bits used is a case
  // apart, as a shift by 64 is undefined.
  void store8() {
    const uint64_t be = __builtin_bswap64(bits);
    std::memcpy(output + pos, &be, 8);
    const int32_t whole = n / 8;
    pos += whole;
    bits = whole == 8 ? 0 : bits << (8 * whole);
    n -= 8 * whole;
  }

  // Must follow a drain: the state's window has 24 bits and the generic writer expects at most 7
  // pending.
  void save(int32_t* position, jprim_huff_encode_state* state) const {
    *position = pos;
    state->accumulator = (bits >> 40) & 0xFFFFFF;
    state->bit_count = n;
  }
};

// Gives up (returns false) on a symbol without a code, a category above 14 or
// too little room; the caller then runs the generic form from the start.
bool encode_block_fast(const int16_t* block, uint8_t* output, int32_t length, int32_t* position,
                       int16_t* predictor, const jprim_huff_encode_spec* dc, const jprim_huff_encode_spec* ac,
                       jprim_huff_encode_state* state) {
  // A negative position or a nearly full buffer goes to the generic form, which finds the exact
  // point where room ends.
  if (length - *position < 24 || *position < 0) return false;
  FastWriter w(output, length, *position, state);
  auto make_room = [&w]() {
    // Leaves at most 32 bits pending. One code or value of up to 16 bits then brings it to 48, so
    // put cannot overflow its 64 bits.
    if (w.n <= 32) return true;
    const int32_t room = w.length - w.pos;
    if (room < 8) return false;
    if (w.n >= 32 && !w.whole_bytes_have_ff()) {
      w.store8();
      return true;
    }
    // At most six whole bytes are pending, twelve with stuffing, so 16 bytes of room are enough.
    if (room < 16) return false;
    return w.drain_bytes() == 0;
  };
  // Makes room separately for the code and the extra bits. A length of 0 gives up at once, and the
  // generic form then returns the -64.
  auto put_symbol = [&](uint32_t entry, uint32_t extra, int32_t cat) {
    const int32_t len = static_cast<int32_t>(entry >> 16);
    if (len == 0 || !make_room()) return false;
    w.put(entry & 0xFFFF, len);
    if (cat != 0) {
      if (!make_room()) return false;
      w.put(extra, cat);
    }
    return true;
  };
  int last = 0;
  // Finding the last nonzero coefficient first lets the main loop stop there. In an all-zero AC
  // part last stays 0 and the end-of-block symbol alone follows the DC value.
  for (int k = 63; k > 0; --k)
    if (block[jprim_zigzag_order[k]] != 0) {
      last = k;
      break;
    }
  const int32_t diff = int32_t{block[0]} - int32_t{*predictor};
  const int32_t dc_cat = jprim_huff_category(diff);
  if (!put_symbol(dc->entries[dc_cat], extra_bits(diff, dc_cat), dc_cat)) return false;
  int32_t run = 0;
  for (int k = 1; k <= last; ++k) {
    const int32_t v = block[jprim_zigzag_order[k]];
    if (v == 0) {
      ++run;
      continue;
    }
    for (; run >= 16; run -= 16)
      if (!put_symbol(ac->entries[0xF0], 0, 0)) return false;
    const int32_t cat = jprim_huff_category(v);
    if (cat > 14) return false;
    if (!put_symbol(ac->entries[run * 16 + cat], extra_bits(v, cat), cat)) return false;
    run = 0;
  }
  if (last != 63 && !put_symbol(ac->entries[0x00], 0, 0)) return false;
  // At most 64 bits are left: 8 bytes, 16 with stuffing.
  if (w.length - w.pos < 16) {
    // Counts the exact bytes still to be written, two for each 0xFF. A block that just fits is
    // finished here instead of being repeated, and drain_bytes below cannot fail, so its status is
    // not looked at.
    int32_t needed = 0;
    for (int32_t i = 0; i < w.n / 8; ++i) needed += static_cast<uint8_t>(w.bits >> (56 - 8 * i)) == 0xFF ? 2 : 1;
    if (w.length - w.pos < needed) return false;
  }
  w.drain_bytes();
  *predictor = block[0];
  // Position, state and predictor change only at this point. After an earlier false the generic
  // form starts from the same values and overwrites the bytes already put in the buffer.
  w.save(position, state);
  return true;
}

// Codes the whole row or fails as the generic form would (-62, -64), without
// storing position or state on failure.
jprim_status encode_lossless_row_fast(const int16_t* const* rows, int32_t samples, int32_t components,
                                      uint8_t* output, int32_t length, int32_t* position,
                                      const jprim_huff_encode_spec* const* specs, jprim_huff_encode_state* state) {
  // The generic writer refuses a negative position with -62 as well, though only when it has a
  // byte to write.
  if (*position < 0) return -62;
  FastWriter w(output, length, *position, state);
  for (int32_t j = 0; j < samples; ++j) {
    for (int32_t c = 0; c < components; ++c) {
      const int32_t v = rows[c][j];
      const int32_t cat = jprim_huff_category(v);
      const uint32_t entry = specs[c]->entries[cat];
      const int32_t len = static_cast<int32_t>(entry >> 16);
      if (len == 0) {
        // The generic form would have written everything before this sample:
        // a buffer too small for that is the first failure.
        const jprim_status s = w.drain_bytes();
        return s != 0 ? s : -64;
      }
      // Empties the buffer when this sample would not fit. At most 7 bits remain afterwards, and 7
      // + 16 + 15 = 38 fits well within 64.
      if (w.n + len + (cat >= 1 && cat <= 15 ? cat : 0) > 64) {
        // With less room, or an 0xFF among the pending bytes, the bytes go out singly so that
        // stuffing and the end of the buffer are handled exactly.
        if (w.length - w.pos >= 16 && !w.whole_bytes_have_ff()) {
          w.store8();
        } else {
          const jprim_status s = w.drain_bytes();
          if (s != 0) return s;
        }
      }
      w.put(entry & 0xFFFF, len);
      if (cat >= 1 && cat <= 15) w.put(extra_bits(v, cat), cat);
    }
  }
  // Up to eight bytes can still be pending, so lack of room may show only here. After it at most 7
  // bits are left, as save requires.
  const jprim_status s = w.drain_bytes();
  if (s != 0) return s;
  w.save(position, state);
  return 0;
}

// Writes one sample per component in turn. Unlike the fast form it moves position as it goes, so
// after an error the caller sees the bytes written before it.
jprim_status encode_lossless_row_generic(const int16_t* const* rows, int32_t samples, int32_t components, Writer& w,
                                         const jprim_huff_encode_spec* const* specs) {
  for (int32_t j = 0; j < samples; ++j) {
    for (int32_t c = 0; c < components; ++c) {
      const int32_t v = rows[c][j];
      const int32_t cat = jprim_huff_category(v);
      const uint32_t entry = specs[c]->entries[cat];
      if ((entry >> 16) == 0) return -64;
      jprim_status s = w.put_entry(entry);
      // Category 0 has no extra bits, and category 16 occurs for -32768 alone, which the decoder
      // restores from the category by itself.
      if (s == 0 && cat >= 1 && cat <= 15) s = w.put(extra_bits(v, cat), cat);
      if (s != 0) return s;
    }
  }
  return 0;
}

}  // namespace

jprim_status jprim_huff_encode_spec_size_all(int32_t* size) {
  if (!size) return -8;
  *size = static_cast<int32_t>(sizeof(jprim_huff_encode_spec));
  return 0;
}

jprim_status jprim_huff_encode_state_size_all(int32_t* size) {
  if (!size) return -8;
  *size = static_cast<int32_t>(sizeof(jprim_huff_encode_state));
  return 0;
}

// Builds a table indexed by symbol, the reverse of the decoder's, which is searched by code.
// Counts are checked completely before the first entry is set, so after -64 the table is all zero
// and each symbol in it is refused by the writer.
template <int Tier>
jprim_status jprim_huff_encode_spec_init_tier(const uint8_t* counts, const uint8_t* values,
                                              jprim_huff_encode_spec* spec) {
  if (!counts || !values || !spec) return -8;
  std::memset(spec->entries, 0, sizeof spec->entries);
  int32_t total = 0;
  for (int l = 0; l < 16; ++l) {
    total += counts[l];
    if (total > 256) return -64;
  }
  uint32_t code = 0;
  for (int l = 1; l <= 16; ++l) {
    // code is the first unused code of this length. Two codes of length 1 give 2 >= 2 and fail;
    // one of length 1 and one of length 2 give 3 < 4 and pass, as 0 and 10.
    code += counts[l - 1];
    // The all-ones code stays free: a complete set is refused like an over-full one.
    if (code >= (1u << l)) return -64;
    code <<= 1;
  }
  code = 0;
  int32_t k = 0;
  for (int l = 1; l <= 16; ++l) {
    // k runs on across the lengths, following values in code order. If a symbol is listed twice
    // the later code replaces the earlier one.
    for (int i = 0; i < counts[l - 1]; ++i, ++k, ++code) spec->entries[values[k]] = (uint32_t(l) << 16) | code;
    code <<= 1;
  }
  return 0;
}

// Also runs at the end of each flush, so the next write after one starts on a byte boundary.
template <int Tier>
jprim_status jprim_huff_encode_state_init_tier(jprim_huff_encode_state* state) {
  if (!state) return -8;
  state->accumulator = 0;
  state->bit_count = 0;
  state->reserved0 = 0;
  state->reserved1 = 0;
  return jprim_clear_bytes(state->reserved_area, sizeof state->reserved_area);
}

template <int Tier>
jprim_status jprim_huff_encode_block_tier(const int16_t* block, uint8_t* output, int32_t length, int32_t* position,
                                          int16_t* dc_predictor, const jprim_huff_encode_spec* dc_spec,
                                          const jprim_huff_encode_spec* ac_spec, jprim_huff_encode_state* state,
                                          int32_t flush_flag) {
  if (!output) return -8;
  if (length <= 0) return -6;
  if (!position || !state) return -8;
  // A flush call writes the pending bits and nothing else. The block, predictor and tables are
  // ignored and may be null, which is why they are checked afterwards.
  if (flush_flag != 0) return flush<Tier>(output, length, position, state);
  if (!block || !dc_predictor || !dc_spec || !ac_spec) return -8;
  if constexpr (Tier >= 1) {
    // False leaves position, predictor and state untouched, so the generic writer can code the
    // same block from the beginning.
    if (encode_block_fast(block, output, length, position, dc_predictor, dc_spec, ac_spec, state)) return 0;
  }
  Writer w{output, length, position, state};
  return encode_block_generic(block, w, dc_predictor, dc_spec, ac_spec);
}

// Codes one sample with the generic writer in each tier, using the same category and extra-bit
// rule as the lossless rows, so the decoder's value routine reads it back.
template <int Tier>
jprim_status jprim_huff_encode_value_tier(const int16_t* value, uint8_t* output, int32_t length, int32_t* position,
                                          const jprim_huff_encode_spec* spec, jprim_huff_encode_state* state,
                                          int32_t flush_flag) {
  if (!output) return -8;
  if (length <= 0) return -6;
  if (!position || !state) return -8;
  if (flush_flag != 0) return flush<Tier>(output, length, position, state);
  if (!value || !spec) return -8;
  Writer w{output, length, position, state};
  const int32_t cat = jprim_huff_category(*value);
  jprim_status s = w.put_entry(spec->entries[cat]);
  if (s == 0 && cat >= 1 && cat <= 15) s = w.put(extra_bits(*value, cat), cat);
  return s;
}

template <int Tier>
jprim_status jprim_huff_encode_lossless_row_tier(const int16_t* const* rows, int32_t samples, int32_t components,
                                                 uint8_t* output, int32_t length, int32_t* position,
                                                 const jprim_huff_encode_spec* const* specs,
                                                 jprim_huff_encode_state* state, int32_t flush_flag) {
  if (!output) return -8;
  if (length <= 0) return -6;
  if (!position || !state) return -8;
  if (flush_flag != 0) return flush<Tier>(output, length, position, state);
  if (!rows) return -8;
  if (samples <= 0 || components <= 0) return -6;
  if (!specs) return -8;
  // Components beyond the fourth are not coded, and their pointers are not examined. The decoder
  // applies the same limit.
  const int32_t coded = components < 4 ? components : 4;
  for (int32_t c = 0; c < coded; ++c)
    if (!rows[c] || !specs[c]) return -8;
  // Returned directly, without a generic second pass, because the fast row produces the failure
  // codes itself.
  if constexpr (Tier >= 2) return encode_lossless_row_fast(rows, samples, coded, output, length, position, specs, state);
  Writer w{output, length, position, state};
  return encode_lossless_row_generic(rows, samples, coded, w, specs);
}

// As the bodies are templates in a source file, the tiers that other units can link to are those
// listed below the macro.
#define JPRIM_ENCODE_TIER(T)                                                                                        \
  template jprim_status jprim_huff_encode_spec_init_tier<T>(const uint8_t*, const uint8_t*, jprim_huff_encode_spec*); \
  template jprim_status jprim_huff_encode_state_init_tier<T>(jprim_huff_encode_state*);                              \
  template jprim_status jprim_huff_encode_block_tier<T>(const int16_t*, uint8_t*, int32_t, int32_t*, int16_t*,      \
                                                        const jprim_huff_encode_spec*, const jprim_huff_encode_spec*, \
                                                        jprim_huff_encode_state*, int32_t);                          \
  template jprim_status jprim_huff_encode_value_tier<T>(const int16_t*, uint8_t*, int32_t, int32_t*,                \
                                                        const jprim_huff_encode_spec*, jprim_huff_encode_state*,     \
                                                        int32_t);                                                    \
  template jprim_status jprim_huff_encode_lossless_row_tier<T>(const int16_t* const*, int32_t, int32_t, uint8_t*,  \
                                                               int32_t, int32_t*, const jprim_huff_encode_spec* const*, \
                                                               jprim_huff_encode_state*, int32_t);
JPRIM_ENCODE_TIER(0)
JPRIM_ENCODE_TIER(1)
JPRIM_ENCODE_TIER(2)
JPRIM_ENCODE_TIER(3)
#undef JPRIM_ENCODE_TIER
