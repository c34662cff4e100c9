// The TIFF code writer on its own: pages copied strip for strip from a read
// page, several strips, and clean failure when memory runs out.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>

#include "core/ccitt/cip_encodemmr.h"
#include "core/memory/cip_readbytearray.h"
#include "core/tiff/cip_tiffinfo.h"
#include "core/tiff/cip_writetiff.h"
#include "core/tiff/cip_writetiffcode.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "tiff_test_util.h"
#include "writetiff_test_util.h"

using namespace cip;
using namespace cip_test;
using namespace writetiff_test;

namespace {

// An MMR page of a gray_reverse band at 400 dpi into path.
void write_mmr_page(const std::string& path, const Image& image) {
  TestManager manager;
  CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
  CIP_WriteTIFFStorage* tiff = manager.create_initiated<CIP_WriteTIFFStorage>(file, true);
  CIP_EncodeMMR mmr(&manager);
  // The callback changes the page options before writing: 400 dpi and a software name, which the
  // copy made from this page must reproduce.
  EXPECT_TRUE(write_page(
      manager, tiff, image,
      [](CIP_WriteTIFFOption& o) {
        o.x_resolution = CIP_TIFFRational<unsigned>(400, 1, true);
        o.y_resolution = CIP_TIFFRational<unsigned>(400, 1, true);
        o.software.assign("cip");
      },
      &mmr));
  EXPECT_NO_STATUS(manager);
  // The TIFF storage was created as owner of file, so this one call also closes the file, and the
  // caller can read it back by path.
  tiff->destroy();
  CIP_Status status(&manager);
  manager.terminate(status);
}

TEST(WriteTiffCode, ReadPageIsCopiedStripForStrip) {
  Image image = pattern(300, 40, 1, 1, CIP_ColorType_gray_reverse::instance());
  std::string original = tiff_test::temp_path("original.tif");
  std::string copy = tiff_test::temp_path("copy.tif");
  write_mmr_page(original, image);
  // The whole file is kept in memory for two uses: the encoded strip is cut out of it, and the
  // finished copy is compared with it.
  std::vector<uint8_t> bytes = tiff_test::read_file(original);
  {
    TestManager manager;
    CIP_FileInputStorage* in = manager.create_initiated<CIP_FileInputStorage>(original.c_str());
    ASSERT_NE(in, nullptr);
    CIP_TIFFInfo info(&manager);
    ASSERT_TRUE(info.load(in, 0u)) << manager.status().text();
    // Only element 0 of the strip arrays is used below, so a page with more strips would be copied
    // in part.
    ASSERT_EQ(info.strip_offsets.size(), 1u);
    // These are the encoded MMR bytes as they lie in the file, from the offset up to offset plus
    // count. They go to the writer without being decoded, which is why the copy can match exactly.
    std::vector<uint8_t> strip(bytes.begin() + info.strip_offsets[0],
                               bytes.begin() + info.strip_offsets[0] + info.strip_byte_counts[0]);
    CIP_Header header(&manager);
    ASSERT_TRUE(info.to_header(header));
    header.samples_per_pixel = 1;
    // Building the option from the loaded page takes over its tags and byte order and marks the
    // attributes as given, so the writer repeats that directory and does not need them set by
    // hand.
    CIP_WriteTIFFCodeOption option(&manager, info);
    EXPECT_TRUE(option.attributes_given);
    EXPECT_EQ(option.byte_order, 1u);
    CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(copy.c_str());
    CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, strip.data(), strip.size());
    CIP_Engine* writer =
        CIP_WriteTIFFCode(&manager).engine(input, static_cast<CIP_OutputStorage*>(file), option);
    ASSERT_NE(writer, nullptr) << manager.status().text();
    // One input makes one strip, and pull() returns 1; the test with two inputs gets 2.
    EXPECT_EQ(pull(writer), 1u);
    EXPECT_NO_STATUS(manager);
    CIP_Status status(&manager);
    // The engines are ended while both storages still exist. The storages belong to the test, and
    // file has to be closed before the copy is read back.
    manager.terminate(status);
    file->destroy();
    in->destroy();
  }
  // Same directory, same strip: the files are equal byte for byte.
  EXPECT_EQ(tiff_test::read_file(copy), bytes);
  std::string errors;
  // tiffcmp prints nothing when two images agree, so empty output is the expected result.
  EXPECT_EQ(tiff_test::run_command("tiffcmp '" + original + "' '" + copy + "'", &errors), "");
  EXPECT_EQ(errors, "");
  std::remove(original.c_str());
  std::remove(copy.c_str());
}

TEST(WriteTiffCode, OneStripPerInput) {
  std::string path = tiff_test::temp_path("strips.tif");
  // 10 pixels of 8 bits in 2 rows give 20 bytes for each image. The last argument differs so that
  // swapped strips would be noticed.
  Image top = pattern(10, 2, 8, 1, CIP_ColorType_gray::instance(), 1);
  Image bottom = pattern(10, 2, 8, 1, CIP_ColorType_gray::instance(), 2);
  {
    TestManager manager;
    CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
    CIP_Header header(&manager);
    ASSERT_TRUE(fill_header(header, top));
    CIP_Vector<CIP_Engine*> inputs(&manager);
    inputs.push_back(CIP_ReadByteArray(&manager).engine(&header, top.data.data(), top.data.size()));
    inputs.push_back(CIP_ReadByteArray(&manager).engine(&header, bottom.data.data(), bottom.data.size()));
    CIP_WriteTIFFCodeOption option(&manager);
    option.attributes_given = true;
    option.image_width = 10;
    // The page is as high as both inputs together: 4 rows at 2 rows per strip give the 2 strips,
    // one for each input.
    option.image_length = 4;
    option.bits_per_sample.push_back(8);
    option.samples_per_pixel = 1;
    option.compression = CIP_TIFFAttributes::compression_none;
    option.photometric_interpretation = CIP_TIFFAttributes::photometric_min_is_black;
    option.rows_per_strip = 2;
    option.orientation = CIP_TIFFAttributes::orientation_top_left;
    option.resolution_unit = CIP_TIFFAttributes::unit_inch;
    option.x_resolution = option.y_resolution = CIP_TIFFRational<unsigned>(72, 1, true);
    // Both arrays need one entry per strip. The offsets are given as 0, yet libtiff finds both
    // strips below, so the writer puts in the real positions.
    option.strip_offsets.assign(size_t{2}, 0u);
    option.strip_byte_counts.assign(size_t{2}, 20u);
    CIP_Engine* writer = CIP_WriteTIFFCode(&manager).engine(inputs, static_cast<CIP_OutputStorage*>(file), option);
    ASSERT_NE(writer, nullptr) << manager.status().text();
    EXPECT_EQ(pull(writer), 2u);
    EXPECT_NO_STATUS(manager);
    CIP_Status status(&manager);
    manager.terminate(status);
    file->destroy();
  }
  // libtiff reads the result, so the check does not rest on the library's own reader.
  TIFF* t = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(TIFFNumberOfStrips(t), 2u);
  std::vector<uint8_t> strip(20);
  // The return value is the number of decoded bytes, or -1 on error, so 20 means a full strip.
  EXPECT_EQ(TIFFReadEncodedStrip(t, 0, strip.data(), 20), 20);
  EXPECT_EQ(strip, top.data);
  EXPECT_EQ(TIFFReadEncodedStrip(t, 1, strip.data(), 20), 20);
  EXPECT_EQ(strip, bottom.data);
  TIFFClose(t);
  std::remove(path.c_str());
}

TEST(WriteTiffCode, InputsAreChecked) {
  TestManager manager;
  CIP_WriteTIFFCodeOption option(&manager);
  CIP_Vector<CIP_Engine*> none(&manager);
  // The input list is empty and the storage is null; engine() must return null and record the
  // error. The cast picks the overload that takes a TIFF storage, since a bare nullptr would not
  // say which is meant.
  EXPECT_EQ(CIP_WriteTIFFCode(&manager).engine(none, static_cast<CIP_WriteTIFFStorage*>(nullptr), option), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_WriteTIFFCode::engine()");
}

TEST(WriteTiffCode, EveryAllocationFailureIsReportedAndClean) {
  Image image = pattern(64, 8, 1, 1, CIP_ColorType_gray_reverse::instance());
  std::string path = tiff_test::temp_path("alloc.tif");
  bool succeeded = false;
  uint64_t n = 1;
  // The increment also runs after the round that succeeds, so n ends one past it: success at n =
  // 30 leaves 31, the smallest value that passes the check after the loop.
  for (; !succeeded && n < 400; ++n) {
    SCOPED_TRACE(n);
    // Counted anew in each round, because a failure at any point must still close the file.
    size_t descriptors = tiff_test::open_descriptors();
    uint64_t leaked = 1;
    {
      TestManager manager(&leaked);
      manager.memory_manager().fail_allocation(n);
      CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
      CIP_WriteTIFFStorage* tiff = file ? manager.create_initiated<CIP_WriteTIFFStorage>(file, true) : nullptr;
      CIP_EncodeMMR mmr(&manager);
      bool made = tiff && write_page(manager, tiff, image, nullptr, &mmr);
      // A true result is not enough: an error recorded in the status also counts as a failed
      // round.
      succeeded = made && manager.status().code() == 0;
      if (!succeeded) {
        EXPECT_TRUE(cip_is_error(manager.status().code()));
      }
      // tiff owns file once it exists, so only one of them is destroyed. Without tiff the file is
      // still the test's own, and it is null if its creation was what failed.
      if (tiff)
        tiff->destroy();
      else
        cip_destroy(file);
      CIP_Status status(&manager);
      manager.terminate(status);
    }
    EXPECT_EQ(leaked, 0u);
    EXPECT_EQ(tiff_test::open_descriptors(), descriptors);
  }
  EXPECT_TRUE(succeeded);
  // Storage, readers, encoder and writer all allocate before the job can succeed.
  EXPECT_GT(n, 30u);
  std::remove(path.c_str());
}

}  // namespace

namespace {

// One layout to copy. The interchange offset and the strip offsets are positions in the same
// imagined source file, so only their differences matter: the writer places the stream elsewhere
// and moves them all by the same amount. stream_bytes is how much data the input really delivers,
// which may be less than the layout asks for.
struct OldJpeg {
  const char* name;
  uint32_t interchange, interchange_length;
  std::vector<uint32_t> offsets, counts;
  size_t stream_bytes;
  const char* error;  // null when the page is written
};

// The test tells this error from the other by comparing pointers, so a table row must name this
// array; a literal with the same text would select the wrong status code.
const char kShortStream[] = "CIP_WriteTIFFCodeEngine::write_data_for_jpeg_old()";

// An old-style JPEG page copied from one stream with its given layout.
TEST(WriteTiffCode, OldJpegStreamWithGivenLayout) {
  // Expected for the "short" row: its strip claims 31 bytes from the start of the stream, but only
  // 30 arrive.
  const char* mismatch =
      "CIP_WriteTIFFCodeEngine::execute_for_jpeg_old() - specified strip data size is not equal to read data size.";
  // In "split" the stream starts at 100, the strips at 110 and 130, and the last one ends at 145,
  // which makes 45 bytes. The last row has the same layout but only 40 bytes, so the data stops 10
  // bytes into the second strip.
  for (const OldJpeg& c : std::vector<OldJpeg>{
           // 10 bytes before the first strip, then strips of 20 and 15.
           {"split", 100, 10, {110, 130}, {20, 15}, 45, nullptr},
           // The interchange stream starts the strip: 10 bytes of it, the rest of the strip follows.
           {"strip_is_stream", 50, 10, {50}, {30}, 30, nullptr},
           {"stream_before_strip", 50, 10, {60}, {20}, 30, nullptr},
           {"short", 50, 10, {50}, {31}, 30, mismatch},
           {"stream_ends_in_a_strip", 100, 10, {110, 130}, {20, 15}, 40, kShortStream}}) {
    SCOPED_TRACE(c.name);
    std::string path = tiff_test::temp_path("ojpeg.tif");
    std::vector<uint8_t> stream(c.stream_bytes);
    // The bytes count up from 1 and do not repeat within 45, so a lost, doubled or shifted byte
    // shows in the comparison.
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i + 1);
    {
      TestManager manager;
      CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
      CIP_WriteTIFFCodeOption option(&manager);
      option.attributes_given = true;
      option.image_width = 16;
      option.image_length = 8;
      option.bits_per_sample.push_back(8);
      option.samples_per_pixel = 1;
      option.compression = CIP_TIFFAttributes::compression_ojpeg;
      option.photometric_interpretation = CIP_TIFFAttributes::photometric_min_is_black;
      // The page has 8 rows: one strip holds them all, two strips hold 4 each. This keeps the
      // strip count in step with the offsets given.
      option.rows_per_strip = c.offsets.size() == 1 ? 8 : 4;
      option.orientation = CIP_TIFFAttributes::orientation_top_left;
      option.resolution_unit = CIP_TIFFAttributes::unit_inch;
      option.jpeg_interchange_format = c.interchange;
      option.jpeg_interchange_format_length = c.interchange_length;
      option.strip_offsets.assign(c.offsets.begin(), c.offsets.end());
      option.strip_byte_counts.assign(c.counts.begin(), c.counts.end());
      CIP_Header header(&manager);
      ASSERT_TRUE(option.to_header(header));
      header.samples_per_pixel = 1;
      CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, stream.data(), stream.size());
      CIP_Engine* writer =
          CIP_WriteTIFFCode(&manager).engine(input, static_cast<CIP_OutputStorage*>(file), option);
      ASSERT_NE(writer, nullptr) << manager.status().text();
      // The result is not checked here because some rows are meant to fail; the status decides
      // below.
      pull(writer);
      if (c.error) {
        EXPECT_STATUS(manager, c.error == kShortStream ? 0x80400000u : 0x80800000u, c.error);
      } else {
        EXPECT_NO_STATUS(manager);
      }
      CIP_Status status(&manager);
      manager.terminate(status);
      file->destroy();
    }
    if (!c.error) {
      std::vector<uint8_t> f = tiff_test::read_file(path);
      // The directory starts right after the 8-byte file header.
      Directory d = read_directory(f, 8);
      // Tag 513 holds the position of the interchange stream and 514 its length. All strip
      // positions are checked relative to this start.
      const uint32_t start = value_of(*d.find(513));
      EXPECT_EQ(value_of(*d.find(514)), c.interchange_length);
      // The whole stream follows the directory unchanged.
      ASSERT_EQ(f.size(), start + stream.size());
      EXPECT_TRUE(std::equal(stream.begin(), stream.end(), f.begin() + start));
      const Entry* offsets = d.find(273);
      const Entry* counts = d.find(279);
      ASSERT_EQ(offsets->count, c.offsets.size());
      for (size_t i = 0; i < c.offsets.size(); ++i) {
        // A single 4-byte value sits in the directory entry itself. Two need 8 bytes, which do not
        // fit, so the entry then holds the file position of the array.
        uint32_t at = offsets->count == 1 ? offsets->value : get32(f, offsets->value + 4 * i);
        uint32_t n = counts->count == 1 ? counts->value : get32(f, counts->value + 4 * i);
        // Each strip keeps its distance from the stream start: in "split" they land at start + 10
        // and start + 30.
        EXPECT_EQ(at, start + (c.offsets[i] - c.interchange)) << i;
        EXPECT_EQ(n, c.counts[i]) << i;
      }
    }
    std::remove(path.c_str());
  }
}

}  // namespace
