// Frames read whole before any line comes out: progressive scans, and
// sequential frames whose scans hold one component each. Every scan's
// coefficients go into the whole-image store, quantised.
#include <emmintrin.h>

#include <cstring>

#include "core/jpeg/jcodec.h"
#include "core/jpeg/jcodec_bits.h"

namespace {

using block_decoder = bool (*)(jcodec_context* c, int k, int16_t* block);

bool decode_sequential(jcodec_context* c, int k, int16_t* block) { return jcodec_decode_block_sequential(c, k, block); }

bool jcodec_decode_dc_first(jcodec_context* c, int k, int16_t* block) {
  c->block_failed = 0;
  const int s = jcodec_decode_symbol(c, &c->dc_slots[c->dc_selector[k]]) & 31;
  const int bits = s > 16 ? 16 : s;
  const int32_t diff = bits ? jcodec_extend(jcodec_get_bits(c, bits), bits) : 0;
  c->dc_predictor[k] = int16_t(uint16_t(uint32_t(c->dc_predictor[k]) + uint32_t(diff)));
  // Hostile point transforms wrap like any 16-bit coefficient.
  block[0] = int16_t(c->dc_predictor[k] * (1 << (c->ahal & 15)));
  return !c->block_failed;
}

bool jcodec_decode_dc_refine(jcodec_context* c, int, int16_t* block) {
  if (jcodec_get_bits(c, 1)) block[0] = int16_t(block[0] | (1 << (c->ahal & 15)));
  return true;
}

bool jcodec_decode_ac_first(jcodec_context* c, int k, int16_t* block) {
  if (c->eob_run > 0) {
    --c->eob_run;
    return true;
  }
  c->block_failed = 0;
  const jcodec_huff_table* ac = &c->ac_slots[c->ac_selector[k]];
  const int al = c->ahal & 15;
  for (int i = c->ss; i <= c->se; ++i) {
    const int rs = jcodec_decode_symbol(c, ac);
    const int r = rs >> 4, s = rs & 15;
    if (s) {
      i += r;
      if (i > 63) return false;
      block[c->zigzag[i]] = int16_t(jcodec_extend(jcodec_get_bits(c, s), s) * (1 << al));
    } else if (r == 15) {
      i += 15;
    } else {
      c->eob_run = (1 << r) - 1 + jcodec_get_bits(c, r);
      break;
    }
  }
  return !c->block_failed;
}

// Per row of a block and per pattern of its nonzero coefficients, the same
// coefficients as bits in zigzag order.
struct ZigzagBits {
  uint64_t bits[8][256];
  ZigzagBits() : bits{} {
    int zigzag_of[64] = {};
    for (int i = 0; i < 64; ++i) zigzag_of[jcodec_zigzag_natural[i]] = i;
    for (int row = 0; row < 8; ++row)
      for (int pattern = 0; pattern < 256; ++pattern)
        for (int x = 0; x < 8; ++x)
          if (pattern >> x & 1) bits[row][pattern] |= uint64_t(1) << zigzag_of[row * 8 + x];
  }
};
const ZigzagBits zigzag_bits;

// Bit i set where coefficient i in zigzag order is nonzero.
uint64_t nonzero_in_zigzag(const int16_t* block) {
  const __m128i zero = _mm_setzero_si128();
  uint64_t natural = 0;
  for (int r = 0; r < 8; r += 2) {
    const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * r)), zero);
    const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * r + 8)), zero);
    natural |= uint64_t(uint32_t(~_mm_movemask_epi8(_mm_packs_epi16(a, b)) & 0xFFFF)) << (8 * r);
  }
  uint64_t zigzag = 0;
  for (int row = 0; row < 8; ++row) zigzag |= zigzag_bits.bits[row][(natural >> (8 * row)) & 0xFF];
  return zigzag;
}

// Positions from..to (inclusive) as bits; empty when from > to.
inline uint64_t span(int from, int to) {
  if (from > to) return 0;
  const uint64_t upto = to >= 63 ? ~uint64_t(0) : (uint64_t(1) << (to + 1)) - 1;
  return upto & (~uint64_t(0) << from);
}

// One correction bit for each nonzero coefficient in `which`, in zigzag
// order. The held bits are looked at up to 32 at a time and only those used
// are taken; the buffer is filled where one-bit reads would have filled it.
void refine_nonzero(jcodec_context* c, int16_t* block, uint64_t which, int32_t p1) {
  while (which) {
    if (c->bits_held < 1) jcodec_fill_bits(c);
    const int held = c->bits_held < 32 ? c->bits_held : 32;
    uint32_t bits = uint32_t(c->bit_buffer >> (c->bits_held - held)) << (32 - held);
    int used = 0;
    for (; which && used < held; ++used, bits <<= 1) {
      const int i = __builtin_ctzll(which);
      which &= which - 1;
      int16_t* coefficient = &block[c->zigzag[i]];
      if ((bits & 0x80000000u) && (*coefficient & p1) == 0)
        *coefficient = int16_t(*coefficient + (*coefficient >= 0 ? p1 : -p1));
    }
    jcodec_consume(c, used);
  }
}

bool jcodec_decode_ac_refine(jcodec_context* c, int k, int16_t* block) {
  c->block_failed = 0;
  const jcodec_huff_table* ac = &c->ac_slots[c->ac_selector[k]];
  const int32_t p1 = 1 << (c->ahal & 15), m1 = -p1;
  const int se = c->se;
  int i = c->ss;
  // Refinement leaves nonzero coefficients nonzero, and new ones land behind
  // the position reached, so the pattern taken here holds for the whole block.
  const uint64_t nonzero = nonzero_in_zigzag(block);
  if (c->eob_run == 0) {
    for (; i <= se; ++i) {
      const int rs = jcodec_decode_symbol(c, ac);
      const int r = rs >> 4, s = rs & 15;
      int32_t value = 0;
      if (s) {
        if (s != 1) return false;
        value = jcodec_get_bits(c, 1) ? p1 : m1;
      } else if (r != 15) {
        c->eob_run = (1 << r) + jcodec_get_bits(c, r);
        break;
      }
      // Skip r zero coefficients and stop on the next one, correcting the
      // nonzero ones passed; past the band the run ends at se + 1.
      uint64_t zeros = ~nonzero & span(i, se);
      for (int z = 0; z < r && zeros; ++z) zeros &= zeros - 1;
      const int stop = zeros ? __builtin_ctzll(zeros) : se + 1;
      refine_nonzero(c, block, nonzero & span(i, stop - 1), p1);
      i = stop;
      if (value) block[c->zigzag[i]] = int16_t(value);
      if (c->block_failed) return false;
    }
  }
  if (c->eob_run > 0) {
    refine_nonzero(c, block, nonzero & span(i, se), p1);
    --c->eob_run;
  }
  return !c->block_failed;
}

int component_of(const jcodec_context* c, int selector) {
  for (int k = 0; k < c->component_count; ++k)
    if (c->component_id[k] == selector) return k;
  return -1;
}

int16_t* stored_block(jcodec_context* c, int k, int bx, int by) {
  const int h = c->blocks_across[k], v = c->blocks_down[k];
  const uint64_t mcu = uint64_t(by / v) * uint64_t(c->mcus_per_row) + uint64_t(bx / h);
  const uint64_t index = mcu * uint64_t(c->blocks_per_mcu) + uint64_t(c->block_offset[k] + (by % v) * h + bx % h);
  return c->store + index * 64;
}

// After each restart unit: read RSTn or resynchronise, skipping lost units.
// Returns false when the scan cannot go on.
bool jcodec_read_restart_marker(jcodec_context* c, int32_t* status) {
  const int32_t previous = c->last_rst;
  const jcodec_status read = jcodec_expect_restart(c);
  jcodec_restart_entropy(c);
  if (read == jcodec_ok && c->pending_marker == 0) return true;
  // An interval that ends with the scan meets the next scan's markers.
  const int32_t m = c->pending_marker;
  if (m == 0xC4 || m == 0xDA || m == 0xDD || m == 0xD9) return false;
  *status = jcodec_damaged;
  int32_t found = 0;
  if (jcodec_resync_restart(c, &found) != jcodec_ok) return false;
  const int64_t skip = int64_t((found - previous - 1) & 7) * c->restart_interval;
  c->mcus_to_skip = int32_t(skip);
  c->last_rst = uint8_t(found);
  return true;
}

// One scan; the scan header is in the context. Returns 1, 3, or a failure.
// The block decoder is a template argument, so that it is inlined.
template <block_decoder decode>
jcodec_status decode_scan(jcodec_context* c) {
  jcodec_restart_entropy(c);
  c->last_rst = 0xD7;
  c->mcus_to_skip = 0;
  int32_t status = jcodec_ok;
  int scan_components[4], ns = 0;
  for (int s = 0; s < c->scan_count; ++s) scan_components[ns++] = component_of(c, c->scan_selector[s]);
  // A scan whose data end early stops where the data ended.
  auto ended = [&] { return c->past_end_used > 0; };
  // MCU rows from the top that this scan reached.
  auto reached = [&](int32_t rows) {
    if (rows > c->rows_with_data) c->rows_with_data = rows;
  };
  auto next_unit = [&]() -> bool {
    if (c->restart_interval && ++c->mcus_since_restart == c->restart_interval) return jcodec_read_restart_marker(c, &status);
    return true;
  };
  if (ns == 1) {
    const int k = scan_components[0];
    const int h = c->blocks_across[k];
    // Blocks of one MCU lie next to each other; the next MCU is a stride on.
    const size_t mcu_stride = size_t(c->blocks_per_mcu) * 64;
    const int v = c->blocks_down[k];
    const int64_t held = int64_t(c->store_rows) * v;
    const int rows = held < c->blocks_down_image[k] ? int(held) : c->blocks_down_image[k];
    for (int by = 0; by < rows; ++by) {
      int16_t* row = stored_block(c, k, 0, by);
      // Block bx is block `within` of its MCU; the MCU's first block is `mcu`.
      int16_t* mcu = row;
      int within = 0;
      for (int bx = 0; bx < c->blocks_across_image[k]; ++bx, ++within) {
        if (within == h) {
          within = 0;
          mcu += mcu_stride;
        }
        // The store is far larger than the caches: ask for blocks a few MCUs ahead.
        __builtin_prefetch(mcu + 4 * mcu_stride + size_t(within) * 64, 1);
        __builtin_prefetch(mcu + 4 * mcu_stride + size_t(within) * 64 + 32, 1);
        if (c->mcus_to_skip > 0) {
          --c->mcus_to_skip;
          continue;
        }
        int16_t* block = mcu + size_t(within) * 64;
        if (!decode(c, k, block)) status = jcodec_damaged;
        if (ended()) {
          reached(by / v + 1);
          return jcodec_damaged;
        }
        if (!next_unit()) {
          reached(by / v + 1);
          return status;
        }
      }
    }
    reached(c->store_rows);
    if (rows < c->blocks_down_image[k]) c->store_ended = 1;
    return c->store_ended ? jcodec_damaged : status;
  }
  for (int my = 0; my < c->store_rows; ++my)
    for (int mx = 0; mx < c->mcus_per_row; ++mx) {
      if (c->mcus_to_skip > 0) {
        --c->mcus_to_skip;
        continue;
      }
      int16_t* mcu = c->store + (uint64_t(my) * uint64_t(c->mcus_per_row) + uint64_t(mx)) * uint64_t(c->blocks_per_mcu) * 64;
      for (int s = 0; s < ns; ++s) {
        const int k = scan_components[s];
        int16_t* block = mcu + size_t(c->block_offset[k]) * 64;
        for (int b = 0; b < c->blocks_down[k] * c->blocks_across[k]; ++b, block += 64)
          if (!decode(c, k, block)) status = jcodec_damaged;
      }
      if (ended()) {
        reached(my + 1);
        return jcodec_damaged;
      }
      if (!next_unit()) {
        reached(my + 1);
        return status;
      }
    }
  reached(c->store_rows);
  if (c->store_rows < c->mcu_rows) c->store_ended = 1;
  return c->store_ended ? jcodec_damaged : status;
}

}  // namespace

jcodec_status jcodec_decode_all_scans(jcodec_context* c) {
  const bool progressive = c->sof_code == 0xC2;
  jcodec_status result = jcodec_ok;
  c->scan_set = {};
  for (;;) {
    jcodec_status (*decode_this)(jcodec_context*) = decode_scan<decode_sequential>;
    if (progressive) {
      const bool first = c->ahal <= 15;
      decode_this = c->ss == 0 ? (first ? decode_scan<jcodec_decode_dc_first> : decode_scan<jcodec_decode_dc_refine>)
                               : (first ? decode_scan<jcodec_decode_ac_first> : decode_scan<jcodec_decode_ac_refine>);
      // A spectral band with several components is not a valid scan.
      if (c->ss > 0 && c->scan_count != 1) return jcodec_bad_marker;
    } else {
      for (int s = 0; s < c->scan_count; ++s) {
        const int k = component_of(c, c->scan_selector[s]);
        if (k < 0 || c->scan_set.component_read[k]) return jcodec_bad_marker;
        c->scan_set.component_read[k] = 1;
      }
    }
    const jcodec_status scan = decode_this(c);
    if (scan <= 0) return scan;
    if (scan != jcodec_ok) result = scan;
    // A scan that ran past the rows the store holds said more than its data can.
    if (c->store_ended) return jcodec_damaged;
    // Data that ran out without a marker: what was read is all there is.
    if (c->past_end_used > 0 && !c->pending_marker) return jcodec_damaged;
    const jcodec_status next = jcodec_next_scan(c);
    if (next == jcodec_scans_done) break;
    if (next == jcodec_input_ended) return jcodec_damaged;
    if (next <= 0) return progressive ? jcodec_damaged : next;
    if (next != jcodec_ok && result == jcodec_ok) result = next;
  }
  if (!progressive) {
    for (int k = 0; k < c->component_count; ++k)
      if (!c->scan_set.component_read[k]) return result == jcodec_ok ? jcodec_corrected : result;
  }
  return result;
}
