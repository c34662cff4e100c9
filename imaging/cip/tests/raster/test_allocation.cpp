// Every allocation of a read refused in turn: each reader reports the
// manager's memory error and leaks nothing.
#include <gtest/gtest.h>

#include "raster_support.h"

using namespace cip;
using namespace raster_support;

// Makes its sample files first, two in memory and the rest with converters that read in.ppm, which
// must therefore be written before the case table is filled. The sweep then gets a function that
// opens one file from scratch on the manager it is handed, keeping nothing between calls, so it
// can be repeated for each refusal.
TEST(RasterReaders, RefusedAllocationsAreReportedWithoutLeaks) {
  cip_test::TempDir dir("rasteralloc");
  ASSERT_TRUE(dir.ok());
  write_file(dir.file("in.ppm"), make_pnm(6, 3, 3, 8));
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"pnm", make_pnm(6, 3, 3, 8)},
      {"plain pnm", bytes_of("P3 2 1 255\n1 2 3 4 5 6\n")},
      {"sunras", run_tool(dir, "pnmtorast -standard in.ppm")},
      {"png", run_tool(dir, "pnmtopng -force in.ppm")},
      {"interlaced png", run_tool(dir, "pnmtopng -force -interlace in.ppm")},
      {"bmp", run_tool(dir, "ppmtobmp -bpp 24 in.ppm")},
      {"32-bit bmp", run_tool(dir, "convert in.ppm -alpha set -define bmp3:alpha=true BMP3:-")},
      {"rle8 bmp", run_tool(dir, "convert in.ppm -type Palette -compress RLE BMP3:-")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // run_tool gives nothing when a converter fails, so a missing tool stops the test here and not
    // as a puzzling read error.
    ASSERT_FALSE(c.file.empty());
    const std::vector<uint8_t>& file = c.file;
    uint64_t tried = decode_jobs::sweep_allocation_failures([&](cip_test::TestManager& m) -> CIP_Engine* {
      auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                               static_cast<int64_t>(file.size()));
      if (!in) return nullptr;
      CIP_Engine* e = CIP_ReadRaster(&m, {CIP_FORMAT_SUNRAS, CIP_FORMAT_BMP, CIP_FORMAT_PNG, CIP_FORMAT_PNM}).engine(in, 0);
      in->destroy();
      return e;
    });
    EXPECT_GT(tried, 2u);
  }
}
