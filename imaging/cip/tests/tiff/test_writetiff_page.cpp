// The byte layout of pages written by the TIFF writer, chaining of further
// pages, and the lifetime of the storages under it.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>

#include "core/ccitt/cip_encodemmr.h"
#include "core/memory/cip_readbytearray.h"
#include "core/tiff/cip_writetiff.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "tiff_test_util.h"
#include "writetiff_test_util.h"

using namespace cip;
using namespace cip_test;
using namespace writetiff_test;

namespace {

// Checks where each part of a written page lies, down to the byte, and who closes the file
// afterwards. A shared helper compares one default page at a given directory offset, so the same
// expectations serve a single page and both pages of a chained file. Ownership is tested by
// counting open descriptors before and after, together with the manager's leak count. The last
// test adds an MMR encoder and other resolutions, which shifts the layout by one directory entry,
// and has libtiff decode the result.
const std::vector<uint16_t> kBaselineTags = {254, 256, 257, 258, 259, 262, 273, 274, 277, 278, 279, 282, 283, 296};

// The 1000 x 10 1-bit page with the default option.
void expect_default_page(const std::vector<uint8_t>& f, uint32_t at, const Image& image) {
  Directory d = read_directory(f, at);
  // Must be fatal: the loop below dereferences find() for these tags without a null check.
  ASSERT_EQ(d.tags(), kBaselineTags);
  struct Want {
    uint16_t tag, type;
    uint32_t value;
  };
  // A directory of 14 entries takes 2 + 14 * 12 + 4 = 174 bytes. Two 8-byte rationals for the
  // resolutions follow at 174 and 182, so the strip starts at 190. The strip is 10 rows of 125
  // bytes, 1250 in all.
  const uint32_t strip = at + 190;
  for (Want w : std::vector<Want>{{254, 4, 0},
                                  {256, 4, 1000},
                                  {257, 4, 10},
                                  {258, 3, 1},
                                  {259, 3, 1},
                                  {262, 3, 1},
                                  {273, 4, strip},
                                  {274, 3, 1},
                                  {277, 3, 1},
                                  {278, 4, 10},
                                  {279, 4, 1250},
                                  {282, 5, at + 174},
                                  {283, 5, at + 182},
                                  {296, 3, 2}}) {
    const Entry* e = d.find(w.tag);
    SCOPED_TRACE(w.tag);
    EXPECT_EQ(e->type, w.type);
    EXPECT_EQ(e->count, 1u);
    EXPECT_EQ(value_of(*e), w.value);
  }
  EXPECT_EQ(get32(f, at + 174), 300u);
  EXPECT_EQ(get32(f, at + 178), 1u);
  EXPECT_EQ(get32(f, at + 182), 300u);
  EXPECT_EQ(get32(f, at + 186), 1u);
  ASSERT_GE(f.size(), strip + 1250u);
  EXPECT_TRUE(std::equal(image.data.begin(), image.data.end(), f.begin() + strip));
}

TEST(WriteTiffPage, DefaultBilevelPageIs1448Bytes) {
  Image image = pattern(1000, 10, 1, 1, CIP_ColorType_gray::instance());
  std::string path = tiff_test::temp_path("default.tif");
  ASSERT_EQ(write_file(path, image), 0u);
  std::vector<uint8_t> f = tiff_test::read_file(path);
  // 8 header bytes + 190 + 1250 = 1448. The next-directory field checked below is the directory's
  // last 4 bytes, at 8 + 2 + 14 * 12 = 178.
  ASSERT_EQ(f.size(), 1448u);
  EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 8), (std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0}));
  expect_default_page(f, 8, image);
  EXPECT_EQ(get32(f, 178), 0u);  // next-IFD field
  std::remove(path.c_str());
}

// owns: the TIFF storage owns the file and closes it when it ends.
void two_pages(const std::string& path, bool owns) {
  Image first = pattern(1000, 10, 1, 1, CIP_ColorType_gray::instance(), 1);
  Image second = pattern(1000, 10, 1, 1, CIP_ColorType_gray::instance(), 2);
  // Counted before the file is opened, so an equal count at the end shows that its descriptor was
  // closed on either ownership path.
  size_t descriptors = tiff_test::open_descriptors();
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
    ASSERT_NE(file, nullptr);
    CIP_WriteTIFFStorage* tiff = manager.create_initiated<CIP_WriteTIFFStorage>(file, owns);
    ASSERT_NE(tiff, nullptr);
    EXPECT_TRUE(write_page(manager, tiff, first));
    EXPECT_TRUE(write_page(manager, tiff, second));
    EXPECT_NO_STATUS(manager);
    EXPECT_TRUE(tiff->destroy());
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status));
    // Without ownership the file outlives both the TIFF storage and terminate(), and destroying it
    // is left to the caller. This happens inside the block because the manager that created it
    // must still exist.
    if (!owns) {
      EXPECT_TRUE(file->destroy());
    }
  }
  EXPECT_EQ(leaked, 0u);
  EXPECT_EQ(tiff_test::open_descriptors(), descriptors);

  std::vector<uint8_t> f = tiff_test::read_file(path);
  // The second page needs no header of its own, so it adds 190 + 1250 = 1440 bytes.
  ASSERT_EQ(f.size(), 1448u + 1440u);
  expect_default_page(f, 8, first);
  EXPECT_EQ(get32(f, 178), 1448u);  // patched to the second directory
  expect_default_page(f, 1448, second);
  EXPECT_EQ(read_directory(f, 1448).next, 0u);

  std::string errors;
  std::string dump = tiff_test::run_command("tiffdump '" + path + "'", &errors);
  EXPECT_EQ(errors, "");
  EXPECT_NE(dump.find("Directory 0: offset 8 (0x8) next 1448 (0x5a8)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Directory 1: offset 1448 (0x5a8) next 0 (0)"), std::string::npos) << dump;
}

TEST(WriteTiffPage, SecondPageIsChainedWithStorageOwningTheFile) {
  std::string path = tiff_test::temp_path("owned.tif");
  two_pages(path, true);
  std::remove(path.c_str());
}

TEST(WriteTiffPage, SecondPageIsChainedWithStorageNotOwningTheFile) {
  std::string path = tiff_test::temp_path("shared.tif");
  two_pages(path, false);
  std::remove(path.c_str());
}

TEST(WriteTiffPage, OutputStorageFormLeavesTheFileToTheCaller) {
  std::string path = tiff_test::temp_path("form3.tif");
  Image image = pattern(1000, 10, 1, 1, CIP_ColorType_gray::instance());
  size_t descriptors = tiff_test::open_descriptors();
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
    CIP_Header header(&manager);
    ASSERT_TRUE(fill_header(header, image));
    CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, image.data.data(), image.data.size());
    // The cast selects the overload that takes a plain output storage and wraps it in a TIFF
    // storage for this one call.
    CIP_Engine* writer = CIP_WriteTIFF(&manager).engine(input, static_cast<CIP_OutputStorage*>(file));
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(pull(writer), 1u);  // one strip
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status));
    // Still usable: the TIFF storage made for the call did not own it.
    EXPECT_FALSE(file->is_null());
    EXPECT_TRUE(file->destroy());
  }
  EXPECT_EQ(leaked, 0u);
  EXPECT_EQ(tiff_test::open_descriptors(), descriptors);
  EXPECT_EQ(tiff_test::read_file(path).size(), 1448u);
  std::remove(path.c_str());
}

TEST(WriteTiffPage, MMRBandAt400Dpi) {
  Image image = pattern(1728, 50, 1, 1, CIP_ColorType_gray::instance());
  std::string path = tiff_test::temp_path("band.tif");
  {
    TestManager manager;
    CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
    CIP_WriteTIFFStorage* tiff = manager.create_initiated<CIP_WriteTIFFStorage>(file, true);
    CIP_EncodeMMR mmr(&manager);
    EXPECT_TRUE(write_page(
        manager, tiff, image,
        [](CIP_WriteTIFFOption& o) {
          o.x_resolution = CIP_TIFFRational<unsigned>(400, 1, true);
          o.y_resolution = CIP_TIFFRational<unsigned>(400, 1, true);
        },
        &mmr));
    // The status is checked before the storage is destroyed; the file is read back only after the
    // block, once it has been closed.
    EXPECT_NO_STATUS(manager);
    tiff->destroy();
    CIP_Status status(&manager);
    manager.terminate(status);
  }
  std::vector<uint8_t> f = tiff_test::read_file(path);
  Directory d = read_directory(f, 8);
  EXPECT_EQ(d.tags(), (std::vector<uint16_t>{254, 256, 257, 258, 259, 262, 273, 274, 277, 278, 279, 282, 283, 293,
                                             296}));
  // Tag 293 makes 15 entries, so the directory is 12 bytes longer than the default one: 8 + 2 + 15
  // * 12 + 4 = 194 for the first rational, 202 for the second and 210 for the strip.
  EXPECT_EQ(get16(f, 8), 15u);
  EXPECT_EQ(value_of(*d.find(259)), 4u);
  EXPECT_EQ(value_of(*d.find(262)), 0u);
  EXPECT_EQ(value_of(*d.find(293)), 0u);
  EXPECT_EQ(value_of(*d.find(278)), 50u);
  EXPECT_EQ(d.find(282)->value, 194u);
  EXPECT_EQ(d.find(283)->value, 202u);
  EXPECT_EQ(get32(f, 194), 400u);
  EXPECT_EQ(get32(f, 202), 400u);
  EXPECT_EQ(value_of(*d.find(273)), 210u);
  // The coded length is not known in advance, so the test requires the strip to run exactly to the
  // end of the file.
  EXPECT_EQ(value_of(*d.find(279)), f.size() - 210u);

  // Decoded by libtiff (white is zero), the bits are the input's inverted.
  TIFF* t = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(t, nullptr);
  // 50 rows of 1728 / 8 = 216 bytes, 10800 in all. libtiff returns the number of bytes it decoded,
  // so an equal count means the whole strip came back.
  std::vector<uint8_t> decoded(image.data.size());
  EXPECT_EQ(TIFFReadEncodedStrip(t, 0, decoded.data(), static_cast<tmsize_t>(decoded.size())),
            static_cast<tmsize_t>(decoded.size()));
  TIFFClose(t);
  for (size_t i = 0; i < decoded.size(); ++i) ASSERT_EQ(decoded[i], static_cast<uint8_t>(~image.data[i])) << i;
  std::remove(path.c_str());
}

}  // namespace
