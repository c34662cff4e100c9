// The run-length and PackBits encode operations: the run-length output read
// back by the library's decoder, PackBits pages read by libtiff's tools.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "core/decode/cip_decodetzrle.h"
#include "core/packbits/cip_encodepackbits.h"
#include "core/packbits/cip_tzpackbitsencoder.h"
#include "core/tiff/cip_writetiff.h"
#include "core/tzrle/cip_encodetzrle.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/engine/cip_bufferoutputengine.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "support/cip_test_temp.h"
#include "viewer_check.h"

using namespace cip;
using namespace viewer_check;
using netpbm_check::random_image;

namespace {

// Collects coded bytes in memory for the encoder under test. A limit makes it refuse bytes, which
// is how the tests provoke a write failure.
class Bytes : public TZPackBitsEncoder::DataOutStream {
 public:
  explicit Bytes(size_t limit = SIZE_MAX) : limit_(limit) {}
  bool write(uint8_t byte) override {
    // A refused byte is not stored, so out never grows past limit_.
    if (out.size() >= limit_) return false;
    out.push_back(byte);
    return true;
  }
  std::vector<uint8_t> out;

 private:
  size_t limit_;
};

// Codes one line with a fresh encoder, so nothing carries over between calls. The line must not be
// empty, since a length of 0 puts the encoder in status -1. A failed encode is recorded by the
// expectation, and the bytes collected so far still come back.
std::vector<uint8_t> pack(const std::vector<uint8_t>& line) {
  Bytes bytes;
  TZPackBitsEncoder coder(&bytes, static_cast<uint32_t>(line.size()));
  EXPECT_TRUE(coder.encode(line.data()));
  return bytes.out;
}

std::vector<uint8_t> repeat(uint8_t b, size_t n) { return std::vector<uint8_t>(n, b); }

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// 129 bytes without equal neighbours.
std::vector<uint8_t> literal129() {
  // The values run from 0 to 128, so the line is one byte longer than the longest literal code and
  // has to be split.
  std::vector<uint8_t> v;
  for (int i = 0; i < 129; ++i) v.push_back(static_cast<uint8_t>(i));
  return v;
}

// Each code starts with a header byte read as signed. From 0 to 127 it announces header + 1
// literal bytes; below zero it repeats the next byte 1 - header times. So 0xFF (-1) means two
// copies and 0x81 (-127) means 128, the longest run. A run of 130 therefore becomes 128 + 2, and
// one of 129 leaves a single byte that is coded as a literal.
TEST(PackBitsEncoder, ByteCases) {
  const struct {
    std::vector<uint8_t> line, coded;
  } cases[] = {
      {{0x41, 0x42, 0x42, 0x43}, {0x00, 0x41, 0xFF, 0x42, 0x00, 0x43}},
      {repeat(0x07, 130), {0x81, 0x07, 0xFF, 0x07}},
      {{0x09}, {0x00, 0x09}},
      {{0x09, 0x09}, {0xFF, 0x09}},
      {repeat(0x05, 128), {0x81, 0x05}},
      {repeat(0x05, 129), {0x81, 0x05, 0x00, 0x05}},
      {join({{1, 2}, repeat(3, 3), {4}}), {0x01, 1, 2, 0xFE, 3, 0x00, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(pack(c.line), c.coded);
  std::vector<uint8_t> lit = literal129();
  // 0x7F announces 128 literals, the most one code holds. The 129th byte, whose value is 128,
  // needs its own code with header 0x00.
  std::vector<uint8_t> want = {0x7F};
  want.insert(want.end(), lit.begin(), lit.begin() + 128);
  want.insert(want.end(), {0x00, 128});
  EXPECT_EQ(pack(lit), want);
}

TEST(PackBitsEncoder, StatusCodes) {
  Bytes bytes;
  // The constructor has no return value, so a missing stream or a zero line length shows up in
  // status() straight away.
  EXPECT_EQ(TZPackBitsEncoder(nullptr, 4).status(), -1);
  EXPECT_EQ(TZPackBitsEncoder(&bytes, 0).status(), -1);
  TZPackBitsEncoder coder(&bytes, 4);
  EXPECT_FALSE(coder.encode(nullptr));
  EXPECT_EQ(coder.status(), -1);
  // The line is good this time, but the encoder stays refused after the earlier failure and
  // answers -10 until reset() brings it back to 1.
  EXPECT_FALSE(coder.encode(reinterpret_cast<const uint8_t*>("abcd")));
  EXPECT_EQ(coder.status(), -10);
  coder.reset();
  EXPECT_EQ(coder.status(), 1);
  // Four different bytes code to five: a header and four literals. With room for three, the stream
  // refuses the fourth write and the encoder reports -2.
  Bytes small(3);
  TZPackBitsEncoder full(&small, 4);
  EXPECT_FALSE(full.encode(reinterpret_cast<const uint8_t*>("abcd")));
  EXPECT_EQ(full.status(), -2);
}

// A line with runs of 2 and 128 to 130 between literals.
std::vector<uint8_t> runs_line(size_t bytes, uint32_t seed) {
  // The generator is seeded by the caller, so the same arguments give the same line on every run.
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  const size_t runs[] = {2, 128, 129, 130, 1, 3};
  // Each turn adds one run and five random bytes. A 301-byte line takes the runs of 2, 128 and 129
  // whole (7, 140, then 274 bytes) and ends inside the run of 130.
  for (size_t i = 0; out.size() < bytes; ++i) {
    std::vector<uint8_t> part = repeat(static_cast<uint8_t>(rng()), runs[i % 6]);
    out.insert(out.end(), part.begin(), part.end());
    for (int k = 0; k < 5; ++k) out.push_back(static_cast<uint8_t>(rng()));
  }
  // The last turn usually overshoots, so the line is cut to its exact length, possibly in the
  // middle of a run.
  out.resize(bytes);
  return out;
}

// Returns what the command prints on standard output, or an empty string if it can't be started.
// The exit status is dropped, and error output is included only if the command redirects it.
std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    // Longer lines arrive in several pieces, which the appending joins again.
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

TEST(EncodePackBits, TIFFPagesReadBackByLibtiff) {
  const struct {
    uint16_t bits, samples;
  } formats[] = {{1, 1}, {4, 1}, {8, 1}, {8, 3}, {16, 1}, {16, 3}, {32, 1}, {32, 3}};
  cip_test::TempDir dir;
  ASSERT_TRUE(dir.ok());
  for (auto f : formats) {
    SCOPED_TRACE(testing::Message() << f.bits << "-bit x" << f.samples);
    // A width of 301 leaves unused bits at the end of a line: three for 1-bit samples and four for
    // 4-bit ones.
    Image im{301, 5, f.bits, f.samples, {}};
    for (uint64_t y = 0; y < im.height; ++y) {
      // Adding y to the seed gives every line its own bytes, so swapped or repeated lines would be
      // noticed.
      std::vector<uint8_t> line = runs_line(im.line_bytes(), static_cast<uint32_t>(y + f.bits));
      im.data.insert(im.data.end(), line.begin(), line.end());
    }
    // The random bytes also filled the unused bits at the line ends. They are normalised first
    // because im.data is later compared byte for byte with what libtiff returns.
    im = netpbm_check::clean_pad(im);
    const std::string path = dir.file("packbits.tif"), plain = dir.file("plain.tif");
    // Starts at 1 so that the check for 0 below fails unless the branch taken really stores a
    // count.
    uint64_t leaked = 1;
    if (f.bits == 32) {
      // The TIFF writer takes samples up to 16 bits: 32-bit lines go into a
      // TIFF as libtiff's raw strips, one coded line each.
      Result coded = run({im}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_EncodePackBits(m).engine(e[0]); });
      ASSERT_EQ(coded.code, 0u) << coded.text;
      TIFF* t = TIFFOpen(path.c_str(), "w");
      ASSERT_NE(t, nullptr);
      TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(im.width));
      TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(im.height));
      TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32);
      TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, f.samples);
      // Raw strips are stored as given, without coding. The tag is what tells a reader to decode
      // them as PackBits.
      TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, f.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
      TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      // One row per strip makes the strip number equal to the line number, which the raw writes
      // below rely on.
      TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
      // Each line is its own literal and run codes; split them by decoding lengths.
      size_t at = 0;
      // The coded lines follow each other without a length, so each one's end is found by adding
      // up what its codes would decode to. at runs through the whole coded image and is not reset
      // between lines.
      for (uint32_t y = 0; y < im.height; ++y) {
        size_t start = at, produced = 0;
        while (produced < im.line_bytes()) {
          // The data is unsigned; without the cast 0x81 would be 129 literals, not a run of 128.
          const int8_t h = static_cast<int8_t>(coded.image.data[at]);
          // A literal header h yields h + 1 bytes and takes h + 2 in the stream. A run yields 1 -
          // h bytes and takes 2. For h = 3 that is 4 from 5, for h = -127 it is 128 from 2.
          produced += h >= 0 ? h + 1 : 1 - h;
          at += h >= 0 ? h + 2 : 2;
        }
        // TIFFWriteRawStrip returns the number of bytes written, or -1 on failure.
        ASSERT_GT(TIFFWriteRawStrip(t, y, coded.image.data.data() + start, static_cast<tmsize_t>(at - start)), 0);
      }
      TIFFClose(t);
      leaked = coded.leaked;
    } else {
      // The manager lives only in this branch, so its scope has closed by the time leaked is
      // compared.
      cip_test::TestManager manager(&leaked);
      auto* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
      ASSERT_NE(file, nullptr);
      CIP_Header header(&manager);
      netpbm_check::set_header(header, im);
      CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, im.data.data(), im.data.size());
      CIP_EncodePackBits packbits(&manager);
      // The writer gets the encode operation by address, so packbits must stay alive while the
      // page is written.
      CIP_WriteTIFFOption option(&manager, 300, 300, &packbits, 1);
      cip_test::pull(CIP_WriteTIFF(&manager).engine(input, static_cast<CIP_OutputStorage*>(file), option));
      EXPECT_EQ(manager.status().code(), 0) << manager.status().text();
      CIP_Status status(&manager);
      manager.terminate(status);
      // The storage is destroyed here, before the tools below open the same path.
      cip_destroy(file);
    }
    EXPECT_EQ(leaked, 0u);
    // This proves only that the file is tagged as PackBits. The coded data itself is tested by the
    // copy that follows.
    EXPECT_NE(command_output("tiffinfo " + path + " 2>&1").find("Compression Scheme: PackBits"), std::string::npos);
    // Copying to an uncompressed file makes libtiff decode every strip. Each format overwrites the
    // two files of the one before.
    ASSERT_EQ(std::system(("tiffcp -c none " + path + " " + plain).c_str()), 0);
    TIFF* t = TIFFOpen(plain.c_str(), "r");
    ASSERT_NE(t, nullptr);
    // The row size comes from the copied file, not from im, so a wrong line size also makes the
    // final comparison fail.
    std::vector<uint8_t> row(TIFFScanlineSize(t)), back;
    for (uint32_t y = 0; y < im.height; ++y) {
      ASSERT_EQ(TIFFReadScanline(t, row.data(), y), 1);
      back.insert(back.end(), row.begin(), row.end());
    }
    TIFFClose(t);
    EXPECT_EQ(back, im.data);
  }
}

TEST(EncodePackBits, OneCodedLinePerBlock) {
  // A 1000-byte line gets a block of 1334 bytes; the lines follow each other.
  Image im = random_image(1000, 3, 8, 1, 3);
  // Filled inside the callback, where the coded engine can be asked for its buffer.
  uint64_t block = 0;
  Result out = run({im}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) -> CIP_Engine* {
    CIP_Engine* coded = CIP_EncodePackBits(m).engine(e[0]);
    if (!coded) return nullptr;
    block = dynamic_cast<CIP_BufferOutputEngine*>(coded)->output_buffer()->block_bytes();
    // An input that is already PackBits comes back as the same engine and is not coded twice.
    EXPECT_EQ(CIP_EncodePackBits(m).engine(coded), coded);
    return coded;
  });
  ASSERT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.encode, CIP_EncodeType_pack_bits::instance());
  EXPECT_EQ(block, 1334u);
  std::vector<uint8_t> want;
  for (uint64_t y = 0; y < 3; ++y) {
    // Each line is packed by itself, so the expected stream has no code reaching across a line
    // end, even where the bytes on both sides are equal.
    std::vector<uint8_t> line = pack(std::vector<uint8_t>(im.data.begin() + y * 1000, im.data.begin() + (y + 1) * 1000));
    want.insert(want.end(), line.begin(), line.end());
  }
  EXPECT_EQ(out.image.data, want);
}

// Encodes in to run-length lines and decodes them with the library's decoder.
Result round_trip(const Image& in, uint64_t* block_bytes = nullptr) {
  return run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) -> CIP_Engine* {
    CIP_Engine* coded = CIP_EncodeTZRLE(m).engine(e[0]);
    if (!coded) return nullptr;
    if (block_bytes) *block_bytes = dynamic_cast<CIP_BufferOutputEngine*>(coded)->output_buffer()->block_bytes();
    EXPECT_EQ(coded->header()->encode_type(), CIP_EncodeType_tz_rle::instance());
    return CIP_DecodeTZRLE(m).engine(coded);
  });
}

TEST(EncodeTZRLE, DecodedLinesEqualTheSource) {
  // The widths end lines at every bit position of a byte and pass the 32- and 64-pixel marks.
  for (uint64_t width = 1; width <= 70; ++width) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    Image in = random_image(width, 6, 1, 1, static_cast<uint32_t>(width), true);
    // Empty and full lines too.
    std::fill(in.data.begin(), in.data.begin() + in.line_bytes(), 0);
    // The full line has its unused bits set too, so a run reaching past the picture's width would
    // show.
    std::fill(in.data.begin() + in.line_bytes(), in.data.begin() + 2 * in.line_bytes(), 0xFF);
    Result out = round_trip(in);
    ASSERT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.leaked, 0u);
    // The input carries random unused bits, while the decoded lines must have them clear, so the
    // source is normalised before comparing.
    EXPECT_EQ(out.image, netpbm_check::clean_pad(in));
  }
  uint64_t block = 0;
  Image wide = random_image(5000, 7, 1, 1, 11);
  Result out = round_trip(wide, &block);
  ASSERT_EQ(out.code, 0u) << out.text;
  // 5000 pixels fill 625 bytes exactly. There are no unused bits, and the source can be compared
  // as it is.
  EXPECT_EQ(out.image, wide);
  EXPECT_GE(block, 20008u);
  EXPECT_EQ(block % 8, 0u);
}

TEST(EncodeTZRLE, EmptyLineIsTheTerminatorAlone) {
  cip_test::TestManager manager;
  Image in{20, 1, 1, 1, {0, 0, 0}};
  CIP_Header header(&manager);
  netpbm_check::set_header(header, in);
  CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, in.data.data(), in.data.size());
  CIP_Engine* coded = CIP_EncodeTZRLE(&manager).engine(input);
  ASSERT_NE(coded, nullptr);
  // Coding an input that is already run-length coded returns the same engine.
  EXPECT_EQ(CIP_EncodeTZRLE(&manager).engine(coded), coded);
  CIP_SrcBuffer* reader = coded->src_buffer();
  uint64_t length = 0;
  // length receives the size of the coded line, so the comparison below fails if anything precedes
  // or follows the eight bytes of 0xFF.
  const uint8_t* block = reader->get(&length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(block, block + length), repeat(0xFF, 8));
  // The block is compared before release(), and the reader is destroyed before the manager
  // terminates.
  reader->release();
  reader->destroy();
  CIP_Status status(&manager);
  manager.terminate(status);
}

// Each report pins the code, the text, the source name and the line where the status is set, so
// moving code in those sources means updating the table. A null input gives 0x80800000, an
// unsupported format 0x81000000.
TEST(Encoders, FailureTable) {
  const struct {
    bool null_input;
    Input input;
    bool packbits;
    Report report;
  } cases[] = {
      {true, {}, false, {0x80800000, "CIP_EncodeTZRLE::engine()", "cip_encodetzrle", 46}},
      {false, {random_image(8, 1, 8, 1, 1)}, false,
       {0x81000000, "CIP_EncodeTZRLEEngine::initiate()", "cip_encodetzrleengine", 78}},
      {false, {random_image(8, 1, 1, 2, 1)}, false,
       {0x81000000, "CIP_EncodeTZRLEEngine::initiate()", "cip_encodetzrleengine", 78}},
      {false, {random_image(8, 1, 1, 1, 1), CIP_DataType_u_integer::instance(), nullptr, CIP_EncodeType_mmr::instance()},
       false, {0x81000000, "CIP_EncodeTZRLEEngine::initiate()", "cip_encodetzrleengine", 78}},
      {true, {}, true, {0x80800000, "CIP_EncodePackBits::engine()", "cip_encodepackbits", 46}},
      {false, {random_image(8, 1, 2, 1, 1)}, true,
       {0x81000000, "CIP_EncodePackBitsEngine::initiate()", "cip_encodepackbitsengine", 103}},
      {false, {random_image(8, 1, 8, 1, 1), CIP_DataType_unknown::instance()}, true,
       {0x81000000, "CIP_EncodePackBitsEngine::initiate()", "cip_encodepackbitsengine", 103}},
      {false, {random_image(8, 1, 8, 1, 1), CIP_DataType_s_integer::instance()}, true,
       {0x81000000, "CIP_EncodePackBitsEngine::initiate()", "cip_encodepackbitsengine", 103}},
      {false, {random_image(8, 1, 32, 1, 1), CIP_DataType_floating::instance()}, true,
       {0x81000000, "CIP_EncodePackBitsEngine::initiate()", "cip_encodepackbitsengine", 103}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.report.text << " " << c.report.line);
    std::vector<Input> inputs;
    // A null case leaves the list empty, which the callback turns into a null engine.
    if (!c.null_input) inputs.push_back(c.input);
    Result out = run(inputs, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
      CIP_Engine* in = e.empty() ? nullptr : e[0];
      return c.packbits ? CIP_EncodePackBits(m).engine(in) : CIP_EncodeTZRLE(m).engine(in);
    });
    expect_report(out, c.report);
    // A refused input must not leave objects behind either.
    EXPECT_EQ(out.leaked, 0u);
  }
}

TEST(EncodePackBits, RefusesLinesOf4GiBOrMore) {
  // Width x bits reaching 2^35 bits; nothing is read, so no data is needed.
  cip_test::TestManager manager;
  // The header is built by hand because a picture of this width could not be held in memory for
  // the test. The 1 is widened to 64 bits before the shift, as an int can't be shifted by 32.
  CIP_Header header(&manager);
  cip_test::make_header(header, uint64_t{1} << 32, 1, 8, 1);
  static const uint8_t byte = 0;
  CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, &byte, 1);
  EXPECT_EQ(CIP_EncodePackBits(&manager).engine(input), nullptr);
  // Compared as unsigned because the code has its top bit set.
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x81000000u);
  EXPECT_EQ(manager.status().line(), 109);
  CIP_Status status(&manager);
  manager.terminate(status);
}

}  // namespace
