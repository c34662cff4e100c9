// The JPEG reader through the raster front end, the decode-to-raw step and
// the info's detection, against Debian's cjpeg and libjpeg.
#include <gtest/gtest.h>

#include <filesystem>

#include "codec/decode_corpus.h"
#include "codec/decode_test_jobs.h"
#include "core/decodetoraw/cip_decodetoraw.h"
#include "core/jpeg/source/cip_decodejpeg.h"
#include "core/jpeg/source/cip_decodejpegengine.h"
#include "core/jpeg/source/cip_jpeginfo.h"
#include "core/jpeg/source/cip_readjpeg.h"
#include "core/readraster/cip_readraster.h"
#include "framework/base/cip_limits.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "jpeg_support.h"

using namespace cip;
using decode_jobs::Outcome;

namespace {

// Builds small JPEG files, decodes them through several entry points and compares samples, status
// codes and leaks with what libjpeg or the test expects. The engine tests hand decode_jobs::run a
// lambda that builds an engine; the Outcome then carries the output bytes, the status and the leak
// count. Header values have to be copied into a Shape inside that lambda, while the engine is at
// hand. The info tests skip the engine and use probe, which also records where the storage was
// left. Scales are given in 256ths, so 256 is full size and 128 is half.
struct Shape {
  uint64_t width = 0, height = 0;
  uint16_t samples = 0;
  const CIP_ColorType* colour = nullptr;
  const CIP_EncodeType* encode = nullptr;
};

// The file through CIP_ReadRaster with JPEG among other formats.
Outcome read_raster(const std::vector<uint8_t>& file, Shape* shape = nullptr) {
  return decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                             static_cast<int64_t>(file.size()));
    // Also reached when an allocation is made to fail; the null return is how the job learns that
    // no engine was built.
    if (!in) return nullptr;
    CIP_Engine* e = CIP_ReadRaster(&m, {CIP_FORMAT_BMP, CIP_FORMAT_JPEG, CIP_FORMAT_TIFF}).engine(in, 0);
    // The storage is released before any line is pulled, so the engine has to hold on to its input
    // by itself.
    in->destroy();
    // On failure the caller's Shape keeps its zeros and null pointers, which no expected picture
    // matches.
    if (e && shape)
      *shape = Shape{e->header()->width, e->header()->height, e->header()->samples_per_pixel,
                     e->header()->color_type(), e->header()->encode_type()};
    return e;
  });
}

TEST(JPEGReader, FilesThroughTheRasterFrontEndMatchLibjpeg) {
  cip_test::TempDir dir("jpegreader");
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* options;
    int width, height;
    // Selects a gray source picture, while -grayscale makes cjpeg drop the colour of a colour
    // source. Both must arrive as one component.
    bool gray;
  } cases[] = {
      {"-sample 2x2", 64, 48, false}, {"-sample 1x1", 33, 17, false}, {"-sample 2x1", 50, 31, false},
      {"-sample 4x1", 45, 20, false}, {"-grayscale", 37, 29, false},  {"-restart 1 -optimize", 70, 41, false},
      {"", 23, 19, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::vector<uint8_t> file = jpeg_support::cjpeg(dir, c.width, c.height, c.options, c.gray);
    ASSERT_FALSE(file.empty());
    jpeg_support::Image expected = jpeg_support::libjpeg_decode(file);
    ASSERT_TRUE(expected.ok);
    Shape shape;
    Outcome o = read_raster(file, &shape);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(o.leaked, 0u);
    EXPECT_EQ(shape.width, uint64_t(c.width));
    EXPECT_EQ(shape.height, uint64_t(c.height));
    EXPECT_EQ(shape.samples, expected.components);
    // libjpeg's component count decides the expected colour: 1 means gray, and the 3 of the other
    // cases means YCbCr, as the reader passes the stored samples on without turning them into RGB.
    EXPECT_EQ(shape.colour, expected.components == 1 ? CIP_ColorType_gray::instance()
                                                     : CIP_ColorType_ycbcr::instance());
    EXPECT_EQ(shape.encode, CIP_EncodeType_raw::instance());
    // One level of difference is allowed, since two inverse transforms may round the same
    // coefficient differently.
    EXPECT_LE(jpeg_support::max_difference(o.bytes, expected.samples), 1);
  }
}

// The decode engine of a file at a scale; the output size alone when pull is off.
Outcome read_scaled(const std::vector<uint8_t>& file, int32_t scale, Shape& shape, bool pull = true) {
  return decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                             static_cast<int64_t>(file.size()));
    if (!in) return nullptr;
    CIP_Engine* e = CIP_ReadJPEG(&m).engine(in, scale);
    in->destroy();
    // The colour and encode type stay null because the scaling tests compare sizes and samples
    // alone.
    if (e) shape = Shape{e->header()->width, e->header()->height, e->header()->samples_per_pixel, nullptr, nullptr};
    // Without pull the lambda returns null after the Shape is filled, so nothing is decoded and
    // the Outcome says nothing about success. Callers that pass false can use the Shape and no
    // more.
    return pull ? e : nullptr;
  });
}

TEST(JPEGReader, ScaledOutputRoundsHalfUp) {
  cip_test::TempDir dir("jpegreader");
  std::vector<uint8_t> odd = jpeg_support::cjpeg(dir, 101, 101, "-sample 2x2");
  Shape shape;
  // 101 x 128 / 256 is 50.5, which rounds up to 51; truncation would give 50.
  read_scaled(odd, 128, shape, false);
  EXPECT_EQ(shape.width, 51u);
  EXPECT_EQ(shape.height, 51u);
  // An eighth is decoded today: 100x75 gives 13x9, near libjpeg's reduced transform.
  std::vector<uint8_t> file = jpeg_support::cjpeg(dir, 100, 75, "-sample 1x1");
  Outcome o = read_scaled(file, 32, shape);
  ASSERT_TRUE(o.ok) << o.text;
  // 100 x 32 / 256 is 12.5 and becomes 13, while 75 x 32 / 256 is 9.375 and becomes 9.
  EXPECT_EQ(shape.width, 13u);
  EXPECT_EQ(shape.height, 9u);
  jpeg_support::Image expected = jpeg_support::libjpeg_decode(file, 8);
  // The loop below uses one index for both pictures, which holds because both rows are 13 pixels
  // wide. The size check on the next lines keeps that index inside libjpeg's samples.
  ASSERT_EQ(expected.width, 13);
  ASSERT_EQ(o.bytes.size(), size_t(13 * 9 * 3));
  ASSERT_GE(expected.samples.size(), o.bytes.size());
  // The loop steps by 3 and so compares the first component of each pixel, leaving the two chroma
  // samples out.
  int worst = 0;
  // libjpeg rounds the reduced height up (10): the common rows are compared.
  for (size_t i = 0; i < o.bytes.size(); i += 3) worst = std::max(worst, std::abs(o.bytes[i] - expected.samples[i]));
  EXPECT_LE(worst, 1);
}

// Progressive files and files with one scan per component reduce through the
// reader like sequential ones: component 0 within 1 of libjpeg's reduced decode.
TEST(JPEGReader, ProgressiveAndMultiScanFilesAreScaled) {
  cip_test::TempDir dir("jpegreader");
  const std::string scans = dir.path() + "/scans.txt";
  // The script gives each component its own scan, with component 2 ahead of component 0, so no row
  // is complete until the last scan has been read. The stream is a temporary, so the file is
  // closed and flushed before cjpeg opens it.
  std::ofstream(scans) << "2;\n0;\n1;\n";
  struct Case {
    std::string options;
    int32_t scale;
    // Scale times denominator is 256 in each case, so both decoders reduce by the same factor: 64
    // goes with 4, and 32 with 8.
    int denominator;
    uint64_t width, height;
  } cases[] = {
      {"-progressive -sample 2x2", 128, 2, 51, 51},
      {"-progressive -sample 2x1", 32, 8, 13, 13},
      {"-sample 2x2 -scans " + scans, 64, 4, 25, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::vector<uint8_t> file = jpeg_support::cjpeg(dir, 101, 101, c.options);
    ASSERT_FALSE(file.empty());
    Shape shape;
    Outcome o = read_scaled(file, c.scale, shape);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(o.leaked, 0u);
    EXPECT_EQ(shape.width, c.width);
    EXPECT_EQ(shape.height, c.height);
    ASSERT_EQ(o.bytes.size(), size_t(c.width * c.height * 3));
    jpeg_support::Image expected = jpeg_support::libjpeg_decode(file, c.denominator);
    ASSERT_TRUE(expected.ok);
    // Each picture is indexed with its own width, because the rows can differ in length: at scale
    // 64 a width of 101 gives 25 here and 26 in libjpeg. A shared stride would drift by one pixel
    // per row.
    int worst = 0;
    // libjpeg rounds the reduced size up: rows and columns both deliver are compared.
    for (uint64_t y = 0; y < c.height && y < uint64_t(expected.height); ++y)
      for (uint64_t x = 0; x < c.width && x < uint64_t(expected.width); ++x)
        worst = std::max(worst, std::abs(o.bytes[(y * c.width + x) * 3] -
                                         expected.samples[(y * uint64_t(expected.width) + x) * 3]));
    EXPECT_LE(worst, 1);
  }
}

TEST(JPEGReader, ScalesOtherThanTheCodecsAreRefused) {
  cip_test::TempDir dir("jpegreader");
  std::vector<uint8_t> file = jpeg_support::cjpeg(dir, 40, 40, "-sample 2x2");
  // 0 and -256 are no sizes, 100 is none of the reductions to a half, a quarter or an eighth, and
  // 512 would enlarge the picture.
  for (int32_t scale : {0, 100, 512, -256}) {
    SCOPED_TRACE(scale);
    Shape shape;
    Outcome o = read_scaled(file, scale, shape);
    // The refusal has to come while the engine is being created, before a line is asked for.
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, 0x81000000u);
    EXPECT_EQ(o.text, "CIP_DecodeJPEGEngine::initiate()");
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(JPEGReader, UnsupportedProcessesAreReportedAsUnsupported) {
  cip_test::TempDir dir("jpegreader");
  struct Case {
    const char* options;
    const char* text;  // where it is refused: at the first step, or at the load
  } cases[] = {
      {"-quality 1", "CIP_JPEGInfoInternal::execute()"},  // 16-bit tables, SOF1
      {"-arithmetic", "CIP_JPEGInfoInternal::get_jpeginfo()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::vector<uint8_t> file = jpeg_support::cjpeg(dir, 24, 16, c.options);
    ASSERT_FALSE(file.empty());
    Outcome o = read_raster(file);
    // The check is on ok and not on built, because the two files are refused at different points.
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code, 0x81000000u);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(JPEGReader, CutFileKeepsItsLinesWithAWarning) {
  cip_test::TempDir dir("jpegreader");
  std::vector<uint8_t> file = jpeg_support::cjpeg(dir, 64, 64, "-sample 1x1");
  // Two thirds of the file keeps the headers and the first rows of blocks, and drops the end of
  // the entropy-coded data.
  std::vector<uint8_t> cut(file.begin(), file.begin() + file.size() * 2 / 3);
  Outcome whole = read_raster(file);
  Outcome o = read_raster(cut);
  ASSERT_TRUE(o.built);
  EXPECT_EQ(o.code, 0x40400000u) << o.text;
  // Equal sizes show that the lines after the cut are filled in and not left out.
  ASSERT_EQ(o.bytes.size(), whole.bytes.size());
  // The top rows come from data before the cut.
  const size_t line = 64 * 3;
  // With 1x1 sampling a row of blocks is 8 lines high, so this compares the first one: 8 x 192 =
  // 1536 bytes.
  EXPECT_TRUE(std::equal(o.bytes.begin(), o.bytes.begin() + 8 * line, whole.bytes.begin()));
  // The last byte is the Cr sample of the last pixel, and 128 is its neutral value.
  EXPECT_EQ(o.bytes.back(), 128);
  EXPECT_EQ(o.leaked, 0u);
}

// A cut file whose frame header states 65535 lines: its lines, then fill up
// to the fill bounds, then a read error. No block is sized by the stated
// height (a progressive store for all of it would be about 400 MB).
TEST(JPEGReader, CutFileStatingAHugeHeightEndsWithAReadError) {
  cip_test::TempDir dir("jpegreader");
  constexpr int width = 2048, height = 32;
  const uint64_t line = uint64_t(width) * 3;
  // Two limits apply, one in lines and one in bytes. A line here is 2048 x 3 = 6144 bytes, and the
  // smaller count of lines wins.
  const uint64_t fill_lines = std::min(cip_max_fill_lines, cip_max_fill_bytes / line);
  for (const char* options : {"-sample 2x2", "-sample 2x2 -restart 1", "-progressive -sample 2x2"}) {
    SCOPED_TRACE(options);
    const std::vector<uint8_t> file = jpeg_support::cjpeg(dir, width, height, options);
    ASSERT_FALSE(file.empty());
    std::vector<uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 2 / 3));
    // The same cut with its true height is the reference. It still counts as ok, so the failure
    // further down comes from the stated height and not from the cut.
    const Outcome short_file = read_raster(cut);
    ASSERT_TRUE(short_file.ok) << short_file.text;
    std::vector<uint8_t> stated = cut;
    // The markers looked for are SOF0 and SOF2, which cover the sequential and the progressive
    // files. The bound of i + 8 keeps the writes below inside the data.
    for (size_t i = 0; i + 8 < stated.size(); ++i)
      if (stated[i] == 0xFF && (stated[i + 1] == 0xC0 || stated[i + 1] == 0xC2)) {
        // After the two marker bytes come two of length and one of precision, so the height is at
        // offsets 5 and 6. Both set to 0xFF state 65535 lines.
        stated[i + 5] = stated[i + 6] = 0xFF;
        // The search ends at the first frame header, so later bytes that happen to look like one
        // stay as they are.
        break;
      }
    Shape shape;
    const Outcome o = read_raster(stated, &shape);
    ASSERT_TRUE(o.built);
    // The header repeats the stated height, although far fewer lines are delivered before the
    // error.
    EXPECT_EQ(shape.height, 65535u);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code, 0x80400000u) << o.text;
    EXPECT_GE(o.bytes.size(), fill_lines * line);
    // The upper bound is the real 32 lines, one more row of 16-line blocks for 2x2 sampling, and
    // the fill.
    EXPECT_LE(o.bytes.size(), (height + 16 + fill_lines) * line);
    EXPECT_EQ(o.bytes.size() % line, 0u);
    // The top rows as the file with its own height gives them.
    ASSERT_GE(o.bytes.size(), 16 * line);
    EXPECT_TRUE(std::equal(o.bytes.begin(), o.bytes.begin() + std::ptrdiff_t(16 * line), short_file.bytes.begin()));
    EXPECT_EQ(o.bytes.back(), 128);
    // 256 << 20 is 268435456 bytes, below the roughly 400 MB that a store for the stated height
    // would take, so such an allocation would show up here.
    EXPECT_LE(o.largest, uint64_t(256) << 20);
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(JPEGReader, EveryFailedAllocationIsReportedAndNothingLeaks) {
  cip_test::TempDir dir("jpegreader");
  std::vector<uint8_t> file = jpeg_support::cjpeg(dir, 24, 16, "-sample 2x2");
  const uint64_t tried = decode_jobs::sweep_allocation_failures([&](cip_test::TestManager& m) -> CIP_Engine* {
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                             static_cast<int64_t>(file.size()));
    // The sweep makes allocations fail, so the storage itself can be the one that is missing.
    if (!in) return nullptr;
    CIP_Engine* e = CIP_ReadRaster(&m, {CIP_FORMAT_JPEG}).engine(in, 0);
    in->destroy();
    return e;
  });
  // A sweep that ended after a few allocations would prove little, so a minimum count is required.
  EXPECT_GT(tried, 5u);
}

// Loads a JPEG info from data at position start; reports what was left behind.
struct Probe {
  bool loaded = false;
  uint32_t code = 0;
  // -1 is no valid position, so a probe whose storage could not be created fails the position
  // checks instead of passing as 0.
  int64_t position = -1;
};

Probe probe(const std::vector<uint8_t>& data, int64_t start = 0) {
  Probe p;
  uint64_t leaked = 0;
  {
    // The inner block ends the manager before leaked is read, so the count covers the whole of its
    // life.
    cip_test::TestManager m(&leaked);
    // A null data pointer would make the storage a null storage.
    static const uint8_t none = 0;
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(
        data.empty() ? static_cast<const void*>(&none) : static_cast<const void*>(data.data()),
        static_cast<int64_t>(data.size()));
    if (in) {
      in->seek(start);
      // The info lives in this inner block and is gone before the manager terminates.
      CIP_JPEGInfo info(&m);
      p.loaded = info.load(in);
      // Position and status are taken right after the load, before the storage is destroyed and
      // before terminate can change the status.
      p.position = in->position();
      p.code = static_cast<uint32_t>(m.status().code());
      in->destroy();
    }
    CIP_Status status(&m);
    m.terminate(status);
  }
  EXPECT_EQ(leaked, 0u);
  return p;
}

TEST(JPEGInfo, OtherFormatsAreRefusedSilently) {
  decode_corpus::detail::Folder corpus;
  ASSERT_FALSE(corpus.path().empty());
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus.path())) {
    if (entry.path().extension() != ".tif") continue;
    SCOPED_TRACE(entry.path().string());
    Probe p = probe(jpeg_support::read_file(entry.path().string()));
    EXPECT_FALSE(p.loaded);
    EXPECT_EQ(p.code, 0u);
    // The storage must be back at its start, or the next format's detector would begin reading in
    // the middle of the file.
    EXPECT_EQ(p.position, 0);
    ++files;
  }
  EXPECT_GT(files, 10);
  cip_test::TempDir dir("jpeginfo");
  jpeg_support::write_ppm(dir.file("in.ppm"), 9, 7);
  const std::string convert = "convert '" + dir.file("in.ppm") + "' '" + dir.file("a.png") + "' && convert '" +
                              dir.file("in.ppm") + "' '" + dir.file("a.bmp") + "'";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  for (const char* name : {"a.png", "a.bmp", "in.ppm"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> data = jpeg_support::read_file(dir.file(name));
    // The padding makes the start differ from 0, so going back to the beginning of the storage is
    // told apart from going back to where the load began.
    data.insert(data.begin(), 3, 0);
    Probe p = probe(data, 3);
    EXPECT_FALSE(p.loaded);
    EXPECT_EQ(p.code, 0u);
    EXPECT_EQ(p.position, 3);
  }
}

TEST(JPEGInfo, EmptyOrLoneFillByteIsAReadError) {
  // Nothing left past the position, or a lone fill byte.
  for (const std::vector<uint8_t>& data : {std::vector<uint8_t>{0xD8}, std::vector<uint8_t>{0xD8, 0xFF}}) {
    Probe p = probe(data, 1);
    EXPECT_FALSE(p.loaded);
    // Unlike a file of another format, which leaves code 0, data that ends before a marker can be
    // read is reported as an error.
    EXPECT_EQ(p.code, 0x80400000u);
    EXPECT_EQ(p.position, 1);
  }
}

// A frame with two components has no colour code, and one of width 0 nothing
// to deliver: both loads fail as invalid data and leave the storage where it stood.
TEST(JPEGInfo, TwoComponentAndZeroWidthFramesAreInvalid) {
  // Makes a minimal one-scan stream in which just the width and the component count vary. Two
  // bytes come before SOI, so the callers start at position 2.
  auto stream = [](uint8_t width, uint8_t components) {
    std::vector<uint8_t> s = {0x00, 0x00, 0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    s.insert(s.end(), 64, 1);
    const uint8_t tables[] = {0xFF, 0xC4, 0x00, 0x14, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0xFF, 0xC4, 0x00, 0x14, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    s.insert(s.end(), std::begin(tables), std::end(tables));
    // The segment length depends on the component count: 8 + 3 x 1 = 11 for one component and 14
    // for two. The height is fixed at 8, which makes a width of 8 a single block.
    const uint8_t sof[] = {0xFF, 0xC0, 0x00, uint8_t(8 + 3 * components), 8, 0, 8, 0, width, components};
    s.insert(s.end(), std::begin(sof), std::end(sof));
    for (uint8_t k = 1; k <= components; ++k) s.insert(s.end(), {k, 0x11, 0});
    // The scan header's length follows the same count, 6 + 2 x 1 = 8 for one component, so the
    // stream stays well formed and just the tested value is wrong.
    s.insert(s.end(), {0xFF, 0xDA, 0x00, uint8_t(6 + 2 * components), components});
    for (uint8_t k = 1; k <= components; ++k) s.insert(s.end(), {k, 0x00});
    s.insert(s.end(), {0, 63, 0, 0x00, 0xFF, 0xD9});
    return s;
  };
  // The control case: the same stream with valid values loads, so the refusals below come from the
  // width or the component count and not from a mistake in the builder.
  const Probe good = probe(stream(8, 1), 2);
  EXPECT_TRUE(good.loaded);
  for (const auto& data : {stream(8, 2), stream(0, 1), stream(0, 3)}) {
    const Probe p = probe(data, 2);
    EXPECT_FALSE(p.loaded);
    EXPECT_EQ(p.code, 0x80200000u);
    EXPECT_EQ(p.position, 2);
  }
}

TEST(JPEGInfo, HeaderAndSegments) {
  cip_test::TempDir dir("jpeginfo");
  std::vector<uint8_t> file = jpeg_support::cjpeg(dir, 30, 20, "-sample 2x2");
  file.insert(file.begin(), 0xFF);  // a fill byte before SOI
  uint64_t leaked = 0;
  {
    cip_test::TestManager m(&leaked);
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                             static_cast<int64_t>(file.size()));
    ASSERT_NE(in, nullptr);
    CIP_JPEGInfo info(&m);
    ASSERT_TRUE(info.load(in));
    EXPECT_STREQ(info.format_name(), "jpeg");
    EXPECT_EQ(info.width, 30u);
    EXPECT_EQ(info.height, 20u);
    EXPECT_EQ(info.samples_per_pixel, 3);
    EXPECT_EQ(info.bits_per_sample, 8);
    EXPECT_EQ(info.color_type(), CIP_ColorType_ycbcr::instance());
    EXPECT_EQ(info.encode_type(), CIP_EncodeType_jpeg::instance());
    EXPECT_TRUE(info.has_jfif());
    EXPECT_FALSE(info.has_adobe());
    // One hexadecimal digit per sampling factor, two for each component: 22 for the luminance,
    // then 11 and 11 for the two chroma components.
    EXPECT_EQ(info.sampling_code(), 0x221111);
    EXPECT_TRUE(info.is_scalable());
    // The JFIF segment is the one entry; the quantisation and Huffman tables that cjpeg writes are
    // not listed.
    ASSERT_EQ(info.segments().size(), 1u);
    EXPECT_EQ(info.segments()[0].marker, 0xE0u);
    in->destroy();
    CIP_Status status(&m);
    EXPECT_TRUE(m.terminate(status));
  }
  EXPECT_EQ(leaked, 0u);
}

// A JPEG stream as an engine's coded output, through the decode-to-raw step.
Outcome decode_to_raw(const std::vector<uint8_t>& file, const CIP_DataType* data_type, bool luminance_only = false,
                      const CIP_ColorType* colour = nullptr) {
  return decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
    CIP_Header header(&m);
    // The numbers given here do not describe the picture, yet the 48 by 40 file below must come
    // out whole, so the size has to be taken from the stream.
    decode_jobs::coded_header(header, CIP_EncodeType_jpeg::instance(), 1, 1, 8, 3);
    header.data_type(data_type);
    if (colour) header.color_type(colour);
    CIP_Engine* coded = decode_jobs::bytes_engine(m, header, file);
    // The usual path lets the decode step build the engine. The rest of the lambda builds it by
    // hand, as that is how the luminance-only flag is set here.
    if (!luminance_only) return CIP_DecodeToRaw(&m).engine(coded);
    auto* storage = m.create_initiated<CIP_DstEngineInputStorage>(coded);
    CIP_JPEGInfo info(&m);
    CIP_Engine* e = nullptr;
    if (storage && info.load(storage, colour, nullptr, 0)) {
      CIP_DstBuffer* dst = m.create_dst_buffer_proxy();
      // 256 asks for full size and the last argument for luminance only.
      e = m.create_initiated<CIP_DecodeJPEGEngine>(storage, info, dst, 256, true);
      // When the engine cannot be created nothing has taken over the buffer, so it is released
      // here; on success regist ties it to the engine.
      if (!e) cip_destroy(dst);
      else e = m.regist(e, dst);
    }
    cip_destroy(storage);
    return e;
  });
}

TEST(DecodeToRaw, JPEGCodedInputIsDecoded) {
  cip_test::TempDir dir("jpegraw");
  std::vector<uint8_t> file = jpeg_support::cjpeg(dir, 48, 40, "-sample 2x2");
  Outcome o = decode_to_raw(file, CIP_DataType_u_integer::instance());
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.leaked, 0u);
  EXPECT_LE(jpeg_support::max_difference(o.bytes, jpeg_support::libjpeg_decode(file).samples), 1);
  // Signed data is only lossless JPEG's.
  o = decode_to_raw(file, CIP_DataType_s_integer::instance());
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.code, 0x81000000u);
  EXPECT_EQ(o.leaked, 0u);
}

TEST(DecodeToRaw, DataThatIsNoJPEGStreamIsAFormatError) {
  Outcome o = decode_to_raw(std::vector<uint8_t>(16, 0), CIP_DataType_u_integer::instance());
  // The header promised a JPEG stream, so bytes that are none end in a format error here, where
  // detection by the info alone would refuse silently.
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.code, 0x80100000u);
  EXPECT_EQ(o.text, "CIP_DecodeJPEG::engine()");
  EXPECT_EQ(o.leaked, 0u);
}

TEST(DecodeJPEGEngine, LuminanceOnlyIsRefusedWhereTheFirstComponentIsNoLightness) {
  cip_test::TempDir dir("jpeglum");
  std::vector<uint8_t> file = jpeg_support::cjpeg(dir, 24, 16, "-sample 1x1");
  // Without its JFIF segment the stream's colour is the one asked for.
  ASSERT_EQ(file[3], 0xE0);
  // The segment starts at byte 2, and its length at bytes 4 and 5 counts itself, so it ends at 4 +
  // length. A length of 16 removes the 18 bytes from 2 to 19 and leaves the next marker right
  // after SOI.
  file.erase(file.begin() + 2, file.begin() + 4 + (file[4] << 8 | file[5]));
  Outcome o;
  // Read as RGB, the first component is red, not a lightness: refused.
  o = decode_to_raw(file, CIP_DataType_u_integer::instance(), true, CIP_ColorType_s_rgb::instance());
  EXPECT_FALSE(o.built);
  // This is the code that unsupported scales and processes also get; the text below tells that the
  // engine refused and not the load before it.
  EXPECT_EQ(o.code, 0x81000000u);
  EXPECT_EQ(o.text, "CIP_DecodeJPEGEngine::initiate()");
  EXPECT_EQ(o.leaked, 0u);
}

TEST(DecodeJPEG, RawInputPassesUnchanged) {
  cip_test::TestManager m;
  CIP_Header header(&m);
  cip_test::make_header(header, 4, 2);
  std::vector<uint8_t> data(8, 7);
  CIP_Engine* raw = decode_jobs::bytes_engine(m, header, data);
  ASSERT_NE(raw, nullptr);
  // The pointers are compared, so a new engine that merely copied the 4 x 2 = 8 bytes would fail.
  EXPECT_EQ(CIP_DecodeJPEG(&m).engine(raw), raw);
  CIP_Status status(&m);
  m.terminate(status);
}

}  // namespace
