// Throughput of the JPEG primitives the codec runs on, per tier, on data cut
// from a q90 photograph-like picture (ImageMagick's fractal plasma, coded by
// cjpeg): Huffman blocks (row 14), lossless rows (row 16 and the fast
// lossless decoder), dequantisation with the inverse transform (row 25) and
// lossless reconstruction (rows 28 and 29); and the encoding rows that nothing
// in the system runs, for reference: Huffman blocks (row 5), lossless rows
// (row 8) and the MCU conversions and splits (rows 18-23).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/jprim/jprim.h"
#include "core/jprim/jprim_losslesshuff.h"

namespace {

// Times the JPEG primitives with Google Benchmark on inputs derived from one generated picture.
// photo() makes the picture and its JPEG once, blocks() and lossless() derive quantised blocks and
// a lossless stream from it, and the benchmarks fetch those cached results before their timed
// loops, so the setup is not measured. If the picture can't be made, the derived vectors stay
// empty and the benchmarks report an error instead of timing nothing. Those that take a tier
// argument use it as an index into this table, set that code before timing, and put -1 back at the
// end, so one benchmark's tier does not leak into the next.
constexpr int32_t kTierCodes[4] = {-1, 0x20, 0x43, 0x45};

// Filled once by photo() and read-only afterwards. Test ok before using the other fields: they may
// be empty or partly filled when it is false.
struct Photo {
  int width = 0, height = 0;
  // These are the red bytes of the PPM, not samples decoded from the JPEG, so they need not match
  // what the scan decodes to.
  std::vector<uint8_t> gray;      // the picture's first channel
  std::vector<uint8_t> jpeg;      // whole q90 file, gray
  size_t scan = 0;                // first entropy-coded byte
  // The first index is the table class, 0 for DC and 1 for AC. counts[c][l] is the number of codes
  // l + 1 bits long, and values[c] lists their symbols in code order.
  uint8_t counts[2][16] = {};     // DC and AC table 0
  std::vector<uint8_t> values[2];
  int components = 0;
  bool ok = false;
};

// A file that can't be opened gives an empty vector, which the size check on ok in photo() then
// catches.
std::vector<uint8_t> slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The function-local static runs the external tools on the first call and keeps the result for the
// rest of the process. A failure is kept too: later calls get the same Photo with ok false and do
// not try again.
const Photo& photo() {
  static Photo ph = [] {
    Photo p;
    std::string folder = (std::filesystem::temp_directory_path() / "jprim-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so folder holds the real directory name only
    // after this call.
    if (!mkdtemp(folder.data())) return p;
    const std::filesystem::path dir = folder;
    const auto ppm = dir / "photo.ppm", jpg = dir / "photo.jpg";
    // The fixed seed keeps the picture repeatable between runs. The && starts cjpeg only if
    // convert succeeded, and a failure of either gives a nonzero status that leaves ok false.
    const std::string make = "convert -seed 7 -size 1024x768 plasma:fractal -blur 0x1 -depth 8 '" + ppm.string() +
                             "' && cjpeg -quality 90 -grayscale -outfile '" + jpg.string() + "' '" + ppm.string() + "'";
    if (std::system(make.c_str()) == 0) {
      const std::vector<uint8_t> pnm = slurp(ppm);
      p.jpeg = slurp(jpg);
      // "P6\n1024 768\n255\n"
      size_t at = 0;
      int fields = 0;
      // Skips the header by counting its four separators: the newline after P6, the space between
      // the sizes, and the newlines after 768 and 255. at then stands on the first pixel byte. A
      // header with a comment line would break this count.
      while (fields < 4 && at < pnm.size()) {
        if (pnm[at] == '\n' || pnm[at] == ' ') ++fields;
        ++at;
      }
      // Fixed by the -size given to convert, not parsed from the header; the check on ok compares
      // them with the pixels really read.
      p.width = 1024;
      p.height = 768;
      for (size_t i = at; i + 2 < pnm.size(); i += 3) p.gray.push_back(pnm[i]);
      // Tables and scan start of the cjpeg file.
      const std::vector<uint8_t>& b = p.jpeg;
      // Starts after the two-byte SOI marker. From there, each segment up to the scan is a
      // two-byte marker and a big-endian length that counts itself but not the marker, hence the
      // step of 2 + len.
      size_t q = 2;
      while (q + 4 <= b.size()) {
        const uint8_t m = b[q + 1];
        const size_t len = (size_t(b[q + 2]) << 8) | b[q + 3];
        if (m == 0xC4) {
          size_t r = q + 4;
          // One DHT segment may carry several tables. Each is a class/id byte, 16 counts and then
          // as many symbols as the counts add up to, so the next table begins 17 + total bytes on.
          while (r < q + 2 + len) {
            const int cls = b[r] >> 4, id = b[r] & 15;
            int total = 0;
            for (int l = 0; l < 16; ++l) total += b[r + 1 + l];
            // Only id 0 is kept, since the grayscale file needs just one DC and one AC table.
            if (id == 0) {
              std::copy(b.begin() + long(r + 1), b.begin() + long(r + 17), p.counts[cls]);
              p.values[cls].assign(b.begin() + long(r + 17), b.begin() + long(r + 17 + size_t(total)));
            }
            r += 17 + size_t(total);
          }
        } else if (m == 0xC0) {
          // In a baseline frame header the component count follows the marker, length, precision,
          // height and width: 2 + 2 + 1 + 2 + 2 = 9 bytes.
          p.components = b[q + 9];
        } else if (m == 0xDA) {
          // Entropy-coded data begins right after the scan header. The walk must stop here,
          // because that data has no segment lengths to follow.
          p.scan = q + 2 + len;
          break;
        }
        q += 2 + len;
      }
      // Needs both a scan and exactly 1024 x 768 = 786432 gray samples, which the loops over rows
      // and blocks rely on for their indexing.
      p.ok = p.scan != 0 && p.gray.size() == size_t(p.width) * p.height;
    }
    // The error_code overload keeps a failed cleanup from throwing and losing a usable picture.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return p;
  }();
  return ph;
}

// Row 14 over every block of the gray scan.
void BM_HuffDecodeBlock(benchmark::State& state) {
  const Photo& p = photo();
  if (!p.ok) {
    state.SkipWithError("no photograph (convert and cjpeg are needed)");
    return;
  }
  jprim_set_cpu_tier(kTierCodes[state.range(0)]);
  jprim_huff_decode_spec dc, ac;
  jprim_huff_decode_spec_init(p.counts[0], p.values[0].data(), &dc);
  jprim_huff_decode_spec_init(p.counts[1], p.values[1].data(), &ac);
  const uint8_t* data = p.jpeg.data() + p.scan;
  const int32_t total = int32_t(p.jpeg.size() - p.scan);
  // 128 x 96 = 12288 blocks for the grayscale picture. This count ends the loop, not an end
  // marker.
  const long mcus = long(p.width / 8) * (p.height / 8);
  long blocks = 0;
  int16_t block[64];
  for (auto _ : state) {
    // Every pass starts with a fresh bit state, offset and DC prediction, as the scan itself does;
    // values left from the previous pass would put the decoder out of step with the data.
    jprim_huff_decode_state st;
    jprim_huff_decode_state_init(&st);
    int32_t ptr = 0, marker = 0;
    int16_t pred[3] = {};
    bool failed = false;
    for (long m = 0; m < mcus && !failed; ++m)
      for (int c = 0; c < p.components; ++c) {
        int32_t position = 0;
        // position is counted from the pointer passed in, so it starts at 0 for each block and is
        // added to ptr afterwards, while the length passed shrinks by the same amount.
        if (jprim_huff_decode_block(data + ptr, total - ptr, &position, block, &pred[c], &marker, &dc, &ac, &st) != 0) {
          failed = true;
          break;
        }
        ptr += position;
        ++blocks;
      }
    benchmark::DoNotOptimize(block);
    if (failed) {
      state.SkipWithError("scan failed");
      break;
    }
  }
  state.SetItemsProcessed(blocks);
  // Counts decoded output, 64 coefficients of two bytes per block, not compressed input.
  state.SetBytesProcessed(int64_t(blocks) * 64 * 2);
  jprim_set_cpu_tier(-1);
}

// Quantised blocks of the photograph: forward transform and q90 quantisation
// done once, then row 25 reconstructs them.
struct Blocks {
  // Blocks lie end to end, 64 values each, left to right and then top to bottom, so block i starts
  // at i * 64. Empty when there is no photograph.
  std::vector<int16_t> coefficients;
  int16_t quant[64];
};

const Blocks& blocks() {
  static Blocks b = [] {
    Blocks out;
    const Photo& p = photo();
    uint8_t q8[64];
    // The steps rise with the index from 2 at i = 0 to 2 + 315 / 16 = 21 at i = 63.
    for (int i = 0; i < 64; ++i) q8[i] = uint8_t(2 + (i * 5) / 16);  // a q90-like table
    for (int i = 0; i < 64; ++i) out.quant[i] = q8[jprim_natural_from_zigzag[i]];
    uint16_t recip[64];
    jprim_quant_table_init_forward(q8, recip);
    // quant is already filled here, so callers must tell failure by the empty coefficients.
    if (!p.ok) return out;
    for (int by = 0; by + 8 <= p.height; by += 8)
      for (int bx = 0; bx + 8 <= p.width; bx += 8) {
        int16_t blk[64];
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) blk[8 * y + x] = int16_t(p.gray[size_t(by + y) * p.width + bx + x] - 128);
        // Transforms and quantises in place: blk holds samples before the call and coefficients
        // after it.
        jprim_fdct_quant_8x8(blk, recip);
        out.coefficients.insert(out.coefficients.end(), blk, blk + 64);
      }
    return out;
  }();
  return b;
}

void BM_DequantIdct(benchmark::State& state) {
  const Blocks& b = blocks();
  if (b.coefficients.empty()) {
    state.SkipWithError("no photograph");
    return;
  }
  jprim_set_cpu_tier(kTierCodes[state.range(0)]);
  alignas(16) int16_t out[64];
  const size_t n = b.coefficients.size() / 64;
  for (auto _ : state)
    for (size_t i = 0; i < n; ++i) {
      jprim_dequant_idct_8x8(&b.coefficients[i * 64], out, b.quant);
      benchmark::DoNotOptimize(out);
    }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
  // One byte per reconstructed sample, unlike the two bytes per coefficient counted in
  // BM_HuffDecodeBlock, so the two byte rates are not directly comparable.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n) * 64);
  jprim_set_cpu_tier(-1);
}

// Lossless data: predictor-1 differences of the photograph's rows, coded
// with a DC table of categories 0..16.
struct Lossless {
  // Row y starts at y * width, with no padding between rows.
  std::vector<int16_t> diffs;  // per row
  std::vector<uint8_t> stream;
  // One code of 2 bits, five of 3 bits and one for each length from 4 to 14, 17 in total to match
  // the categories below. Both arrays must change together.
  uint8_t lengths[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
  uint8_t categories[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
};

const Lossless& lossless() {
  static Lossless l = [] {
    Lossless out;
    const Photo& p = photo();
    if (!p.ok) return out;
    uint32_t codes[17];
    int code_len[17];
    uint32_t code = 0;
    int n = 0;
    // Assigns canonical codes: count up within a length, then shift left for the next. Category 0
    // gets 00, categories 1 to 5 get 010 to 110, category 6 gets 1110, and so on to 14 bits for
    // category 16.
    for (int len = 1; len <= 16; ++len) {
      for (int i = 0; i < out.lengths[len - 1]; ++i) {
        code_len[n] = len;
        codes[n++] = code++;
      }
      code <<= 1;
    }
    uint64_t acc = 0;
    int bits = 0;
    // Writes the low len bits of v, highest first. A finished 0xFF byte is followed by a zero
    // byte, as JPEG requires, so that data can't be taken for a marker.
    auto put = [&](uint32_t v, int len) {
      for (int i = len - 1; i >= 0; --i) {
        acc = (acc << 1) | ((v >> i) & 1);
        if (++bits == 8) {
          out.stream.push_back(uint8_t(acc));
          if ((acc & 0xFF) == 0xFF) out.stream.push_back(0);
          acc = 0;
          bits = 0;
        }
      }
    };
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const int s = p.gray[size_t(y) * p.width + x];
        // The left neighbour predicts, except in the first column, which uses the sample above,
        // and at the very first sample, which uses 128, half the 8-bit range.
        // BM_LosslessReconstruct must undo exactly this rule.
        const int pred = x ? p.gray[size_t(y) * p.width + x - 1] : (y ? p.gray[size_t(y - 1) * p.width] : 128);
        const int d = s - pred;
        out.diffs.push_back(int16_t(d));
        int cat = 0;
        // The category is the bit length of the magnitude. 8-bit samples differ by at most 255, so
        // nothing above category 8 is coded here.
        for (int m = d < 0 ? -d : d; m; m >>= 1) ++cat;
        put(codes[cat], code_len[cat]);
        // Negative differences are stored as d + 2^cat - 1. For d = -5, cat is 3 and the extra
        // bits are -5 + 8 - 1 = 2, or 010; for d = 5 they are 101. With the code 100 for category
        // 3, -5 is written as 100010.
        if (cat) put(uint32_t(d < 0 ? d + (1 << cat) - 1 : d), cat);
      }
    while (bits) put(1, 1);
    // The kernels in BM_LosslessKernels receive a pointer but no length, so the zero tail gives
    // them room to read ahead within the vector.
    out.stream.insert(out.stream.end(), 4096, 0);
    return out;
  }();
  return l;
}

void BM_HuffDecodeLosslessRow(benchmark::State& state) {
  const Photo& p = photo();
  const Lossless& l = lossless();
  if (l.stream.empty()) {
    state.SkipWithError("no photograph");
    return;
  }
  jprim_set_cpu_tier(kTierCodes[state.range(0)]);
  jprim_huff_decode_spec spec;
  jprim_huff_decode_spec_init(l.lengths, l.categories, &spec);
  const jprim_huff_decode_spec* specs[1] = {&spec};
  std::vector<int16_t> row(size_t(p.width));
  int16_t* rows[1] = {row.data()};
  for (auto _ : state) {
    jprim_huff_decode_state st;
    jprim_huff_decode_state_init(&st);
    // position and the bit state run on from row to row, because rows are coded without a break
    // and may meet in the middle of a byte.
    int32_t position = 0, marker = 0;
    for (int y = 0; y < p.height; ++y)
      if (jprim_huff_decode_lossless_row(l.stream.data(), int32_t(l.stream.size()), &position, rows, p.width, 1,
                                         &marker, specs, &st) != 0) {
        state.SkipWithError("row failed");
        break;
      }
    benchmark::DoNotOptimize(row.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * p.width * p.height);
  jprim_set_cpu_tier(-1);
}

// The fast lossless decoder's two forms (not dispatched: one body).
void BM_LosslessKernels(benchmark::State& state) {
  const Photo& p = photo();
  const Lossless& l = lossless();
  if (l.stream.empty()) {
    state.SkipWithError("no photograph");
    return;
  }
  const bool direct = state.range(0) == 1;
  const int32_t counts[1] = {17};
  const uint8_t* cats[1] = {l.categories};
  const uint8_t* lens[1] = {l.lengths};
  // The decoder's size depends on the form and the table counts, so it is built inside a byte
  // buffer of the size the library asks for. block must outlive d.
  std::vector<uint8_t> block(size_t(direct ? jprim_lossless_huff_size_lut16(1, counts) : jprim_lossless_huff_size(1, counts)));
  auto* d = reinterpret_cast<jprim_lossless_huff_decoder*>(block.data());
  if ((direct ? jprim_lossless_huff_init_lut16(1, counts, cats, lens, d) : jprim_lossless_huff_init(1, counts, cats, lens, d)) != 0) {
    state.SkipWithError("builder refused");
    return;
  }
  std::vector<int16_t> row(size_t(p.width));
  for (auto _ : state) {
    // Once per pass and not per row: bits left in the decoder at the end of a row belong to the
    // next one.
    jprim_lossless_reset_bits(d);
    const uint8_t* position = l.stream.data();
    for (int y = 0; y < p.height; ++y) {
      if ((direct ? jprim_lossless_decode_diffs_1comp_lut16(p.width, 0, d, position, row.data())
                  : jprim_lossless_decode_diffs_1comp(p.width, 0, d, position, row.data())) != 0) {
        state.SkipWithError("kernel failed");
        break;
      }
      // The kernel leaves its read position in the decoder; the next row must resume there.
      position = d->input_position;
    }
    benchmark::DoNotOptimize(row.data());
  }
  state.SetLabel(direct ? "direct" : "byte lookahead");
  state.SetItemsProcessed(int64_t(state.iterations()) * p.width * p.height);
}

void BM_LosslessReconstruct(benchmark::State& state) {
  const Photo& p = photo();
  const Lossless& l = lossless();
  if (l.diffs.empty()) {
    state.SkipWithError("no photograph");
    return;
  }
  jprim_set_cpu_tier(kTierCodes[state.range(0)]);
  std::vector<int16_t> a(size_t(p.width)), b(size_t(p.width));
  for (auto _ : state) {
    // The 8-bit precision matches the starting prediction of 128 used when lossless() made the
    // differences.
    jprim_lossless_reconstruct_first_row(&l.diffs[0], a.data(), p.width, 8, 0);  // row 28
    for (int y = 1; y < p.height; ++y) {
      jprim_lossless_reconstruct_row(&l.diffs[size_t(y) * p.width], a.data(), b.data(), p.width, 1);  // row 29
      // a holds the row just finished, which the next call needs as the row above. Swapping the
      // vectors avoids a copy that would be timed.
      a.swap(b);
    }
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * p.width * p.height);
  jprim_set_cpu_tier(-1);
}

// Row 5 over the photograph's quantised blocks, with tables fitted to them.
void BM_HuffEncodeBlock(benchmark::State& state) {
  const Blocks& b = blocks();
  if (b.coefficients.empty()) {
    state.SkipWithError("no photograph");
    return;
  }
  jprim_set_cpu_tier(kTierCodes[state.range(0)]);
  const size_t n = b.coefficients.size() / 64;
  std::vector<int32_t> dc_counts(257), ac_counts(257);
  int16_t pred = 0;
  // Untimed counting pass: the tables are built from the symbols these blocks really produce.
  for (size_t i = 0; i < n; ++i)
    jprim_huff_block_statistics(&b.coefficients[i * 64], dc_counts.data(), ac_counts.data(), &pred);
  uint8_t lengths[2][16], values[2][256];
  jprim_huff_build_lengths(dc_counts.data(), lengths[0], values[0]);
  jprim_huff_build_lengths(ac_counts.data(), lengths[1], values[1]);
  jprim_huff_encode_spec dc, ac;
  jprim_huff_encode_spec_init(lengths[0], values[0], &dc);
  jprim_huff_encode_spec_init(lengths[1], values[1], &ac);
  std::vector<uint8_t> out(n * 256 + 64);
  for (auto _ : state) {
    jprim_huff_encode_state st;
    jprim_huff_encode_state_init(&st);
    int32_t position = 0;
    // Must match the start of the counting pass. Another prediction would change the first DC
    // difference, perhaps to a category that was not counted and has no code.
    pred = 0;
    for (size_t i = 0; i < n; ++i)
      if (jprim_huff_encode_block(&b.coefficients[i * 64], out.data(), int32_t(out.size()), &position, &pred, &dc,
                                  &ac, &st, 0) != 0) {
        state.SkipWithError("block failed");
        break;
      }
    // The closing call passes no block, just the state with a last argument of 1, to write out the
    // bits still held there.
    jprim_huff_encode_block(nullptr, out.data(), int32_t(out.size()), &position, nullptr, nullptr, nullptr, &st, 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
  jprim_set_cpu_tier(-1);
}

// Row 8 over the photograph's lossless differences.
void BM_HuffEncodeLosslessRow(benchmark::State& state) {
  const Photo& p = photo();
  const Lossless& l = lossless();
  if (l.diffs.empty()) {
    state.SkipWithError("no photograph");
    return;
  }
  jprim_set_cpu_tier(kTierCodes[state.range(0)]);
  jprim_huff_encode_spec spec;
  jprim_huff_encode_spec_init(l.lengths, l.categories, &spec);
  const jprim_huff_encode_spec* specs[1] = {&spec};
  // The same table coded l.stream, so twice its size leaves ample room.
  std::vector<uint8_t> out(l.stream.size() * 2);
  for (auto _ : state) {
    jprim_huff_encode_state st;
    jprim_huff_encode_state_init(&st);
    int32_t position = 0;
    for (int y = 0; y < p.height; ++y) {
      const int16_t* rows[1] = {&l.diffs[size_t(y) * p.width]};
      if (jprim_huff_encode_lossless_row(rows, p.width, 1, out.data(), int32_t(out.size()), &position, specs, &st,
                                         0) != 0) {
        state.SkipWithError("row failed");
        break;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * p.width * p.height);
  jprim_set_cpu_tier(-1);
}

// Rows 18-23 over the photograph as RGB (its gray channel spread three ways):
// argument 0 is the row, argument 1 the tier.
void BM_McuRows(benchmark::State& state) {
  const Photo& p = photo();
  if (!p.ok) {
    state.SkipWithError("no photograph");
    return;
  }
  using Row = jprim_status (*)(const uint8_t*, int32_t, const jprim_mcu_planes*);
  static const Row rows[6] = {&jprim_rgb_to_ycbcr_mcu_444, &jprim_rgb_to_ycbcr_mcu_422, &jprim_rgb_to_ycbcr_mcu_420,
                              &jprim_split_mcu_444,        &jprim_split_mcu_422,        &jprim_split_mcu_420};
  // MCU size in pixels for the entry at the same index of rows; the three arrays must stay in
  // step.
  static const int widths[6] = {8, 16, 16, 8, 16, 16}, heights[6] = {8, 8, 16, 8, 8, 16};
  // Row numbers 18 to 23 become indices 0 to 5. Argument 20, for example, gives index 2: 4:2:0
  // conversion in 16 x 16 steps.
  const int r = int(state.range(0)) - 18;
  jprim_set_cpu_tier(kTierCodes[state.range(1)]);
  std::vector<uint8_t> rgb(p.gray.size() * 3);
  for (size_t i = 0; i < p.gray.size(); ++i) {
    rgb[3 * i] = p.gray[i];
    // The other two channels are made to differ from the first, so the pixels are not neutral
    // gray: a sample of 100 becomes 100, 155, 62.
    rgb[3 * i + 1] = uint8_t(255 - p.gray[i]);
    rgb[3 * i + 2] = uint8_t(p.gray[i] ^ 0x5A);
  }
  alignas(16) int16_t blocks_out[6][64];
  // The first plane may run over blocks 0 to 3, the four luma blocks of a 4:2:0 MCU; blocks 4 and
  // 5 take the other two planes.
  const jprim_mcu_planes planes{{blocks_out[0], blocks_out[4], blocks_out[5]}};
  const int32_t stride = p.width * 3;
  long mcus = 0;
  for (auto _ : state) {
    for (int y = 0; y + heights[r] <= p.height; y += heights[r])
      for (int x = 0; x + widths[r] <= p.width; x += widths[r]) {
        rows[r](&rgb[size_t(y) * size_t(stride) + size_t(x) * 3], stride, &planes);
        ++mcus;
      }
    benchmark::DoNotOptimize(blocks_out);
  }
  // Items are MCUs, and their size varies: a pass makes 12288 for 4:4:4, 6144 for 4:2:2 and 3072
  // for 4:2:0. Allow for that when comparing rows.
  state.SetItemsProcessed(mcus);
  jprim_set_cpu_tier(-1);
}

// DenseRange includes both ends, so 0 to 3 covers the four entries of kTierCodes.
BENCHMARK(BM_HuffDecodeBlock)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuffDecodeLosslessRow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DequantIdct)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LosslessReconstruct)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
// Here the argument picks the table form, 1 for direct, and not a tier.
BENCHMARK(BM_LosslessKernels)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuffEncodeBlock)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuffEncodeLosslessRow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
// Runs all 24 pairs of six rows and four tiers, with the row first, as BM_McuRows reads them.
BENCHMARK(BM_McuRows)->ArgsProduct({benchmark::CreateDenseRange(18, 23, 1), benchmark::CreateDenseRange(0, 3, 1)});

}  // namespace

// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
