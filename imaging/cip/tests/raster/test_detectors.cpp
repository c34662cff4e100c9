// The new detectors meet every TIFF of the corpus before the TIFF reader:
// each refuses it with no report and leaves the storage where it stood.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/png/source/cip_pnginfo.h"
#include "core/pnm/source/cip_pnminfo.h"
#include "core/sunras/source/cip_sunrasinfo.h"
#include "raster_support.h"

using namespace cip;
using namespace raster_support;

namespace {

// Checks that the Sun raster, PNG and PNM detectors refuse files of other formats without a status
// and without moving the storage. The helper runs one detector on one file from a given position;
// the tests call it over the TIFF corpus from position 0 and over generated files behind a 7-byte
// prefix. The second test then reads the generated files through a format list, to show that the
// right detector still takes them. Position and status matter because the next format in a list
// starts from what the last one left.
template <class Info>
void expect_refused(const std::vector<uint8_t>& file, int64_t at) {
  cip_test::TestManager m;
  auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                           static_cast<int64_t>(file.size()));
  ASSERT_NE(in, nullptr);
  in->seek(at);
  {
    // The inner scope ends the info before the storage it read from is destroyed.
    Info info(&m);
    EXPECT_FALSE(info.load(in)) << info.format_name();
    EXPECT_EQ(in->position(), at) << info.format_name();
    EXPECT_NO_STATUS(m);
  }
  in->destroy();
}

}  // namespace

TEST(RasterDetectors, TiffCorpusPassesSilently) {
  const char* corpus = std::getenv("CIP_TIFF_CORPUS");
  // This has to stop the test, since a path cannot be built from a null pointer.
  ASSERT_NE(corpus, nullptr);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".tif") continue;
    SCOPED_TRACE(entry.path().string());
    std::vector<uint8_t> file = read_file(entry.path().string());
    ASSERT_GE(file.size(), 8u);
    expect_refused<CIP_SunrasInfo>(file, 0);
    expect_refused<CIP_PNGInfo>(file, 0);
    expect_refused<CIP_PNMInfo>(file, 0);
    ++files;
  }
  // Without a minimum, an empty folder would pass with nothing checked.
  EXPECT_GT(files, 10);
}

TEST(RasterDetectors, EachFormatIsTakenByItsOwnDetectorFromAnyPosition) {
  cip_test::TempDir dir("detect");
  ASSERT_TRUE(dir.ok());
  write_file(dir.file("in.ppm"), make_pnm(5, 4, 3, 8));
  const std::vector<uint8_t> ppm = make_pnm(5, 4, 3, 8);
  const std::vector<uint8_t> png = run_tool(dir, "pnmtopng -force in.ppm");
  const std::vector<uint8_t> ras = run_tool(dir, "pnmtorast -standard in.ppm");
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(ras.empty());
  // Behind a prefix, so the detectors must work from the storage's position.
  auto behind = [](const std::vector<uint8_t>& f) {
    std::vector<uint8_t> out(7, 0x55);
    out.insert(out.end(), f.begin(), f.end());
    return out;
  };
  expect_refused<CIP_SunrasInfo>(behind(png), 7);
  expect_refused<CIP_PNMInfo>(behind(png), 7);
  expect_refused<CIP_SunrasInfo>(behind(ppm), 7);
  expect_refused<CIP_PNGInfo>(behind(ppm), 7);
  expect_refused<CIP_PNGInfo>(behind(ras), 7);
  expect_refused<CIP_PNMInfo>(behind(ras), 7);
  // The order makes the later formats wait: the PNM file is refused by Sun raster and PNG before
  // its own reader sees it.
  const uint32_t list[] = {CIP_FORMAT_SUNRAS, CIP_FORMAT_PNG, CIP_FORMAT_PNM, CIP_FORMAT_TIFF};
  for (const auto* f : {&png, &ras, &ppm}) {
    Shape shape;
    decode_jobs::Outcome o = read_raster(*f, {list[0], list[1], list[2], list[3]}, &shape);
    EXPECT_TRUE(o.ok) << o.text;
    EXPECT_EQ(shape.width, 5u);
    std::vector<uint8_t> got = o.bytes;
    if (!shape.palette.empty()) {
      // pnmtorast maps a picture of few colours.
      got.clear();
      // Index i uses palette bytes 3i to 3i + 2, so a 6-byte palette serves indices 0 and 1. A
      // larger index adds nothing, which leaves got too short and fails the comparison below.
      for (uint8_t i : o.bytes)
        if (size_t(i) * 3 + 2 < shape.palette.size())
          got.insert(got.end(), shape.palette.begin() + i * 3, shape.palette.begin() + i * 3 + 3);
    }
    EXPECT_EQ(got, pnm_pixels(ppm));
  }
}
