// Both decoding paths on every processor tier, reduced sizes, progressive and
// multi-scan frames, and damaged data, each checked against libjpeg.
#include "jcodec_test_support.h"

#include "core/jprim/jprim.h"
#include "framework/base/cip_limits.h"

namespace {

using namespace jcodec_test;

// options is passed to make_jpeg unchanged and also names the case in failure traces, so it must
// be a valid option string on its own. An empty string means no extra options, as in the 1x1
// entry.
struct Fixture {
  int width, height;
  const char* options;
};

// The layouts the acceptance list names, at small odd sizes.
const Fixture layouts[] = {
    {33, 17, "-sample 1x1"}, {37, 29, "-sample 2x1"},  {45, 39, "-sample 2x2"},
    {33, 17, "-sample 4x1"}, {40, 41, "-sample 1x2"},  {53, 31, "-grayscale"},
    {45, 39, "-sample 2x2 -restart 1"}, {31, 20, "-optimize -sample 2x2"}, {1, 1, ""},
    {17, 9, "-grayscale -restart 1"},
};

std::vector<uint8_t> make_cmyk(const TempFolder& folder, int width, int height) {
  // Both names are fixed, so a second call in the same folder overwrites the first picture. The
  // bytes are read back before returning, which keeps earlier results intact.
  const fs::path ppm = folder.path / "cmyk.ppm", jpg = folder.path / "cmyk.jpg";
  write_ppm(ppm, width, height);
  const std::string command =
      "convert '" + ppm.string() + "' -colorspace CMYK -quality 85 '" + jpg.string() + "' 2>/dev/null";
  // The tool's error output is discarded, so a missing or failing convert shows up just as an
  // empty vector, which callers have to test for before they decode.
  if (std::system(command.c_str()) != 0) return {};
  return read_all(jpg);
}

struct Named {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<Named> layout_files(const TempFolder& folder) {
  std::vector<Named> files;
  // An empty result from make_jpeg or make_cmyk is stored like the others. The test asserts on it
  // under the file's own trace, so the failure says which layout could not be made.
  for (const Fixture& f : layouts)
    files.push_back({std::string(f.options) + " " + std::to_string(f.width) + "x" + std::to_string(f.height),
                     make_jpeg(folder, f.width, f.height, f.options)});
  // 27x19 is a multiple of 8 in neither direction (3 * 8 + 3 and 2 * 8 + 3), so partial blocks at
  // the right and bottom edges are covered with four components as well.
  files.push_back({"ImageMagick CMYK", make_cmyk(folder, 27, 19)});
  return files;
}

class JcodecPathTest : public JcodecTest {
 protected:
  // Tests set a tier by code and leave it set. GoogleTest calls TearDown even after a fatal
  // assertion, so a forced tier does not leak into the next test.
  void TearDown() override { jprim_select_cpu_tier(); }
};

// Samples more than 2 from IFAST where IFAST is within 1 of ISLOW: IFAST's
// coarse multipliers are no reference where they miss the accurate transform.
int samples_beyond_ifast(const Image& ours, const Image& ifast, const Image& islow) {
  // All three images must have the same shape, because the index runs over the samples of ours
  // alone. Example: ours 100, ifast 103, islow 102 counts, since 3 > 2 and IFAST is 1 from ISLOW.
  // With islow 101 the same sample is skipped, because IFAST is then 2 away and no reference.
  int count = 0;
  for (size_t i = 0; i < ours.samples.size(); ++i) {
    const int off = std::abs(int(ours.samples[i]) - int(ifast.samples[i]));
    if (off > 2 && std::abs(int(ifast.samples[i]) - int(islow.samples[i])) <= 1) ++count;
  }
  return count;
}

// Codes handed to jprim_set_cpu_tier. The test asserts a return of 0 for each, so a refused tier
// fails the test instead of being skipped.
const int32_t tier_codes[4] = {0, 0x20, 0x21, 0x23};

TEST_F(JcodecPathTest, BothPathsOnEveryTierAgainstLibjpeg) {
  TempFolder folder;
  const std::vector<Named> files = layout_files(folder);
  for (const Named& file : files) {
    SCOPED_TRACE(file.name);
    ASSERT_FALSE(file.bytes.empty());
    // The references are decoded once per file, outside the tier loop: the tier is a setting of
    // our primitives and libjpeg does not see it.
    const Image islow = libjpeg_decode(file.bytes, 1, JDCT_ISLOW);
    const Image ifast = libjpeg_decode(file.bytes, 1, JDCT_IFAST);
    ASSERT_TRUE(islow.ok && ifast.ok);
    for (int32_t code : tier_codes) {
      SCOPED_TRACE(code);
      // The tier has to be set before codec_decode, which takes no tier argument and runs with
      // whatever was set last.
      ASSERT_EQ(jprim_set_cpu_tier(code), 0);
      const Decoded fast = codec_decode(file.bytes);
      ASSERT_TRUE(fast.image.ok);
      EXPECT_EQ(fast.worst_line, jcodec_ok);
      // Shape is asserted, not just expected, because comparing samples of differently shaped
      // images would mean nothing.
      ASSERT_EQ(fast.image.width, islow.width);
      ASSERT_EQ(fast.image.height, islow.height);
      ASSERT_EQ(fast.image.components, islow.components);
      EXPECT_LE(max_difference(fast.image, islow, islow.height), 1);
    }
    // The generic path does not depend on the tier.
    const Decoded generic = codec_decode(file.bytes, 1, islow.height + 1);
    ASSERT_TRUE(generic.image.ok);
    EXPECT_EQ(generic.worst_line, jcodec_ok);
    // Our scaled transform keeps ten fraction bits in its dequantisation where
    // IFAST keeps two: it stays within 1 of ISLOW, and within 2 of IFAST except
    // where IFAST itself strays further from ISLOW (hard edges of CMYK).
    EXPECT_LE(max_difference(generic.image, islow, islow.height), 1);
    EXPECT_EQ(samples_beyond_ifast(generic.image, ifast, islow), 0);
    // Four-component files are held to the filtered count above instead of this flat bound, since
    // there IFAST may itself be too far from ISLOW to allow a limit of 2 on each sample.
    if (islow.components != 4) {
      EXPECT_LE(max_difference(generic.image, ifast, ifast.height), 2);
    }
  }
}

// Component 0 of ours against libjpeg's reduced transforms on the rows and
// columns both deliver (libjpeg rounds the reduced size up).
int component0_difference(const Image& ours, const Image& reference) {
  // Sizes can differ by one because our side rounds to nearest. For 100x75 at 1/8 ours is 13x9
  // while libjpeg gives 13x10, as 75 / 8 = 9.375; the minimum leaves libjpeg's tenth row out.
  int worst = 0;
  for (int y = 0; y < std::min(ours.height, reference.height); ++y)
    for (int x = 0; x < std::min(ours.width, reference.width); ++x)
      worst = std::max(worst, std::abs(ours.at(x, y, 0) - reference.at(x, y, 0)));
  return worst;
}

TEST_F(JcodecPathTest, ReducedSizes) {
  struct Case {
    int width, height;
    const char* options;
    // The expected size is the source divided by scale, rounded to nearest with halves up: 101 / 2
    // = 50.5 gives 51, 37 / 4 = 9.25 gives 9, and 39 / 4 = 9.75 gives 10.
    int scale, out_width, out_height;
  } cases[] = {
      {101, 101, "-sample 2x2", 2, 51, 51}, {100, 75, "-sample 2x2", 8, 13, 9}, {100, 75, "-grayscale", 8, 13, 9},
      {37, 29, "-sample 2x1", 2, 19, 15},  {37, 29, "-sample 4x1", 4, 9, 7},   {40, 41, "-sample 1x2", 2, 20, 21},
      {45, 39, "-sample 1x1", 4, 11, 10},  {33, 17, "-sample 4x1", 2, 17, 9},  {33, 17, "-sample 4x1", 8, 4, 2},
      {53, 31, "-grayscale -restart 1", 2, 27, 16},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " 1/" + std::to_string(c.scale));
    const std::vector<uint8_t> bytes = make_jpeg(folder, c.width, c.height, c.options);
    ASSERT_FALSE(bytes.empty());
    const Image reference = libjpeg_decode(bytes, c.scale);
    const Decoded ours = codec_decode(bytes, c.scale);
    ASSERT_TRUE(ours.image.ok);
    EXPECT_EQ(ours.worst_line, jcodec_ok);
    EXPECT_EQ(ours.image.width, c.out_width);
    EXPECT_EQ(ours.image.height, c.out_height);
    // Chroma is left out because libjpeg may use a larger inverse transform for subsampled
    // components at a reduced scale, so its chroma samples are made in a different way.
    EXPECT_LE(component0_difference(ours.image, reference), 1);
  }
  // CMYK at a reduced size keeps all four components.
  const std::vector<uint8_t> cmyk = make_cmyk(folder, 27, 19);
  // Halving 27x19 gives 13.5 and 9.5, which round to 14 and 10 under either rounding rule, so here
  // the comparison covers libjpeg's whole reduced picture.
  const Decoded ours = codec_decode(cmyk, 2);
  ASSERT_TRUE(ours.image.ok);
  EXPECT_EQ(ours.image.components, 4);
  EXPECT_LE(component0_difference(ours.image, libjpeg_decode(cmyk, 2)), 1);
}

std::vector<uint8_t> run_jpegtran(const TempFolder& folder, const std::vector<uint8_t>& in, const std::string& options) {
  const fs::path source = folder.path / "tran-in.jpg", target = folder.path / "tran-out.jpg";
  // The stream is a temporary destroyed at the end of this statement, so the file is flushed and
  // closed before jpegtran opens it.
  std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size()));
  const std::string command =
      "jpegtran " + options + " -outfile '" + target.string() + "' '" + source.string() + "' 2>/dev/null";
  // As with make_cmyk, an empty vector stands for a failed command.
  if (std::system(command.c_str()) != 0) return {};
  return read_all(target);
}

TEST_F(JcodecPathTest, ProgressiveEqualsItsSequentialTwin) {
  TempFolder folder;
  const Fixture cases[] = {{45, 39, "-progressive -sample 2x2"}, {33, 17, "-progressive -sample 1x1"},
                           {37, 29, "-progressive -sample 2x1 -restart 1"}, {53, 31, "-progressive -grayscale"},
                           {40, 41, "-progressive -sample 1x2"}, {33, 17, "-progressive -sample 4x1"}};
  for (const Fixture& f : cases) {
    SCOPED_TRACE(f.options);
    const std::vector<uint8_t> progressive = make_jpeg(folder, f.width, f.height, f.options);
    ASSERT_FALSE(progressive.empty());
    // With no options jpegtran rewrites the frame as a sequential one with the same quantised
    // coefficients, without decoding to samples. Any difference between the two decodes therefore
    // comes from how the coefficients were read or transformed.
    const std::vector<uint8_t> twin = run_jpegtran(folder, progressive, "");
    ASSERT_FALSE(twin.empty());
    const Decoded ours = codec_decode(progressive);
    // The twin is sent through the generic path by f.height + 1. The exact equality below depends
    // on that: the default path for sequential files is held to ISLOW within 1, and so may differ
    // by a step from the transform that is compared with IFAST.
    const Decoded sequential = codec_decode(twin, 1, f.height + 1);
    ASSERT_TRUE(ours.image.ok && sequential.image.ok);
    EXPECT_EQ(ours.worst_line, jcodec_ok);
    EXPECT_EQ(ours.image.samples, sequential.image.samples);
    EXPECT_LE(max_difference(ours.image, libjpeg_decode(progressive, 1, JDCT_IFAST), f.height), 2);
  }
}

// In a scan script an entry such as "0;" is one scan holding component 0 with its full
// coefficients, so "0;\n1;\n2;\n" gives a sequential frame of three scans. Sampling is fixed at
// 2x2 here; cases needing another layout write their own script file.
std::vector<uint8_t> make_with_scans(const TempFolder& folder, int width, int height, const std::string& script) {
  const fs::path file = folder.path / "scans.txt";
  // The script must be on disk before the encoder runs, which the temporary stream ensures by
  // closing at the end of the statement. Each call replaces the previous script.
  std::ofstream(file) << script;
  return make_jpeg(folder, width, height, "-sample 2x2 -scans '" + file.string() + "'");
}

TEST_F(JcodecPathTest, OneScanPerComponentInEitherOrder) {
  TempFolder folder;
  for (const char* script : {"0;\n1;\n2;\n", "2;\n1;\n0;\n", "1;\n0;\n2;\n"}) {
    SCOPED_TRACE(script);
    const std::vector<uint8_t> bytes = make_with_scans(folder, 37, 29, script);
    ASSERT_FALSE(bytes.empty());
    const Decoded ours = codec_decode(bytes);
    ASSERT_TRUE(ours.image.ok);
    // All three components have a scan, whatever the order, so the start has nothing to fill in. A
    // missing scan would give jcodec_corrected, as MissingAndRepeatedScans expects.
    EXPECT_EQ(ours.start, jcodec_ok);
    EXPECT_EQ(ours.worst_line, jcodec_ok);
    EXPECT_LE(max_difference(ours.image, libjpeg_decode(bytes, 1, JDCT_IFAST), 29), 2);
  }
}

// Frames read whole before any line comes out reduce like sequential ones:
// each equals its sequential twin at the same scale and stays within 1 of
// libjpeg's reduced transforms on component 0.
TEST_F(JcodecPathTest, ProgressiveAndMultiScanAtReducedSizes) {
  struct Case {
    int width, height;
    const char* options;
    const char* scans;  // a -scans script, or null
    int scale, out_width, out_height;
  } cases[] = {
      {101, 101, "-progressive -sample 2x2", nullptr, 2, 51, 51},
      {100, 75, "-progressive -sample 2x2", nullptr, 8, 13, 9},
      {53, 31, "-progressive -grayscale", nullptr, 4, 13, 8},
      {37, 29, "-progressive -sample 2x1 -restart 1", nullptr, 2, 19, 15},
      {33, 17, "-progressive -sample 4x1", nullptr, 8, 4, 2},
      {45, 39, "-progressive -sample 1x1", nullptr, 4, 11, 10},
      {37, 29, "-sample 2x2", "0;\n1;\n2;\n", 2, 19, 15},
      {37, 29, "-sample 2x2", "2;\n1;\n0;\n", 4, 9, 7},
      {45, 39, "-sample 1x1", "1;\n0;\n2;\n", 8, 6, 5},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + (c.scans ? " scans " : " ") + "1/" + std::to_string(c.scale));
    std::string options = c.options;
    // Written here and not through make_with_scans because one of these cases needs 1x1 sampling,
    // which that helper cannot give.
    if (c.scans) {
      const fs::path file = folder.path / "scans.txt";
      std::ofstream(file) << c.scans;
      options += " -scans '" + file.string() + "'";
    }
    const std::vector<uint8_t> bytes = make_jpeg(folder, c.width, c.height, options);
    ASSERT_FALSE(bytes.empty());
    const std::vector<uint8_t> twin = run_jpegtran(folder, bytes, "");
    ASSERT_FALSE(twin.empty());
    const Decoded ours = codec_decode(bytes, c.scale);
    ASSERT_TRUE(ours.image.ok);
    EXPECT_EQ(ours.start, jcodec_ok);
    EXPECT_EQ(ours.worst_line, jcodec_ok);
    EXPECT_EQ(ours.image.width, c.out_width);
    EXPECT_EQ(ours.image.height, c.out_height);
    // No resync count is given, unlike in the full-size comparison with a twin. At a reduced scale
    // the samples must match exactly even so.
    const Decoded sequential = codec_decode(twin, c.scale);
    ASSERT_TRUE(sequential.image.ok);
    EXPECT_EQ(ours.image.samples, sequential.image.samples);
    EXPECT_LE(component0_difference(ours.image, libjpeg_decode(bytes, c.scale)), 1);
  }
}

// Offsets of every SOS marker and of the marker that ends its data.
std::vector<std::pair<size_t, size_t>> scan_spans(const std::vector<uint8_t>& bytes) {
  // Each pair is the offset of an SOS marker and the offset of the next marker that is not part of
  // its data. Tables lying between two scans belong to neither span, so cutting a span out leaves
  // them in place.
  std::vector<std::pair<size_t, size_t>> spans;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != 0xFF || bytes[i + 1] != 0xDA) continue;
    // The two bytes after the marker are a big-endian length that includes itself, so i + 2 +
    // length is the first byte of entropy-coded data. For a one-component scan the length is 8,
    // and an SOS at 600 has its data from 610.
    size_t j = i + 2 + (size_t(bytes[i + 2]) << 8 | bytes[i + 3]);
    // Inside the data FF 00 is a stuffed FF, and FF D0 to FF D7 are restart markers, so neither
    // ends the scan. If no other marker follows, j stops at the last byte.
    while (j + 1 < bytes.size() &&
           !(bytes[j] == 0xFF && bytes[j + 1] != 0 && !(bytes[j + 1] >= 0xD0 && bytes[j + 1] <= 0xD7)))
      ++j;
    spans.push_back({i, j});
    // The loop's ++i then lands on j itself, so an SOS that directly follows this scan's data is
    // not missed.
    i = j - 1;
  }
  return spans;
}

TEST_F(JcodecPathTest, MissingAndRepeatedScans) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = make_with_scans(folder, 24, 16, "0;\n1;\n2;\n");
  const auto spans = scan_spans(bytes);
  ASSERT_EQ(spans.size(), 3u);
  // Without the second scan, component 1 reads 128 and the start says so.
  std::vector<uint8_t> missing(bytes.begin(), bytes.begin() + std::ptrdiff_t(spans[1].first));
  // What follows the second scan, including the third, is kept, so just component 1 lacks data.
  // With all its coefficients zero the transform yields 0, and the level shift of 8-bit JPEG turns
  // that into 128.
  missing.insert(missing.end(), bytes.begin() + std::ptrdiff_t(spans[1].second), bytes.end());
  const Decoded ours = codec_decode(missing);
  EXPECT_EQ(ours.start, jcodec_corrected);
  ASSERT_TRUE(ours.image.ok);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(ours.image.at(x, y, 1), 128);
  // The first scan twice: the second time it names a component already read.
  std::vector<uint8_t> repeated(bytes.begin(), bytes.begin() + std::ptrdiff_t(spans[1].first));
  // The copy goes in just before the second SOS and consists of the first SOS and its data alone.
  // The result holds scans 0, 0, 1, 2 in that order.
  repeated.insert(repeated.end(), bytes.begin() + std::ptrdiff_t(spans[0].first),
                  bytes.begin() + std::ptrdiff_t(spans[0].second));
  repeated.insert(repeated.end(), bytes.begin() + std::ptrdiff_t(spans[1].first), bytes.end());
  EXPECT_EQ(codec_decode(repeated).start, jcodec_bad_marker);
}

TEST_F(JcodecPathTest, RemovedRestartMarkerLosesOnlyItsInterval) {
  TempFolder folder;
  // The suffix B makes the interval one MCU. A grayscale MCU is one 8x8 block, so 64x16 gives 16
  // intervals, 8 to a row, with 15 restart markers between them.
  const std::vector<uint8_t> whole = make_jpeg(folder, 64, 16, "-grayscale -restart 1B");
  ASSERT_FALSE(whole.empty());
  // Remove the fourth RSTn: the MCUs of the interval after it are lost.
  std::vector<uint8_t> damaged = whole;
  // The count rises last in the condition, so it moves on RSTn markers alone and stays at 4 after
  // the break. The fourth marker follows MCU 3, so the lost interval is MCU 4.
  int seen = 0;
  for (size_t i = 0; i + 1 < damaged.size(); ++i)
    if (damaged[i] == 0xFF && damaged[i + 1] >= 0xD0 && damaged[i + 1] <= 0xD7 && ++seen == 4) {
      damaged.erase(damaged.begin() + std::ptrdiff_t(i), damaged.begin() + std::ptrdiff_t(i + 2));
      break;
    }
  ASSERT_EQ(seen, 4);
  const Image reference = libjpeg_decode(whole);
  // 0 leaves the default path; 17 is one more than the 16 lines and forces the generic one. The
  // loss must be the same on both.
  for (int32_t resync : {0, 17}) {
    SCOPED_TRACE(resync);
    const Decoded ours = codec_decode(damaged, 1, resync);
    ASSERT_TRUE(ours.image.ok);
    EXPECT_EQ(ours.worst_line, jcodec_damaged);
    // The interval after the removed marker is the one at MCU 4 (one MCU per interval).
    int wrong_blocks = 0;
    for (int by = 0; by < 2; ++by)
      for (int bx = 0; bx < 8; ++bx) {
        int worst = 0;
        for (int y = by * 8; y < by * 8 + 8; ++y)
          for (int x = bx * 8; x < bx * 8 + 8; ++x)
            worst = std::max(worst, std::abs(ours.image.at(x, y, 0) - reference.at(x, y, 0)));
        // Differences up to 2 are ordinary transform rounding. Anything larger counts as a lost
        // block, which must be MCU 4 and must hold the fill value 128 at its top left sample.
        if (worst > 2) {
          ++wrong_blocks;
          EXPECT_EQ(by * 8 + bx, 4);
          EXPECT_EQ(ours.image.at(bx * 8, by * 8, 0), 128);
        }
      }
    // Exactly one: a decoder that failed to pick up again at the next marker would spoil later
    // blocks too, and one that did not notice the loss would shift them.
    EXPECT_EQ(wrong_blocks, 1);
  }
}

TEST_F(JcodecPathTest, CutFilesOnBothPaths) {
  TempFolder folder;
  const std::vector<uint8_t> whole = make_jpeg(folder, 48, 48, "-sample 2x2");
  const Image reference = libjpeg_decode(whole);
  // With 2x2 sampling 48x48 is three rows of 16-line MCUs. Two thirds of the bytes must cover the
  // first row, which is compared with the whole file, and must not reach the last line.
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 2 / 3));
  for (int32_t resync : {0, 49}) {
    SCOPED_TRACE(resync);
    const Decoded ours = codec_decode(cut, 1, resync);
    ASSERT_TRUE(ours.image.ok);
    EXPECT_EQ(ours.worst_line, jcodec_damaged);
    EXPECT_LE(max_difference(ours.image, reference, 16), 2);
    const uint8_t* last = ours.image.samples.data() + size_t(47) * 48 * 3;
    EXPECT_TRUE(std::all_of(last, last + 48 * 3, [](uint8_t v) { return v == 128; }));
  }
  // A cut progressive file: every row comes, from the coefficients read.
  const std::vector<uint8_t> progressive = make_jpeg(folder, 48, 48, "-progressive -sample 2x2");
  // Tenths of the file kept: 3 keeps 300 bytes of 1000. Progressive scans each refine the picture,
  // so a cut costs precision or whole bands of coefficients more than it costs rows.
  for (size_t share : {3u, 5u, 8u}) {
    SCOPED_TRACE(share);
    std::vector<uint8_t> part(progressive.begin(), progressive.begin() + std::ptrdiff_t(progressive.size() * share / 10));
    const Decoded ours = codec_decode(part);
    ASSERT_TRUE(ours.image.ok);
    EXPECT_EQ(ours.worst_line, jcodec_damaged);
    // libjpeg gets the same cut bytes, so both sides work from what those hold and all 48 rows can
    // be compared, not just the first MCU row.
    const Image libjpeg = libjpeg_decode(part, 1, JDCT_IFAST);
    ASSERT_TRUE(libjpeg.ok);
    EXPECT_LE(max_difference(ours.image, libjpeg, 48), 2);
  }
}

TEST_F(JcodecPathTest, TwoComponentFrameHasNoColourCode) {
  // SOI, DQT, DHT (one DC and one AC code), SOF0 with two components, SOS.
  std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
  // The 64 quantiser entries that complete the DQT segment opened by the bytes above.
  bytes.insert(bytes.end(), 64, 1);
  const uint8_t rest[] = {0xFF, 0xC4, 0x00, 0x14, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0xFF, 0xC4, 0x00, 0x14, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0xFF, 0xC0, 0x00, 0x0E, 8, 0, 8, 0, 8, 2, 1, 0x11, 0, 2, 0x11, 0,
                          0xFF, 0xDA, 0x00, 0x0A, 2, 1, 0x00, 2, 0x00, 0, 63, 0, 0x00, 0xFF, 0xD9};
  bytes.insert(bytes.end(), std::begin(rest), std::end(rest));
  // The refusal is expected from the header read, before scan data matters.
  EXPECT_EQ(codec_decode(bytes).header, jcodec_bad_value);
}

TEST_F(JcodecPathTest, FirstComponentOnlyDeliversLuminance) {
  TempFolder folder;
  for (const char* options : {"-sample 2x2", "-sample 2x1 -progressive", "-sample 1x1"}) {
    SCOPED_TRACE(options);
    const std::vector<uint8_t> bytes = make_jpeg(folder, 37, 21, options);
    // The reference comes from the generic path (21 lines, so 22), and the lines below must equal
    // its component 0 exactly, not within a tolerance.
    const Decoded whole = codec_decode(bytes, 1, 22);
    MemoryInput input{&bytes};
    const jcodec_stream_ops ops = memory_ops(&input);
    jcodec_status status = 0;
    jcodec_context* context = jcodec_create(&ops, nullptr, nullptr, &status);
    ASSERT_EQ(jcodec_read_header(context, jcodec_colour_unspecified, 0, nullptr), jcodec_ok);
    // Set after the header is read and before decoding starts. Output then has one component, so a
    // line is 37 bytes instead of 111 and the buffer below is sized for that.
    jcodec_set_first_component_only(context, 1);
    ASSERT_EQ(jcodec_start_decode(context), jcodec_ok);
    EXPECT_EQ(jcodec_output_components(context), 1);
    std::vector<uint8_t> line(37);
    for (int y = 0; y < 21; ++y) {
      ASSERT_EQ(jcodec_read_line(context, line.data()), jcodec_ok);
      for (int x = 0; x < 37; ++x) ASSERT_EQ(line[size_t(x)], whole.image.at(x, y, 0)) << x << "," << y;
    }
    jcodec_destroy(context);
  }
}

// Live bytes through the codec's allocator, and their peak.
struct CountingMemory {
  uint64_t live = 0, peak = 0;
  static void* allocate(void* user, uint64_t bytes) {
    auto* self = static_cast<CountingMemory*>(user);
    // The 16 bytes in front hold the requested size, so release can subtract it without being
    // told. Returning block + 2 keeps malloc's alignment for 16-byte types. A request for 100
    // bytes takes 116 but counts as 100, so the prefix does not blur the peak.
    auto* block = static_cast<uint64_t*>(std::malloc(size_t(bytes) + 16));
    if (!block) return nullptr;
    block[0] = bytes;
    self->live += bytes;
    self->peak = std::max(self->peak, self->live);
    return block + 2;
  }
  static void release(void* user, void* pointer) {
    // Checked first because stepping back two words from null would not give a valid pointer.
    if (!pointer) return;
    uint64_t* block = static_cast<uint64_t*>(pointer) - 2;
    static_cast<CountingMemory*>(user)->live -= block[0];
    std::free(block);
  }
};

// Frames read whole keep every coefficient once, in 16 bits as libjpeg does,
// and nothing else that grows with the picture: the peak is the store and a
// small fixed part.
TEST_F(JcodecPathTest, FramesReadWholeHoldOneSixteenBitStore) {
  TempFolder folder;
  struct Case {
    const char* options;
    bool scans;          // options is a scan script
    // In a 16x16 area 2x2 sampling has four luminance blocks and one for each chroma component, 6
    // in all; 1x1 has four for each of three, 12; grayscale has 4.
    int blocks_per_mcu;  // 8 x 8 blocks in a 16 x 16 area
  };
  const Case cases[] = {{"-progressive -sample 2x2", false, 6},
                        {"-progressive -sample 1x1", false, 12},
                        {"-progressive -grayscale", false, 4},
                        {"0;\n1;\n2;\n", true, 6}};
  // Both are multiples of 16, so no padding blocks enter the count and the store size below is
  // exact.
  constexpr int width = 1024, height = 512;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options);
    const std::vector<uint8_t> bytes =
        k.scans ? make_with_scans(folder, width, height, k.options) : make_jpeg(folder, width, height, k.options);
    ASSERT_FALSE(bytes.empty());
    MemoryInput input{&bytes};
    const jcodec_stream_ops ops = memory_ops(&input);
    CountingMemory counted;
    const jcodec_memory_ops memory = {CountingMemory::allocate, CountingMemory::release};
    jcodec_status status = 0;
    jcodec_context* context = jcodec_create(&ops, &memory, &counted, &status);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(jcodec_read_header(context, jcodec_colour_unspecified, 0, nullptr), jcodec_ok);
    ASSERT_GT(jcodec_start_decode(context), 0);
    Image image;
    image.width = width;
    image.height = height;
    image.components = jcodec_output_components(context);
    image.samples.resize(size_t(width) * height * size_t(image.components));
    image.ok = true;
    for (int y = 0; y < height; ++y)
      ASSERT_EQ(jcodec_read_line(context, image.samples.data() + size_t(y) * width * size_t(image.components)),
                jcodec_ok);
    jcodec_destroy(context);
    // Checked after jcodec_destroy, when each block taken through the allocator must have been
    // given back.
    EXPECT_EQ(counted.live, 0u);
    // For six blocks: 64 * 32 areas * 6 * 64 coefficients * 2 bytes = 1572864. A 32-bit store
    // would take twice that and break the upper bound, which allows 128 KiB beyond the store.
    const uint64_t store = uint64_t(width / 16) * (height / 16) * uint64_t(k.blocks_per_mcu) * 64 * 2;
    EXPECT_GE(counted.peak, store);
    EXPECT_LE(counted.peak, store + 128 * 1024);
    EXPECT_LE(max_difference(image, libjpeg_decode(bytes, 1, JDCT_IFAST), height), 2);
  }
}

// A 65535 x 65535 progressive frame whose data could reach every row (4 MiB
// follow its header) needs a store of about 2^34 bytes, above the picture
// limit: the start refuses it without asking the allocator for it.
TEST_F(JcodecPathTest, StoreAboveThePictureLimitIsRefusedUnasked) {
  TempFolder folder;
  std::vector<uint8_t> bytes = make_jpeg(folder, 8, 8, "-progressive -sample 1x1");
  for (size_t i = 0; i + 8 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC2) {
      // In a frame header the marker, length and precision take five bytes, so height is at i + 5
      // and i + 6 and width at i + 7 and i + 8. All four set to FF state 65535 in both directions.
      bytes[i + 5] = bytes[i + 6] = bytes[i + 7] = bytes[i + 8] = 0xFF;
      break;
    }
  bytes.resize(bytes.size() + (size_t(4) << 20), 0);
  MemoryInput input{&bytes};
  const jcodec_stream_ops ops = memory_ops(&input);
  uint64_t largest = 0;
  const jcodec_memory_ops recorded = {[](void* user, uint64_t n) -> void* {
                                        // The size is recorded before the answer, so a refused
                                        // request is seen too. That is what lets the 1 MiB check
                                        // at the end show that the store was not even asked for. A
                                        // request for 0 bytes becomes 1, since malloc(0) may
                                        // return null.
                                        auto* seen = static_cast<uint64_t*>(user);
                                        *seen = std::max(*seen, n);
                                        return n > (uint64_t(256) << 20) ? nullptr : std::malloc(n ? n : 1);
                                      },
                                      [](void*, void* block) { std::free(block); }};
  jcodec_status status = 0;
  jcodec_context* context = jcodec_create(&ops, &recorded, &largest, &status);
  ASSERT_EQ(jcodec_read_header(context, jcodec_colour_unspecified, 0, nullptr), jcodec_ok);
  EXPECT_EQ(jcodec_start_decode(context), jcodec_unsupported);
  jcodec_destroy(context);
  EXPECT_LE(largest, uint64_t(1) << 20);
}

// The frame header of a cut file states 65535 lines. Lines come as long as
// the data reaches, then fill up to the fill bounds, then the frame ends:
// nothing is sized by the stated height (a store for all of it would be
// about 400 MB, above the allocator's cap here).
TEST_F(JcodecPathTest, CutFileStatingAHugeHeightEndsPastTheFillBounds) {
  TempFolder folder;
  struct Case {
    const char* options;
    bool scans;      // options is a scan script
    int32_t resync;  // 65536 forces the generic path
    bool eoi = false;  // the cut data end with EOI, where the next interval should start
  };
  const Case cases[] = {{"-sample 2x2", false, 0},
                        {"-sample 2x2", false, 65536},
                        {"-sample 2x2 -restart 1", false, 0},
                        {"-sample 2x2 -restart 1", false, 65536},
                        {"-sample 2x2 -restart 1B", false, 0, true},
                        {"-sample 2x2 -restart 1B", false, 65536, true},
                        {"-progressive -sample 2x2", false, 0},
                        {"0;\n1;\n2;\n", true, 0}};
  constexpr int width = 2048, height = 32;
  constexpr uint64_t cap = uint64_t(256) << 20;
  const uint64_t line_bytes = uint64_t(width) * 3;
  // Whichever fill bound is reached first: a number of lines, or a number of bytes turned into
  // whole lines of 2048 * 3 = 6144 bytes.
  const uint64_t fill_lines = std::min(cip::cip_max_fill_lines, cip::cip_max_fill_bytes / line_bytes);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.options) + " resync " + std::to_string(k.resync) + (k.eoi ? " eoi" : ""));
    const std::vector<uint8_t> whole =
        k.scans ? make_with_scans(folder, width, height, k.options) : make_jpeg(folder, width, height, k.options);
    ASSERT_FALSE(whole.empty());
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 2 / 3));
    if (k.eoi) {
      // End the cut after an MCU's RSTn, so the marker found in its place is EOI.
      while (cut.size() > 2 && !(cut[cut.size() - 2] == 0xFF && cut.back() >= 0xD0 && cut.back() <= 0xD7)) cut.pop_back();
      // Two bytes replace nothing: the cut already ends with a complete RSTn, so the decoder has
      // finished one interval and meets EOI where the next one's data would begin.
      cut.push_back(0xFF);
      cut.push_back(0xD9);
    }
    const bool from_store = k.scans || std::string(k.options).find("-progressive") != std::string::npos;
    // libjpeg's decode of the whole file for sequential frames, of the cut
    // one for frames read whole (the rows the cut keeps).
    const Image reference = from_store ? libjpeg_decode(cut, 1, JDCT_IFAST) : libjpeg_decode(whole);
    ASSERT_TRUE(reference.ok);
    std::vector<uint8_t> stated = cut;
    bool patched = false;
    // Looks for a baseline (C0) or progressive (C2) frame header and changes just its height
    // bytes. The width stays at 2048, so line sizes remain right.
    for (size_t i = 0; i + 8 < stated.size() && !patched; ++i)
      if (stated[i] == 0xFF && (stated[i + 1] == 0xC0 || stated[i + 1] == 0xC2)) {
        stated[i + 5] = stated[i + 6] = 0xFF;
        patched = true;
      }
    ASSERT_TRUE(patched);
    struct Largest {
      uint64_t bytes = 0;
    } largest;
    // A lambda without captures converts to the plain function pointer the codec takes, so the
    // record travels through the user pointer. cap can be read without capture because it is a
    // compile-time constant.
    const jcodec_memory_ops capped = {[](void* user, uint64_t n) -> void* {
                                        auto* seen = static_cast<Largest*>(user);
                                        seen->bytes = std::max(seen->bytes, n);
                                        return n > cap ? nullptr : std::malloc(n ? n : 1);
                                      },
                                      [](void*, void* block) { std::free(block); }};
    MemoryInput input{&stated};
    const jcodec_stream_ops ops = memory_ops(&input);
    jcodec_status status = 0;
    jcodec_context* context = jcodec_create(&ops, &capped, &largest, &status);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(jcodec_read_header(context, jcodec_colour_unspecified, 0, nullptr), jcodec_ok);
    // The count must be set before the start. 65536 is one more than the stated height of 65535,
    // following the same rule as in the other tests.
    if (k.resync) jcodec_set_resync_lines(context, k.resync);
    ASSERT_GT(jcodec_start_decode(context), 0);
    ASSERT_EQ(jcodec_height(context), 65535);
    Image ours;
    ours.width = width;
    ours.components = 3;
    std::vector<uint8_t> line(line_bytes);
    uint64_t lines = 0;
    jcodec_status last = jcodec_ok;
    // A positive status means a line was delivered, damaged or not. The loop ends at the first
    // other status and keeps it in last, or at the stated height if that were reached.
    while (lines < 65535 && (last = jcodec_read_line(context, line.data())) > 0) {
      // One MCU row at 2x2 sampling is kept for the comparison at the end; the thousands of lines
      // that may follow are just counted.
      if (lines < 16) ours.samples.insert(ours.samples.end(), line.begin(), line.end());
      ++lines;
    }
    jcodec_destroy(context);
    EXPECT_EQ(last, jcodec_input_ended);
    EXPECT_GE(lines, fill_lines);
    // At most the 32 lines really coded, one MCU row of 16 and the fill allowance. Together with
    // the lower bound this shows that filling went its full length and then stopped.
    EXPECT_LE(lines, uint64_t(height) + 16 + fill_lines);
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](uint8_t v) { return v == 128; }));
    EXPECT_LE(largest.bytes, cap);
    ASSERT_GE(lines, 16u);
    EXPECT_LE(max_difference(ours, reference, 16), 2);
  }
}

}  // namespace

// Files many times the input buffer, on the vector tiers: blocks are read
// across refills, MCU rows and restart intervals, and a cut keeps what came
// before it.
TEST_F(JcodecPathTest, LargeFilesOnTheVectorTiers) {
  TempFolder folder;
  for (const char* options : {"-sample 2x2", "-sample 2x2 -restart 2", "-sample 1x1 -optimize"}) {
    SCOPED_TRACE(options);
    const std::vector<uint8_t> bytes = make_jpeg(folder, 640, 480, options);
    // Without this size the picture would fit in a few buffer loads and the refill cases would
    // hardly be exercised.
    ASSERT_GT(bytes.size(), size_t(4 * jcodec_input_buffer_size));
    const Image islow = libjpeg_decode(bytes);
    ASSERT_TRUE(islow.ok);
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    for (int32_t code : {0x20, 0x23}) {
      SCOPED_TRACE(code);
      ASSERT_EQ(jprim_set_cpu_tier(code), 0);
      const Decoded whole = codec_decode(bytes);
      ASSERT_TRUE(whole.image.ok);
      EXPECT_EQ(whole.worst_line, jcodec_ok);
      EXPECT_LE(max_difference(whole.image, islow, islow.height), 1);
      const Decoded part = codec_decode(cut);
      ASSERT_TRUE(part.image.ok);
      EXPECT_EQ(part.worst_line, jcodec_damaged);
      const size_t line = size_t(640) * 3;
      // Both decodes use the same tier, so the first 120 of 480 lines must be identical to the
      // last bit, although the cut file holds half the bytes.
      EXPECT_TRUE(std::equal(part.image.samples.begin(), part.image.samples.begin() + std::ptrdiff_t(120 * line),
                             whole.image.samples.begin()));
      // The final 16 lines are one MCU row at 2x2 sampling and two at 1x1; none of their data is
      // in the cut file, so they must be pure fill.
      EXPECT_TRUE(std::all_of(part.image.samples.end() - std::ptrdiff_t(16 * line), part.image.samples.end(),
                              [](uint8_t v) { return v == 128; }));
    }
  }
}
