/*
 * Turns the bytes of a JPEG file into blocks of quantized coefficients, without going on to
 * pixels. parse() walks the marker segments and stops at the scan header, and decode_scan() then
 * builds the decoding tables and walks the MCUs, so parse() must have succeeded first. The input
 * offset, pending marker, bit state and DC predictors carry over from block to block until a
 * restart. Both report failure as false with a message.
 */
#include "jprim_jpeg_reader.h"

#include <fstream>
#include <iterator>

namespace jprim_test {

// A file that cannot be opened gives an empty vector, which parse() then rejects as "no SOI".
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Expects bytes to be filled in already. Components are appended, so use a fresh JpegFile for each
// parse.
bool JpegFile::parse(std::string* error) {
  const std::vector<uint8_t>& b = bytes;
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) {
    *error = "no SOI";
    return false;
  }
  size_t p = 2;
  while (p + 4 <= b.size()) {
    if (b[p] != 0xFF) {
      *error = "marker expected";
      return false;
    }
    const uint8_t m = b[p + 1];
    const size_t len = (size_t(b[p + 2]) << 8) | b[p + 3];
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 has
    // its body at 6 and ends at 20.
    const size_t body = p + 4, end = p + 2 + len;
    if (end > b.size()) {
      *error = "segment past the end";
      return false;
    }
    if (m == 0xC0 || m == 0xC1) {
      height = (b[body + 1] << 8) | b[body + 2];
      width = (b[body + 3] << 8) | b[body + 4];
      const int n = b[body + 5];
      for (int i = 0; i < n; ++i) {
        JpegComponent c;
        c.id = b[body + 6 + 3 * i];
        // The high nibble is horizontal and the low one vertical, so 0x21 means h = 2 and v = 1.
        c.h = b[body + 7 + 3 * i] >> 4;
        c.v = b[body + 7 + 3 * i] & 15;
        components.push_back(c);
      }
    } else if (m == 0xC4) {
      size_t q = body;
      // One segment may carry several tables, each taking 17 bytes plus its symbols.
      while (q < end) {
        const int cls = b[q] >> 4, id = b[q] & 15;
        if (cls > 1 || id > 3) {
          *error = "bad DHT";
          return false;
        }
        int total = 0;
        for (int l = 0; l < 16; ++l) {
          counts[cls][id][l] = b[q + 1 + l];
          total += b[q + 1 + l];
          if (b[q + 1 + l] && l + 1 > longest_code) longest_code = l + 1;
        }
        values[cls][id].assign(b.begin() + long(q + 17), b.begin() + long(q + 17 + total));
        defined[cls][id] = true;
        q += 17 + size_t(total);
      }
    } else if (m == 0xDD) {
      restart_interval = (b[body] << 8) | b[body + 1];
    } else if (m == 0xDA) {
      const int n = b[body];
      for (int i = 0; i < n; ++i) {
        const int id = b[body + 1 + 2 * i], tables = b[body + 2 + 2 * i];
        // The scan names components by id, not by position in the frame.
        for (JpegComponent& c : components)
          if (c.id == id) {
            c.dc_table = tables >> 4;
            c.ac_table = tables & 15;
          }
      }
      // A scan that covers fewer components than the frame would leave the others for later scans,
      // so it is refused.
      if (n != int(components.size())) {
        *error = "only single-scan files are read here";
        return false;
      }
      scan_start = end;
      return true;
    } else if (m >= 0xC2 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      *error = "not baseline";
      return false;
    }
    // Segments not handled above, such as quantization tables and comments, are stepped over by
    // their length.
    p = end;
  }
  *error = "no scan";
  return false;
}

// When both are given, before_block sees just the blocks that fall back to the block decoder, not
// those the cursor decodes.
bool decode_scan(const JpegFile& file, std::vector<ComponentBlocks>* out, std::string* error,
                 const BlockProbe& before_block, RunCounts* runs) {
  jprim_huff_decode_spec specs[2][4];
  int32_t size = 0;
  // The library's own idea of the structure size must match the header's, or the tables in specs
  // would be laid out differently from what it expects.
  if (jprim_huff_decode_spec_size(&size) != 0 || size != int32_t(sizeof(jprim_huff_decode_spec))) {
    *error = "decoding table size";
    return false;
  }
  for (int cls = 0; cls < 2; ++cls)
    for (int id = 0; id < 4; ++id)
      if (file.defined[cls][id] &&
          jprim_huff_decode_spec_init(file.counts[cls][id], file.values[cls][id].data(), &specs[cls][id]) != 0) {
        *error = "table build failed";
        return false;
      }
  int hmax = 1, vmax = 1;
  for (const JpegComponent& c : file.components) {
    hmax = std::max(hmax, c.h);
    vmax = std::max(vmax, c.v);
  }
  const bool interleaved = file.components.size() > 1;
  out->assign(file.components.size(), {});
  int mcus_x, mcus_y;
  if (interleaved) {
    // Rounds up to whole MCUs: width 40 with hmax 2 gives 55 / 16 = 3, so a component with h = 2
    // is 6 blocks wide and one with h = 1 is 3.
    mcus_x = (file.width + 8 * hmax - 1) / (8 * hmax);
    mcus_y = (file.height + 8 * vmax - 1) / (8 * vmax);
    for (size_t i = 0; i < file.components.size(); ++i) {
      (*out)[i].blocks_wide = mcus_x * file.components[i].h;
      (*out)[i].blocks_high = mcus_y * file.components[i].v;
    }
  } else {
    // With a single component the sampling factors play no part and an MCU is one block; width 61
    // gives 8.
    mcus_x = (file.width + 7) / 8;
    mcus_y = (file.height + 7) / 8;
    (*out)[0].blocks_wide = mcus_x;
    (*out)[0].blocks_high = mcus_y;
  }
  for (ComponentBlocks& c : *out) c.coefficients.assign(size_t(c.blocks_wide) * c.blocks_high * 64, 0);

  jprim_huff_decode_state state;
  jprim_huff_decode_state_init(&state);
  const uint8_t* data = file.bytes.data() + file.scan_start;
  const int32_t total = int32_t(file.bytes.size() - file.scan_start);
  int32_t ptr = 0, marker = 0;
  int16_t predictors[4] = {};
  int mcu_count = 0;
  jprim_huff_fast_table fast[2][4];
  for (int cls = 0; cls < 2; ++cls)
    for (int id = 0; id < 4; ++id)
      if (file.defined[cls][id]) jprim_huff_fast_table_init(&specs[cls][id], &fast[cls][id]);
  jprim_huff_cursor cursor{};
  bool held = false;
  // Ends the cursor and brings ptr and state up to date. The position is relative to the ptr the
  // cursor started from, so ptr must not move while held is set.
  auto release = [&] {
    if (!held) return;
    int32_t position = 0;
    jprim_huff_cursor_finish(&cursor, data + ptr, &position, &state);
    ptr += position;
    held = false;
  };
  auto one = [&](const JpegComponent& c, int16_t* block, int16_t* pred) {
    if (runs) {
      // A cursor is not started while a marker is pending; the block decoder serves those blocks
      // until the restart clears the slot.
      if (!held && marker == 0) {
        jprim_huff_cursor_start(&cursor, data + ptr, total - ptr, &state);
        held = true;
      }
      int32_t count = 0;
      if (held && jprim_huff_decode_block_run(&cursor, block, pred, &specs[0][c.dc_table], &fast[0][c.dc_table],
                                              &specs[1][c.ac_table], &fast[1][c.ac_table], &count)) {
        ++runs->cursor;
        return true;
      }
      // The refused block is decoded again below, from the position and bit state the cursor hands
      // back.
      release();
      ++runs->fallback;
    }
    int32_t position = 0;
    if (before_block)
      before_block(data + ptr, total - ptr, pred, &marker, &specs[0][c.dc_table], &specs[1][c.ac_table], &state);
    const jprim_status st = jprim_huff_decode_block(data + ptr, total - ptr, &position, block, pred, &marker,
                                                    &specs[0][c.dc_table], &specs[1][c.ac_table], &state);
    ptr += position;
    if (st != 0) *error = "block failed with " + std::to_string(st) + " at MCU " + std::to_string(mcu_count);
    return st == 0;
  };
  for (int my = 0; my < mcus_y; ++my)
    for (int mx = 0; mx < mcus_x; ++mx) {
      // The interval counts MCUs, not blocks: with 4, restarts come before MCUs 4 and 8 but not
      // before MCU 0.
      if (file.restart_interval && mcu_count > 0 && mcu_count % file.restart_interval == 0) {
        // Has to come before the marker search, because ptr and the bit state are out of date
        // while the cursor is held.
        release();
        // The restart marker: taken from the slot, or found after the padding bits.
        if (marker == 0) {
          while (ptr + 1 < total && !(data[ptr] == 0xFF && data[ptr + 1] >= 0xD0 && data[ptr + 1] <= 0xD7)) ++ptr;
          ptr += 2;
        } else if (marker < 0xD0 || marker > 0xD7) {
          *error = "unexpected marker " + std::to_string(marker);
          return false;
        }
        // Data after a restart marker is coded independently, so leftover bits and the old DC
        // predictors would spoil the blocks that follow.
        marker = 0;
        jprim_huff_decode_state_init(&state);
        for (int16_t& p : predictors) p = 0;
      }
      for (size_t i = 0; i < file.components.size(); ++i) {
        const JpegComponent& c = file.components[i];
        if (!interleaved) {
          if (!one(c, (*out)[i].block(mx, my), &predictors[i])) return false;
          continue;
        }
        // Each component adds h x v neighbouring blocks per MCU: with h = 2, MCU column 1 fills
        // block columns 2 and 3.
        for (int by = 0; by < c.v; ++by)
          for (int bx = 0; bx < c.h; ++bx)
            if (!one(c, (*out)[i].block(mx * c.h + bx, my * c.v + by), &predictors[i])) return false;
      }
      ++mcu_count;
    }
  return true;
}

}  // namespace jprim_test
