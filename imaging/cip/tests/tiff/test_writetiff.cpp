// Pages written through the TIFF output storage.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/tiff/cip_tiffattributes.h"
#include "core/tiff/cip_tiffinfo.h"
#include "core/tiff/cip_writetiffstorage.h"
#include "core/tiff/tztiff_imagefiledirectory.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"
#include "tiff_test_util.h"

using namespace cip;
using namespace cip_test;

namespace {

// One bi-level page of width x rows, one strip of strip_bytes bytes.
bool put_page(CIP_WriteTIFFStorage* out, uint32_t width, uint32_t rows, uint32_t strip_bytes, bool first,
              uint32_t byte_order = 1) {
  CIP_TIFFAttributes a(out->manager());
  a.image_width = width;
  a.image_length = rows;
  a.bits_per_sample.push_back(1);
  a.samples_per_pixel = 1;
  a.compression = CIP_TIFFAttributes::compression_none;
  a.photometric_interpretation = CIP_TIFFAttributes::photometric_min_is_white;
  a.rows_per_strip = rows;
  a.x_resolution = CIP_TIFFRational<unsigned>(600, 1, true);
  a.y_resolution = CIP_TIFFRational<unsigned>(600, 1, true);
  a.resolution_unit = CIP_TIFFAttributes::unit_inch;
  a.new_subfile_type = CIP_TIFFAttributes::subfile_page;
  // The zeros only hold one slot in each array, so that the directory is written with room for
  // them. The real values come with the strip: the first test reads back a byte count of 11 for
  // its second page.
  a.strip_offsets.push_back(0);
  a.strip_byte_counts.push_back(0);
  a.orientation = CIP_TIFFAttributes::orientation_top_left;
  a.software.assign("pel");
  // Cleared after start_page: the chain patch also sets the directory's next offset.
  if (!out->start_page()) return false;
  out->directory()->clear();
  // The file header goes out once, ahead of the first directory; later pages pass false and are
  // only chained on.
  if (first && !out->write_ifh(byte_order)) return false;
  // The order matters: the tags must be in the directory before write_ifd(), and start_strip()
  // refuses a directory without strip entries. The first step to fail ends the page.
  if (!a.put_tags(*out->directory()) || !out->write_ifd() || !out->start_strip()) return false;
  for (uint32_t i = 0; i < strip_bytes; ++i)
    if (out->put(static_cast<uint8_t>(0x55 + i)) == -1) return false;
  // The page stays open. A following put_page() goes straight to start_page(); after the last page
  // a caller may call end_page() or just destroy the storage.
  return out->end_strip();
}

}  // namespace

TEST(WriteTiff, TwoPagesPassTiffinfo) {
  // 1 writes "II", anything else "MM".
  for (uint32_t order : {1u, 0u}) {
    SCOPED_TRACE(order);
    std::string path = tiff_test::temp_path("two.tif");
    size_t descriptors = tiff_test::open_descriptors();
    // Starts at 1 so that the later check for 0 passes only if the manager has really stored a
    // count.
    uint64_t leaked = 1;
    {
      TestManager manager(&leaked);
      CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
      ASSERT_NE(file, nullptr);
      // The TIFF storage owns the file: destroying it closes the descriptor.
      CIP_WriteTIFFStorage* out = manager.create_initiated<CIP_WriteTIFFStorage>(file, true);
      ASSERT_NE(out, nullptr);
      // 10 bytes of 80 one-bit pixels, then 11 bytes of 88.
      ASSERT_TRUE(put_page(out, 80, 1, 10, true, order));
      ASSERT_TRUE(put_page(out, 88, 1, 11, false, order));
      EXPECT_TRUE(out->end_page());
      EXPECT_TRUE(out->destroy());
      EXPECT_NO_STATUS(manager);
    }
    EXPECT_EQ(leaked, 0u);
    EXPECT_EQ(tiff_test::open_descriptors(), descriptors);

    std::string errors;
    // With -D tiffinfo also reads and decodes the image data, so a bad strip offset or length can
    // show up as an error too.
    std::string out = tiff_test::run_command("tiffinfo -D '" + path + "'", &errors);
    EXPECT_EQ(errors, "");
    size_t directories = 0;
    // Stepping one past the start of each match keeps find() from returning the same one again.
    for (size_t at = 0; (at = out.find("TIFF Directory at offset", at)) != std::string::npos; ++at) ++directories;
    EXPECT_EQ(directories, 2u);
    EXPECT_NE(out.find("Image Width: 88"), std::string::npos) << out;

    // The second directory starts right after the first page's strip data.
    {
      TestManager manager;
      CIP_FileInputStorage* in = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
      ASSERT_NE(in, nullptr);
      CIP_TIFFInfo info(&manager);
      ASSERT_TRUE(info.load(in, 0u));
      EXPECT_EQ(info.endian_type(),
                order == 1 ? CIP_TIFFImageFileHeader::little_endian : CIP_TIFFImageFileHeader::big_endian);
      // Kept before the second load, after which next_ifd_offset() belongs to page two and is 0,
      // the end of the chain.
      uint32_t second = info.next_ifd_offset();
      EXPECT_EQ(second, info.strip_offsets[0] + 10);
      ASSERT_TRUE(in->seek(0));
      ASSERT_TRUE(info.load(in, 1u)) << manager.status().text();
      EXPECT_EQ(info.image_width, 88u);
      EXPECT_EQ(info.strip_byte_counts[0], 11u);
      EXPECT_EQ(info.next_ifd_offset(), 0u);
      in->destroy();
    }
    std::remove(path.c_str());
  }
}

TEST(WriteTiff, InnerStorageNotOwnedStaysUsable) {
  TestManager manager;
  CIP_MemoryOutputStorage* memory = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{4096});
  // Without the second argument the TIFF storage does not own memory, so destroying it must leave
  // memory open for the checks below.
  CIP_WriteTIFFStorage* out = manager.create_initiated<CIP_WriteTIFFStorage>(memory);
  ASSERT_NE(out, nullptr);
  // 16 one-bit pixels take 2 bytes per row, so two rows make a strip of 4.
  ASSERT_TRUE(put_page(out, 16, 2, 4, true));
  EXPECT_TRUE(out->destroy());
  EXPECT_FALSE(memory->is_null());
  // A TIFF header alone is 8 bytes; a larger size shows that the page reached the inner storage.
  EXPECT_GT(memory->size(), 8);
  EXPECT_TRUE(memory->destroy());
  EXPECT_EQ(manager.create_initiated<CIP_WriteTIFFStorage>(static_cast<CIP_OutputStorage*>(nullptr)), nullptr);
}

TEST(WriteTiff, StripsNeedADirectoryThatHasThem) {
  TestManager manager;
  CIP_MemoryOutputStorage* memory = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{4096});
  CIP_WriteTIFFStorage* out = manager.create_initiated<CIP_WriteTIFFStorage>(memory);
  ASSERT_TRUE(out->start_page());
  // No strip has been started, so there is none to end.
  EXPECT_FALSE(out->end_strip());
  EXPECT_STATUS(manager, 0x80080000, "CIP_WriteTIFFStorage::end_strip()");
  manager.clear();
  ASSERT_TRUE(out->write_ifh(1));
  // No tags were put, so this directory has no strip entries and start_strip() has nowhere to
  // record a strip.
  ASSERT_TRUE(out->write_ifd());
  EXPECT_FALSE(out->start_strip());
  EXPECT_STATUS(manager, 0x80800000, "CIP_WriteTIFFStorage::start_strip()");
  manager.clear();
  // The header was already written above, hence false. The page also shows that the storage still
  // works after the two refused calls.
  ASSERT_TRUE(put_page(out, 16, 2, 4, false));
  EXPECT_FALSE(out->start_strip());  // a second strip on a one-strip page
  EXPECT_STATUS(manager, 0x80800000, "CIP_WriteTIFFStorage::start_strip()");
  out->destroy();
  memory->destroy();
}

TEST(WriteTiff, AllocationFailuresReportAndLeaveNoLeak) {
  bool succeeded = false;
  // Each round makes the n-th allocation fail. The loop stops at the first n for which the whole
  // job succeeds; the limit keeps it from running on if that never happens.
  for (uint64_t n = 1; !succeeded && n < 300; ++n) {
    SCOPED_TRACE(n);
    uint64_t leaked = 1;
    {
      TestManager manager(&leaked);
      manager.memory_manager().fail_allocation(n);
      CIP_MemoryOutputStorage* memory = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{4096});
      CIP_WriteTIFFStorage* out = memory ? manager.create_initiated<CIP_WriteTIFFStorage>(memory, true) : nullptr;
      succeeded = out && put_page(out, 16, 2, 4, true) && put_page(out, 16, 2, 4, false);
      if (!succeeded) {
        EXPECT_TRUE(cip_is_error(manager.status().code()));
      }
      // Once out exists it owns memory, and destroying both would release memory twice. If out was
      // not created, memory is still the test's own and may be null.
      if (out)
        out->destroy();
      else
        cip_destroy(memory);
    }
    EXPECT_EQ(leaked, 0u);
  }
  EXPECT_TRUE(succeeded);
}
