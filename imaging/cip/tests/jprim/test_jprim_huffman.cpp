// Huffman decoding rows against libjpeg on cjpeg files, and the edge cases of
// the bit reader, the table builder and the value and lossless rows.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <vector>

#include <jpeglib.h>

#include "jprim_jpeg_reader.h"
#include "jprim_libjpeg_peer.h"
#include "jprim_test_util.h"

using namespace jprim_test;

namespace {

// The quantised coefficients libjpeg reads, per component, natural order.
std::vector<ComponentBlocks> libjpeg_coefficients(const std::filesystem::path& path) {
  std::vector<ComponentBlocks> result;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return result;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& info = cinfo.comp_info[c];
    ComponentBlocks blocks;
    blocks.blocks_wide = int(info.width_in_blocks);
    blocks.blocks_high = int(info.height_in_blocks);
    blocks.coefficients.resize(size_t(blocks.blocks_wide) * blocks.blocks_high * 64);
    for (int by = 0; by < blocks.blocks_high; ++by) {
      JBLOCKARRAY row = cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c], by, 1, FALSE);
      for (int bx = 0; bx < blocks.blocks_wide; ++bx)
        for (int k = 0; k < 64; ++k) blocks.block(bx, by)[k] = int16_t(row[0][bx][k]);
    }
    result.push_back(std::move(blocks));
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return result;
}

TEST(JprimHuffman, ScansEqualLibjpegOnEveryTier) {
  TempFolder dir;
  struct Case {
    const char* name;
    const char* options;
    bool gray;
  } cases[] = {
      {"s420", "-sample 2x2", false},        {"s444", "-sample 1x1", false},
      {"gray", "-grayscale", true},          {"restart", "-sample 2x2 -restart 1", false},
      {"optimize", "-optimize -sample 1x1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = make_jpeg(dir, c.name, c.options, c.gray);
    JpegFile file;
    file.bytes = read_file(path);
    std::string error;
    ASSERT_TRUE(file.parse(&error)) << error;
    if (std::string(c.name) == "optimize") {
      EXPECT_GT(file.longest_code, 8);
    }
    if (std::string(c.name) == "restart") {
      EXPECT_GT(file.restart_interval, 0);
    }
    const std::vector<ComponentBlocks> expected = libjpeg_coefficients(path);
    ASSERT_EQ(expected.size(), file.components.size());
    // libjpeg's grid of blocks lacks the MCU padding of ours.
    auto compare = [&](std::vector<ComponentBlocks>& got) {
      for (size_t ci = 0; ci < expected.size(); ++ci) {
        ComponentBlocks e = expected[ci];
        int mismatches = 0;
        for (int by = 0; by < e.blocks_high; ++by)
          for (int bx = 0; bx < e.blocks_wide; ++bx)
            for (int k = 0; k < 64; ++k)
              if (got[ci].block(bx, by)[k] != e.block(bx, by)[k]) ++mismatches;
        EXPECT_EQ(mismatches, 0) << "component " << ci;
      }
    };
    for (int tier = 0; tier < 4; ++tier) {
      SCOPED_TRACE(tier);
      TierScope scope(tier);
      std::vector<ComponentBlocks> got;
      ASSERT_TRUE(decode_scan(file, &got, &error)) << error;
      compare(got);
    }
    // The cursor kept across blocks, with the block decoder taking what it refuses.
    RunCounts runs;
    std::vector<ComponentBlocks> got;
    ASSERT_TRUE(decode_scan(file, &got, &error, {}, &runs)) << error;
    compare(got);
    // Only blocks near a marker or the end of the data are left to the block decoder.
    EXPECT_GT(runs.cursor, 20 * runs.fallback);
    if (file.restart_interval) {
      EXPECT_GT(runs.fallback, 0);
    }
  }
}

// --- edge cases on hand-made tables and data -------------------------------------

struct Table {
  uint8_t counts[16] = {};
  std::vector<uint8_t> values;
};

// DC: categories 0..11 on the usual lengths; AC: a few symbols.
Table dc_table() {
  Table t;
  const uint8_t counts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(t.counts, counts, 16);
  t.values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  return t;
}

// Codes: 0x00 "00" (EOB), 0x01 "01", 0xF0 "100" (ZRL), 0x11 "101", 0x02 "110", 0x13 "1110".
Table ac_table() {
  Table t;
  t.counts[1] = 2;
  t.counts[2] = 3;
  t.counts[3] = 1;
  t.values = {0x00, 0x01, 0xF0, 0x11, 0x02, 0x13};
  return t;
}

struct Bits {
  std::vector<uint8_t> bytes;
  uint32_t acc = 0;
  int n = 0;
  void put(uint32_t v, int len) {
    for (int i = len - 1; i >= 0; --i) {
      acc = (acc << 1) | ((v >> i) & 1);
      if (++n == 8) {
        bytes.push_back(uint8_t(acc));
        if (acc == 0xFF) bytes.push_back(0);
        acc = 0;
        n = 0;
      }
    }
  }
  std::vector<uint8_t> done(size_t pad_to = 0) {
    while (n) put(1, 1);
    while (bytes.size() < pad_to) bytes.push_back(0x00);
    return bytes;
  }
};

struct BlockResult {
  jprim_status status;
  int16_t block[64];
  int16_t predictor;
  int32_t marker;
  int32_t count;
};

BlockResult decode_one(const std::vector<uint8_t>& data, const jprim_huff_decode_spec& dc,
                       const jprim_huff_decode_spec& ac, int32_t marker = 0, int16_t predictor = 0) {
  BlockResult r{};
  jprim_huff_decode_state state;
  jprim_huff_decode_state_init(&state);
  int32_t position = 0;
  r.marker = marker;
  r.predictor = predictor;
  r.status = jprim_huff_decode_block(data.data(), int32_t(data.size()), &position, r.block, &r.predictor, &r.marker,
                                     &dc, &ac, &state);
  r.count = state.coefficient_count;
  return r;
}

struct BlockCase {
  const char* name;
  std::vector<uint8_t> data;
  jprim_status status;
  int32_t count;
  int16_t predictor;
  std::vector<std::pair<int, int16_t>> nonzero;  // natural index, value
};

// Blocks on dc_table() and ac_table(), the data padded with zeros to pad bytes.
std::vector<BlockCase> block_cases(size_t pad) {
  // DC category 2 is "011"; category 0 "00".
  using Case = BlockCase;
  auto build = [](auto fill, size_t pad) {
    Bits b;
    fill(b);
    return b.done(pad);
  };
  std::vector<Case> cases;
  // DC only, then EOB: count 1.
  cases.push_back({"dc eob", build([](Bits& b) { b.put(0b011, 3); b.put(0b10, 2); b.put(0b00, 2); }, 40), 0, 1, 2, {{0, 2}}});
  // ZRL at 60 (after 59 zeros by three ZRLs and a run): count 76, result 0.
  std::vector<std::pair<int, int16_t>> zrl_values = {{jprim_zigzag_order[50], -6}};
  for (int k = 51; k <= 59; ++k) zrl_values.push_back({jprim_zigzag_order[k], 1});
  // Three ZRLs (k 49), run 1 of category 3 at 50, nine 1s at 51..59, ZRL at 60: count 76, result 0.
  cases.push_back({"zrl past end", build([](Bits& b) {
                     b.put(0b00, 2);
                     for (int i = 0; i < 3; ++i) b.put(0b100, 3);
                     b.put(0b1110, 4);
                     b.put(1, 3);
                     for (int i = 0; i < 9; ++i) {
                       b.put(0b01, 2);
                       b.put(1, 1);
                     }
                     b.put(0b100, 3);
                   }, 40), 0, 76, 0, zrl_values});
  std::vector<std::pair<int, int16_t>> full_values;
  for (int k = 1; k < 64; ++k) full_values.push_back({jprim_zigzag_order[k], -1});
  // A last coefficient at position 63, read without EOB: count 64.
  cases.push_back({"full block", build([](Bits& b) {
                     b.put(0b00, 2);
                     for (int i = 0; i < 63; ++i) {
                       b.put(0b01, 2);
                       b.put(0, 1);
                     }
                   }, 40), 0, 64, 0, full_values});
  // 0xFF 0x00 is the byte 0xFF: DC category 8 code "111110" + 8 bits.
  cases.push_back({"stuffed byte", build([](Bits& b) {
                     b.put(0b111110, 6); b.put(0xFF, 8); b.put(0b00, 2);
                   }, 40), 0, 1, 255, {{0, 255}}});
  for (Case& c : cases) c.data.resize(std::max(c.data.size(), pad), 0);
  return cases;
}

TEST(JprimHuffman, BlockEdgeCasesOnEveryTier) {
  jprim_huff_decode_spec dc, ac;
  const Table d = dc_table(), a = ac_table();
  ASSERT_EQ(jprim_huff_decode_spec_init(d.counts, d.values.data(), &dc), 0);
  ASSERT_EQ(jprim_huff_decode_spec_init(a.counts, a.values.data(), &ac), 0);
  const std::vector<BlockCase> cases = block_cases(40);
  for (int tier = 0; tier < 4; ++tier) {
    TierScope scope(tier);
    for (const BlockCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " tier " + std::to_string(tier));
      const BlockResult r = decode_one(c.data, dc, ac);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.count, c.count);
      EXPECT_EQ(r.predictor, c.predictor);
      int16_t expected[64] = {};
      for (auto [index, value] : c.nonzero) expected[index] = value;
      EXPECT_EQ(std::memcmp(r.block, expected, sizeof expected), 0);
    }
  }
}

// One block through a cursor and, when the cursor refuses it, through the
// block decoder from the bits the cursor hands back.
struct RunResult {
  bool by_cursor = false;
  BlockResult r{};
  int32_t position = 0;  // after the block, as the cursor hands it back
};

RunResult decode_one_run(const std::vector<uint8_t>& data, const jprim_huff_decode_spec& dc,
                         const jprim_huff_decode_spec& ac) {
  jprim_huff_fast_table dc_fast, ac_fast;
  jprim_huff_fast_table_init(&dc, &dc_fast);
  jprim_huff_fast_table_init(&ac, &ac_fast);
  jprim_huff_decode_state state;
  jprim_huff_decode_state_init(&state);
  jprim_huff_cursor cursor;
  jprim_huff_cursor_start(&cursor, data.data(), int32_t(data.size()), &state);
  RunResult out;
  out.by_cursor =
      jprim_huff_decode_block_run(&cursor, out.r.block, &out.r.predictor, &dc, &dc_fast, &ac, &ac_fast, &out.r.count);
  jprim_huff_cursor_finish(&cursor, data.data(), &out.position, &state);
  if (out.by_cursor) return out;
  // A refused block leaves the cursor where it was.
  EXPECT_EQ(out.position, 0);
  EXPECT_EQ(state.bit_count, 0);
  out.r.status = jprim_huff_decode_block(data.data(), int32_t(data.size()), &out.position, out.r.block,
                                         &out.r.predictor, &out.r.marker, &dc, &ac, &state);
  out.r.count = state.coefficient_count;
  return out;
}

TEST(JprimHuffman, CursorDecodesOrRefusesEachBlock) {
  jprim_huff_decode_spec dc, ac;
  const Table d = dc_table(), a = ac_table();
  ASSERT_EQ(jprim_huff_decode_spec_init(d.counts, d.values.data(), &dc), 0);
  ASSERT_EQ(jprim_huff_decode_spec_init(a.counts, a.values.data(), &ac), 0);
  // Short data read with checks, and data past the margin read without.
  for (size_t pad : {size_t(40), size_t(jprim_huff_run_margin + 8)}) {
    for (const BlockCase& c : block_cases(pad)) {
      SCOPED_TRACE(std::string(c.name) + " padded to " + std::to_string(pad));
      const RunResult run = decode_one_run(c.data, dc, ac);
      // A run past the block is the block decoder's to settle.
      EXPECT_EQ(run.by_cursor, std::string(c.name) != "zrl past end");
      EXPECT_EQ(run.r.status, c.status);
      EXPECT_EQ(run.r.count, c.count);
      EXPECT_EQ(run.r.predictor, c.predictor);
      int16_t expected[64] = {};
      for (auto [index, value] : c.nonzero) expected[index] = value;
      EXPECT_EQ(std::memcmp(run.r.block, expected, sizeof expected), 0);
    }
  }
  // A marker where the cursor reads ahead, and the end of the data: the block
  // decoder takes the block, meets the marker and fails at the end.
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    jprim_status status;
    int32_t marker;
  } cases[] = {
      {"marker", {0x0F, 0xFF, 0xD0, 0x00, 0x00}, 0, 0xD0},
      {"end", {0x3F}, -62, 0},  // "00 11 1111": DC 0, then no whole AC code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = decode_one_run(c.data, dc, ac);
    EXPECT_FALSE(run.by_cursor);
    EXPECT_EQ(run.r.status, c.status);
    EXPECT_EQ(run.r.marker, c.marker);
  }
  // Codes longer than the cursor's table: DC "0000000001" with 5 extra bits
  // (31), then EOB; the bytes after the block stay unread.
  uint8_t counts[16] = {};
  counts[9] = 2;
  const uint8_t values[2] = {3, 5};
  jprim_huff_decode_spec long_dc;
  ASSERT_EQ(jprim_huff_decode_spec_init(counts, values, &long_dc), 0);
  std::vector<uint8_t> data = {0x00, 0x7E, 0x7F};  // 0000000001 11111 00, padding 1111111
  data.resize(size_t(jprim_huff_run_margin) + 8, 0x55);
  const RunResult run = decode_one_run(data, long_dc, ac);
  EXPECT_TRUE(run.by_cursor);
  EXPECT_EQ(run.r.predictor, 31);
  EXPECT_EQ(run.r.count, 1);
  EXPECT_EQ(run.r.block[0], 31);
  // Handed back with 32 bits or fewer held: the block's 17 bits and whole
  // bytes of the rest are read.
  EXPECT_GE(run.position, 3);
  EXPECT_LE(run.position, 7);
}

// Blocks whose data are mostly stuffed 0xFF bytes, read with the cursor handed
// back to a decoding state and taken up again after every block: the bytes
// given back must be whole stuffed pairs.
TEST(JprimHuffman, CursorHandsBackStuffedBytesWhole) {
  jprim_huff_decode_spec dc, ac;
  const Table d = dc_table(), a = ac_table();
  ASSERT_EQ(jprim_huff_decode_spec_init(d.counts, d.values.data(), &dc), 0);
  ASSERT_EQ(jprim_huff_decode_spec_init(a.counts, a.values.data(), &ac), 0);
  jprim_huff_fast_table dc_fast, ac_fast;
  jprim_huff_fast_table_init(&dc, &dc_fast);
  jprim_huff_fast_table_init(&ac, &ac_fast);
  // DC category 8 ("111110") with 0xFF or 0x80, then AC 0x01 ("01" + "1") and EOB.
  Bits b;
  std::vector<int16_t> expected;
  int16_t predictor = 0;
  for (int i = 0; i < 300; ++i) {
    const int value = i % 3 ? 0xFF : 0x80;
    b.put(0b111110, 6);
    b.put(uint32_t(value), 8);
    b.put(0b011, 3);
    b.put(0b00, 2);
    predictor = int16_t(predictor + value);
    expected.push_back(predictor);
  }
  std::vector<uint8_t> data = b.done();
  const size_t length = data.size();
  data.resize(length + size_t(jprim_huff_run_margin), 0);
  for (bool hand_back : {false, true}) {
    SCOPED_TRACE(hand_back);
    jprim_huff_decode_state state;
    jprim_huff_decode_state_init(&state);
    jprim_huff_cursor cursor;
    int32_t position = 0;
    jprim_huff_cursor_start(&cursor, data.data(), int32_t(data.size()), &state);
    int16_t pred = 0, block[64];
    for (size_t i = 0; i < expected.size(); ++i) {
      int32_t count = 0;
      ASSERT_TRUE(jprim_huff_decode_block_run(&cursor, block, &pred, &dc, &dc_fast, &ac, &ac_fast, &count)) << i;
      ASSERT_EQ(pred, expected[i]) << i;
      ASSERT_EQ(block[1], 1) << i;
      ASSERT_EQ(count, 2) << i;
      if (!hand_back) continue;
      int32_t advance = 0;
      jprim_huff_cursor_finish(&cursor, data.data() + position, &advance, &state);
      position += advance;
      ASSERT_LE(state.bit_count, 32);
      jprim_huff_cursor_start(&cursor, data.data() + position, int32_t(data.size()) - position, &state);
    }
  }
}

TEST(JprimHuffman, MarkersAndEndOfInput) {
  jprim_huff_decode_spec dc, ac;
  const Table d = dc_table(), a = ac_table();
  ASSERT_EQ(jprim_huff_decode_spec_init(d.counts, d.values.data(), &dc), 0);
  ASSERT_EQ(jprim_huff_decode_spec_init(a.counts, a.values.data(), &ac), 0);
  for (int tier = 0; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    TierScope scope(tier);
    // 0xFF 0xFF 0xD0: fill byte then RST0; the marker lands in the slot.
    {
      const std::vector<uint8_t> data = {0x0F, 0xFF, 0xFF, 0xD0, 0x12};  // "00 00 11 11": DC 0, EOB, then padding
      jprim_huff_decode_state state;
      jprim_huff_decode_state_init(&state);
      int32_t position = 0, marker = 0;
      int16_t block[64], pred = 0;
      EXPECT_EQ(jprim_huff_decode_block(data.data(), 5, &position, block, &pred, &marker, &dc, &ac, &state), 0);
      EXPECT_EQ(marker, 0xD0);
      EXPECT_EQ(position, 4);
      // The held bits (1111) run out: -63 and nothing more is read.
      EXPECT_EQ(jprim_huff_decode_block(data.data(), 5, &position, block, &pred, &marker, &dc, &ac, &state), -63);
      EXPECT_EQ(position, 4);
    }
    // Input ending directly after 0xFF with fewer than 8 bits held: -62.
    {
      const std::vector<uint8_t> data = {0xFF};
      jprim_huff_decode_state state;
      jprim_huff_decode_state_init(&state);
      state.accumulator = 0;  // "00" would be DC category 0
      state.bit_count = 4;
      int32_t position = 0, marker = 0;
      int16_t block[64], pred = 0;
      EXPECT_EQ(jprim_huff_decode_block(data.data(), 1, &position, block, &pred, &marker, &dc, &ac, &state), -62);
      EXPECT_EQ(position, 1);
    }
    // Empty input: -62 from the DC symbol, count 0.
    {
      const std::vector<uint8_t> data = {0};
      jprim_huff_decode_state state;
      jprim_huff_decode_state_init(&state);
      BlockResult r{};
      int32_t position = 0;
      r.status = jprim_huff_decode_block(data.data(), 0, &position, r.block, &r.predictor, &r.marker, &dc, &ac, &state);
      r.count = state.coefficient_count;
      EXPECT_EQ(r.status, -62);
      EXPECT_EQ(r.count, 0);
    }
  }
}

TEST(JprimHuffman, TableBuilding) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> lengths;  // (length, count)
    jprim_status status;
  } cases[] = {
      {"257 codes of a complete set", {{8, 255}, {9, 2}}, -64},
      {"256 codes", {{8, 255}, {9, 1}}, 0},
      {"257 codes", {{7, 1}, {8, 254}, {9, 2}}, -64},
      {"three of length 1", {{1, 3}}, -64},
      {"two of length 1", {{1, 2}}, 0},
      {"complete mixed", {{1, 1}, {2, 1}, {3, 2}}, 0},
      {"over-full later", {{1, 1}, {2, 2}, {3, 1}}, -64},
  };
  std::vector<uint8_t> values(256);
  for (int i = 0; i < 256; ++i) values[size_t(i)] = uint8_t(i);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t counts[16] = {};
    for (auto [l, n] : c.lengths) counts[l - 1] = uint8_t(n);
    for (int tier = 0; tier < 4; ++tier) {
      TierScope scope(tier);
      jprim_huff_decode_spec spec;
      EXPECT_EQ(jprim_huff_decode_spec_init(counts, values.data(), &spec), c.status);
    }
  }
  jprim_huff_decode_spec spec;
  EXPECT_EQ(jprim_huff_decode_spec_init(nullptr, values.data(), &spec), -8);
  int32_t size = 0;
  EXPECT_EQ(jprim_huff_decode_spec_size(&size), 0);
  EXPECT_EQ(size, 1644);
  EXPECT_EQ(jprim_huff_decode_state_size(&size), 0);
  EXPECT_EQ(size, 24);
  EXPECT_EQ(jprim_huff_decode_state_size(nullptr), -8);
  // Codes all longer than 8 bits: an all-zero lookahead, decoding by the search.
  uint8_t counts[16] = {};
  counts[9] = 2;  // two codes of length 10
  const uint8_t vals[2] = {3, 5};
  ASSERT_EQ(jprim_huff_decode_spec_init(counts, vals, &spec), 0);
  for (uint32_t e : spec.lookahead) ASSERT_EQ(e, 0u);
  for (int tier = 0; tier < 4; ++tier) {
    TierScope scope(tier);
    // "0000000001" then 5 bits of value 31 (category 5): 31.
    const std::vector<uint8_t> data = {0x00, 0x7F, 0xC0, 0, 0, 0};
    jprim_huff_decode_state state;
    jprim_huff_decode_state_init(&state);
    int32_t position = 0, marker = 0;
    int16_t value = 0;
    EXPECT_EQ(jprim_huff_decode_value(data.data(), 6, &position, &value, &marker, &spec, &state), 0);
    EXPECT_EQ(value, 31);
  }
}

TEST(JprimHuffman, ValueAndLosslessRows) {
  // Codes: "0" -> 16, "10" -> 17, "110" -> 2, "111" -> 0.
  uint8_t counts[16] = {1, 1, 2};
  const uint8_t values[4] = {16, 17, 2, 0};
  jprim_huff_decode_spec spec;
  ASSERT_EQ(jprim_huff_decode_spec_init(counts, values, &spec), 0);
  for (int tier = 0; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    TierScope scope(tier);
    // 0 | 10 | 110 01 | 111 ...: -32768, -32768, -2, 0
    const std::vector<uint8_t> data = {0b01011001, 0b11100000, 0, 0, 0, 0, 0, 0};
    jprim_huff_decode_state state;
    jprim_huff_decode_state_init(&state);
    int32_t position = 0, marker = 0;
    int16_t v = 7;
    const int16_t expected[4] = {-32768, -32768, -2, 0};
    for (int16_t e : expected) {
      ASSERT_EQ(jprim_huff_decode_value(data.data(), 8, &position, &v, &marker, &spec, &state), 0);
      EXPECT_EQ(v, e);
    }
    EXPECT_EQ(jprim_huff_decode_value(data.data(), 0, &position, &v, &marker, &spec, &state), -6);

    // Five components: only the first four are decoded.
    std::vector<uint8_t> row(64, 0x00);  // all "0": every value 16
    int16_t r[5][3] = {};
    int16_t* rows[5] = {r[0], r[1], r[2], r[3], r[4]};
    const jprim_huff_decode_spec* specs[5] = {&spec, &spec, &spec, &spec, &spec};
    jprim_huff_decode_state_init(&state);
    position = 0;
    ASSERT_EQ(jprim_huff_decode_lossless_row(row.data(), 64, &position, rows, 3, 5, &marker, specs, &state), 0);
    for (int c = 0; c < 4; ++c)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(r[c][j], -32768);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(r[4][j], 0);
    // Argument checks in their order.
    EXPECT_EQ(jprim_huff_decode_lossless_row(nullptr, 0, nullptr, rows, 3, 5, &marker, specs, &state), -8);
    EXPECT_EQ(jprim_huff_decode_lossless_row(row.data(), 0, nullptr, rows, 3, 5, &marker, specs, &state), -6);
    EXPECT_EQ(jprim_huff_decode_lossless_row(row.data(), 4, nullptr, rows, 3, 5, &marker, specs, &state), -8);
    EXPECT_EQ(jprim_huff_decode_lossless_row(row.data(), 4, &position, rows, 0, 5, &marker, specs, &state), -6);
    rows[3] = nullptr;
    EXPECT_EQ(jprim_huff_decode_lossless_row(row.data(), 4, &position, rows, 1, 5, &marker, specs, &state), -8);
  }
  int16_t block[64], pred = 0;
  int32_t position = 0, marker = 0;
  jprim_huff_decode_state state{};
  EXPECT_EQ(jprim_huff_decode_block(nullptr, -1, &position, block, &pred, &marker, &spec, &spec, &state), -8);
  const uint8_t some[4] = {};
  EXPECT_EQ(jprim_huff_decode_block(some, -1, &position, block, &pred, &marker, &spec, &spec, &state), -5);
}

TEST(JprimHuffman, TiersAgreeFromEveryBlockStart) {
  // Every block of a scan, decoded by each tier from the state that tier 0
  // reached: same coefficients, count, predictor, marker and result.
  TempFolder dir;
  for (const char* options : {"-optimize -sample 1x1 -restart 2", "-sample 2x2"}) {
    SCOPED_TRACE(options);
    const auto path = make_jpeg(dir, "probe", options, false);
    JpegFile file;
    file.bytes = read_file(path);
    std::string error;
    ASSERT_TRUE(file.parse(&error)) << error;
    TierScope base(0);
    long blocks = 0, empty_starts = 0, mismatches = 0;
    auto probe = [&](const uint8_t* input, int32_t length, const int16_t* predictor, const int32_t* marker,
                     const jprim_huff_decode_spec* dc, const jprim_huff_decode_spec* ac,
                     const jprim_huff_decode_state* state) {
      ++blocks;
      empty_starts += state->bit_count == 0;
      BlockResult results[4];
      for (int tier = 0; tier < 4; ++tier) {
        jprim_cpu_tier.store(tier);
        jprim_huff_decode_state s = *state;
        int32_t position = 0;
        BlockResult& r = results[tier];
        r.predictor = *predictor;
        r.marker = *marker;
        r.status = jprim_huff_decode_block(input, length, &position, r.block, &r.predictor, &r.marker, dc, ac, &s);
        r.count = s.coefficient_count;
      }
      jprim_cpu_tier.store(0);
      for (int tier = 1; tier < 4; ++tier) {
        const BlockResult& a = results[0];
        const BlockResult& b = results[tier];
        mismatches += a.status != b.status || a.count != b.count || a.predictor != b.predictor ||
                      a.marker != b.marker || std::memcmp(a.block, b.block, sizeof a.block) != 0;
      }
    };
    std::vector<ComponentBlocks> got;
    ASSERT_TRUE(decode_scan(file, &got, &error, probe)) << error;
    EXPECT_GT(blocks, 50);
    EXPECT_EQ(mismatches, 0);
  }
  // A block that starts with no held bits, from a fresh state.
  {
    const auto path = make_jpeg(dir, "fresh", "-sample 1x1", false);
    JpegFile file;
    file.bytes = read_file(path);
    std::string error;
    ASSERT_TRUE(file.parse(&error)) << error;
    jprim_huff_decode_spec dc, ac;
    ASSERT_EQ(jprim_huff_decode_spec_init(file.counts[0][0], file.values[0][0].data(), &dc), 0);
    ASSERT_EQ(jprim_huff_decode_spec_init(file.counts[1][0], file.values[1][0].data(), &ac), 0);
    std::vector<uint8_t> scan(file.bytes.begin() + long(file.scan_start), file.bytes.end());
    BlockResult first[4];
    for (int tier = 0; tier < 4; ++tier) {
      TierScope scope(tier);
      first[tier] = decode_one(scan, dc, ac);
      EXPECT_EQ(first[tier].status, 0);
      EXPECT_EQ(std::memcmp(first[tier].block, first[0].block, sizeof first[0].block), 0);
      EXPECT_EQ(first[tier].count, first[0].count);
      EXPECT_EQ(first[tier].predictor, first[0].predictor);
    }
  }
}

}  // namespace
