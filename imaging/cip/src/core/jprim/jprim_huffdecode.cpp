// Rows 10-16: Huffman decoding of DCT blocks, single values and lossless rows.
// Tier 0 is the generic bit reader; the faster tiers put a 64-bit fast path in
// front of it that gives up (and lets the generic form redo the work) whenever
// a marker, the end of the input or an unusual code is near.
#include "core/jprim/jprim_tiers.h"

#include <cstring>

// Maps a coefficient's place in the coded order to its place in the 8x8 row-major block: entry 2
// is 8, the start of the second row. The eight 63s after the 64 real entries catch indices 64 to
// 71, which decode_block_generic can reach when a run overshoots the block; it refuses larger ones
// before the lookup.
const int32_t jprim_zigzag_order[72] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34,
    27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63};

namespace {

// --- the generic bit reader ------------------------------------------------------

struct Reader {
  // position, marker and state point at the caller's variables, so what a decode has consumed
  // stays visible to the caller even when it stops with an error.
  const uint8_t* input;
  int32_t length;
  int32_t* position;
  int32_t* marker;
  jprim_huff_decode_state* state;

  // Tops up the accumulator and then judges the result against needed. With needed at 0 it is a
  // best-effort refill: running out of input or meeting a marker between bytes is no error while
  // the bits already held may still finish the code.
  jprim_status fill(int32_t needed) {
    // Once a marker is recorded no more bytes are read, so the remaining bits must do. The caller
    // has to clear the marker before decoding can go on past it.
    if (*marker != 0) return state->bit_count < needed ? -63 : 0;
    int32_t pos = *position;
    // A byte goes in only while 24 bits or fewer are held, so at most 32 are held afterwards. The
    // fast readers trim their surplus to the same limit when they write the state back.
    while (state->bit_count < 25) {
      if (pos >= length) {
        *position = pos;
        return state->bit_count < needed ? -62 : 0;
      }
      const uint8_t b = input[pos++];
      if (b != 0xFF) {
        push(b);
        continue;
      }
      // An 0xFF is data only when a zero follows it, and that zero is dropped. Another 0xFF is
      // skipped as padding, and a different byte is recorded as the marker, with position left
      // just behind it.
      for (;;) {
        if (pos >= length) {
          *position = pos;
          // An 0xFF with nothing behind it cannot be told apart as data or marker, so this is -62
          // even when needed is 0.
          return -62;
        }
        const uint8_t next = input[pos++];
        if (next == 0x00) {
          push(0xFF);
          break;
        }
        if (next == 0xFF) continue;  // fill bytes
        *marker = next;
        *position = pos;
        return state->bit_count < needed ? -63 : 0;
      }
    }
    *position = pos;
    return 0;
  }

  // Used bits are not cleared: they stay above bit_count and move up with each push. Whoever reads
  // the accumulator has to mask or shift them away, as peek does.
  void push(uint8_t b) {
    state->accumulator = (state->accumulator << 8) | b;
    state->bit_count += 8;
  }
  // Needs n bits already held, since a larger n would make the shift count negative. The newest
  // bits are at the bottom, so the next n to decode lie just under bit_count.
  uint32_t peek(int32_t n) const {
    return static_cast<uint32_t>(state->accumulator >> (state->bit_count - n)) & ((1u << n) - 1);
  }
  uint32_t take(int32_t n) {
    const uint32_t v = peek(n);
    state->bit_count -= n;
    return v;
  }

  // Decodes one symbol in one of two ways. With 8 bits held, the lookahead table settles codes of
  // up to 8 bits in one step. Otherwise the code is grown bit by bit and compared with the largest
  // code of each length, which also works for the last few bits before a marker or the end.
  jprim_status symbol(const jprim_huff_decode_spec* spec, uint32_t* out) {
    if (state->bit_count < 8)
      if (const jprim_status st = fill(0)) return st;
    int32_t l = 1;
    if (state->bit_count >= 8) {
      // An entry holds the code length in its upper half and the symbol in the lower. A length of
      // 0 means that no code of 8 bits or fewer matches, so the search can start at 9.
      const uint32_t look = spec->lookahead[peek(8)];
      if (const uint32_t len = look >> 16) {
        state->bit_count -= static_cast<int32_t>(len);
        *out = look & 0xFFFF;
        return 0;
      }
      l = 9;
    }
    if (state->bit_count < l)
      if (const jprim_status st = fill(l)) return st;
    uint32_t code = take(l);
    // 0xFFFF marks a length that has no codes and must be stepped over. For other lengths, a value
    // above the largest code is the beginning of a longer code, so one more bit is appended.
    while (l <= 16 && (spec->largest_code[l] == 0xFFFF || code > spec->largest_code[l])) {
      if (state->bit_count < 1)
        if (const jprim_status st = fill(1)) return st;
      code = (code << 1) | take(1);
      ++l;
    }
    // All sixteen lengths were tried without a match, so the bits belong to no code in this table.
    if (l > 16) {
      *out = 0;
      return -63;
    }
    *out = spec->values[(spec->first_index[l] + code - spec->smallest_code[l]) & 0xFF];
    return 0;
  }

  // Reads s extra bits and restores the sign. A clear top bit means a negative value: with s = 3,
  // bits 101 give 5, while 010 gives 2 - 7 = -5. s must be at least 1 because of the shift by s -
  // 1; the callers handle 0 themselves.
  jprim_status extra(int32_t s, int32_t* value) {
    if (state->bit_count < s)
      if (const jprim_status st = fill(s)) return st;
    const int32_t v = static_cast<int32_t>(take(s));
    *value = v < (1 << (s - 1)) ? v - ((1 << s) - 1) : v;
    return 0;
  }

  // Decodes a category and its extra bits into one sample. Category 16 and above stands for -32768
  // and has no extra bits, which matches the encoder: it writes extra bits for categories 1 to 15
  // alone.
  jprim_status value(const jprim_huff_decode_spec* spec, int16_t* out) {
    uint32_t s;
    if (const jprim_status st = symbol(spec, &s)) return st;
    if (s == 0) {
      *out = 0;
    } else if (s >= 16) {
      *out = -32768;
    } else {
      int32_t v;
      if (const jprim_status st = extra(static_cast<int32_t>(s), &v)) return st;
      *out = static_cast<int16_t>(v);
    }
    return 0;
  }
};

// Decodes the DC difference and then the run/size pairs of the other 63 coefficients. On failure
// coefficient_count tells how far the block got and the coefficients stored so far remain. The
// predictor has already moved on if the failure came after the DC value.
jprim_status decode_block_generic(Reader& rd, int16_t* block, int16_t* predictor, const jprim_huff_decode_spec* dc,
                                  const jprim_huff_decode_spec* ac) {
  std::memset(block, 0, 64 * sizeof(int16_t));
  uint32_t sym;
  if (const jprim_status st = rd.symbol(dc, &sym)) {
    rd.state->coefficient_count = 0;
    return st;
  }
  // The low four bits are the number of extra bits. Zero means no difference, so the predictor is
  // used as it stands.
  if (const int32_t s = sym & 15) {
    int32_t diff;
    if (const jprim_status st = rd.extra(s, &diff)) {
      rd.state->coefficient_count = 0;
      return st;
    }
    *predictor = static_cast<int16_t>(static_cast<uint16_t>(*predictor + diff));
  }
  block[0] = *predictor;
  int32_t k = 1;
  while (k <= 63) {
    if (const jprim_status st = rd.symbol(ac, &sym)) {
      rd.state->coefficient_count = k;
      return st;
    }
    // The upper half of the symbol counts the zeros skipped before this coefficient, the lower
    // half is the size of its value. 0x23 skips two places and reads three bits.
    const int32_t r = (sym >> 4) & 15, s = sym & 15;
    if (s == 0) {
      // Size 0 carries no value: with run 15 it stands for sixteen zeros, with another run it ends
      // the block. The skipped places are already zero from the memset.
      if (r == 15) {
        k += 16;
        continue;
      }
      break;
    }
    k += r;
    int32_t v;
    if (const jprim_status st = rd.extra(s, &v)) {
      // k already includes the run here, so k + 1 counts the coefficient whose bits could not be
      // read.
      rd.state->coefficient_count = k + 1;
      return st;
    }
    // k can be 63 and a run 15, which makes 78, beyond the 72 entries of the order table. Indices
    // 64 to 71 pass and land on block[63].
    if (k > 71) {
      rd.state->coefficient_count = k;
      return -2;
    }
    block[jprim_zigzag_order[k]] = static_cast<int16_t>(v);
    ++k;
  }
  // k is one past the last coefficient handled: a block whose last value sits at 5 ends with 6, a
  // completely filled one with 64.
  rd.state->coefficient_count = k;
  return 0;
}

// --- the fast path of the faster tiers ----------------------------------------------

struct FastReader {
  const uint8_t* input;
  int32_t length;
  int32_t pos;
  // The bits below the n held must be zero, because refill ORs new bytes in under them. Left
  // shifts keep this true.
  uint64_t buf;  // left-aligned
  int32_t n;

  // Works on a copy of the state, so giving up costs nothing: the caller's position and state
  // change only in hand_over. The left shift also pushes out the used bits that push leaves above
  // bit_count. A count of 0 is treated apart because a shift by 64 is undefined.
  FastReader(const uint8_t* in, int32_t len, int32_t p, const jprim_huff_decode_state* st)
      : input(in), length(len), pos(p), buf(st->bit_count ? st->accumulator << (64 - st->bit_count) : 0),
        n(st->bit_count) {}

  // Returns true with at least 25 bits held, enough for the 16 that need is asked for at most.
  // False means a possible marker or fewer than 8 bytes left; bytes taken before that stay in buf
  // and pos agrees with them.
  bool refill() {
    if (length - pos < 8) return false;
    uint64_t v;
    std::memcpy(&v, input + pos, 8);
    // The stream is most significant byte first, so the loaded word is swapped to put the first
    // byte on top.
    v = __builtin_bswap64(v);
    // A byte of 0xFF shows as a zero byte of ~v.
    const uint64_t inv = ~v;
    const bool has_ff = ((inv - 0x0101010101010101ull) & ~inv & 0x8080808080808080ull) != 0;
    if (!has_ff) {
      // Takes as many whole bytes as fit: with n = 20, k = 44 >> 3 = 5, which gives 60 bits. The
      // double shift below clears the bytes not taken, so they cannot reach buf before pos has
      // passed them.
      const int32_t k = (64 - n) >> 3;
      if (k == 0) return true;
      const uint64_t add = k == 8 ? v : (v >> (64 - 8 * k)) << (64 - 8 * k);
      buf |= add >> n;
      n += 8 * k;
      pos += k;
      return true;
    }
    // With an 0xFF among the eight bytes, they are unstuffed one at a time. From n = 0 the loop
    // takes four data bytes, at most eight input bytes, so it stays within the eight that were
    // checked, including the look at pos + 1.
    while (n <= 24) {
      uint8_t b = input[pos];
      if (b == 0xFF) {
        if (input[pos + 1] != 0x00) return false;
        pos += 2;
      } else {
        pos += 1;
      }
      buf |= uint64_t{b} << (56 - n);
      n += 8;
    }
    return true;
  }
  // Relies on refill's promise of 25 bits, so m must not exceed that. The callers ask for 16 at
  // most.
  bool need(int32_t m) { return n >= m || refill(); }
  uint32_t take(int32_t m) {
    const uint32_t v = static_cast<uint32_t>(buf >> (64 - m));
    buf <<= m;
    n -= m;
    return v;
  }

  // Gives the same symbol as Reader::symbol, but returns false for a code that fits no length. The
  // generic reader then meets the same bits and reports the error.
  bool symbol(const jprim_huff_decode_spec* spec, uint32_t* out) {
    if (!need(8)) return false;
    const uint32_t look = spec->lookahead[buf >> 56];
    if (const uint32_t len = look >> 16) {
      buf <<= len;
      n -= static_cast<int32_t>(len);
      *out = look & 0xFFFF;
      return true;
    }
    // The longest code has 16 bits, so after this check the search below needs no further refill.
    if (!need(16)) return false;
    int32_t l = 9;
    uint32_t code = static_cast<uint32_t>(buf >> 55);
    while (spec->largest_code[l] == 0xFFFF || code > spec->largest_code[l]) {
      if (++l > 16) return false;
      code = static_cast<uint32_t>(buf >> (64 - l));
    }
    buf <<= l;
    n -= l;
    *out = spec->values[(spec->first_index[l] + code - spec->smallest_code[l]) & 0xFF];
    return true;
  }

  // Same sign rule as Reader::extra, and s must likewise be at least 1.
  bool extra(int32_t s, int32_t* value) {
    if (!need(s)) return false;
    const int32_t v = static_cast<int32_t>(take(s));
    *value = v < (1 << (s - 1)) ? v - ((1 << s) - 1) : v;
    return true;
  }

  bool value(const jprim_huff_decode_spec* spec, int16_t* out) {
    uint32_t s;
    if (!symbol(spec, &s)) return false;
    if (s == 0) {
      *out = 0;
    } else if (s >= 16) {
      *out = -32768;
    } else {
      int32_t v;
      if (!extra(static_cast<int32_t>(s), &v)) return false;
      *out = static_cast<int16_t>(v);
    }
    return true;
  }

  // Hands back whole bytes held beyond 32 bits and makes sure the generic
  // reader, which reads ahead differently, could not have met a marker or the
  // end of the input within the bytes it would have looked at.
  bool finish(jprim_huff_decode_state* state, int32_t* position) {
    // n = 57 becomes 25 by giving back four bytes. A stuffed 0xFF 0x00 pair counted as one data
    // byte, so both its bytes go back together. Bits of returned bytes still in buf are cut off by
    // the shift in hand_over.
    while (n > 32) {
      pos -= (pos >= 2 && input[pos - 1] == 0x00 && input[pos - 2] == 0xFF) ? 2 : 1;
      n -= 8;
    }
    // The scan below covers ten bytes and may look at the one after each of them, hence eleven.
    if (length - pos < 11) return false;
    // Usually none of the ten bytes is 0xFF: one test of two words says so.
    uint64_t head;
    uint16_t tail;
    std::memcpy(&head, input + pos, 8);
    std::memcpy(&tail, input + pos + 8, 2);
    if (!has_ff(head) && !has_ff(uint64_t{tail}))
      return hand_over(state, position);
    // At least one 0xFF is present. Stuffed pairs are stepped over as one unit, while an 0xFF
    // followed by something else makes the generic reader redo the work, because it would have
    // recorded a marker there.
    for (int32_t i = pos; i < pos + 10; ++i)
      if (input[i] == 0xFF) {
        if (input[i + 1] != 0x00) return false;
        ++i;
      }
    return hand_over(state, position);
  }

  // Inverting turns 0xFF into a zero byte. Subtracting 1 from each byte sets the top bit of a zero
  // byte, and the mask with ~inv removes bytes whose top bit was set beforehand, so the result is
  // nonzero exactly when an 0xFF is present.
  static bool has_ff(uint64_t word) {
    const uint64_t inv = ~word;
    return ((inv - 0x0101010101010101ull) & ~inv & 0x8080808080808080ull) != 0;
  }

  // Moves the n bits back to the bottom of the accumulator, where Reader expects them. n is 32 or
  // less after finish has trimmed it.
  bool hand_over(jprim_huff_decode_state* state, int32_t* position) const {
    state->accumulator = n ? buf >> (64 - n) : 0;
    state->bit_count = n;
    *position = pos;
    return true;
  }
};

// Decodes a block without touching position, predictor or state until it has fully succeeded. The
// block itself may be left half written on failure, which does no harm because the generic form
// clears it again.
bool decode_block_fast(const uint8_t* input, int32_t length, int32_t* position, int16_t* block, int16_t* predictor,
                       const int32_t* marker, const jprim_huff_decode_spec* dc, const jprim_huff_decode_spec* ac,
                       jprim_huff_decode_state* state) {
  // A recorded marker changes what fill may do, and a short rest would soon stop refill, so both
  // go straight to the generic form.
  if (*marker != 0 || length - *position < 24) return false;
  FastReader rd(input, length, *position, state);
  int16_t pred = *predictor;
  std::memset(block, 0, 64 * sizeof(int16_t));
  uint32_t sym;
  if (!rd.symbol(dc, &sym)) return false;
  if (const int32_t s = sym & 15) {
    int32_t diff;
    if (!rd.extra(s, &diff)) return false;
    pred = static_cast<int16_t>(static_cast<uint16_t>(pred + diff));
  }
  block[0] = pred;
  int32_t k = 1;
  while (k <= 63) {
    // With 32 bits held a code (16 at most) and its extra bits (15) need no
    // further checks; otherwise the checked steps refill as they go.
    if (rd.n < 32) rd.refill();
    // Taken before the code is consumed. A code of 16 bits still leaves 16, so the unchecked take
    // of up to 15 extra bits below stays within n.
    const bool held = rd.n >= 32;
    if (held) {
      const uint32_t look = ac->lookahead[rd.buf >> 56];
      if (const uint32_t len = look >> 16) {
        rd.buf <<= len;
        rd.n -= static_cast<int32_t>(len);
        sym = look & 0xFFFF;
      } else if (!rd.symbol(ac, &sym)) {
        return false;
      }
    } else if (!rd.symbol(ac, &sym)) {
      return false;
    }
    const int32_t r = (sym >> 4) & 15, s = sym & 15;
    if (s == 0) {
      if (r != 15) break;
      k += 16;
      // Sixteen zeros may end exactly at 64, as from k = 48. Going further is left to the generic
      // form, which defines the resulting count.
      if (k > 64) return false;
      continue;
    }
    k += r;
    // Stops before the table's padding entries are used; overshooting runs get their result from
    // the generic form.
    if (k > 63) return false;
    int32_t v;
    if (held) {
      const int32_t bits = static_cast<int32_t>(rd.take(s));
      v = bits < (1 << (s - 1)) ? bits - ((1 << s) - 1) : bits;
    } else if (!rd.extra(s, &v)) {
      return false;
    }
    block[jprim_zigzag_order[k]] = static_cast<int16_t>(v);
    ++k;
  }
  // finish can still refuse, so predictor and count are stored only after it. Otherwise the
  // generic pass would add the DC difference a second time.
  if (!rd.finish(state, position)) return false;
  *predictor = pred;
  state->coefficient_count = k;
  return true;
}

// Decodes one sample per component in turn, as lossless_row_generic does. Samples written before a
// failure are overwritten when the generic form starts the row again from the unchanged position
// and state.
bool decode_lossless_row_fast(const uint8_t* input, int32_t length, int32_t* position, int16_t* const* rows,
                              int32_t samples, int32_t components, const int32_t* marker,
                              const jprim_huff_decode_spec* const* specs, jprim_huff_decode_state* state) {
  // More than four components are left to the generic form, which decodes the first four.
  if (*marker != 0 || components < 1 || components > 4) return false;
  // Computed in 64 bits so that doubling a large samples value cannot overflow.
  if (int64_t{length} - *position < 2 * int64_t{samples}) return false;
  FastReader rd(input, length, *position, state);
  for (int32_t j = 0; j < samples; ++j)
    for (int32_t c = 0; c < components; ++c)
      if (!rd.value(specs[c], &rows[c][j])) return false;
  return rd.finish(state, position);
}

// --- argument checks ------------------------------------------------------------------

jprim_status check_block(const uint8_t* input, int32_t length, const int32_t* position, const int16_t* block,
                         const int16_t* predictor, const int32_t* marker, const jprim_huff_decode_spec* dc,
                         const jprim_huff_decode_spec* ac, const jprim_huff_decode_state* state) {
  // The order of these tests decides which code is returned when several arguments are bad. A
  // length of 0 passes here, so a block can still be decoded from bits already held in the state;
  // check_row refuses it.
  if (!input) return -8;
  if (length < 0) return -5;
  if (!position || !block || !predictor || !marker || !dc || !ac || !state) return -8;
  return 0;
}

// Checks only as many row and table pointers as will be used, at most four, so pointers beyond the
// fourth may be null.
jprim_status check_row(const uint8_t* input, int32_t length, const int32_t* position, int16_t* const* rows,
                       int32_t samples, int32_t components, const int32_t* marker,
                       const jprim_huff_decode_spec* const* specs, const jprim_huff_decode_state* state) {
  if (!input) return -8;
  if (length < 1) return -6;
  if (!position || !rows) return -8;
  if (samples < 1 || components < 1) return -6;
  if (!marker || !specs) return -8;
  if (!state) return -8;
  for (int32_t c = 0; c < components && c < 4; ++c) {
    if (!rows[c]) return -8;
    if (!specs[c]) return -8;
  }
  return 0;
}

// Rows are interleaved in the stream: sample j of each component comes before sample j + 1 of the
// first. An error ends the row at once; the samples decoded before it stay, and position and state
// show how far the reader got.
jprim_status lossless_row_generic(const uint8_t* input, int32_t length, int32_t* position, int16_t* const* rows,
                                  int32_t samples, int32_t components, int32_t* marker,
                                  const jprim_huff_decode_spec* const* specs, jprim_huff_decode_state* state) {
  Reader rd{input, length, position, marker, state};
  const int32_t used = components < 4 ? components : 4;
  for (int32_t j = 0; j < samples; ++j)
    for (int32_t c = 0; c < used; ++c)
      if (const jprim_status st = rd.value(specs[c], &rows[c][j])) return st;
  return 0;
}

}  // namespace

// --- row bodies -----------------------------------------------------------------------

jprim_status jprim_huff_decode_spec_size_all(int32_t* size) {
  if (!size) return -8;
  *size = static_cast<int32_t>(sizeof(jprim_huff_decode_spec));
  return 0;
}

jprim_status jprim_huff_decode_state_size_all(int32_t* size) {
  if (!size) return -8;
  *size = static_cast<int32_t>(sizeof(jprim_huff_decode_state));
  return 0;
}

// Builds the tables from sixteen per-length counts and the symbols in code order. Codes count up
// within a length and double on the way to the next. With no code of length 1, one of length 2 and
// two of length 3, they are 00, 010 and 011.
template <int Tier>
jprim_status jprim_huff_decode_spec_init_tier(const uint8_t* counts, const uint8_t* values,
                                              jprim_huff_decode_spec* spec) {
  if (!counts || !values || !spec) return -8;
  std::memset(spec, 0, sizeof *spec);
  int32_t total = 0;
  // Done before anything is copied, since values in the spec is addressed by a running index that
  // must stay below 256.
  for (int l = 1; l <= 16; ++l) {
    total += counts[l - 1];
    if (total > 256) return -64;
  }
  uint32_t code = 0;
  int32_t index = 0;
  for (int l = 1; l <= 16; ++l) {
    const int32_t n = counts[l - 1];
    if (n == 0) {
      spec->largest_code[l] = 0xFFFF;
    } else {
      // code + n may equal 2^l, so a complete set of codes is accepted here, unlike in the
      // encoder's table.
      if (code + n > (1u << l)) return -64;  // over-full: a code of 2^l or more
      spec->first_index[l] = static_cast<uint16_t>(index);
      spec->smallest_code[l] = static_cast<uint16_t>(code);
      for (int32_t i = 0; i < n; ++i) spec->values[index + i] = values[index + i];
      spec->largest_code[l] = static_cast<uint16_t>(code + n - 1);
      if (l <= 8)
        for (int32_t i = 0; i < n; ++i) {
          // A short code fills each slot whose leading bits equal it. The 3-bit code 010 starts at
          // 2 << 5 = 64 and takes the 32 slots up to 95, so the bits behind the code do not matter
          // for the lookup.
          const uint32_t first = (code + i) << (8 - l);
          for (uint32_t e = 0; e < (1u << (8 - l)); ++e)
            spec->lookahead[first + e] = (uint32_t(l) << 16) | values[index + i];
        }
      index += n;
      code += n;
    }
    code <<= 1;
  }
  spec->largest_code[17] = 0xFFFF;
  return 0;
}

// Zero bits held makes the next decode start with the byte at position. Calling this is also how
// leftover bits are dropped.
jprim_status jprim_huff_decode_state_init_tier(jprim_huff_decode_state* state) {
  if (!state) return -8;
  std::memset(state, 0, sizeof *state);
  return 0;
}

template <int Tier>
jprim_status jprim_huff_decode_block_tier(const uint8_t* input, int32_t length, int32_t* position, int16_t* block,
                                          int16_t* dc_predictor, int32_t* marker, const jprim_huff_decode_spec* dc,
                                          const jprim_huff_decode_spec* ac, jprim_huff_decode_state* state) {
  if (const jprim_status st = check_block(input, length, position, block, dc_predictor, marker, dc, ac, state))
    return st;
  if constexpr (Tier >= 1) {
    // On false the position, marker, predictor and state are as they were, so the generic reader
    // below repeats the block from the same point and supplies the error code or the marker.
    if (decode_block_fast(input, length, position, block, dc_predictor, marker, dc, ac, state)) return 0;
  }
  Reader rd{input, length, position, marker, state};
  return decode_block_generic(rd, block, dc_predictor, dc, ac);
}

// Has one form for all tiers, built on the generic reader. The sample is stored only on success,
// but position, marker and state may have moved on an error.
jprim_status jprim_huff_decode_value_tier(const uint8_t* input, int32_t length, int32_t* position, int16_t* value,
                                          int32_t* marker, const jprim_huff_decode_spec* spec,
                                          jprim_huff_decode_state* state) {
  if (!input) return -8;
  if (length < 1) return -6;
  if (!position || !value || !marker || !spec || !state) return -8;
  Reader rd{input, length, position, marker, state};
  int16_t v;
  if (const jprim_status st = rd.value(spec, &v)) return st;
  *value = v;
  return 0;
}

template <int Tier>
jprim_status jprim_huff_decode_lossless_row_tier(const uint8_t* input, int32_t length, int32_t* position,
                                                 int16_t* const* rows, int32_t samples, int32_t components,
                                                 int32_t* marker, const jprim_huff_decode_spec* const* specs,
                                                 jprim_huff_decode_state* state) {
  if (const jprim_status st = check_row(input, length, position, rows, samples, components, marker, specs, state))
    return st;
  // Tier 1 has no fast row, and the list at the end of this source instantiates no row for it.
  if constexpr (Tier >= 2) {
    if (decode_lossless_row_fast(input, length, position, rows, samples, components, marker, specs, state)) return 0;
  }
  return lossless_row_generic(input, length, position, rows, samples, components, marker, specs, state);
}

// --- runs of blocks ---------------------------------------------------------------------

namespace {

// Layout of a fast table entry: bits 0-4 hold the number of bits to skip, bit 5 is this flag, bits
// 8-15 hold the symbol and bits 16-31 the signed value. The flag says that the value is present
// and its extra bits are part of the count.
constexpr int32_t fast_full = 32;
// Shifting a left-aligned buffer by this leaves its top bits as the table index.
constexpr int32_t fast_shift = 64 - jprim_huff_fast_bits;

// The cursor's reader in locals, so that a block that fails leaves it alone.
// Checked: fewer than the margin's bytes are left, so every byte read is
// checked against the end.
template <bool Checked>
struct RunReader {
  const uint8_t* next;
  const uint8_t* limit;
  uint64_t buf;  // left-aligned, zero below the n bits held
  int32_t n;

  // To 56 bits or more; false at a marker or the end of the data. Called with
  // fewer than 32 bits held, so at least four bytes go in.
  __attribute__((always_inline)) bool refill() {
    if constexpr (Checked) {
      // Fills to at least 57 bits or fails, so close to the end of the data a block can be refused
      // although its own bits are all there.
      while (n <= 56) {
        if (next >= limit) return false;
        const uint8_t b = next[0];
        if (b == 0xFF) {
          if (limit - next < 2 || next[1] != 0x00) return false;
          next += 2;
        } else {
          next += 1;
        }
        buf |= uint64_t{b} << (56 - n);
        n += 8;
      }
      return true;
    }
    uint64_t v;
    std::memcpy(&v, next, 8);
    v = __builtin_bswap64(v);
    if (!FastReader::has_ff(v)) {
      // At most seven bytes are taken, so n ends between 56 and 63 and the mask shift below stays
      // in range. From n = 20, k = 43 >> 3 = 5 and n becomes 60.
      const int32_t k = (63 - n) >> 3;
      buf |= v >> n;
      next += k;
      n += 8 * k;
      // The whole word was ORed in, including bits of bytes that next has not passed. They must
      // go, or the next refill would OR the same bytes over them at a different offset.
      buf &= ~uint64_t{0} << (64 - n);
      return true;
    }
    // No check against limit is made here, and with stuffing this loop can read two input bytes
    // per data byte. The margin tested before the block has to cover that.
    while (n <= 56) {
      const uint8_t b = next[0];
      if (b == 0xFF) {
        if (next[1] != 0x00) return false;
        next += 2;
      } else {
        next += 1;
      }
      buf |= uint64_t{b} << (56 - n);
      n += 8;
    }
    return true;
  }
  __attribute__((always_inline)) void skip(int32_t m) {
    buf <<= m;
    n -= m;
  }
  // s extra bits (1-15) as a signed value.
  __attribute__((always_inline)) int32_t extend(int32_t s) {
    const int32_t v = static_cast<int32_t>(buf >> (64 - s));
    skip(s);
    return v < (1 << (s - 1)) ? v - ((1 << s) - 1) : v;
  }
  // A code longer than the fast table's bits; 16 bits or more are held.
  bool long_symbol(const jprim_huff_decode_spec* spec, uint32_t* sym) {
    // Reached when the fast table has an empty entry, which rules out the shorter lengths. No
    // match at 16 bits means an invalid code.
    for (int32_t l = jprim_huff_fast_bits + 1; l <= 16; ++l) {
      const uint32_t code = static_cast<uint32_t>(buf >> (64 - l));
      if (spec->largest_code[l] != 0xFFFF && code <= spec->largest_code[l]) {
        skip(l);
        *sym = spec->values[(spec->first_index[l] + code - spec->smallest_code[l]) & 0xFF];
        return true;
      }
    }
    return false;
  }
};

}  // namespace

// Joins code lookup and value extraction: where a code and its extra bits fit in the index
// together, the entry holds the finished value and one lookup yields the coefficient.
void jprim_huff_fast_table_init(const jprim_huff_decode_spec* spec, jprim_huff_fast_table* table) {
  constexpr int32_t B = jprim_huff_fast_bits;
  // An entry left at zero has length 0, which readers take as a longer or invalid code and pass to
  // long_symbol.
  std::memset(table, 0, sizeof *table);
  for (int32_t l = 1; l <= B; ++l) {
    if (spec->largest_code[l] == 0xFFFF) continue;
    // The bound of 2^l keeps index inside the table whatever the spec's code limits say.
    for (uint32_t code = spec->smallest_code[l]; code <= spec->largest_code[l] && code < (1u << l); ++code) {
      const uint32_t sym = spec->values[(spec->first_index[l] + code - spec->smallest_code[l]) & 0xFF] & 0xFF;
      const int32_t s = static_cast<int32_t>(sym & 15);
      for (uint32_t e = 0; e < (1u << (B - l)); ++e) {
        const uint32_t index = (code << (B - l)) | e;
        int32_t entry = l | static_cast<int32_t>(sym << 8);
        if (s != 0 && l + s <= B) {
          // The extra bits directly follow the code within the index. For l = 3 and s = 2 they are
          // the two bits after the third; 01 gives 1 - 3 = -2, and the entry skips 5 bits.
          const int32_t bits = static_cast<int32_t>((index >> (B - l - s)) & ((1u << s) - 1));
          const int32_t v = bits < (1 << (s - 1)) ? bits - ((1 << s) - 1) : bits;
          entry = (l + s) | fast_full | static_cast<int32_t>(sym << 8) |
                  static_cast<int32_t>(static_cast<uint32_t>(v) << 16);
        }
        table->entries[index] = entry;
      }
    }
  }
}

// input must point at the first byte not yet in the state's bits, and length counts from there.
// The same pointer goes to jprim_huff_cursor_finish, which reports its position relative to it.
void jprim_huff_cursor_start(jprim_huff_cursor* cursor, const uint8_t* input, int32_t length,
                             const jprim_huff_decode_state* state) {
  cursor->next = input;
  cursor->limit = input + length;
  cursor->count = state->bit_count;
  cursor->bits = state->bit_count ? state->accumulator << (64 - state->bit_count) : 0;
  cursor->pad = 0;
}

// Turns the cursor back into a state that the generic reader can continue from, with 32 bits or
// fewer. Unlike FastReader::finish it does not look ahead for markers and cannot fail.
void jprim_huff_cursor_finish(const jprim_huff_cursor* cursor, const uint8_t* input, int32_t* position,
                              jprim_huff_decode_state* state) {
  // The bytes beyond 32 bits were all read through this cursor, so they lie in input.
  const uint8_t* p = cursor->next;
  int32_t n = cursor->count;
  while (n > 32) {
    p -= (p - input >= 2 && p[-1] == 0x00 && p[-2] == 0xFF) ? 2 : 1;
    n -= 8;
  }
  state->accumulator = n ? cursor->bits >> (64 - n) : 0;
  state->bit_count = n;
  *position = static_cast<int32_t>(p - input);
}

namespace {

// Decodes one block on a local copy of the cursor. On false the cursor, predictor and count are
// unchanged, so the same block can be decoded again by other means, but the contents of block are
// then undefined.
template <bool Checked>
bool decode_block_run(jprim_huff_cursor* cursor, int16_t* block, int16_t* dc_predictor,
                      const jprim_huff_decode_spec* dc, const jprim_huff_fast_table* dc_fast,
                      const jprim_huff_decode_spec* ac, const jprim_huff_fast_table* ac_fast, int32_t* count) {
  RunReader<Checked> rd{cursor->next, cursor->limit, cursor->bits, cursor->count};
  std::memset(block, 0, 64 * sizeof(int16_t));
  if (rd.n < 32 && !rd.refill()) return false;
  int32_t e = dc_fast->entries[rd.buf >> fast_shift];
  int32_t diff = 0;
  // Code and extra bits are both in the entry. The right shift keeps the sign, since the value
  // occupies the top half of a signed number.
  if (e & fast_full) {
    rd.skip(e & 31);
    diff = e >> 16;
  } else {
    uint32_t sym;
    if (e & 31) {
      rd.skip(e & 31);
      sym = static_cast<uint32_t>(e >> 8) & 0xFF;
    } else if (!rd.long_symbol(dc, &sym)) {
      return false;
    }
    // At least 32 bits were held before a code of at most 16, so the extra bits need no refill.
    if (const int32_t s = static_cast<int32_t>(sym & 15)) diff = rd.extend(s);
  }
  // The sum wraps to 16 bits: 32767 + 1 becomes -32768, as in the generic form.
  const int16_t pred = static_cast<int16_t>(static_cast<uint16_t>(*dc_predictor + diff));
  block[0] = pred;
  int32_t k = 1;
  for (; k < 64; ++k) {
    // 32 bits cover any code (16) with its extra bits (15).
    if (rd.n < 32 && !rd.refill()) return false;
    e = ac_fast->entries[rd.buf >> fast_shift];
    if (e & fast_full) {
      rd.skip(e & 31);
      // The run is the upper half of the symbol, which starts at bit 8 of the entry, hence bit 12.
      k += (e >> 12) & 15;
      if (k > 63) return false;
      block[jprim_zigzag_order[k]] = static_cast<int16_t>(e >> 16);
      continue;
    }
    uint32_t sym;
    if (e & 31) {
      rd.skip(e & 31);
      sym = static_cast<uint32_t>(e >> 8) & 0xFF;
    } else if (!rd.long_symbol(ac, &sym)) {
      return false;
    }
    const int32_t r = static_cast<int32_t>(sym >> 4), s = static_cast<int32_t>(sym & 15);
    if (s == 0) {
      if (r != 15) break;
      // Fifteen here and one from the loop's own step make sixteen zeros. From k = 48 this reaches
      // 63 and the loop then ends at 64; from 49 it would overshoot and the block is refused.
      k += 15;
      if (k > 63) return false;
      continue;
    }
    k += r;
    if (k > 63) return false;
    block[jprim_zigzag_order[k]] = static_cast<int16_t>(rd.extend(s));
  }
  cursor->next = rd.next;
  cursor->bits = rd.buf;
  cursor->count = rd.n;
  *dc_predictor = pred;
  *count = k;
  return true;
}

}  // namespace

bool jprim_huff_decode_block_run(jprim_huff_cursor* cursor, int16_t* block, int16_t* dc_predictor,
                                 const jprim_huff_decode_spec* dc, const jprim_huff_fast_table* dc_fast,
                                 const jprim_huff_decode_spec* ac, const jprim_huff_fast_table* ac_fast,
                                 int32_t* count) {
  // The choice is made once per block, since the unchecked reader does not test the limit again.
  // The margin therefore has to exceed what one block can consume plus its read-ahead.
  if (cursor->limit - cursor->next >= jprim_huff_run_margin)
    return decode_block_run<false>(cursor, block, dc_predictor, dc, dc_fast, ac, ac_fast, count);
  return decode_block_run<true>(cursor, block, dc_predictor, dc, dc_fast, ac, ac_fast, count);
}

// The template bodies live in this source, so other units can link only to the tiers instantiated
// here. A new tier needs its own entry in each list.
template jprim_status jprim_huff_decode_spec_init_tier<0>(const uint8_t*, const uint8_t*, jprim_huff_decode_spec*);
template jprim_status jprim_huff_decode_spec_init_tier<1>(const uint8_t*, const uint8_t*, jprim_huff_decode_spec*);
template jprim_status jprim_huff_decode_spec_init_tier<2>(const uint8_t*, const uint8_t*, jprim_huff_decode_spec*);
template jprim_status jprim_huff_decode_spec_init_tier<3>(const uint8_t*, const uint8_t*, jprim_huff_decode_spec*);
#define JPRIM_BLOCK_TIER(T)                                                                                       \
  template jprim_status jprim_huff_decode_block_tier<T>(const uint8_t*, int32_t, int32_t*, int16_t*, int16_t*, \
                                                        int32_t*, const jprim_huff_decode_spec*,                \
                                                        const jprim_huff_decode_spec*, jprim_huff_decode_state*);
JPRIM_BLOCK_TIER(0)
JPRIM_BLOCK_TIER(1)
JPRIM_BLOCK_TIER(2)
JPRIM_BLOCK_TIER(3)
#undef JPRIM_BLOCK_TIER
#define JPRIM_ROW_TIER(T)                                                                                     \
  template jprim_status jprim_huff_decode_lossless_row_tier<T>(                                               \
      const uint8_t*, int32_t, int32_t*, int16_t* const*, int32_t, int32_t, int32_t*,                         \
      const jprim_huff_decode_spec* const*, jprim_huff_decode_state*);
JPRIM_ROW_TIER(0)
JPRIM_ROW_TIER(2)
JPRIM_ROW_TIER(3)
#undef JPRIM_ROW_TIER
