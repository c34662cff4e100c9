// Marker segments up to the first scan, and the Huffman and quantisation tables.
#include <cstring>

#include "core/jpeg/jcodec.h"

// Reads JPEG marker segments into the shared jcodec_context, from SOI to the first scan header and
// again between scans. jcodec_parse_headers passes each marker to its parser and returns after a
// good SOS, which leaves the source at the first entropy-coded byte. jcodec_next_scan handles
// tables and scan headers after that, beginning with pending_marker if a decoder left one there.
// SOS is checked against the components from SOF and the tables from DHT, so those must come
// first. A status of zero or less stops the parsing, while a positive one other than jcodec_ok is
// remembered and parsing goes on.
const int32_t jcodec_zigzag_natural[80] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
    // Spare entries so that a run past 63 lands on a harmless slot.
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

namespace {

// Once decoding has started, segments between scans come through the input buffer.
int next_byte(jcodec_context* c) { return c->buffered ? jcodec_fetch_byte(c) : c->get_byte(c->handle); }

// Big-endian, as JPEG stores its numbers: 0x01 0x2C gives 300. The result is 0 to 65535, so -1
// can't be mistaken for a value and callers test for less than 0.
int32_t jcodec_read_u16(jcodec_context* c) {
  const int hi = next_byte(c);
  if (hi < 0) return -1;
  const int lo = next_byte(c);
  if (lo < 0) return -1;
  return (hi << 8) | lo;
}

bool read_bytes(jcodec_context* c, uint8_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const int b = next_byte(c);
    if (b < 0) return false;
    out[i] = uint8_t(b);
  }
  return true;
}

// Seeking is left to the unbuffered stage. Once input is buffered, the source has been read ahead
// of the decoder's position, so a relative seek would start from the wrong place and the bytes are
// fetched one by one instead.
jcodec_status skip_bytes(jcodec_context* c, int32_t n) {
  if (c->tell && c->seek && !c->buffered) {
    const int32_t here = c->tell(c->handle);
    if (here < 0 || c->seek(c->handle, here + n) < 0) return jcodec_input_ended;
    return jcodec_ok;
  }
  for (int32_t i = 0; i < n; ++i)
    if (next_byte(c) < 0) return jcodec_input_ended;
  return jcodec_ok;
}

// A segment's length counts its own two bytes, hence the least value of 2 and the skip of length -
// 2.
jcodec_status jcodec_skip_segment(jcodec_context* c) {
  const int32_t length = jcodec_read_u16(c);
  if (length < 0) return jcodec_input_ended;
  if (length < 2) return jcodec_bad_marker;
  return skip_bytes(c, length - 2);
}

// The next marker, which must follow at once (fill bytes allowed).
int32_t jcodec_next_marker_strict(jcodec_context* c) {
  // A marker already taken from the data by a decoder is handed out once and cleared. No byte is
  // read for it, and last_marker stays as it was.
  if (c->pending_marker) {
    const int32_t m = c->pending_marker;
    c->pending_marker = 0;
    return m;
  }
  int b = next_byte(c);
  if (b < 0) return jcodec_input_ended;
  // The byte read here is gone even on failure, so jcodec_parse_headers, which falls back on
  // jcodec_next_marker, resumes the search after it.
  if (b != 0xFF) return jcodec_bad_marker;
  do b = next_byte(c);
  while (b == 0xFF);
  if (b < 0) return jcodec_input_ended;
  if (b == 0) return jcodec_bad_marker;
  c->last_marker = uint8_t(b);
  return b;
}

// The next marker after any stray bytes.
int32_t jcodec_next_marker(jcodec_context* c) {
  for (;;) {
    int b = next_byte(c);
    if (b < 0) return jcodec_input_ended;
    if (b != 0xFF) continue;
    do b = next_byte(c);
    while (b == 0xFF);
    if (b < 0) return jcodec_input_ended;
    // 0xFF 0x00 is a stuffed data byte of the entropy-coded data, not a marker, so the search goes
    // on. jcodec_find_dnl relies on this to run through a whole scan.
    if (b != 0) {
      c->last_marker = uint8_t(b);
      return b;
    }
  }
}

// Declared ahead because jcodec_parse_sof calls it when the stated height is 0.
jcodec_status jcodec_find_dnl(jcodec_context* c);

// Makes sure that *slots holds at least `needed` entries and belongs to this context. With 2 slots
// and needed 4, a block of 4 is allocated, the first 2 are copied and the others are zero, so
// their `defined` is 0. On failure nothing the caller passed in has changed.
template <typename T>
bool grow_slots(jcodec_context* c, T** slots, int32_t* count, int32_t needed, int32_t* shared) {
  // A shared array is copied even when it is large enough, because the caller is about to write to
  // it.
  if (*count >= needed && !*shared) return true;
  const int32_t new_count = *count > needed ? *count : needed;
  if (new_count == 0) {
    *slots = nullptr;
    *shared = 0;
    return true;
  }
  auto* grown = static_cast<T*>(jcodec_alloc(c, sizeof(T) * uint64_t(new_count)));
  if (!grown) return false;
  std::memset(static_cast<void*>(grown), 0, sizeof(T) * uint64_t(new_count));
  if (*slots) std::memcpy(static_cast<void*>(grown), *slots, sizeof(T) * uint64_t(*count));
  // A shared array belongs to another owner, so it is dropped without being freed.
  if (!*shared) jcodec_free(c, *slots);
  *slots = grown;
  *count = new_count;
  *shared = 0;
  return true;
}

// Takes the frame's size, precision and components. It must succeed before a scan header is read,
// since jcodec_parse_sos looks its components up in what is stored here.
jcodec_status jcodec_parse_sof(jcodec_context* c, int32_t code) {
  const int32_t length = jcodec_read_u16(c);
  if (length < 0) return jcodec_input_ended;
  if (length <= 1) return jcodec_bad_marker;
  const int p = next_byte(c);
  if (p < 0) return jcodec_input_ended;
  // Baseline allows 8 bits, extended sequential and progressive 8 or 12, and the other frame
  // types, lossless among them, 2 to 16. jcodec_check_frame narrows this to what is decoded.
  const bool p_ok = code == 0xC0 ? p == 8 : (code == 0xC1 || code == 0xC2) ? (p == 8 || p == 12) : (p >= 2 && p <= 16);
  if (!p_ok) return jcodec_bad_value;
  const int32_t y = jcodec_read_u16(c), x = jcodec_read_u16(c);
  const int nf = next_byte(c);
  if (y < 0 || x < 0 || nf < 0) return jcodec_input_ended;
  c->height = uint16_t(y);
  c->width = uint16_t(x);
  // This limit also protects the fixed arrays: triples holds 4 components of 3 bytes, and
  // jcodec_parse_sos keeps 4 pairs.
  if (nf > 4) return jcodec_unsupported;
  if (nf == 0) return jcodec_bad_marker;
  c->component_count = nf;
  c->precision = p;
  c->sample_bits = p < 9 ? 8 : 16;
  // The fixed part is 8 bytes (length 2, precision 1, height 2, width 2, count 1), so three
  // components need a length of exactly 17.
  if (length - 8 != 3 * nf) return jcodec_bad_marker;
  uint8_t triples[12];
  if (!read_bytes(c, triples, 3 * nf)) return jcodec_input_ended;
  int hmax = 1, vmax = 1;
  for (int i = 0; i < nf; ++i) {
    c->component_id[i] = triples[3 * i];
    c->h_sampling[i] = triples[3 * i + 1] >> 4;
    c->v_sampling[i] = triples[3 * i + 1] & 15;
    c->quant_selector[i] = triples[3 * i + 2];
    // Zero factors are refused here because the ratios below divide by them.
    if (c->h_sampling[i] == 0 || c->v_sampling[i] == 0) return jcodec_bad_marker;
    if (c->h_sampling[i] > hmax) hmax = c->h_sampling[i];
    if (c->v_sampling[i] > vmax) vmax = c->v_sampling[i];
  }
  // A second pass, since the maxima are known only after all components are read. Horizontal
  // factors 2, 1, 1 give ratios 1, 2, 2: how many times a component is coarser than the finest
  // one.
  for (int i = 0; i < nf; ++i) {
    c->h_ratio[i] = uint8_t(hmax / c->h_sampling[i]);
    c->v_ratio[i] = uint8_t(vmax / c->v_sampling[i]);
  }
  // Height 0: the frame states it in a DNL segment after its first scan.
  return y == 0 ? jcodec_find_dnl(c) : jcodec_ok;
}

// One segment may hold several tables. n counts the bytes still unread, and each part is checked
// against it before it is read, so a table can't run into the next segment.
jcodec_status jcodec_parse_dht(jcodec_context* c) {
  const int32_t length = jcodec_read_u16(c);
  if (length < 0) return jcodec_input_ended;
  if (length <= 1) return jcodec_bad_marker;
  int32_t n = length - 2;
  while (n > 0) {
    const int b = next_byte(c);
    if (b < 0) return jcodec_input_ended;
    --n;
    const int th = b & 15;
    if (th > 3) return jcodec_bad_marker;
    const bool ac = b > 15;
    if (ac && (b >> 4) != 1) return jcodec_bad_marker;
    if (n < 16) return jcodec_bad_marker;
    uint8_t counts[16];
    if (!read_bytes(c, counts, 16)) return jcodec_input_ended;
    n -= 16;
    int32_t m = 0;
    for (uint8_t count : counts) m += count;
    if (n < m) return jcodec_bad_marker;
    // Sixteen counts of at most 255 add up to 4080 at most, so m always fits.
    uint8_t values[16 * 255];
    if (!read_bytes(c, values, m)) return jcodec_input_ended;
    n -= m;
    // DC values are bit counts of differences. 16 is let through because lossless frames use it,
    // for the difference of -32768 that has no extra bits.
    if (!ac)
      for (int32_t i = 0; i < m; ++i)
        if (values[i] >= 17) return jcodec_unsupported;
    // Both arrays are copied before either pointer in the context is replaced, because one
    // huff_shared flag covers the two. If the second copy fails, the first is freed and the
    // context still refers to the shared tables.
    if (c->huff_shared) {
      // Tables taken from a tables stream stay its own: copy both arrays first.
      int32_t shared = 1, dc_count = c->dc_slot_count, ac_count = c->ac_slot_count;
      jcodec_huff_table *dc = c->dc_slots, *ac_slots = c->ac_slots;
      if (!grow_slots(c, &dc, &dc_count, dc_count, &shared)) return jcodec_no_memory;
      shared = 1;
      if (!grow_slots(c, &ac_slots, &ac_count, ac_count, &shared)) {
        jcodec_free(c, dc);
        return jcodec_no_memory;
      }
      c->dc_slots = dc;
      c->ac_slots = ac_slots;
      c->huff_shared = 0;
    }
    jcodec_huff_table** slots = ac ? &c->ac_slots : &c->dc_slots;
    int32_t* count = ac ? &c->ac_slot_count : &c->dc_slot_count;
    int32_t not_shared = 0;
    // The arrays grow just as far as the highest table number seen, so table 2 arriving first
    // makes three slots, with 0 and 1 undefined until their own tables come.
    if (!grow_slots(c, slots, count, th + 1, &not_shared)) return jcodec_no_memory;
    const jcodec_status status = jcodec_set_huff_table(&(*slots)[th], counts, values, ac ? 256 : 17);
    if (status < 0) return status;
  }
  return jcodec_ok;
}

// Reads 8-bit tables, each a selector byte and 64 values, in records of 65 bytes. A length of 132
// holds two records with nothing left over.
jcodec_status jcodec_parse_dqt(jcodec_context* c) {
  const int32_t length = jcodec_read_u16(c);
  if (length < 0) return jcodec_input_ended;
  if (length < 2) return jcodec_bad_marker;
  c->last_dqt_16bit = 0;
  const int32_t records = (length - 2) / 65;
  for (int32_t r = 0; r < records; ++r) {
    uint8_t record[65];
    if (!read_bytes(c, record, 65)) return jcodec_input_ended;
    const int pq = record[0] >> 4, tq = record[0] & 15;
    c->last_dqt_16bit ^= pq;
    // A 16-bit table ends the reading of this segment, with the rest skipped to keep the stream in
    // step. For a single one, length 131, that leaves 131 - 2 - 65 = 64 bytes. last_dqt_16bit
    // stays set and jcodec_check_frame refuses the frame.
    if (pq != 0) return skip_bytes(c, length - 2 - 65 * (r + 1));
    if (tq > 3) return jcodec_bad_marker;
    if (!grow_slots(c, &c->quant_slots, &c->quant_slot_count, tq + 1, &c->quant_shared)) return jcodec_no_memory;
    jcodec_quant_slot& slot = c->quant_slots[tq];
    // Values arrive in zigzag order and are stored in row order: the third one (k = 2) goes to
    // index 8, the start of the second row.
    for (int k = 0; k < 64; ++k) slot.quantisers[jcodec_zigzag_natural[k]] = record[1 + k];
    slot.defined = 1;
  }
  return skip_bytes(c, (length - 2) % 65);
}

// An interval of 0 turns restarts off. The counter starts again so that the new interval is
// counted from its beginning.
jcodec_status jcodec_parse_dri(jcodec_context* c) {
  const int32_t length = jcodec_read_u16(c);
  if (length < 0) return jcodec_input_ended;
  if (length != 4) return jcodec_bad_marker;
  const int32_t ri = jcodec_read_u16(c);
  if (ri < 0) return jcodec_input_ended;
  c->restart_interval = ri;
  c->restart_counter = 0;
  return jcodec_ok;
}

// The index is tested first, since a selector from the stream can be as high as 15 while the array
// may have fewer slots or none.
bool table_defined(const jcodec_huff_table* slots, int32_t count, int32_t index) {
  return index < count && slots && slots[index].defined;
}

// Reads a scan header and checks that the tables it names exist, so that the decoders can index
// the slots without asking again. The least length is 6 + 2 * ns: two length bytes, the count, a
// pair for each component and three parameters.
jcodec_status jcodec_parse_sos(jcodec_context* c) {
  const int32_t length = jcodec_read_u16(c);
  if (length < 0) return jcodec_input_ended;
  if (length <= 1) return jcodec_bad_marker;
  const int ns = next_byte(c);
  if (ns < 0) return jcodec_input_ended;
  if (ns == 0 || ns > c->component_count || length < 2 * ns + 6) return jcodec_bad_marker;
  // Sequential scans of fewer than all components: the frame is read scan by scan.
  if (ns < c->component_count && c->sof_code != 0xC2) c->multi_scan = 1;
  uint8_t pairs[8];
  if (!read_bytes(c, pairs, 2 * ns)) return jcodec_input_ended;
  // Flags of an earlier scan would otherwise keep its components in this one.
  for (int32_t& flag : c->in_scan) flag = 0;
  for (int s = 0; s < ns; ++s) {
    int k = 0;
    while (k < c->component_count && c->component_id[k] != pairs[2 * s]) ++k;
    if (k == c->component_count) return jcodec_bad_marker;
    // High four bits select the DC table and low four the AC table: 0x10 means DC table 1 and AC
    // table 0.
    c->dc_selector[k] = pairs[2 * s + 1] >> 4;
    c->ac_selector[k] = pairs[2 * s + 1] & 15;
    c->in_scan[k] = 1;
    if (!table_defined(c->dc_slots, c->dc_slot_count, c->dc_selector[k])) return jcodec_bad_marker;
    if (c->sof_code == 0xC0 && !table_defined(c->ac_slots, c->ac_slot_count, c->ac_selector[k]))
      return jcodec_bad_marker;
    c->scan_selector[s] = pairs[2 * s];
    c->scan_tables[s] = pairs[2 * s + 1];
  }
  const int ss = next_byte(c), se = next_byte(c), ahal = next_byte(c);
  if (ss < 0 || se < 0 || ahal < 0) return jcodec_input_ended;
  c->scan_count = ns;
  c->ss = uint8_t(ss);
  c->se = uint8_t(se);
  c->ahal = uint8_t(ahal);
  if (length > 2 * ns + 6) {
    const jcodec_status status = skip_bytes(c, length - (2 * ns + 6));
    if (status <= 0) return status;
  }
  // A baseline scan covers all 64 coefficients, so other limits are replaced by 0 and 63 and the
  // change is reported with a status of its own.
  if (c->sof_code == 0xC0 && (ss != 0 || se != 63)) {
    c->ss = 0;
    c->se = 63;
    return jcodec_corrected;
  }
  if (c->sof_code == 0xC2) {
    // Progressive scans carry either the DC coefficient alone (0 to 0) or a band of AC
    // coefficients (for example 1 to 5). The AC tables are checked just for the bands, as a DC
    // scan doesn't use them.
    if (ss > 0) {
      if (ss > se || se > 63) return jcodec_bad_marker;
      for (int k = 0; k < c->component_count; ++k)
        if (c->in_scan[k] && !table_defined(c->ac_slots, c->ac_slot_count, c->ac_selector[k])) return jcodec_bad_marker;
    } else if (se != 0) {
      return jcodec_bad_marker;
    }
  } else if (ss > 63 || se > 63) {
    return jcodec_bad_marker;
  }
  return jcodec_ok;
}

// Keeps a copy of the segment in the context and takes density and colour from the JFIF and G3FAX
// forms. When the list is full or memory runs out, the segment is skipped without an error, and
// its density and colour aren't read either.
jcodec_status jcodec_parse_app(jcodec_context* c, int32_t marker) {
  const int32_t length = jcodec_read_u16(c);
  if (length < 0) return jcodec_input_ended;
  if (length < 2) return jcodec_bad_marker;
  if (length == 2) return jcodec_ok;
  const int32_t n = length - 2;
  uint8_t* data = c->app_count < jcodec_max_app_segments ? static_cast<uint8_t*>(jcodec_alloc(c, uint64_t(n))) : nullptr;
  if (!data) return skip_bytes(c, n);
  if (!read_bytes(c, data, n)) {
    jcodec_free(c, data);
    return jcodec_input_ended;
  }
  // From here the context owns data. The count goes up only after a complete read, so the list
  // holds no half-filled entry.
  jcodec_app_segment& segment = c->app[c->app_count++];
  segment.marker = uint32_t(marker);
  segment.length = uint16_t(n);
  segment.data = data;
  // Comparing 5 bytes takes in the terminating zero after the name. The 12 bytes asked for reach
  // data[11], the last one read below.
  if (marker == 0xE0 && n >= 12 && std::memcmp(data, "JFIF", 5) == 0 && data[5] == 1) {
    c->density_unit = data[7] <= 2 ? data[7] : 0;
    c->x_density = (data[8] << 8) | data[9];
    c->y_density = (data[10] << 8) | data[11];
    c->stream_colour = jcodec_colour_ycbcr;
  } else if (marker == 0xE1 && n >= 10 && std::memcmp(data, "G3FAX", 6) == 0 && data[6] == 0x07 &&
             data[7] == 0xCA) {
    c->density_unit = 1;
    c->x_density = c->y_density = (data[8] << 8) | data[9];
    c->stream_colour = jcodec_colour_itu_lab;
  }
  return jcodec_ok;
}

// The line count of a frame whose SOF stated height 0; once the height is
// known a DNL segment is checked and passed over.
jcodec_status jcodec_parse_dnl(jcodec_context* c) {
  const int32_t length = jcodec_read_u16(c);
  if (length < 0) return jcodec_input_ended;
  if (length < 4) return jcodec_bad_marker;
  // jcodec_find_dnl may have read this same segment ahead of time. When the parser meets it again
  // the height is known, and it is just skipped.
  if (c->height != 0) return skip_bytes(c, length - 2);
  const int32_t lines = jcodec_read_u16(c);
  if (lines < 0) return jcodec_input_ended;
  if (lines == 0) return jcodec_bad_value;
  c->height = uint16_t(lines);
  return skip_bytes(c, length - 4);
}

// Reads ahead to the DNL segment and comes back. Segments on the way are
// passed over by their lengths, so that only a marker outside them (in the
// entropy-coded data, or between segments) can end the search.
jcodec_status jcodec_find_dnl(jcodec_context* c) {
  // Reading ahead needs a source that can return to its place, and one that isn't yet read through
  // the input buffer.
  if (c->buffered || !c->tell || !c->seek) return jcodec_input_ended;
  const int32_t start = c->tell(c->handle);
  if (start < 0) return jcodec_input_ended;
  jcodec_status status = jcodec_ok;
  for (;;) {
    const int32_t marker = jcodec_next_marker(c);
    if (marker < 0) {
      status = marker;
      break;
    }
    if (marker == 0xDC) {
      status = jcodec_parse_dnl(c);
      break;
    }
    if (marker == 0xD9) {
      status = jcodec_bad_marker;
      break;
    }
    // RSTn, SOI and TEM have no segment.
    if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) continue;
    // This also passes the SOS header, after which jcodec_next_marker runs through the scan's
    // coded data to the DNL segment behind it.
    status = jcodec_skip_segment(c);
    if (status <= 0) break;
  }
  // The position is restored after a failed search too, so the header parser carries on right
  // after the SOF segment.
  if (c->seek(c->handle, start) < 0) return jcodec_input_ended;
  return status;
}

// Joins several comments into one string with newlines between them. "ab" followed by a 3-byte
// comment needs 2 + 1 + 3 + 1 = 7 bytes, the last for the terminating zero.
jcodec_status jcodec_parse_com(jcodec_context* c) {
  const int32_t length = jcodec_read_u16(c);
  if (length < 0) return jcodec_input_ended;
  if (length < 2) return jcodec_bad_marker;
  if (length == 2) return jcodec_ok;
  const int32_t n = length - 2;
  const size_t kept = c->comment ? std::strlen(c->comment) : 0;
  const size_t total = kept + (kept ? 1 : 0) + size_t(n) + 1;
  auto* text = static_cast<char*>(jcodec_alloc(c, total));
  if (!text) return jcodec_no_memory;
  size_t at = 0;
  if (kept) {
    std::memcpy(text, c->comment, kept);
    text[kept] = '\n';
    at = kept + 1;
  }
  if (!read_bytes(c, reinterpret_cast<uint8_t*>(text + at), n)) {
    jcodec_free(c, text);
    return jcodec_input_ended;
  }
  text[at + size_t(n)] = 0;
  // The old text is released only once the new one is complete, so a failed read leaves the
  // earlier comment in place.
  jcodec_free(c, c->comment);
  c->comment = text;
  return jcodec_ok;
}

// Lookahead over 8 bits: (length, value) for every code of up to 8 bits.
void jcodec_build_lookahead(jcodec_huff_table* table) {
  // Each short code fills every 8-bit entry that begins with it. Code 010 of length 3 starts at 2
  // << 5 = 64 and fills 64 to 95. Entries for longer codes keep length 0, which tells them apart.
  for (int i = 0; i < table->value_count; ++i) {
    const uint8_t v = table->values[i];
    const int l = table->code_length[v];
    if (l > 8) continue;
    const int first = table->code[v] << (8 - l);
    for (int j = 0; j < (1 << (8 - l)); ++j) {
      table->lookahead_length[first + j] = l;
      table->lookahead_value[first + j] = v;
    }
  }
}

}  // namespace

// Gives out codes in the canonical JPEG order, consecutive within a length and doubled on going to
// the next. One code of length 2 and five of length 3 give 00, then 010 to 110, and length 4
// starts at 1110. The work is done in a local table, so a refused set leaves *table as it was.
jcodec_status jcodec_set_huff_table(jcodec_huff_table* table, const uint8_t* counts, const uint8_t* values,
                                    int32_t value_limit) {
  jcodec_huff_table built;
  std::memset(&built, 0, sizeof built);
  int32_t code = 0, index = 0;
  for (int l = 1; l <= 16; ++l) {
    built.first_index[l] = index;
    built.smallest_code[l] = code;
    // -1 lies below every code, so a length without codes can't match.
    built.largest_code[l] = counts[l - 1] ? code + counts[l - 1] - 1 : -1;
    if (!counts[l - 1]) built.smallest_code[l] = 0;
    for (int i = 0; i < counts[l - 1]; ++i) {
      // value_limit bounds the number of values as well as each value, which keeps index inside
      // the table.
      if (index >= value_limit) return jcodec_bad_argument;
      const uint8_t v = values[index];
      if (v >= value_limit) return jcodec_bad_argument;
      built.code_length[v] = l;
      built.code[v] = code;
      built.values[index++] = v;
      ++code;
    }
    // A code set that overflows its length cannot be decoded.
    if (code > (1 << l)) return jcodec_bad_argument;
    code <<= 1;
  }
  std::memcpy(built.counts, counts, 16);
  built.value_count = index;
  built.value_limit = value_limit;
  jcodec_build_lookahead(&built);
  built.defined = 1;
  *table = built;
  return jcodec_ok;
}

// Returns the last status that wasn't jcodec_ok, so a segment passed over or a corrected scan
// header still shows in the result although the headers were read.
jcodec_status jcodec_parse_headers(jcodec_context* c) {
  c->restart_interval = 0;
  c->restart_counter = 0;
  c->x_density = c->y_density = 0;
  c->stream_colour = 0;
  c->scan_count = 0;
  c->multi_scan = 0;
  int32_t marker = jcodec_next_marker_strict(c);
  if (marker == jcodec_input_ended) return marker;
  if (marker != 0xD8) return jcodec_not_jpeg;
  jcodec_status last = jcodec_ok;
  bool have_frame = false;
  for (;;) {
    marker = jcodec_next_marker_strict(c);
    // Stray bytes between segments are tolerated after SOI, but SOI itself must be the very first
    // marker.
    if (marker < 0) marker = jcodec_next_marker(c);
    if (marker < 0) return marker;
    jcodec_status status;
    switch (marker) {
      case 0x01:
        status = jcodec_skipped;
        break;
      case 0xC4:
        status = jcodec_parse_dht(c);
        break;
      case 0xC8: case 0xCC: case 0xDE: case 0xDF:
        status = jcodec_unsupported;
        break;
      case 0xD9:
        return last <= 0 || (c->stream_colour && c->scan_count) ? last : jcodec_bad_marker;
      case 0xDA:
        if (!have_frame) return jcodec_bad_marker;
        status = jcodec_parse_sos(c);
        if (status > 0) {
          if (status != jcodec_ok) last = status;
          const int64_t nf = c->component_count;
          // Settled at the scan header, when both the component count and any colour stated by an
          // APPn segment are known, whichever came first.
          if (c->stream_colour == 0) c->stream_colour = jcodec_colour_unspecified;
          if (nf == 1 && c->stream_colour == 2) c->stream_colour = 4;
          if (nf == 1 && (c->stream_colour == 3 || c->stream_colour == 9)) c->stream_colour = 6;
          return last;
        }
        break;
      case 0xDB:
        status = jcodec_parse_dqt(c);
        break;
      case 0xDC:
        status = jcodec_parse_dnl(c);
        break;
      case 0xDD:
        status = jcodec_parse_dri(c);
        break;
      case 0xFE:
        status = jcodec_parse_com(c);
        break;
      default:
        // DHT and the two unsupported codes in this range have cases above, so what arrives here
        // is a frame header. A second one is refused.
        if ((marker >= 0xC0 && marker <= 0xCF)) {
          if (have_frame) return jcodec_bad_marker;
          c->sof_code = marker;
          status = jcodec_parse_sof(c, marker);
          have_frame = true;
        } else if (marker >= 0xE0 && marker <= 0xEF) {
          status = jcodec_parse_app(c, marker);
        } else if ((marker >= 0x02 && marker <= 0xBF) || (marker >= 0xF0 && marker <= 0xFD)) {
          status = jcodec_skip_segment(c);
          if (status > 0) status = jcodec_skipped;
        } else {
          // Restart markers and a second SOI end up here, as they have no place among the headers.
          status = jcodec_bad_value;
        }
    }
    if (status != jcodec_ok) last = status;
    if (status <= 0) return status;
  }
}

// Reads tables up to the next scan header. It is called after a scan, when the marker that ended
// the coded data may already be in pending_marker.
jcodec_status jcodec_next_scan(jcodec_context* c) {
  for (;;) {
    int32_t marker = c->pending_marker;
    c->pending_marker = 0;
    if (!marker) marker = jcodec_next_marker(c);
    if (marker < 0) return marker;
    c->last_marker = uint8_t(marker);
    jcodec_status status = jcodec_ok;
    switch (marker) {
      case 0xDA:
        return jcodec_parse_sos(c);
      case 0xC4:
        status = jcodec_parse_dht(c);
        break;
      case 0xDD:
        status = jcodec_parse_dri(c);
        break;
      case 0xDC:
        status = jcodec_parse_dnl(c);
        break;
      case 0xD9:
        // EOI is put back, so that calling again gives jcodec_scans_done instead of reading past
        // the end of the image.
        c->pending_marker = 0xD9;
        return jcodec_scans_done;
      default:
        break;  // anything else between scans is passed over
    }
    if (status <= 0) return status;
  }
}

// Headers can parse well and still describe a frame that isn't decoded. Baseline, progressive and
// lossless pass, the first two with 8-bit samples only.
jcodec_status jcodec_check_frame(jcodec_context* c) {
  if (c->component_count > 4) return jcodec_unsupported;
  if (c->sof_code != 0xC0 && c->sof_code != 0xC2 && c->sof_code != 0xC3) return jcodec_unsupported;
  if (c->sof_code != 0xC3 && c->precision != 8) return jcodec_unsupported;
  if (c->last_dqt_16bit) return jcodec_unsupported;
  return jcodec_ok;
}
