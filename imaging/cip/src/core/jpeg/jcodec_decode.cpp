// Sequential decoding on the generic and the primitive paths, restart
// handling, the choice of path at start and the output of lines.
#include <emmintrin.h>
#include <sys/mman.h>
#include <tmmintrin.h>

#include <cstring>

#include "core/jpeg/jcodec.h"
#include "core/jpeg/jcodec_bits.h"
#include "framework/base/cip_limits.h"

namespace {

// More than the longest block can take, so that only the real end of the data
// stops a block.
constexpr int32_t fast_refill_threshold = 2 * jprim_huff_run_margin;

}  // namespace

// Keeps the unread bytes and fills the rest of the buffer from the stream.
bool jcodec_refill_input(jcodec_context* c) {
  if (c->input_ended || c->bytes_left == 0) {
    c->input_ended = 1;
    return false;
  }
  const int64_t kept = c->input_fill - c->input_position;
  if (kept > 0 && c->input_position > 0)
    std::memmove(c->input_buffer, c->input_buffer + c->input_position, size_t(kept));
  c->input_fill = kept > 0 ? kept : 0;
  c->input_position = 0;
  int64_t want = c->input_capacity - c->input_fill;
  if (c->bytes_left < uint64_t(want)) want = int64_t(c->bytes_left);
  if (want <= 0) return true;
  const int32_t got = c->read(c->handle, c->input_buffer + c->input_fill, int32_t(want));
  if (got <= 0) {
    c->input_ended = 1;
    return false;
  }
  c->bytes_left -= uint64_t(got);
  c->input_fill += got;
  return true;
}

namespace {

// ---------------------------------------------------------------------------
// Blocks
// ---------------------------------------------------------------------------

bool decode_block_generic(jcodec_context* c, int k, int16_t* block) {
  if (c->past_end_used >= 16) {
    std::memset(block, 0, 64 * sizeof(int16_t));
    return false;
  }
  return jcodec_decode_block_sequential(c, k, block);
}

bool jcodec_fast_decode_block(jcodec_context* c, int k, int16_t* block) {
  int64_t available = c->input_fill - c->input_position;
  if (available < fast_refill_threshold && !c->input_ended) {
    jcodec_refill_input(c);
    available = c->input_fill - c->input_position;
  }
  int32_t position = 0;
  int16_t predictor = int16_t(c->dc_predictor[k]);
  int32_t marker = c->pending_marker;
  const jprim_status status =
      jprim_huff_decode_block(c->input_buffer + c->input_position, int32_t(available), &position, block, &predictor,
                              &marker, c->fast_dc[c->dc_selector[k]], c->fast_ac[c->ac_selector[k]], c->fast_state);
  c->dc_predictor[k] = predictor;
  c->pending_marker = marker;
  if (position > 0) c->input_position += position;
  return status == 0;
}

// The end of an MCU row: whether any of it came from the data, and one more row done.
inline void jcodec_finish_rows(jcodec_context* c, bool took) {
  c->row_without_data = !took;
  ++c->mcu_rows_done;
}

void fill_mcu_grey(jcodec_context* c, int mx) {
  const int nf = int(c->component_count);
  for (int k = 0; k < nf; ++k) {
    uint8_t* area = c->row_planes[k] + size_t(mx) * size_t(c->plane_across[k]);
    for (int y = 0; y < c->plane_rows[k]; ++y)
      std::memset(area + size_t(y) * size_t(c->row_stride[k]), 128, size_t(c->plane_across[k]));
  }
}

// Where block (h, v) of component k of MCU mx lands in its plane.
inline uint8_t* block_target(jcodec_context* c, int k, int mx, int h, int v) {
  const size_t size = size_t(c->idct_size[k]);
  return c->row_planes[k] + size_t(v) * size * size_t(c->row_stride[k]) + size_t(mx) * size_t(c->plane_across[k]) +
         size_t(h) * size;
}

void store_fast_block(const int16_t* samples, uint8_t* out, int32_t stride) {
  // Saturating: v >= 128 gives 255, v < -128 gives 0.
  const __m128i offset = _mm_set1_epi16(128);
  for (int y = 0; y < 8; ++y) {
    const __m128i v = _mm_adds_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + y * 8)), offset);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size_t(y) * size_t(stride)), _mm_packus_epi16(v, v));
  }
}

// One block of the primitive path dequantised, transformed and stored; the
// vector tiers store straight from the transform.
void jcodec_fast_idct(int16_t* block, const int16_t* quant, int32_t count, bool vector_tier, uint8_t* out,
                      int32_t stride) {
  if (vector_tier) {
    jprim_dequant_idct_store_8x8_vector(block, quant, count, out, stride);
    return;
  }
  jprim_dequant_idct_8x8(block, block, quant);
  store_fast_block(block, out, stride);
}

}  // namespace

int jcodec_fetch_byte(jcodec_context* c) {
  if (c->input_position >= c->input_fill && !jcodec_refill_input(c)) return -1;
  if (c->input_position >= c->input_fill) return -1;
  return c->input_buffer[c->input_position++];
}

uint64_t jcodec_checked_product(uint64_t a, uint64_t b, uint64_t c) {
  uint64_t ab = 0, abc = 0;
  if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc)) return UINT64_MAX;
  return abc;
}

void jcodec_restart_entropy(jcodec_context* c) {
  c->bit_buffer = 0;
  c->bits_held = 0;
  c->bits_past_end = 0;
  c->past_end_used = 0;
  c->marker_hit = 0;
  for (int32_t& p : c->dc_predictor) p = 0;
  c->eob_run = 0;
  c->mcus_since_restart = 0;
  if (c->fast_state) jcodec_fast_restart(c);
}

int jcodec_fast_restart(jcodec_context* c) { return jprim_huff_decode_state_init(c->fast_state) == 0 ? 1 : 0; }

jcodec_status jcodec_expect_restart(jcodec_context* c) {
  int32_t m = c->pending_marker;
  if (!m) {
    int b = jcodec_fetch_byte(c);
    if (b < 0) return jcodec_input_ended;
    if (b != 0xFF) return jcodec_bad_marker;
    do b = jcodec_fetch_byte(c);
    while (b == 0xFF);
    if (b < 0) return jcodec_input_ended;
    if (b == 0) return jcodec_bad_marker;
    m = b;
  }
  c->last_marker = uint8_t(m);
  if (m >= 0xD0 && m <= 0xD7) {
    c->last_rst = uint8_t(m);
    c->pending_marker = 0;
    return jcodec_ok;
  }
  // Any other marker stays for whoever reads markers next; nothing past it is read.
  c->pending_marker = m;
  return m == 0xD9 ? jcodec_ok : jcodec_bad_marker;
}

jcodec_status jcodec_resync_restart(jcodec_context* c, int32_t* new_rst) {
  if (c->pending_marker && (c->pending_marker < 0xD0 || c->pending_marker > 0xD7)) return jcodec_corrupt;
  if (c->pending_marker) {
    *new_rst = c->pending_marker;
    c->pending_marker = 0;
    return jcodec_ok;
  }
  for (;;) {
    int b = jcodec_fetch_byte(c);
    if (b < 0) return jcodec_input_ended;
    if (b != 0xFF) continue;
    do b = jcodec_fetch_byte(c);
    while (b == 0xFF);
    if (b < 0) return jcodec_input_ended;
    if (b == 0) continue;
    if (b >= 0xD0 && b <= 0xD7) {
      *new_rst = b;
      return jcodec_ok;
    }
    // EOI, DNL or a segment: the entropy data are over.
    c->pending_marker = b;
    return jcodec_corrupt;
  }
}

namespace {

// The end of a restart interval: read RSTn; when it is missing, find the next
// one and skip the MCUs whose intervals were lost.
jcodec_status handle_restart(jcodec_context* c) {
  const int32_t previous = c->last_rst;
  const jcodec_status status = jcodec_expect_restart(c);
  jcodec_restart_entropy(c);
  // The end of the image where the next interval should start: the MCUs
  // left have no data. Decoding them from zero bits, a fresh interval per
  // MCU, would count as data and give a stated height of fill in full.
  if (status == jcodec_ok && c->pending_marker == 0xD9) {
    c->mcus_to_skip = INT32_MAX;
    return jcodec_damaged;
  }
  if (status == jcodec_ok) return jcodec_ok;
  int32_t found = 0;
  const jcodec_status sync = jcodec_resync_restart(c, &found);
  int64_t lost;
  if (sync == jcodec_ok) {
    lost = (found - previous - 1) & 7;
    c->last_rst = uint8_t(found);
  } else if (sync == jcodec_input_ended) {
    lost = INT32_MAX;
  } else {
    lost = 7;
  }
  const int64_t skip = lost == INT32_MAX ? INT32_MAX : lost * c->restart_interval;
  c->mcus_to_skip = int32_t(skip > INT32_MAX ? INT32_MAX : skip);
  return jcodec_damaged;
}

// Every MCU of the row is either stored or set to grey, so the planes need no
// reset. OnlyFirst: every block is decoded, component 0's alone stored.
template <bool OnlyFirst>
jcodec_status decode_row_sequential(jcodec_context* c) {
  const int nf = int(c->component_count);
  jcodec_status status = jcodec_ok;
  bool took = false;  // an MCU came whole from the data
  alignas(16) int16_t block[64];
  for (int mx = 0; mx < c->mcus_per_row; ++mx) {
    if (c->mcus_to_skip == 0 && c->restart_interval && c->mcus_since_restart == c->restart_interval) {
      if (handle_restart(c) != jcodec_ok) status = jcodec_damaged;
    }
    if (c->mcus_to_skip > 0) {
      --c->mcus_to_skip;
      fill_mcu_grey(c, mx);
      continue;
    }
    bool failed = false;
    for (int k = 0; k < nf && !failed; ++k) {
      for (int v = 0; v < c->blocks_down[k] && !failed; ++v)
        for (int h = 0; h < c->blocks_across[k] && !failed; ++h) {
          if (!decode_block_generic(c, k, block)) {
            failed = true;
            break;
          }
          if (OnlyFirst && k != 0) continue;
          c->transform[k](c, block, c->dequant[k], block_target(c, k, mx, h, v), c->row_stride[k]);
        }
    }
    if (failed) {
      fill_mcu_grey(c, mx);
      status = jcodec_damaged;
    }
    // Zero bits past the end decode too, but they are no data.
    if (c->past_end_used > 0) status = jcodec_damaged;
    else if (!failed) took = true;
    ++c->mcus_since_restart;
  }
  jcodec_finish_rows(c, took);
  return status;
}

jcodec_status jcodec_decode_row(jcodec_context* c) { return decode_row_sequential<false>(c); }
jcodec_status jcodec_decode_row_first_component(jcodec_context* c) { return decode_row_sequential<true>(c); }

// The primitive path's rows. On the vector tiers the bit buffer stays in one
// cursor across the blocks and MCUs of the row, and blocks are transformed
// straight into the planes; a block the cursor cannot take (a marker or the
// end of the data near, a code it does not know) is done over by the block
// decoder from the same bits.
jcodec_status decode_row_primitive(jcodec_context* c) {
  const int nf = int(c->component_count);
  jcodec_status status = jcodec_ok;
  bool took = false;  // an MCU came whole from the data
  const bool vector_tier = jprim_current_tier() >= 1 && c->fast_tables;
  int16_t* const block = c->fast_block;
  jprim_huff_cursor cursor;
  const uint8_t* base = nullptr;  // where the cursor started: null while the state holds the bits
  auto release = [&] {
    if (!base) return;
    int32_t position = 0;
    jprim_huff_cursor_finish(&cursor, base, &position, c->fast_state);
    c->input_position += position;
    base = nullptr;
  };
  auto take = [&] {
    if (c->pending_marker) return false;
    int64_t available = c->input_fill - c->input_position;
    if (available < fast_refill_threshold && !c->input_ended) {
      jcodec_refill_input(c);
      available = c->input_fill - c->input_position;
    }
    if (available <= 0) return false;
    base = c->input_buffer + c->input_position;
    jprim_huff_cursor_start(&cursor, base, int32_t(available > INT32_MAX ? INT32_MAX : available), c->fast_state);
    return true;
  };
  for (int mx = 0; mx < c->mcus_per_row; ++mx) {
    if (c->mcus_to_skip == 0 && c->restart_interval && c->mcus_since_restart == c->restart_interval) {
      release();
      if (handle_restart(c) != jcodec_ok) status = jcodec_damaged;
    }
    if (c->mcus_to_skip > 0) {
      --c->mcus_to_skip;
      fill_mcu_grey(c, mx);
      continue;
    }
    bool failed = false;
    for (int k = 0; k < nf && !failed; ++k) {
      const int16_t* quant = c->fast_quant + 64 * c->quant_selector[k];
      const jprim_huff_decode_spec* dc = c->fast_dc[c->dc_selector[k]];
      const jprim_huff_decode_spec* ac = c->fast_ac[c->ac_selector[k]];
      const bool run = vector_tier && dc && ac;
      for (int v = 0; v < c->blocks_down[k] && !failed; ++v)
        for (int h = 0; h < c->blocks_across[k]; ++h) {
          int32_t count = 0;
          bool done = false;
          if (run) {
            // Near the end of the buffered bytes: refill, unless the data are over.
            if (base && !c->input_ended && cursor.limit - cursor.next < jprim_huff_run_margin) release();
            if (base || take()) {
              int16_t predictor = int16_t(c->dc_predictor[k]);
              done = jprim_huff_decode_block_run(&cursor, block, &predictor, dc,
                                                 &c->fast_tables[c->dc_selector[k]], ac,
                                                 &c->fast_tables[4 + c->ac_selector[k]], &count);
              if (done) c->dc_predictor[k] = predictor;
              else release();
            }
          }
          if (!done) {
            if (!jcodec_fast_decode_block(c, k, block)) {
              failed = true;
              break;
            }
            count = c->fast_state->coefficient_count;
          }
          if (c->only_first && k != 0) continue;
          jcodec_fast_idct(block, quant, count, vector_tier, block_target(c, k, mx, h, v), c->row_stride[k]);
        }
    }
    if (failed) {
      fill_mcu_grey(c, mx);
      status = jcodec_damaged;
    } else {
      took = true;
    }
    ++c->mcus_since_restart;
  }
  release();
  jcodec_finish_rows(c, took);
  return status;
}

// Rows of progressive and multi-scan frames come from the coefficient store,
// each block transformed straight into the planes of the MCU row as on the
// sequential paths. OnlyFirst: component 0 alone.
template <bool OnlyFirst>
jcodec_status decode_row_from_store(jcodec_context* c) {
  if (c->block_cursor < 0) {
    const jcodec_status status = jcodec_decode_all_scans(c);
    if (status <= 0) return status;
    c->scan_status = status;
    c->block_cursor = 0;
  }
  // No scan reached the rows past the store, nor those past rows_with_data:
  // they are fill, and lines of the first come straight out as mid-grey.
  const bool took = c->mcu_rows_done < c->rows_with_data;
  if (c->mcu_rows_done >= c->store_rows) {
    c->store_row = nullptr;
    jcodec_finish_rows(c, took);
    return jcodec_damaged;
  }
  const int nf = int(c->component_count);
  const uint64_t row_first = uint64_t(c->mcu_rows_done) * uint64_t(c->mcus_per_row) * uint64_t(c->blocks_per_mcu);
  for (int mx = 0; mx < c->mcus_per_row; ++mx) {
    const int16_t* mcu = c->store + (row_first + uint64_t(mx) * uint64_t(c->blocks_per_mcu)) * 64;
    for (int k = 0; k < (OnlyFirst ? 1 : nf); ++k) {
      const int16_t* block = mcu + size_t(c->block_offset[k]) * 64;
      for (int v = 0; v < c->blocks_down[k]; ++v)
        for (int h = 0; h < c->blocks_across[k]; ++h, block += 64)
          c->transform[k](c, block, c->dequant[k], block_target(c, k, mx, h, v), c->row_stride[k]);
    }
  }
  c->store_row = c->store + row_first * 64;
  jcodec_finish_rows(c, took);
  return c->scan_status > jcodec_ok ? c->scan_status : jcodec_ok;
}

jcodec_status jcodec_decode_row_progressive(jcodec_context* c) { return decode_row_from_store<false>(c); }
jcodec_status jcodec_decode_row_progressive_first_component(jcodec_context* c) {
  return decode_row_from_store<true>(c);
}

}  // namespace

namespace {

// The primitive decoder's form of one defined Huffman slot; 0 when the
// primitive cannot hold the table.
jcodec_status fast_spec(jcodec_context* c, const jcodec_huff_table& table, int32_t size,
                        jprim_huff_decode_spec** spec) {
  *spec = static_cast<jprim_huff_decode_spec*>(jcodec_alloc(c, uint64_t(size)));
  if (!*spec) return jcodec_no_memory;
  return jprim_huff_decode_spec_init(table.counts, table.values, *spec) == 0 ? jcodec_ok : 0;
}

// DC and AC specs of every defined slot, and the block cursor's lookup tables.
jcodec_status fast_dct_tables(jcodec_context* c) {
  int32_t size = 0;
  jprim_huff_decode_spec_size(&size);
  for (int t = 0; t < 4; ++t) {
    if (t < c->dc_slot_count && c->dc_slots[t].defined) {
      const jcodec_status status = fast_spec(c, c->dc_slots[t], size, &c->fast_dc[t]);
      if (status <= 0) return status;
    }
    if (t < c->ac_slot_count && c->ac_slots[t].defined) {
      const jcodec_status status = fast_spec(c, c->ac_slots[t], size, &c->fast_ac[t]);
      if (status <= 0) return status;
    }
  }
  // The cursor's lookup tables for every slot, filled for the defined ones.
  c->fast_tables = static_cast<jprim_huff_fast_table*>(jcodec_alloc(c, 8 * sizeof(jprim_huff_fast_table)));
  if (!c->fast_tables) return jcodec_no_memory;
  std::memset(c->fast_tables, 0, 8 * sizeof(jprim_huff_fast_table));
  for (int t = 0; t < 4; ++t) {
    if (c->fast_dc[t]) jprim_huff_fast_table_init(c->fast_dc[t], &c->fast_tables[t]);
    if (c->fast_ac[t]) jprim_huff_fast_table_init(c->fast_ac[t], &c->fast_tables[4 + t]);
  }
  return jcodec_ok;
}

}  // namespace

jcodec_status jcodec_fast_lossless_tables(jcodec_context* c) {
  int32_t size = 0;
  jprim_huff_decode_spec_size(&size);
  for (int t = 0; t < 4 && t < c->dc_slot_count; ++t) {
    if (!c->dc_slots[t].defined) continue;
    const jcodec_status status = fast_spec(c, c->dc_slots[t], size, &c->fast_dc[t]);
    if (status <= 0) return status;
  }
  return jcodec_ok;
}

jcodec_status jcodec_fast_setup(jcodec_context* c) {
  const bool lossless = c->sof_code == 0xC3;
  const jcodec_status status = lossless ? jcodec_fast_lossless_tables(c) : fast_dct_tables(c);
  if (status <= 0) return status;
  int32_t size = 0;
  jprim_huff_decode_state_size(&size);
  c->fast_state = static_cast<jprim_huff_decode_state*>(jcodec_alloc(c, uint64_t(size)));
  if (!c->fast_state) return jcodec_no_memory;
  if (jprim_huff_decode_state_init(c->fast_state) != 0) return 0;
  return lossless ? jcodec_ok : jcodec_fast_quant_tables(c);
}

jcodec_status jcodec_fast_quant_tables(jcodec_context* c) {
  // Quantisers of four slots and one block, 16-byte aligned for the vector tiers.
  c->fast_memory = jcodec_alloc(c, 5 * 128 + 16);
  if (!c->fast_memory) return jcodec_no_memory;
  const uintptr_t base = (reinterpret_cast<uintptr_t>(c->fast_memory) + 15) & ~uintptr_t(15);
  c->fast_quant = reinterpret_cast<int16_t*>(base);
  c->fast_block = c->fast_quant + 4 * 64;
  std::memset(c->fast_quant, 0, 5 * 128);
  for (int t = 0; t < c->quant_slot_count && t < 4; ++t)
    for (int i = 0; i < 64; ++i) c->fast_quant[64 * t + i] = int16_t(uint16_t(c->quant_slots[t].quantisers[i]));
  return jcodec_ok;
}

namespace {

// The store is written whole before any line comes out: large pages spare
// the fault of every small one. Only advice; memory it cannot apply to is
// left as it is.
void advise_large_pages(void* block, uint64_t bytes) {
  constexpr uintptr_t large = uintptr_t(2) << 20;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + large - 1) & ~(large - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(large - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

// MCU rows of the whole-image store. Every block a scan reaches takes at
// least one bit of it, so a stated height far beyond the data (of a cut
// file, or a hostile header) gets no rows its data cannot reach: those
// come out as fill. Where the stream's size is unknown, all stated rows.
int32_t store_rows_for_data(const jcodec_context* c) {
  uint64_t data = c->bytes_left;
  if (c->size && c->tell) {
    const int64_t size = c->size(c->handle);
    const int32_t at = c->tell(c->handle);
    if (size >= 0 && at >= 0 && size >= at && uint64_t(size - at) < data) data = uint64_t(size - at);
  }
  // The cheapest scan: one component, one bit a block.
  uint64_t cheapest = UINT64_MAX;
  for (int k = 0; k < c->component_count; ++k) {
    const uint64_t blocks = uint64_t(c->blocks_across_image[k]) * uint64_t(c->blocks_down[k]);
    if (blocks < cheapest) cheapest = blocks;
  }
  if (data > UINT64_MAX / 8 || cheapest == 0) return c->mcu_rows;
  const uint64_t reachable = data * 8 / cheapest + 1;
  return reachable < uint64_t(c->mcu_rows) ? int32_t(reachable) : c->mcu_rows;
}

// A frame whose scans each hold fewer than all components: every scan is
// read now, so that a missing component shows at the start.
jcodec_status jcodec_start_multi_scan(jcodec_context* c) {
  const jcodec_status status = jcodec_decode_all_scans(c);
  if (status <= 0) return status;
  c->scan_status = status;
  c->block_cursor = 0;
  return status;
}

// The inverse transform size of each component at the chosen scale.
int idct_size_for(const jcodec_context* c, int k) {
  const int scale = c->scale;
  if (scale == 1) return 8;
  const int nf = int(c->component_count);
  if (k > 0 && nf == 3 && c->blocks_across[1] == 1 && c->blocks_down[1] == 1 && c->blocks_across[2] == 1 &&
      c->blocks_down[2] == 1) {
    const int h0 = c->blocks_across[0], v0 = c->blocks_down[0];
    if ((h0 == 2 && v0 == 2) || (h0 == 2 && v0 == 1)) return scale == 2 ? 8 : scale == 4 ? 4 : 2;
    if (h0 == 4 && v0 == 1) return scale == 8 ? 4 : 8;
  }
  return 8 / scale;
}

}  // namespace

jcodec_status jcodec_setup_quant(jcodec_context* c) {
  // A zero quantiser would hide every coefficient of its components.
  for (int k = 0; k < int(c->component_count); ++k) {
    const int32_t q = c->quant_selector[k];
    if (q < 0 || q >= c->quant_slot_count || !c->quant_slots[q].defined) return jcodec_bad_marker;
    for (int i = 0; i < 64; ++i)
      if (c->quant_slots[q].quantisers[i] == 0) return jcodec_bad_marker;
  }
  return jcodec_ok;
}

jcodec_status jcodec_setup_mcu(jcodec_context* c, int* hmax_out, int* vmax_out) {
  const int nf = int(c->component_count);
  int hmax = 1, vmax = 1;
  for (int k = 0; k < nf; ++k) {
    const int h = nf == 1 ? 1 : c->h_sampling[k], v = nf == 1 ? 1 : c->v_sampling[k];
    c->blocks_across[k] = h;
    c->blocks_down[k] = v;
    if (h > hmax) hmax = h;
    if (v > vmax) vmax = v;
  }
  c->blocks_per_mcu = 0;
  for (int k = 0; k < nf; ++k) {
    if (hmax % c->blocks_across[k] || vmax % c->blocks_down[k]) return jcodec_unsupported;
    c->block_offset[k] = c->blocks_per_mcu;
    c->blocks_per_mcu += c->blocks_across[k] * c->blocks_down[k];
  }
  if (c->blocks_per_mcu > 10) return jcodec_unsupported;
  c->mcus_per_row = (c->width + 8 * hmax - 1) / (8 * hmax);
  c->mcu_rows = (c->height + 8 * vmax - 1) / (8 * vmax);
  for (int k = 0; k < nf; ++k) {
    c->blocks_across_image[k] = int32_t(((int64_t(c->width) * c->blocks_across[k] + hmax - 1) / hmax + 7) / 8);
    c->blocks_down_image[k] = int32_t(((int64_t(c->height) * c->blocks_down[k] + vmax - 1) / vmax + 7) / 8);
  }
  *hmax_out = hmax;
  *vmax_out = vmax;
  return jcodec_ok;
}

void jcodec_select_idct(jcodec_context* c) {
  const bool vector = jprim_current_tier() >= 1 && jprim_has_avx2();
  for (int k = 0; k < int(c->component_count); ++k) {
    const int size = idct_size_for(c, k);
    c->idct_size[k] = size;
    c->transform[k] = size == 8 ? jcodec_idct_8x8 : size == 4 ? jcodec_idct_4x4 : size == 2 ? jcodec_idct_2x2
                                                                                           : jcodec_idct_1x1_block;
    // The 8x8 transform takes its quantisers pre-scaled by its own factors.
    const int32_t* q = c->quant_slots[c->quant_selector[k]].quantisers;
    for (int i = 0; i < 64; ++i)
      c->dequant[k][i] = size == 8 ? int32_t((int64_t(q[i]) * jcodec_aan_scales[i] + 8) >> 4) : q[i];
    if (size == 8 && vector) {
      jcodec_idct_limits(c->dequant[k], c->idct_limit[k]);
      c->transform[k] = jcodec_idct_8x8_avx2;
    }
  }
}

jcodec_status jcodec_alloc_rows(jcodec_context* c) {
  uint64_t widest = 0;
  for (int k = 0; k < int(c->component_count); ++k) {
    if (uint64_t(c->row_stride[k]) > widest) widest = uint64_t(c->row_stride[k]);
    const uint64_t bytes = jcodec_checked_product(uint64_t(c->row_stride[k]), uint64_t(c->plane_rows[k]), 1);
    c->row_planes[k] = static_cast<uint8_t*>(jcodec_alloc(c, bytes));
    if (!c->row_planes[k]) return jcodec_no_memory;
    std::memset(c->row_planes[k], 128, bytes);
  }
  c->average_line = static_cast<uint8_t*>(jcodec_alloc(c, widest));
  if (!c->average_line) return jcodec_no_memory;
  return jcodec_ok;
}

jcodec_status jcodec_start_entropy(jcodec_context* c, int64_t capacity) {
  if (c->input_buffer && c->input_capacity < capacity) {
    jcodec_free(c, c->input_buffer);
    c->input_buffer = nullptr;
  }
  if (!c->input_buffer) {
    c->input_buffer = static_cast<uint8_t*>(jcodec_alloc(c, uint64_t(capacity)));
    if (!c->input_buffer) return jcodec_no_memory;
    c->input_capacity = capacity;
  }
  c->input_fill = c->input_position = 0;
  c->buffered = 1;
  if (c->primitive_path) {
    const jcodec_status status = jcodec_fast_setup(c);
    if (status <= 0) return status;
  }
  jcodec_restart_entropy(c);
  return jcodec_ok;
}

jcodec_status jcodec_setup_decoder(jcodec_context* c) {
  // A start that failed before may have left buffers behind.
  jcodec_release_decoder(c);
  const int nf = int(c->component_count);
  c->only_first = c->first_component_only && c->output_components == 1 && nf > 1;
  if (c->width == 0) return jcodec_bad_value;
  if (c->sof_code == 0xC3) return jcodec_setup_lossless(c);
  // Frames read whole decode at every scale: the store keeps the
  // coefficients, and each row is transformed at the reduced size.
  if (c->multi_scan && c->first_component_only) return jcodec_unsupported;
  if (c->last_dqt_16bit) return jcodec_unsupported;
  jcodec_status status = jcodec_setup_quant(c);
  if (status <= 0) return status;
  int hmax = 1, vmax = 1;
  status = jcodec_setup_mcu(c, &hmax, &vmax);
  if (status <= 0) return status;
  c->primitive_path = c->sof_code == 0xC0 && !c->multi_scan && !c->first_component_only && c->scale == 1 &&
                      c->resync_lines == c->height;
  c->out_across = 8 * hmax / c->scale;
  c->out_rows = 8 * vmax / c->scale;
  const bool from_store = c->sof_code == 0xC2 || c->multi_scan;
  c->store_row = nullptr;
  jcodec_select_idct(c);
  for (int k = 0; k < nf; ++k) {
    const int size = c->idct_size[k];
    c->plane_across[k] = c->blocks_across[k] * size;
    c->plane_rows[k] = c->blocks_down[k] * size;
    auto fits = [](int plane, int out) { return plane >= out ? plane % out == 0 : out % plane == 0; };
    if (!fits(c->plane_across[k], c->out_across) || !fits(c->plane_rows[k], c->out_rows)) return jcodec_unsupported;
    c->h_ratio[k] = uint8_t(hmax / c->blocks_across[k]);
    c->v_ratio[k] = uint8_t(vmax / c->blocks_down[k]);
    c->row_stride[k] = c->mcus_per_row * c->plane_across[k];
    // Averaged rows must lie in one block, where frames from the store find them.
    if (from_store && c->plane_rows[k] > c->out_rows && size % (c->plane_rows[k] / c->out_rows)) return jcodec_unsupported;
  }
  status = jcodec_alloc_rows(c);
  if (status <= 0) return status;
  c->interleave_ssse3 = jprim_current_tier() >= 1 && jprim_has_ssse3();
  status = jcodec_start_entropy(c, jcodec_input_buffer_size);
  if (status <= 0) return status;
  c->last_rst = 0xD7;
  c->lines_left = 0;
  c->mcu_rows_done = 0;
  c->entropy_status = jcodec_ok;
  c->block_cursor = -1;
  c->row_without_data = 0;
  c->lines_without_data = 0;
  c->store_ended = 0;
  c->rows_with_data = 0;
  if (from_store) {
    c->store_rows = store_rows_for_data(c);
    c->total_blocks = jcodec_checked_product(uint64_t(c->mcus_per_row), uint64_t(c->store_rows),
                                             uint64_t(c->blocks_per_mcu));
    const uint64_t bytes = jcodec_checked_product(c->total_blocks, 64, sizeof(int16_t));
    if (bytes > cip::cip_max_image_bytes) return jcodec_unsupported;
    c->store = static_cast<int16_t*>(jcodec_alloc(c, bytes));
    if (!c->store) return jcodec_no_memory;
    advise_large_pages(c->store, bytes);
    std::memset(c->store, 0, bytes);
    c->row_decoder = c->only_first ? jcodec_decode_row_progressive_first_component : jcodec_decode_row_progressive;
  } else {
    c->row_decoder = c->primitive_path ? decode_row_primitive
                     : c->only_first   ? jcodec_decode_row_first_component
                                       : jcodec_decode_row;
  }
  // From here on the frame size is the delivered size, rounded half up.
  auto reduce = [&](int v) { return c->scale == 1 ? v : (v + c->scale / 2) / c->scale < 1 ? 1 : (v + c->scale / 2) / c->scale; };
  c->width = uint16_t(reduce(c->width));
  c->height = uint16_t(reduce(c->height));
  if (c->multi_scan) return jcodec_start_multi_scan(c);
  return jcodec_ok;
}

void jcodec_release_decoder(jcodec_context* c) {
  for (uint8_t*& plane : c->row_planes) {
    jcodec_free(c, plane);
    plane = nullptr;
  }
  for (int t = 0; t < 4; ++t) {
    jcodec_free(c, c->fast_dc[t]);
    jcodec_free(c, c->fast_ac[t]);
    c->fast_dc[t] = c->fast_ac[t] = nullptr;
  }
  jcodec_free(c, c->fast_state);
  jcodec_free(c, c->fast_memory);
  jcodec_free(c, c->fast_tables);
  c->fast_tables = nullptr;
  jcodec_free(c, c->store);
  c->store_row = nullptr;
  jcodec_free(c, c->average_line);
  jcodec_free(c, c->lossless_rows);
  c->fast_state = nullptr;
  c->fast_memory = nullptr;
  c->store = nullptr;
  c->average_line = nullptr;
  c->lossless_rows = nullptr;
}

namespace {

// Component k's samples of output line y of the current MCU row.
const uint8_t* component_line(jcodec_context* c, int k, int y) {
  const int planes = c->plane_rows[k], out = c->out_rows;
  if (planes <= out) return c->row_planes[k] + size_t(y / (out / planes)) * size_t(c->row_stride[k]);
  const int n = planes / out;
  const uint8_t* first = c->row_planes[k] + size_t(y) * size_t(n) * size_t(c->row_stride[k]);
  const int shift = n >> 1;
  for (int32_t x = 0; x < c->row_stride[k]; ++x) {
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += first[size_t(i) * size_t(c->row_stride[k]) + size_t(x)];
    c->average_line[x] = uint8_t(sum >> shift);
  }
  return c->average_line;
}

// Full-width first component, the other two at full or half width (4:4:4,
// 4:2:2 and 4:2:0 without fancy upsampling): shifts known at compile time.
template <int Shift>
void interleave_line(const uint8_t* const* src, uint8_t* out, size_t width) {
  const uint8_t* y = src[0];
  const uint8_t* cb = src[1];
  const uint8_t* cr = src[2];
  if constexpr (Shift == 1) {
    size_t x = 0;
    // Two pixels in one 8-byte store; the two extra bytes are written over by
    // the next pair, so the last pairs store byte by byte.
    for (; x + 6 <= width; x += 2, out += 6) {
      const uint64_t b = cb[x >> 1], r = cr[x >> 1];
      const uint64_t word = uint64_t{y[x]} | b << 8 | r << 16 | uint64_t{y[x + 1]} << 24 | b << 32 | r << 40;
      std::memcpy(out, &word, 8);
    }
    for (; x + 2 <= width; x += 2, out += 6) {
      const uint8_t b = cb[x >> 1], r = cr[x >> 1];
      out[0] = y[x];
      out[1] = b;
      out[2] = r;
      out[3] = y[x + 1];
      out[4] = b;
      out[5] = r;
    }
    if (x < width) {
      out[0] = y[x];
      out[1] = cb[x >> 1];
      out[2] = cr[x >> 1];
    }
  } else {
    for (size_t x = 0; x < width; ++x, out += 3) {
      out[0] = y[x];
      out[1] = cb[x];
      out[2] = cr[x];
    }
  }
}

// interleave_line<1> sixteen pixels at a time: 16 Y, 8 Cb and 8 Cr bytes
// shuffled into 48 output bytes.
__attribute__((target("ssse3"))) void interleave_line_half_ssse3(const uint8_t* const* src, uint8_t* out,
                                                                 size_t width) {
  const uint8_t* y = src[0];
  const uint8_t* cb = src[1];
  const uint8_t* cr = src[2];
  const __m128i y0 = _mm_setr_epi8(0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5);
  const __m128i c0 = _mm_setr_epi8(-1, 0, 1, -1, 0, 1, -1, 2, 3, -1, 2, 3, -1, 4, 5, -1);
  const __m128i y1 = _mm_setr_epi8(-1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10, -1);
  const __m128i c1 = _mm_setr_epi8(4, 5, -1, 6, 7, -1, 6, 7, -1, 8, 9, -1, 8, 9, -1, 10);
  const __m128i y2 = _mm_setr_epi8(-1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1, -1);
  const __m128i c2 = _mm_setr_epi8(11, -1, 10, 11, -1, 12, 13, -1, 12, 13, -1, 14, 15, -1, 14, 15);
  size_t x = 0;
  for (; x + 16 <= width; x += 16, out += 48) {
    const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
    // Cb Cr pairs of the eight chroma samples.
    const __m128i chroma = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x / 2)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + x / 2)));
    auto* o = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(o, _mm_or_si128(_mm_shuffle_epi8(luma, y0), _mm_shuffle_epi8(chroma, c0)));
    _mm_storeu_si128(o + 1, _mm_or_si128(_mm_shuffle_epi8(luma, y1), _mm_shuffle_epi8(chroma, c1)));
    _mm_storeu_si128(o + 2, _mm_or_si128(_mm_shuffle_epi8(luma, y2), _mm_shuffle_epi8(chroma, c2)));
  }
  const uint8_t* rest[3] = {y + x, cb + x / 2, cr + x / 2};
  interleave_line<1>(rest, out, width - x);
}

// interleave_line<0> sixteen pixels at a time: 16 bytes of each component
// shuffled into 48 output bytes.
__attribute__((target("ssse3"))) void interleave_line_full_ssse3(const uint8_t* const* src, uint8_t* out,
                                                                 size_t width) {
  const uint8_t* y = src[0];
  const uint8_t* cb = src[1];
  const uint8_t* cr = src[2];
  // Output byte j of each 16-byte part takes sample j / 3 (plus the part's
  // first pixel) from component j % 3.
  const __m128i y0 = _mm_setr_epi8(0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5);
  const __m128i b0 = _mm_setr_epi8(-1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1);
  const __m128i r0 = _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
  const __m128i y1 = _mm_setr_epi8(-1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10, -1);
  const __m128i b1 = _mm_setr_epi8(5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10);
  const __m128i r1 = _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1);
  const __m128i y2 = _mm_setr_epi8(-1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1, -1);
  const __m128i b2 = _mm_setr_epi8(-1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1);
  const __m128i r2 = _mm_setr_epi8(10, -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15);
  size_t x = 0;
  for (; x + 16 <= width; x += 16, out += 48) {
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + x));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + x));
    auto* o = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(o, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(l, y0), _mm_shuffle_epi8(b, b0)),
                                     _mm_shuffle_epi8(r, r0)));
    _mm_storeu_si128(o + 1, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(l, y1), _mm_shuffle_epi8(b, b1)),
                                         _mm_shuffle_epi8(r, r1)));
    _mm_storeu_si128(o + 2, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(l, y2), _mm_shuffle_epi8(b, b2)),
                                         _mm_shuffle_epi8(r, r2)));
  }
  const uint8_t* rest[3] = {y + x, cb + x, cr + x};
  interleave_line<0>(rest, out, width - x);
}

// How the three components of line y reach the output width: each one's
// samples and the power of two it is replicated by across. False when one
// is not replicated so (or its rows are averaged).
inline bool jcodec_select_upsampling(jcodec_context* c, int y, const uint8_t* src[3], int shift[3]) {
  bool simple = true;
  for (int k = 0; k < 3 && simple; ++k) {
    const int planes = c->plane_across[k], across = c->out_across;
    const int r = planes <= across ? across / planes : 0;
    simple = r > 0 && (r & (r - 1)) == 0 && c->plane_rows[k] <= c->out_rows;
    shift[k] = simple ? __builtin_ctz(unsigned(r)) : 0;
    if (simple) src[k] = component_line(c, k, y);
  }
  return simple;
}

using line_interleave = void (*)(const uint8_t* const* src, uint8_t* out, size_t width);

// The interleaving of a line whose first component is full width and the
// other two full or half width.
inline line_interleave jcodec_select_line_output(const jcodec_context* c, bool half) {
  if (half) return c->interleave_ssse3 ? interleave_line_half_ssse3 : interleave_line<1>;
  return c->interleave_ssse3 ? interleave_line_full_ssse3 : interleave_line<0>;
}

}  // namespace

jcodec_status jcodec_read_line(jcodec_context* c, void* line) {
  if (!c || !line) return jcodec_bad_argument;
  if (c->state != 2) return jcodec_wrong_state;
  if (c->sof_code == 0xC3) return jcodec_read_line_lossless(c, line);
  if (c->lines_left == 0) {
    if (c->mcu_rows_done >= c->mcu_rows) return jcodec_bad_argument;
    if (c->resync_left == 0) {
      c->bits_held -= c->bits_held % 8;
      if (c->bits_past_end > c->bits_held) c->bits_past_end = c->bits_held;
      for (int k = 0; k < 3; ++k) c->dc_predictor[k] = 0;
      c->resync_left = c->resync_lines;
    }
    const jcodec_status status = c->row_decoder(c);
    if (status <= 0) return status;
    c->entropy_status = status;
    c->lines_left = uint16_t(c->out_rows);
  }
  const int y = c->out_rows - c->lines_left;
  const int nf = int(c->component_count);
  const int outputs = c->only_first ? 1 : nf;
  auto* out = static_cast<uint8_t*>(line);
  const size_t width = c->width;
  if (c->row_without_data) {
    // A stated height far beyond the data would give fill for hours: past
    // the fill bounds the frame ends where its data did.
    if (!cip::cip_fill_fits(++c->lines_without_data, uint64_t(width) * uint64_t(outputs))) {
      --c->lines_without_data;
      return jcodec_input_ended;
    }
    if (c->store && !c->store_row) {
      std::memset(out, 128, width * size_t(outputs));
      --c->lines_left;
      --c->resync_left;
      return c->entropy_status;
    }
  }
  // Three components replicated by powers of two (all common layouts): one pass.
  if (outputs == 3) {
    const uint8_t* src[3];
    int shift[3];
    const bool simple = jcodec_select_upsampling(c, y, src, shift);
    if (simple && shift[0] == 0 && shift[1] == shift[2] && shift[1] <= 1) {
      jcodec_select_line_output(c, shift[1] == 1)(src, out, width);
      --c->lines_left;
      --c->resync_left;
      return c->entropy_status;
    }
    if (simple) {
      for (size_t x = 0; x < width; ++x) {
        out[3 * x] = src[0][x >> shift[0]];
        out[3 * x + 1] = src[1][x >> shift[1]];
        out[3 * x + 2] = src[2][x >> shift[2]];
      }
      --c->lines_left;
      --c->resync_left;
      return c->entropy_status;
    }
  }
  for (int k = 0; k < outputs; ++k) {
    const uint8_t* src = component_line(c, k, y);
    const int planes = c->plane_across[k], across = c->out_across;
    if (outputs == 1 && planes == across) {
      std::memcpy(out, src, width);
    } else if (planes == across) {
      for (size_t x = 0; x < width; ++x) out[x * size_t(outputs) + size_t(k)] = src[x];
    } else if (planes < across) {
      // Replication by a power of two (the usual layouts) shifts instead of dividing.
      const size_t r = size_t(across / planes);
      if ((r & (r - 1)) == 0) {
        const int shift = __builtin_ctzll(r);
        for (size_t x = 0; x < width; ++x) out[x * size_t(outputs) + size_t(k)] = src[x >> shift];
      } else {
        for (size_t x = 0; x < width; ++x) out[x * size_t(outputs) + size_t(k)] = src[x / r];
      }
    } else {
      const size_t n = size_t(planes / across);
      for (size_t x = 0; x < width; ++x) out[x * size_t(outputs) + size_t(k)] = src[x * n];
    }
  }
  --c->lines_left;
  --c->resync_left;
  return c->entropy_status;
}
