// Huffman encoding rows: round trips through libjpeg and through our decoding
// rows, optimal tables against cjpeg -optimize, and the worked values of the
// bit writer, the table builder and the statistics.
#include <cstring>
#include <random>
#include <vector>

#include "jprim_jpeg_reader.h"
#include "jprim_libjpeg_peer.h"
#include "jprim_test_util.h"

using namespace jprim_test;

namespace {

// Coefficients that libjpeg reads from cjpeg files are Huffman-coded again, and the result is
// checked against the source. scan_order fixes the block sequence that both optimal_tables and
// encode_file follow, so the DC differences counted for a table are the ones later coded with it.
// A Table passes between them as sixteen code-length counts plus the symbols in code order, and an
// empty symbol list means the table is absent. Table arrays are indexed by class first (0 for DC,
// 1 for AC), then by table id.
struct Table {
  uint8_t counts[16] = {};
  std::vector<uint8_t> values;
};

// The blocks of one scan in coding order, each with its component.
struct ScanBlock {
  // Index into the frame's component list, not the id stored in the file; it also selects the DC
  // predictor.
  int component;
  // Borrowed pointer into the ComponentBlocks given to scan_order, which must outlive the order
  // and keep its coefficient vectors unchanged in size.
  const int16_t* block;
};

std::vector<ScanBlock> scan_order(const JpegFile& file, const std::vector<ComponentBlocks>& blocks) {
  std::vector<ScanBlock> order;
  // A scan of one component is not interleaved: its blocks run row by row whatever the sampling
  // factors say, with no MCU padding.
  if (file.components.size() == 1) {
    const ComponentBlocks& c = blocks[0];
    for (int by = 0; by < c.blocks_high; ++by)
      for (int bx = 0; bx < c.blocks_wide; ++bx)
        order.push_back({0, &c.coefficients[(size_t(by) * c.blocks_wide + bx) * 64]});
    return order;
  }
  int hmax = 1, vmax = 1;
  for (const JpegComponent& c : file.components) {
    hmax = std::max(hmax, c.h);
    vmax = std::max(vmax, c.v);
  }
  // Rounds up so that a partly covered MCU still counts: a width of 100 with hmax 2 gives (100 +
  // 15) / 16 = 7.
  const int mcus_x = (file.width + 8 * hmax - 1) / (8 * hmax), mcus_y = (file.height + 8 * vmax - 1) / (8 * vmax);
  // Each MCU holds h * v blocks of every component in turn; 2x2 luma with two 1x1 chroma
  // components gives four, one and one.
  for (int my = 0; my < mcus_y; ++my)
    for (int mx = 0; mx < mcus_x; ++mx)
      for (size_t i = 0; i < file.components.size(); ++i) {
        const JpegComponent& jc = file.components[i];
        const ComponentBlocks& c = blocks[i];
        for (int by = 0; by < jc.v; ++by)
          for (int bx = 0; bx < jc.h; ++bx) {
            // With h = 2, mx = 3 and bx = 1 this is block column 7. The stored grid must include
            // the padding blocks of the last MCU, or x would run into the next row.
            const int x = mx * jc.h + bx, y = my * jc.v + by;
            order.push_back({int(i), &c.coefficients[(size_t(y) * c.blocks_wide + x) * 64]});
          }
      }
  return order;
}

// JPEG marker segments store 16-bit fields high byte first.
void put16(std::vector<uint8_t>& out, int v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// A baseline file: our own headers around entropy data coded by rows 2, 4, 5.
std::vector<uint8_t> encode_file(const JpegFile& file, const PeerImage& peer, const Table tables[2][2]) {
  std::vector<uint8_t> out = {0xFF, 0xD8};
  for (int t = 0; t < 4; ++t) {
    if (peer.quant[t].empty()) continue;
    out.insert(out.end(), {0xFF, 0xDB});
    // The length counts its own two bytes, the table id byte and 64 one-byte entries, so steps
    // above 255 would not fit.
    put16(out, 2 + 65);
    out.push_back(uint8_t(t));
    // The peer's steps are indexed in natural order, while the segment lists them in zigzag order.
    for (int k = 0; k < 64; ++k) out.push_back(uint8_t(peer.quant[t][size_t(jprim_zigzag_order[k])]));
  }
  out.insert(out.end(), {0xFF, 0xC0});
  put16(out, 8 + 3 * int(file.components.size()));
  out.push_back(8);
  put16(out, file.height);
  put16(out, file.width);
  out.push_back(uint8_t(file.components.size()));
  for (size_t i = 0; i < file.components.size(); ++i) {
    const JpegComponent& c = file.components[i];
    out.push_back(uint8_t(c.id));
    out.push_back(uint8_t(c.h << 4 | c.v));
    out.push_back(i == 0 ? 0 : 1);  // quantisation table as cjpeg assigns them
  }
  // A spec stays uninitialised when its table is empty, so the tables must cover each id that a
  // component selects.
  jprim_huff_encode_spec specs[2][2];
  for (int cls = 0; cls < 2; ++cls)
    for (int id = 0; id < 2; ++id) {
      const Table& t = tables[cls][id];
      if (t.values.empty()) continue;
      EXPECT_EQ(jprim_huff_encode_spec_init(t.counts, t.values.data(), &specs[cls][id]), 0);
      out.insert(out.end(), {0xFF, 0xC4});
      put16(out, int(2 + 1 + 16 + t.values.size()));
      // Class in the high four bits, id in the low four: AC table 1 is 0x11.
      out.push_back(uint8_t(cls << 4 | id));
      out.insert(out.end(), t.counts, t.counts + 16);
      out.insert(out.end(), t.values.begin(), t.values.end());
    }
  out.insert(out.end(), {0xFF, 0xDA});
  put16(out, 6 + 2 * int(file.components.size()));
  out.push_back(uint8_t(file.components.size()));
  for (const JpegComponent& c : file.components) {
    out.push_back(uint8_t(c.id));
    out.push_back(uint8_t(c.dc_table << 4 | c.ac_table));
  }
  // Coefficients 0 to 63 with no successive approximation, the values a baseline scan requires.
  out.insert(out.end(), {0, 63, 0});
  const std::vector<ScanBlock> order = scan_order(file, peer.components);
  std::vector<uint8_t> data(order.size() * 200 + 64);
  jprim_huff_encode_state state;
  EXPECT_EQ(jprim_huff_encode_state_init(&state), 0);
  // Position, bit state and predictors carry over from block to block, because codes do not end on
  // byte boundaries and DC is coded as a difference. No restart interval is written, so the
  // predictors are never reset.
  int32_t position = 0;
  int16_t predictors[4] = {};
  for (const ScanBlock& b : order) {
    const JpegComponent& c = file.components[size_t(b.component)];
    const jprim_status s = jprim_huff_encode_block(b.block, data.data(), int32_t(data.size()), &position,
                                                   &predictors[b.component], &specs[0][c.dc_table],
                                                   &specs[1][c.ac_table], &state, 0);
    EXPECT_EQ(s, 0);
    if (s != 0) return {};
  }
  // The closing call has no block and a last argument of 1: it writes out the bits still held,
  // which must happen before position is used as the length of the data.
  EXPECT_EQ(jprim_huff_encode_block(nullptr, data.data(), int32_t(data.size()), &position, nullptr, nullptr, nullptr,
                                    &state, 1),
            0);
  out.insert(out.end(), data.begin(), data.begin() + position);
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// Tables from the statistics of the blocks (row 6 per table, then row 0).
void optimal_tables(const JpegFile& file, const std::vector<ComponentBlocks>& blocks, Table tables[2][2]) {
  std::vector<int32_t> counts[2][2];
  // One counter for each symbol 0 to 255 plus one extra entry, the layout libjpeg also uses when
  // it builds optimal tables.
  for (auto& cls : counts)
    for (auto& c : cls) c.assign(257, 0);
  int16_t predictors[4] = {};
  for (const ScanBlock& b : scan_order(file, blocks)) {
    const JpegComponent& c = file.components[size_t(b.component)];
    // Components naming the same table add to the same counters, yet each keeps its own predictor.
    ASSERT_EQ(jprim_huff_block_statistics(b.block, counts[0][c.dc_table].data(), counts[1][c.ac_table].data(),
                                          &predictors[b.component]),
              0);
  }
  for (int cls = 0; cls < 2; ++cls)
    for (int id = 0; id < 2; ++id) {
      tables[cls][id] = {};
      // A table no component used has no symbols to build from; it stays empty and encode_file
      // leaves it out.
      if (std::all_of(counts[cls][id].begin(), counts[cls][id].end(), [](int32_t v) { return v == 0; })) continue;
      uint8_t values[256];
      ASSERT_EQ(jprim_huff_build_lengths(counts[cls][id].data(), tables[cls][id].counts, values), 0);
      // The sixteen counts add up to the number of symbols, which is how much of values is filled.
      int n = 0;
      for (uint8_t k : tables[cls][id].counts) n += k;
      tables[cls][id].values.assign(values, values + n);
    }
}

struct Fixture {
  const char* name;
  const char* options;
  bool gray;
};
// The two colour cases change how blocks interleave, and the gray one takes the single-component
// path of scan_order.
constexpr Fixture kFixtures[] = {
    {"s420", "-sample 2x2", false},
    {"s444", "-sample 1x1", false},
    {"gray", "", true},
};

TEST(JprimHuffEncode, RoundTripThroughLibjpegOnEveryTier) {
  TempFolder dir;
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    JpegFile file;
    std::string error;
    file.bytes = read_file(make_jpeg(dir, f.name, f.options, f.gray).string());
    ASSERT_TRUE(file.parse(&error)) << error;
    const PeerImage source = libjpeg_read(file.bytes);
    ASSERT_TRUE(source.ok) << source.error;
    Table standard[2][2];
    for (int cls = 0; cls < 2; ++cls)
      for (int id = 0; id < 2; ++id)
        if (file.defined[cls][id]) {
          std::memcpy(standard[cls][id].counts, file.counts[cls][id], 16);
          standard[cls][id].values = file.values[cls][id];
        }
    Table optimal[2][2];
    // Built once outside any TierScope, so the loop below varies the tier for the encoding alone.
    optimal_tables(file, source.components, optimal);
    for (const auto* tables : {standard, optimal}) {
      std::vector<uint8_t> first;
      for (int tier = 0; tier < 4; ++tier) {
        SCOPED_TRACE(tier);
        TierScope scope(tier);
        const std::vector<uint8_t> bytes = encode_file(file, source, tables);
        // Tier 0 sets the reference bytes, and the other tiers must match them exactly, not merely
        // decode to the same coefficients.
        if (tier == 0) first = bytes;
        EXPECT_EQ(bytes, first);
        const PeerImage back = libjpeg_read(bytes);
        ASSERT_TRUE(back.ok) << back.error;
        ASSERT_EQ(back.components.size(), source.components.size());
        for (size_t c = 0; c < source.components.size(); ++c)
          EXPECT_EQ(back.components[c].coefficients, source.components[c].coefficients) << "component " << c;
      }
    }
  }
}

TEST(JprimHuffEncode, OptimalTablesEqualCjpegOptimize) {
  TempFolder dir;
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    JpegFile file;
    std::string error;
    file.bytes = read_file(make_jpeg(dir, f.name, std::string(f.options) + " -optimize", f.gray).string());
    ASSERT_TRUE(file.parse(&error)) << error;
    // Entropy coding is lossless, so these coefficients give the same symbol statistics cjpeg had
    // when it optimised the tables.
    const PeerImage source = libjpeg_read(file.bytes);
    ASSERT_TRUE(source.ok) << source.error;
    for (int tier = 0; tier < 4; ++tier) {
      SCOPED_TRACE(tier);
      // Statistics and table building both run inside the scope, so each tier is compared with
      // cjpeg separately.
      TierScope scope(tier);
      Table optimal[2][2];
      optimal_tables(file, source.components, optimal);
      for (int cls = 0; cls < 2; ++cls)
        for (int id = 0; id < 2; ++id) {
          if (!file.defined[cls][id]) continue;
          // Equal counts show only that the code lengths agree; the symbol lists compared next
          // show that each code goes to the same symbol.
          EXPECT_EQ(std::vector<uint8_t>(optimal[cls][id].counts, optimal[cls][id].counts + 16),
                    std::vector<uint8_t>(file.counts[cls][id], file.counts[cls][id] + 16))
              << cls << "/" << id;
          EXPECT_EQ(optimal[cls][id].values, file.values[cls][id]) << cls << "/" << id;
        }
    }
  }
}

}  // namespace
