// The horizontal predictor: sums of differences, and the depths it refuses.
#include <gtest/gtest.h>

#include "core/lzw/cip_horizontalsum8.h"
#include "core/lzw/cip_reconstructdiff.h"
#include "core/lzw/cip_reconstructdiffchunky.h"
#include "core/lzw/cip_reconstructdiffplanar.h"
#include "core/lzw/cip_recoverhorizontaldifference8.h"
#include "decode_test_jobs.h"

using namespace cip;
using namespace cip_test;
using namespace decode_jobs;

namespace {

// The first three name one engine each. kChosen goes through CIP_ReconstructDiff, which picks the
// chunky or the planar one itself.
enum class Kind { kLine, kChunky, kPlanar, kChosen };

// The planar flag reaches kChosen alone; the other kinds ignore it.
CIP_Engine* predictor(TestManager& m, Kind kind, CIP_Engine* in, bool planar = false) {
  switch (kind) {
    case Kind::kLine: return CIP_RecoverHorizontalDifference8(&m).engine(in);
    case Kind::kChunky: return CIP_ReconstructDiffChunky(&m).engine(in);
    case Kind::kPlanar: return CIP_ReconstructDiffPlanar(&m).engine(in);
    case Kind::kChosen: return CIP_ReconstructDiff(&m).engine(in, planar);
  }
  // An enum variable can hold a value outside its named ones, so the function needs a result after
  // the switch too.
  return nullptr;
}

// Sums wrap at 256 and start afresh in each row: 9, 0xFF, 2, 0 gives 9, 8, 10, 10, with nothing
// carried over from the 4 that ends the row before. With three samples, 11 22 33 plus FF FE FD
// gives 10 20 30.
TEST(Predictor, SumsDifferencesPerSample) {
  struct Case {
    Kind kind;
    uint16_t samples;
    uint64_t width;
    std::vector<uint8_t> in, out;
  } cases[] = {
      {Kind::kLine, 1, 4, {1, 1, 1, 1, 9, 0xFF, 2, 0}, {1, 2, 3, 4, 9, 8, 10, 10}},
      {Kind::kPlanar, 1, 4, {1, 1, 1, 1, 9, 0xFF, 2, 0}, {1, 2, 3, 4, 9, 8, 10, 10}},
      {Kind::kChosen, 1, 4, {1, 1, 1, 1, 9, 0xFF, 2, 0}, {1, 2, 3, 4, 9, 8, 10, 10}},
      {Kind::kLine, 2, 2, {1, 1, 1, 1}, {1, 1, 2, 2}},
      {Kind::kChunky, 2, 2, {1, 1, 1, 1}, {1, 1, 2, 2}},
      {Kind::kChosen, 3, 3, {10, 20, 30, 1, 2, 3, 0xFF, 0xFE, 0xFD}, {10, 20, 30, 11, 22, 33, 10, 20, 30}},
      {Kind::kChunky, 4, 2, {1, 2, 3, 4, 1, 1, 1, 1}, {1, 2, 3, 4, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    Outcome o = run([&](TestManager& m) -> CIP_Engine* {
      CIP_Header header(&m);
      // The height follows from the data: 8 bytes at width 4 with one sample make 2 rows, so the
      // length must be a multiple of the row.
      make_header(header, c.width, c.in.size() / c.width / c.samples, 8, c.samples);
      if (c.samples == 2) header.color_type(CIP_ColorType_unknown::instance());
      CIP_Engine* in = bytes_engine(m, header, c.in);
      return in ? predictor(m, c.kind, in) : nullptr;
    });
    EXPECT_TRUE(o.ok) << static_cast<int>(c.kind) << " " << c.samples << ": " << o.text;
    EXPECT_EQ(o.bytes, c.out) << static_cast<int>(c.kind) << " " << c.samples;
    EXPECT_EQ(o.leaked, 0u);
  }
}

// Every channel count and length, the row's tail and the lengths around the
// sixteen-byte blocks included, against the sum written out byte by byte.
TEST(Predictor, RowSumsMatchTheDefinitionForEveryChannelCount) {
  std::vector<uint8_t> in(200);
  // The values climb past 255 at once, so wrapping is tested from the start: 200 + 237 = 437 is
  // kept as 181.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 37 + 200);
  for (uint64_t samples = 0; samples <= 6; ++samples)
    for (uint64_t bytes : std::initializer_list<uint64_t>{0, 1, 2, 3, 5, 7, 8, 16, 30, 31, 32, 33, 46, 47, 48, 60, 61, 199, 200}) {
      std::vector<uint8_t> want(in.begin(), in.begin() + bytes);
      // The first samples bytes have no left neighbour and stay as they are, so a row shorter than
      // that is a plain copy. Zero samples also means a copy; without that test the loop would add
      // each byte to itself.
      for (uint64_t i = samples; samples && i < bytes; ++i) want[i] = static_cast<uint8_t>(want[i - samples] + in[i]);
      // The fill makes bytes that the function fails to write show up as 0xAA. For a length of 0
      // the pointer may be null and must not be read or written.
      std::vector<uint8_t> out(bytes, 0xAA);
      cip_horizontal_sum8(in.data(), out.data(), bytes, samples);
      EXPECT_EQ(out, want) << samples << " " << bytes;
    }
}

// The texts also show which engine kChosen picks: planar for one sample, chunky for three, and
// planar again for three samples when the planar flag is set, which that engine then refuses.
TEST(Predictor, RefusesWhatItCannotSum) {
  struct Case {
    Kind kind;
    uint16_t bits, samples;
    bool palette, planar;
    const char* text;
  } cases[] = {
      {Kind::kLine, 16, 1, false, false, "CIP_RecoverHorizontalDifferenceEngine8::initiate()"},
      {Kind::kChosen, 16, 1, false, false, "CIP_ReconstructDiffPlanarEngine::initiate()"},
      {Kind::kChosen, 16, 3, false, false, "CIP_ReconstructDiffChunkyEngine::initiate()"},
      {Kind::kChosen, 8, 3, false, true, "CIP_ReconstructDiffPlanarEngine::initiate()"},
      {Kind::kChunky, 8, 5, false, false, "CIP_ReconstructDiffChunkyEngine::initiate()"},
      {Kind::kChunky, 8, 1, true, false, "CIP_ReconstructDiffChunkyEngine::initiate()"},
      {Kind::kPlanar, 8, 1, true, false, "CIP_ReconstructDiffPlanarEngine::initiate()"},
      {Kind::kPlanar, 4, 1, false, false, "CIP_ReconstructDiffPlanarEngine::initiate()"},
  };
  for (const Case& c : cases) {
    Outcome o = run([&](TestManager& m) -> CIP_Engine* {
      CIP_Header header(&m);
      make_header(header, 4, 2, c.bits, c.samples);
      if (c.samples == 5) header.color_type(CIP_ColorType_unknown::instance());
      if (c.palette) {
        header.color_type(CIP_ColorType_s_rgb::instance());
        uint8_t table[6] = {0, 0, 0, 255, 255, 255};
        // Two entries of three 8-bit channels make the 6 bytes of the table, and these fields are
        // set before the bytes are handed over.
        header.palette().bits = 8;
        header.palette().channels = 3;
        header.palette().entries = 2;
        if (!header.palette().value(table, sizeof table)) return nullptr;
      }
      std::vector<uint8_t> data(header.plane_bytes(), 1);
      CIP_Engine* in = bytes_engine(m, header, data);
      return in ? predictor(m, c.kind, in, c.planar) : nullptr;
    });
    // The refusal has to come while the engine is built, so no row is ever summed wrongly.
    EXPECT_FALSE(o.built) << c.text;
    EXPECT_EQ(o.code, 0x81000000u) << c.text;
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(Predictor, MissingInputIsReported) {
  struct Case {
    Kind kind;
    const char* text;
  } cases[] = {
      {Kind::kLine, "CIP_RecoverHorizontalDifference8::engine()"},
      {Kind::kChunky, "CIP_ReconstructDiffChunky::engine()"},
      {Kind::kPlanar, "CIP_ReconstructDiffPlanar::engine()"},
      {Kind::kChosen, "CIP_ReconstructDiff::engine()"},
  };
  for (const Case& c : cases) {
    // A new manager for each case, so that a status left by one kind cannot satisfy the check of
    // the next.
    TestManager m;
    EXPECT_EQ(predictor(m, c.kind, nullptr), nullptr);
    // The factory itself reports the null input, under its own name; kChosen must therefore check
    // before it passes the work on to another factory.
    EXPECT_STATUS(m, 0x80800000u, c.text);
  }
}

TEST(Predictor, AllocationFailuresAreReportedAndLeakNothing) {
  std::vector<uint8_t> data(300 * 3 * 5, 3);
  // kPlanar is left out because its engine refuses the three samples used here.
  for (Kind kind : {Kind::kLine, Kind::kChunky}) {
    sweep_allocation_failures([&](TestManager& m) -> CIP_Engine* {
      CIP_Header header(&m);
      make_header(header, 300, 5, 8, 3);
      CIP_Engine* in = bytes_engine(m, header, data);
      // When the input engine could not be made, calling the factory with null would report a
      // missing input on top of the allocation failure.
      return in ? predictor(m, kind, in) : nullptr;
    });
  }
}

}  // namespace
