// Lossless frames: one line per call, differences through the codec's bit
// reader, which never reads past the data it was given (a row that runs
// past the end is corrupt), samples through the prediction primitives.
#include <cstring>

#include "core/jpeg/jcodec.h"
#include "core/jpeg/jcodec_bits.h"

namespace {

inline int16_t w16(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }

void reconstruct_first(const int16_t* d, int16_t* out, int32_t count, int32_t start) {
  out[0] = w16(start + d[0]);
  for (int32_t x = 1; x < count; ++x) out[x] = w16(out[x - 1] + d[x]);
}

// Predictors 5 to 7, modulo 2^16 on samples read as unsigned.
void reconstruct_567(const int16_t* d, const int16_t* above, int16_t* out, int32_t count, int predictor) {
  out[0] = w16(uint16_t(above[0]) + d[0]);
  for (int32_t x = 1; x < count; ++x) {
    const int32_t ra = uint16_t(out[x - 1]), rb = uint16_t(above[x]), rc = uint16_t(above[x - 1]);
    int32_t p;
    if (predictor == 5)
      p = ra + ((rb - rc) >> 1);
    else if (predictor == 6)
      p = rb + ((ra - rc) >> 1);
    else
      p = int32_t((uint32_t(ra) + uint32_t(rb)) >> 1);
    out[x] = w16(p + d[x]);
  }
}

// The scan's predictor and point transform: predictors 1 to 4 reconstruct
// through the primitive, 5 to 7 through reconstruct_567 (each row, in
// jcodec_read_line_lossless); any other is not decoded.
jcodec_status jcodec_select_predictor_path(const jcodec_context* c) {
  if (c->ss == 0 || c->ss > 7) return jcodec_unsupported;
  if ((c->ahal & 15) >= c->precision) return jcodec_bad_value;
  return jcodec_ok;
}

}  // namespace

jcodec_status jcodec_setup_lossless(jcodec_context* c) {
  const int nf = int(c->component_count);
  if (c->multi_scan || c->scan_count != nf) return jcodec_unsupported;
  const jcodec_status predictor = jcodec_select_predictor_path(c);
  if (predictor <= 0) return predictor;
  if (c->scale != 1) return jcodec_bad_argument;
  for (int k = 0; k < nf; ++k)
    if (nf > 1 && (c->h_sampling[k] != 1 || c->v_sampling[k] != 1)) return jcodec_unsupported;
  const uint64_t bytes = jcodec_checked_product(uint64_t(3 * nf), c->width, sizeof(int16_t));
  c->lossless_rows = static_cast<int16_t*>(jcodec_alloc(c, bytes));
  if (!c->lossless_rows) return jcodec_no_memory;
  std::memset(c->lossless_rows, 0, bytes);
  // Room for a whole row at up to 9 bytes per value, whatever the component count.
  const int64_t row_bytes = int64_t(c->width) * nf * 10;
  const int64_t capacity = row_bytes > jcodec_input_buffer_size ? row_bytes : jcodec_input_buffer_size;
  // The usual case decodes differences through the dispatched row primitive.
  c->primitive_path = !c->first_component_only && c->resync_lines == c->height;
  const jcodec_status status = jcodec_start_entropy(c, capacity);
  if (status <= 0) return status;
  c->last_rst = 0xD7;
  c->restart_counter = 0;
  c->lossless_first_row = 1;
  c->lossless_row = 0;
  return jcodec_ok;
}

namespace {

// Past the end of the data: -11; 0xFF fill bytes are passed over.
int fetch_after_fill(jcodec_context* c, int* b) {
  do *b = jcodec_fetch_byte(c);
  while (*b == 0xFF);
  return *b < 0 ? jcodec_input_ended : jcodec_ok;
}

}  // namespace

jcodec_status jcodec_lossless_read_marker(jcodec_context* c) {
  int32_t m = c->pending_marker;
  if (!m) {
    // The dispatched row decoder stops at the row's last code, so the byte
    // of its padding bits may still be ahead of the marker: one byte is
    // passed over, and a padding byte of 0xFF with its stuffed 0x00.
    int b = jcodec_fetch_byte(c);
    if (b < 0) return jcodec_input_ended;
    if (b != 0xFF) b = jcodec_fetch_byte(c);
    if (b < 0) return jcodec_input_ended;
    if (b != 0xFF) return jcodec_corrupt;
    if (fetch_after_fill(c, &b) < 0) return jcodec_input_ended;
    if (b == 0) {
      b = jcodec_fetch_byte(c);
      if (b < 0) return jcodec_input_ended;
      if (b != 0xFF) return jcodec_corrupt;
      if (fetch_after_fill(c, &b) < 0) return jcodec_input_ended;
      if (b == 0) return jcodec_corrupt;
    }
    m = b;
  }
  c->last_marker = uint8_t(m);
  if (m >= 0xD0 && m <= 0xD7) {
    c->last_rst = uint8_t(m);
    c->pending_marker = 0;
    return jcodec_ok;
  }
  // Any other marker stays for whoever reads markers next.
  c->pending_marker = m;
  return m == 0xD9 ? jcodec_ok : jcodec_bad_marker;
}

jcodec_status jcodec_lossless_resync(jcodec_context* c, int32_t previous) {
  int32_t found = 0;
  const jcodec_status status = jcodec_resync_restart(c, &found);
  if (status != jcodec_ok) return status;
  const int64_t rows = int64_t((found - previous - 1) & 7) * (c->restart_interval / c->width);
  c->mcus_to_skip = int32_t(rows > INT32_MAX ? INT32_MAX : rows);
  c->last_rst = uint8_t(found);
  return jcodec_ok;
}

bool jcodec_lossless_restart(jcodec_context* c) {
  const int32_t previous = c->last_rst;
  const jcodec_status read = jcodec_lossless_read_marker(c);
  jcodec_restart_entropy(c);
  if (read == jcodec_ok && (!c->pending_marker || c->pending_marker == 0xD9)) return true;
  // The row itself is whole; the rows of the lost intervals come out as corrupt rows.
  jcodec_lossless_resync(c, previous);
  return false;
}

jcodec_status jcodec_read_line_lossless(jcodec_context* c, void* line) {
  if (c->lossless_row >= c->height) return jcodec_bad_argument;
  const int nf = int(c->component_count);
  const int32_t width = c->width;
  auto row = [&](int k, int which) { return c->lossless_rows + (size_t(3 * k + which) * size_t(width)); };
  c->block_failed = 0;
  bool failed = false, damaged = false;
  const bool skipping = c->mcus_to_skip > 0;
  if (skipping) {
    // Rows of intervals lost with a restart marker.
    --c->mcus_to_skip;
    failed = true;
    if (c->mcus_to_skip == 0) c->lossless_first_row = 1;
  } else if (c->past_end_used > 0) {
    failed = true;
  } else if (c->primitive_path) {
    const int64_t wanted = int64_t(width) * nf * 9;
    if (c->input_fill - c->input_position < wanted && !c->input_ended) jcodec_refill_input(c);
    const int64_t available = c->input_fill - c->input_position;
    int16_t* rows[4] = {};
    const jprim_huff_decode_spec* specs[4] = {};
    for (int k = 0; k < nf; ++k) {
      rows[k] = row(k, 2);
      specs[k] = c->fast_dc[c->dc_selector[k]];
    }
    int32_t position = 0;
    const jprim_status status =
        jprim_huff_decode_lossless_row(c->input_buffer + c->input_position, int32_t(available), &position, rows, width,
                                       nf, &c->pending_marker, specs, c->fast_state);
    if (position > 0) c->input_position += position;
    failed = status != 0;
    // Past the end the row is lost for good: later rows are corrupt too.
    if (failed && c->input_ended && c->input_position >= c->input_fill) c->past_end_used = 1;
  } else {
    for (int32_t x = 0; x < width; ++x)
      for (int k = 0; k < nf; ++k) {
        const int s = jcodec_decode_symbol(c, &c->dc_slots[c->dc_selector[k]]);
        int32_t v = 0;
        if (s >= 16)
          v = -32768;
        else if (s > 0)
          v = jcodec_extend(jcodec_get_bits(c, s), s);
        row(k, 2)[x] = w16(v);
      }
    failed = c->block_failed || c->past_end_used > 0;
  }
  bool restarted = false;
  if (c->restart_interval && !skipping) {
    c->restart_counter += width;
    if (c->restart_counter >= c->restart_interval) {
      c->restart_counter = 0;
      restarted = true;
      if (!jcodec_lossless_restart(c)) damaged = true;
    }
  }
  const int precision = int(c->precision), al = c->ahal & 15, predictor = c->ss;
  if (!failed) {
    for (int k = 0; k < nf; ++k) {
      int16_t *out = row(k, 0), *above = row(k, 1);
      const int16_t* d = row(k, 2);
      if (c->lossless_first_row)
        reconstruct_first(d, out, width, 1 << (precision - al - 1));
      else if (predictor <= 4)
        jprim_lossless_reconstruct_row(d, above, out, width, predictor);
      else
        reconstruct_567(d, above, out, width, predictor);
      std::memcpy(above, out, size_t(width) * sizeof(int16_t));
    }
    c->lossless_first_row = 0;
  }
  if (restarted && c->mcus_to_skip == 0) c->lossless_first_row = 1;
  const int outputs = c->only_first ? 1 : nf;
  if (c->sample_bits == 16) {
    auto* out = static_cast<uint16_t*>(line);
    for (int k = 0; k < outputs; ++k) {
      const int16_t* samples = row(k, 0);
      for (int32_t x = 0; x < width; ++x)
        out[size_t(x) * size_t(outputs) + size_t(k)] = failed ? 0x8080 : uint16_t(uint32_t(uint16_t(samples[x])) << al);
    }
  } else {
    auto* out = static_cast<uint8_t*>(line);
    for (int k = 0; k < outputs; ++k) {
      const int16_t* samples = row(k, 0);
      for (int32_t x = 0; x < width; ++x)
        out[size_t(x) * size_t(outputs) + size_t(k)] = failed ? 0x80 : uint8_t(uint32_t(uint16_t(samples[x])) << al);
    }
  }
  ++c->lossless_row;
  return failed || damaged ? jcodec_damaged : jcodec_ok;
}
