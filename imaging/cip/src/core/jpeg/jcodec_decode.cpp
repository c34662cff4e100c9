// Sequential decoding: entropy-coded blocks, the inverse DCT and line output.
#include <cstring>

#include "core/jpeg/jcodec.h"

namespace {

// Next input byte through the 8192-byte buffer, or -1 at the end.
int fetch_byte(jcodec_context* c) {
  if (c->input_position >= c->input_fill) {
    if (c->bytes_left == 0) return -1;
    int32_t want = jcodec_input_buffer_size;
    if (c->bytes_left < uint64_t(want)) want = int32_t(c->bytes_left);
    const int32_t got = c->read(c->handle, c->input_buffer, want);
    if (got <= 0) return -1;
    c->bytes_left -= uint64_t(got);
    c->input_fill = got;
    c->input_position = 0;
  }
  return c->input_buffer[c->input_position++];
}

// Tops the bit buffer up to more than 56 bits; past a marker or the end it
// supplies zero bits and counts them.
void fill_bits(jcodec_context* c) {
  while (c->bits_held <= 56) {
    int b = 0;
    if (!c->marker_hit) {
      b = fetch_byte(c);
      if (b < 0) {
        c->marker_hit = 1;
        b = 0;
      } else if (b == 0xFF) {
        int m;
        do m = fetch_byte(c);
        while (m == 0xFF);
        if (m == 0) {
          b = 0xFF;
        } else {
          if (m > 0) c->pending_marker = m;
          c->marker_hit = 1;
          b = 0;
        }
      }
    }
    if (c->marker_hit) c->bits_past_end += 8;
    c->bit_buffer = (c->bit_buffer << 8) | uint64_t(b);
    c->bits_held += 8;
  }
}

void consume(jcodec_context* c, int n) {
  c->bits_held -= n;
  if (c->bits_held < c->bits_past_end) {
    c->entropy_status = jcodec_damaged;
    c->bits_past_end = c->bits_held;
  }
}

int32_t get_bits(jcodec_context* c, int n) {
  if (n == 0) return 0;
  if (c->bits_held < n) fill_bits(c);
  const int32_t v = int32_t((c->bit_buffer >> (c->bits_held - n)) & ((uint64_t(1) << n) - 1));
  consume(c, n);
  return v;
}

int32_t extend(int32_t v, int s) { return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v; }

int32_t decode_symbol(jcodec_context* c, const jcodec_huff_table* t) {
  if (c->bits_held < 16) fill_bits(c);
  const int look = int((c->bit_buffer >> (c->bits_held - 8)) & 0xFF);
  const int l = t->lookahead_length[look];
  if (l > 0) {
    consume(c, l);
    return t->lookahead_value[look];
  }
  const uint32_t window = uint32_t((c->bit_buffer >> (c->bits_held - 16)) & 0xFFFF);
  for (int length = 9; length <= 16; ++length) {
    const int32_t code = int32_t(window >> (16 - length));
    if (t->largest_code[length] >= 0 && code <= t->largest_code[length] && code >= t->smallest_code[length]) {
      consume(c, length);
      return t->values[t->first_index[length] + code - t->smallest_code[length]];
    }
  }
  // No code matches: the data is corrupt; decode as 0 and carry on.
  c->entropy_status = jcodec_damaged;
  consume(c, 16);
  return 0;
}

void decode_block(jcodec_context* c, int k, int16_t* block) {
  std::memset(block, 0, 64 * sizeof(int16_t));
  const jcodec_huff_table* dc = &c->dc_slots[c->dc_selector[k]];
  const jcodec_huff_table* ac = &c->ac_slots[c->ac_selector[k]];
  const int s = decode_symbol(c, dc) & 31;
  const int32_t diff = s ? extend(get_bits(c, s), s) : 0;
  // The predictor wraps like the 16-bit coefficient it feeds.
  c->dc_predictor[k] = int16_t(uint16_t(uint32_t(c->dc_predictor[k]) + uint32_t(diff)));
  block[0] = int16_t(c->dc_predictor[k]);
  for (int i = 1; i < 64; ++i) {
    const int rs = decode_symbol(c, ac);
    const int r = rs >> 4, size = rs & 15;
    if (size) {
      i += r;
      block[c->zigzag[i]] = int16_t(extend(get_bits(c, size), size));
    } else if (r == 15) {
      i += 15;
    } else {
      break;
    }
  }
}

// Finds the restart marker that ends an interval and resets the decoder.
void restart(jcodec_context* c) {
  c->bit_buffer = 0;
  c->bits_held = 0;
  c->bits_past_end = 0;
  if (!c->marker_hit) {
    for (;;) {
      int b = fetch_byte(c);
      if (b < 0) {
        c->marker_hit = 1;
        break;
      }
      if (b != 0xFF) continue;
      do b = fetch_byte(c);
      while (b == 0xFF);
      if (b > 0) {
        c->pending_marker = b;
        c->marker_hit = 1;
        break;
      }
      if (b < 0) {
        c->marker_hit = 1;
        break;
      }
    }
  }
  if (c->pending_marker >= 0xD0 && c->pending_marker <= 0xD7) {
    c->last_rst = uint8_t(c->pending_marker);
    c->pending_marker = 0;
    c->marker_hit = 0;
  }
  for (int32_t& p : c->dc_predictor) p = 0;
  c->mcus_since_restart = 0;
}

jcodec_status decode_row(jcodec_context* c) {
  int16_t block[64];
  const int nf = int(c->component_count);
  for (int mx = 0; mx < c->mcus_per_row; ++mx) {
    if (c->restart_interval && c->mcus_since_restart == c->restart_interval) restart(c);
    const bool dry = c->entropy_status == jcodec_damaged && c->marker_hit && c->bits_held <= c->bits_past_end;
    for (int s = 0; s < c->scan_count; ++s) {
      int k = 0;
      while (k < nf && c->component_id[k] != c->scan_selector[s]) ++k;
      for (int by = 0; by < c->blocks_down[k]; ++by)
        for (int bx = 0; bx < c->blocks_across[k]; ++bx) {
          if (dry)
            std::memset(block, 0, sizeof block);
          else
            decode_block(c, k, block);
          const size_t size = size_t(c->idct_size[k]);
          uint8_t* out = c->row_planes[k] + size_t(by) * size * size_t(c->row_stride[k]) +
                         (size_t(mx) * size_t(c->blocks_across[k]) + size_t(bx)) * size;
          c->idct[k](c, block, c->quant_slots[c->quant_selector[k]].quantisers, out, c->row_stride[k]);
        }
    }
    ++c->mcus_since_restart;
  }
  ++c->mcu_rows_done;
  return c->entropy_status;
}

}  // namespace

namespace {

// One 8-point pass of the integer inverse transform, 13-bit constants, not
// yet descaled: out[k] is output sample k of the pass.
void idct_islow_1d(const int64_t in[8], int64_t out[8]) {
  constexpr int const_bits = 13;
  constexpr int64_t f0_298 = 2446, f0_390 = 3196, f0_541 = 4433, f0_765 = 6270, f0_899 = 7373, f1_175 = 9633,
                    f1_501 = 12299, f1_847 = 15137, f1_961 = 16069, f2_053 = 16819, f2_562 = 20995, f3_072 = 25172;
  int64_t z2 = in[2], z3 = in[6];
  int64_t z1 = (z2 + z3) * f0_541;
  int64_t tmp2 = z1 - z3 * f1_847, tmp3 = z1 + z2 * f0_765;
  int64_t tmp0 = (in[0] + in[4]) * (int64_t(1) << const_bits);
  int64_t tmp1 = (in[0] - in[4]) * (int64_t(1) << const_bits);
  const int64_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3, tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
  tmp0 = in[7];
  tmp1 = in[5];
  tmp2 = in[3];
  tmp3 = in[1];
  z1 = tmp0 + tmp3;
  z2 = tmp1 + tmp2;
  z3 = tmp0 + tmp2;
  int64_t z4 = tmp1 + tmp3;
  const int64_t z5 = (z3 + z4) * f1_175;
  tmp0 *= f0_298;
  tmp1 *= f2_053;
  tmp2 *= f3_072;
  tmp3 *= f1_501;
  z1 *= -f0_899;
  z2 *= -f2_562;
  z3 = z3 * -f1_961 + z5;
  z4 = z4 * -f0_390 + z5;
  tmp0 += z1 + z3;
  tmp1 += z2 + z4;
  tmp2 += z2 + z3;
  tmp3 += z1 + z4;
  out[0] = tmp10 + tmp3;
  out[7] = tmp10 - tmp3;
  out[1] = tmp11 + tmp2;
  out[6] = tmp11 - tmp2;
  out[2] = tmp12 + tmp1;
  out[5] = tmp12 - tmp1;
  out[3] = tmp13 + tmp0;
  out[4] = tmp13 - tmp0;
}

}  // namespace

void jcodec_idct_islow(const jcodec_context* context, const int16_t* coefficients, const int32_t* quantisers,
                       uint8_t* output, int32_t stride) {
  constexpr int const_bits = 13, pass1_bits = 2;
  auto descale = [](int64_t x, int n) { return (x + (int64_t(1) << (n - 1))) >> n; };
  int64_t work[64];
  for (int col = 0; col < 8; ++col) {
    int64_t in[8], out[8];
    for (int r = 0; r < 8; ++r) in[r] = int64_t(coefficients[r * 8 + col]) * quantisers[r * 8 + col];
    idct_islow_1d(in, out);
    for (int r = 0; r < 8; ++r) work[r * 8 + col] = descale(out[r], const_bits - pass1_bits);
  }
  const int32_t* clamp = context->clamp;
  // Out-of-range values wrap into the table's 1024 entries around the origin.
  auto put = [clamp](int64_t v) { return uint8_t(clamp[((v + 128) & 1023) - 128]); };
  for (int row = 0; row < 8; ++row) {
    int64_t out[8];
    idct_islow_1d(work + row * 8, out);
    uint8_t* dst = output + size_t(row) * size_t(stride);
    for (int k = 0; k < 8; ++k) dst[k] = put(descale(out[k], const_bits + pass1_bits + 3));
  }
}

void jcodec_idct_1x1(const jcodec_context* context, const int16_t* coefficients, const int32_t* quantisers,
                     uint8_t* output, int32_t) {
  const int64_t dc = (int64_t(coefficients[0]) * quantisers[0] + 4) >> 3;
  output[0] = uint8_t(context->clamp[((dc + 128) & 1023) - 128]);
}

jcodec_status jcodec_setup_decoder(jcodec_context* c) {
  if (c->sof_code != 0xC0) return jcodec_unsupported;  // progressive and lossless are not decoded yet
  if (c->scale != 1 && c->scale != 8) return jcodec_unsupported;  // 1/2 and 1/4 are not decoded yet
  const int size = 8 / c->scale;
  if (c->first_component_only) return jcodec_unsupported;
  const int nf = int(c->component_count);
  for (int k = 0; k < nf; ++k) {
    const int32_t q = c->quant_selector[k];
    if (q >= c->quant_slot_count || !c->quant_slots[q].defined) return jcodec_bad_value;
  }
  int hmax = 1, vmax = 1;
  for (int k = 0; k < nf; ++k) {
    const int h = nf == 1 ? 1 : c->h_sampling[k], v = nf == 1 ? 1 : c->v_sampling[k];
    c->blocks_across[k] = h;
    c->blocks_down[k] = v;
    if (h > hmax) hmax = h;
    if (v > vmax) vmax = v;
  }
  for (int k = 0; k < nf; ++k)
    if (hmax % c->blocks_across[k] || vmax % c->blocks_down[k]) return jcodec_unsupported;
  c->mcus_per_row = (c->width + 8 * hmax - 1) / (8 * hmax);
  c->mcu_rows = (c->height + 8 * vmax - 1) / (8 * vmax);
  c->blocks_per_mcu = 0;
  for (int k = 0; k < nf; ++k) {
    c->blocks_per_mcu += c->blocks_across[k] * c->blocks_down[k];
    c->h_ratio[k] = uint8_t(hmax / c->blocks_across[k]);
    c->v_ratio[k] = uint8_t(vmax / c->blocks_down[k]);
    c->idct_size[k] = size;
    c->row_stride[k] = c->mcus_per_row * c->blocks_across[k] * size;
    const uint64_t bytes = uint64_t(c->row_stride[k]) * uint64_t(c->blocks_down[k]) * uint64_t(size);
    c->row_planes[k] = static_cast<uint8_t*>(jcodec_alloc(c, bytes));
    if (!c->row_planes[k]) return jcodec_no_memory;
    std::memset(c->row_planes[k], 128, bytes);
    c->idct[k] = size == 8 ? jcodec_idct_islow : jcodec_idct_1x1;
  }
  // From here on the frame size is the delivered size, rounded half up.
  c->width = uint16_t((c->width + c->scale / 2) / c->scale);
  c->height = uint16_t((c->height + c->scale / 2) / c->scale);
  if (!c->input_buffer) {
    c->input_buffer = static_cast<uint8_t*>(jcodec_alloc(c, jcodec_input_buffer_size));
    if (!c->input_buffer) return jcodec_no_memory;
  }
  c->lines_left = 0;
  c->mcu_rows_done = 0;
  c->mcus_since_restart = 0;
  c->entropy_status = jcodec_ok;
  c->row_decoder = decode_row;
  return jcodec_ok;
}

void jcodec_release_decoder(jcodec_context* c) {
  for (uint8_t*& plane : c->row_planes) {
    jcodec_free(c, plane);
    plane = nullptr;
  }
}

jcodec_status jcodec_read_line(jcodec_context* c, void* line) {
  if (!c || !line) return jcodec_bad_argument;
  if (c->state != 2) return jcodec_wrong_state;
  const int lines_per_row = c->idct_size[0] * (c->v_ratio[0] * c->blocks_down[0]);
  if (c->lines_left == 0) {
    if (c->mcu_rows_done >= c->mcu_rows) return jcodec_bad_argument;
    if (c->resync_left == 0) {
      c->bits_held -= c->bits_held % 8;
      for (int k = 0; k < 3; ++k) c->dc_predictor[k] = 0;
      c->resync_left = c->resync_lines;
    }
    const jcodec_status status = c->row_decoder(c);
    if (status <= 0) return status;
    c->lines_left = uint16_t(lines_per_row);
  }
  const int y = lines_per_row - c->lines_left;
  const int nf = int(c->component_count);
  auto* out = static_cast<uint8_t*>(line);
  for (int k = 0; k < nf; ++k) {
    const uint8_t* src = c->row_planes[k] + size_t(y / c->v_ratio[k]) * size_t(c->row_stride[k]);
    const int hr = c->h_ratio[k];
    for (int x = 0; x < c->width; ++x) out[size_t(x) * size_t(nf) + size_t(k)] = src[x / hr];
  }
  --c->lines_left;
  --c->resync_left;
  return c->entropy_status;
}
