// The generic path's bit reader and Huffman decoding, shared by the
// sequential, progressive and lossless decoders.
#pragma once
#include <cstring>

#include "core/jpeg/jcodec.h"

// Tops the bit buffer up to more than 56 bits. Past a marker or the end of
// the data it supplies zero bits and counts them.
inline void jcodec_fill_bits(jcodec_context* c) {
  // Eight buffered bytes without 0xFF among those taken go in at once, as
  // the byte loop below would put them.
  if (!c->marker_hit && !c->pending_marker && c->bits_held <= 56 && c->input_fill - c->input_position >= 8) {
    const int bytes = (64 - c->bits_held) >> 3;
    uint64_t word;
    std::memcpy(&word, c->input_buffer + c->input_position, 8);
    word = __builtin_bswap64(word);
    const uint64_t taken = bytes == 8 ? word : word >> (64 - 8 * bytes);
    const uint64_t inverse = ~taken | (bytes == 8 ? 0 : ~uint64_t(0) << (8 * bytes));
    if (((inverse - 0x0101010101010101ull) & ~inverse & 0x8080808080808080ull) == 0) {
      c->bit_buffer = bytes == 8 ? taken : (c->bit_buffer << (8 * bytes)) | taken;
      c->bits_held += 8 * bytes;
      c->input_position += bytes;
      return;
    }
  }
  while (c->bits_held <= 56) {
    int b = 0;
    if (!c->marker_hit && !c->pending_marker) {
      b = jcodec_fetch_byte(c);
      if (b < 0) {
        c->marker_hit = 1;
        b = 0;
      } else if (b == 0xFF) {
        int m;
        do m = jcodec_fetch_byte(c);
        while (m == 0xFF);
        if (m == 0) {
          b = 0xFF;
        } else {
          if (m > 0) c->pending_marker = m;
          c->marker_hit = 1;
          b = 0;
        }
      }
    } else {
      c->marker_hit = 1;
    }
    if (c->marker_hit) c->bits_past_end += 8;
    c->bit_buffer = (c->bit_buffer << 8) | uint64_t(b);
    c->bits_held += 8;
  }
}

inline void jcodec_consume(jcodec_context* c, int n) {
  c->bits_held -= n;
  if (c->bits_held < c->bits_past_end) {
    c->past_end_used += c->bits_past_end - c->bits_held;
    c->bits_past_end = c->bits_held;
  }
}

inline int32_t jcodec_get_bits(jcodec_context* c, int n) {
  if (n == 0) return 0;
  if (c->bits_held < n) jcodec_fill_bits(c);
  const int32_t v = int32_t((c->bit_buffer >> (c->bits_held - n)) & ((uint64_t(1) << n) - 1));
  jcodec_consume(c, n);
  return v;
}

inline int32_t jcodec_extend(int32_t v, int s) { return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v; }

// One symbol; a bit pattern that is no code marks the block failed and gives 0.
inline int32_t jcodec_decode_symbol(jcodec_context* c, const jcodec_huff_table* t) {
  if (c->bits_held < 16) jcodec_fill_bits(c);
  const int look = int((c->bit_buffer >> (c->bits_held - 8)) & 0xFF);
  const int l = t->lookahead_length[look];
  if (l > 0) {
    jcodec_consume(c, l);
    return t->lookahead_value[look];
  }
  const uint32_t window = uint32_t((c->bit_buffer >> (c->bits_held - 16)) & 0xFFFF);
  for (int length = 9; length <= 16; ++length) {
    const int32_t code = int32_t(window >> (16 - length));
    if (t->largest_code[length] >= 0 && code <= t->largest_code[length] && code >= t->smallest_code[length]) {
      const int32_t index = t->first_index[length] + code - t->smallest_code[length];
      if (index < 0 || index >= t->value_count) break;
      jcodec_consume(c, length);
      return t->values[index];
    }
  }
  c->block_failed = 1;
  return 0;
}

// One sequential block: DC difference and AC run/size codes into natural
// order. False when the codes run past the block or the data failed.
inline bool jcodec_decode_block_sequential(jcodec_context* c, int k, int16_t* block) {
  c->block_failed = 0;
  const jcodec_huff_table* dc = &c->dc_slots[c->dc_selector[k]];
  const jcodec_huff_table* ac = &c->ac_slots[c->ac_selector[k]];
  const int s = jcodec_decode_symbol(c, dc) & 31;
  const int bits = s > 16 ? 16 : s;
  const int32_t diff = bits ? jcodec_extend(jcodec_get_bits(c, bits), bits) : 0;
  // The predictor wraps like the 16-bit coefficient it feeds.
  c->dc_predictor[k] = int16_t(uint16_t(uint32_t(c->dc_predictor[k]) + uint32_t(diff)));
  std::memset(block, 0, 64 * sizeof(int16_t));
  block[0] = int16_t(c->dc_predictor[k]);
  for (int i = 1; i < 64; ++i) {
    const int rs = jcodec_decode_symbol(c, ac);
    const int r = rs >> 4, size = rs & 15;
    if (size) {
      i += r;
      if (i > 63) return false;
      block[c->zigzag[i]] = int16_t(jcodec_extend(jcodec_get_bits(c, size), size));
    } else if (r == 15) {
      i += 15;
    } else {
      break;
    }
  }
  return !c->block_failed;
}
