// The raster reading front end: format list order, pages, and data that is
// not of an accepted format.
#include <gtest/gtest.h>

#include "core/readraster/cip_readraster.h"
#include "core/tiff/cip_tiffinfo.h"
#include "tiffread_support.h"

using namespace cip;
using decode_jobs::Outcome;

namespace {

// Result of one attempt to open data through the front end. A position of -1 means the storage
// could not be created.
struct Probe {
  Outcome outcome;
  int64_t position = -1;  // of the storage after the attempt
};

// Opens the data from offset start inside a job of its own and hands the engine, or null, to
// decode_jobs::run.
Probe probe(const std::vector<uint8_t>& data, std::initializer_list<uint32_t> formats, uint32_t page = 0,
            int64_t start = 0) {
  Probe p;
  p.outcome = decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(data.data()),
                                                             static_cast<int64_t>(data.size()));
    if (!in) return nullptr;
    in->seek(start);
    CIP_Engine* e = CIP_ReadRaster(&m, formats).engine(in, page);
    // Has to be read between the attempt and destroy, after which the storage is no longer the
    // test's to ask.
    p.position = in->position();
    // The test gives up its hold before the engine is returned, so a built engine must keep what
    // it reads from by itself.
    in->destroy();
    return e;
  });
  return p;
}

// TIFF stands last in the list and the second page is asked for, so the formats before it must
// neither claim the file nor keep the page number from reaching the TIFF reader.
TEST(ReadRaster, TiffFileThroughTheFrontEnd) {
  if (tiffread::corpus().pages.empty()) GTEST_SKIP() << "no corpus (TIFFReadCorpus fails)";
  const decode_corpus::Page* page = nullptr;
  for (const auto& candidate : tiffread::corpus().pages)
    if (candidate.name == "multipage_5.tif#1") page = &candidate;
  ASSERT_NE(page, nullptr);
  std::vector<uint8_t> file = tiffread::file_bytes(tiffread::corpus().folder.path() + "/multipage_5.tif");
  Probe p = probe(file, {CIP_FORMAT_BMP, CIP_FORMAT_PNG, CIP_FORMAT_TIFF}, 1);
  ASSERT_TRUE(p.outcome.ok) << p.outcome.text;
  // Compared inside EXPECT_TRUE, so a mismatch does not print whole pixel buffers.
  EXPECT_TRUE(p.outcome.bytes == tiffread::expected_pixels(*page, false, false));
  EXPECT_EQ(p.outcome.leaked, 0u);
}

// Different reasons for finding no reader must look alike to the caller: no engine, the same code
// and text, and the storage back at 0. The first three cases use a valid TIFF, so there the format
// list or page number is what rules it out.
TEST(ReadRaster, NothingAcceptedAnswersNullUnsupported) {
  if (tiffread::corpus().pages.empty()) GTEST_SKIP() << "no corpus (TIFFReadCorpus fails)";
  std::vector<uint8_t> file = tiffread::file_bytes(tiffread::corpus().folder.path() + "/gray8_none_onestrip.tif");
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    std::initializer_list<uint32_t> formats;
    uint32_t page;
  } cases[] = {
      {"empty list", file, {}, 0},
      {"page 1 without TIFF and MPF", file, {CIP_FORMAT_BMP, CIP_FORMAT_PNG}, 1},
      {"unknown id", file, {0x2000}, 0},
      // Short non-TIFF data: the probe reads past its end without leaving an error.
      {"three bytes", {'B', 'M', 0}, {CIP_FORMAT_TIFF}, 0},
      {"other format", std::vector<uint8_t>(64, 'x'), {CIP_FORMAT_TIFF, CIP_FORMAT_BMP}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe p = probe(c.data, c.formats, c.page);
    EXPECT_FALSE(p.outcome.built);
    EXPECT_EQ(p.outcome.code, 0x81000000u);
    EXPECT_EQ(p.outcome.text, "CIP_ReadRaster::engine()");
    EXPECT_EQ(p.position, 0);
    EXPECT_EQ(p.outcome.leaked, 0u);
  }
}

TEST(ReadRaster, FailedAttemptLeavesTheStorageWhereItStarted) {
  std::vector<uint8_t> data(40, 'x');
  // Starting at 7 tells a restored position from a plain rewind to 0.
  Probe p = probe(data, {CIP_FORMAT_TIFF}, 0, 7);
  EXPECT_EQ(p.position, 7);
  EXPECT_EQ(p.outcome.code, 0x81000000u);
}

// The text is the same as for data no format accepts; only the code, 0x80800000 against
// 0x81000000, tells the two apart.
TEST(ReadRaster, NoStorageIsAnArgumentError) {
  cip_test::TestManager m;
  EXPECT_EQ(CIP_ReadRaster(&m, {CIP_FORMAT_TIFF}).engine(nullptr), nullptr);
  EXPECT_STATUS(m, 0x80800000u, "CIP_ReadRaster::engine()");
}

// Follows one reader object through its states: no description before engine() has been given a
// storage, then one for the format that matches the data and null for another.
TEST(ReadRaster, InfoForFormat) {
  if (tiffread::corpus().pages.empty()) GTEST_SKIP() << "no corpus (TIFFReadCorpus fails)";
  std::vector<uint8_t> file = tiffread::file_bytes(tiffread::corpus().folder.path() + "/rgb_none_r7.tif");
  uint64_t leaked = 1;
  {
    cip_test::TestManager m(&leaked);
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                             static_cast<int64_t>(file.size()));
    CIP_ReadRaster raster(&m, {CIP_FORMAT_TIFF});
    // Without a storage there is nothing to describe.
    EXPECT_EQ(raster.info_for_format(CIP_FORMAT_TIFF), nullptr);
    ASSERT_NE(raster.engine(in), nullptr);
    // The description is read from the storage, which the engine() call may have moved, so it is
    // put back at the file's start first.
    ASSERT_TRUE(in->seek(0));
    CIP_FormatInfo* info = raster.info_for_format(CIP_FORMAT_TIFF);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->format_name(), "tiff");
    EXPECT_EQ(info->header().width, 67u);
    EXPECT_EQ(raster.info_for_format(CIP_FORMAT_BMP), nullptr);
    // The info is the test's to destroy. The cast relies on its having been asked for as TIFF, and
    // the call comes while storage and manager still exist.
    static_cast<CIP_TIFFInfo*>(info)->destroy();
    in->destroy();
    CIP_Status status(&m);
    m.terminate(status);
  }
  // The engine built above was never run or released by the test, and still nothing may be left
  // once the manager is gone.
  EXPECT_EQ(leaked, 0u);
}

}  // namespace
