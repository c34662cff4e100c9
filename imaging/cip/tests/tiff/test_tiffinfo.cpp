// Page walk, defaults, repairs and refusals of a TIFF page.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/tiff/cip_tiffinfo.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"
#include "tiff_test_util.h"

using namespace cip;
using namespace cip_test;
using tiff_test::Entry;
using tiff_test::TiffBytes;

namespace {

// Replaces (or adds, or with no values removes) one entry of a page.
std::vector<Entry> with(std::vector<Entry> page, const Entry& change) {
  // The erase invalidates the iterator, which does no harm because the function returns before the
  // loop can advance it.
  for (auto it = page.begin(); it != page.end(); ++it)
    if (it->tag == change.tag) {
      // An entry with no values and a negative count means removal. One with no values but an
      // explicit count replaces the old entry, so a page can claim values it does not hold.
      if (change.values.empty() && change.count < 0)
        page.erase(it);
      else
        *it = change;
      return page;
    }
  // Removing a tag the page does not have changes nothing.
  if (!change.values.empty() || change.count >= 0) page.push_back(change);
  // TIFF directories list their entries by ascending tag, so an added entry is sorted into its
  // place.
  std::sort(page.begin(), page.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  return page;
}

// The directory starts at offset 8, right behind the header. The data bytes after it back the
// strips; a page claiming 1 MiB of strip data exceeds the default 4096 and draws the "lacking
// data" warning.
std::vector<uint8_t> file_of(const std::vector<Entry>& page, uint32_t data_bytes = 4096) {
  TiffBytes t;
  t.header();
  t.directory(page);
  t.append(data_bytes);
  return t.bytes;
}

// Members are built in declaration order: the bytes first, then the manager that info needs. The
// storage is made over the member copy of the bytes, so a temporary vector can be passed in.
struct Page {
  Page(const std::vector<uint8_t>& b, uint64_t* leaked = nullptr, uint64_t fail_at = 0)
      : bytes(b), manager(leaked, fail_at), info(&manager) {
    storage = manager.create_initiated<CIP_ByteArrayInputStorage>(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  // The destructor body runs before the members go, so the storage is destroyed while its manager
  // and bytes still exist. The manager goes after that, and leaked is read once the Page is gone.
  ~Page() { cip_destroy(storage); }
  bool load(uint32_t index = 0) { return info.load(storage, index); }

  std::vector<uint8_t> bytes;
  TestManager manager;
  CIP_TIFFInfo info;
  CIP_ByteArrayInputStorage* storage;
};

}  // namespace

// The unchanged helper page needs neither default nor repair, so it must load without any status.
// The other tests change one or more of its entries.
TEST(TiffInfo, LoadsAPageIntoHeaderAndResolution) {
  Page page(file_of(tiff_test::gray_page(67, 45, 8)));
  ASSERT_TRUE(page.load());
  EXPECT_NO_STATUS(page.manager);
  EXPECT_TRUE(page.info.loaded());
  EXPECT_EQ(page.info.header().width, 67u);
  EXPECT_EQ(page.info.header().height, 45u);
  EXPECT_EQ(page.info.header().color_type(), CIP_ColorType_gray::instance());
  EXPECT_EQ(page.info.header().bits_per_sample, 8);
  EXPECT_EQ(page.info.resolution_info().x(), 300.0);
  EXPECT_EQ(page.info.resolution_info().unit(), 1);
  EXPECT_STREQ(page.info.format_name(), "tiff");
}

TEST(TiffInfo, RepairsWithWarningsOrRefusesWithErrors) {
  auto base = tiff_test::gray_page(67, 45, 8);
  // Samples and photometric change, but the gray page's own BitsPerSample entry stays, which is
  // what the "one bits value for rgb" case relies on.
  auto rgb = with(with(base, {277, 3, {3}}), {262, 3, {2}});
  // In this table codes from 0x40000000 up to 0x80000000 go with a load that succeeds, codes above
  // that with a refusal, and 0 with a silent load. For strips, 3 x 40 rows cover 120 of 100 and
  // pass, while 2 x 40 cover only 80. The planar case needs 65536 x 65535 strips, far more than
  // the page lists.
  struct Case {
    const char* name;
    std::vector<Entry> page;
    bool ok;
    uint32_t code;
    const char* text;
  } cases[] = {
      {"no photometric, 3 samples", with(with(base, {262, 3, {}}), {277, 3, {3}}), true, 0x40200000,
       "CIP_TIFFInfo::set_default()"},
      {"no width", with(base, {256, 4, {}}), false, 0x80200000,
       "CIP_TIFFInfo::validate() - some MUST tags(ImageWidth, ImageLength, PhotometricInterpretation, etc.) don't "
       "exist.can't process any more!"},
      {"no x resolution", with(base, {282, 5, {}}), true, 0x40200000, "CIP_TIFFInfo::validate() - no XResolution."},
      {"3 strips of 40 rows for 100", with(with(with(base, {257, 4, {100}}), {278, 4, {40}}), {273, 4, {0, 0, 0}}),
       true, 0, ""},
      {"2 strips of 40 rows for 100", with(with(with(base, {257, 4, {100}}), {278, 4, {40}}), {273, 4, {0, 0}}), false,
       0x80200000, "CIP_TIFFInfo::validate() - not enough # of strips."},
      {"rows per strip 0", with(base, {278, 4, {0}}), true, 0x40200000,
       "CIP_TIFFInfo::validate() - RowsPerStrip is 0."},
      {"no byte counts", with(base, {279, 4, {}}), true, 0x40200000, "CIP_TIFFInfo::validate() - no StripByteCounts."},
      {"planar 3", with(base, {284, 3, {3}}), false, 0x80200000,
       "CIP_TIFFInfo::validate() - invalid planar-configuration."},
      {"palette without colormap", with(base, {262, 3, {3}}), false, 0x80200000,
       "CIP_TIFFInfo::validate() - not found colormap."},
      {"one bits value for rgb", rgb, true, 0x40200000, "CIP_TIFFInfo::validate() - invalid BitsPerSample."},
      {"data past the end", with(base, {279, 4, {1u << 20}}), true, 0x40400000,
       "CIP_TIFFInfo::validate() - lacking data."},
      {"ycbcr odd width", with(with(with(rgb, {262, 3, {6}}), {258, 3, {8, 8, 8}}), {259, 3, {5}}), false, 0x80200000,
       "CIP_TIFFInfo::validate() - invalid width or height for subsampled image."},
      {"ycbcr one subsampling value", with(with(rgb, {262, 3, {6}}), {530, 3, {2}}), false, 0x80200000,
       "CIP_TIFFInfo::validate() - invalid size for YCbCrSubSampling."},
      // 64-bit strip arithmetic: 2^31 strips are not "0 strips".
      {"huge length", with(with(base, {257, 4, {0xFFFFFFFFu}}), {278, 4, {2}}), false, 0x80200000,
       "CIP_TIFFInfo::validate() - not enough # of strips."},
      {"huge planar sample count",
       with(with(with(with(rgb, {284, 3, {2}}), {277, 3, {65535}}), {278, 4, {1}}), {257, 4, {0x10000}}), false,
       0x80200000, "CIP_TIFFInfo::validate() - not enough # of strips."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at 1 makes the final check fail if the manager never writes its result.
    uint64_t leaked = 1;
    {
      Page page(file_of(c.page), &leaked);
      EXPECT_EQ(page.load(), c.ok);
      EXPECT_EQ(page.info.loaded(), c.ok);
      EXPECT_STATUS(page.manager, c.code, c.text);
      // After a refusal the storage must stand where it stood before the load, so the same bytes
      // can be read again from the start.
      if (!c.ok) {
        EXPECT_EQ(page.storage->position(), 0);
      }
    }
    EXPECT_EQ(leaked, 0u);
  }
}

TEST(TiffInfo, SamplesExtraSamplesAndPalettes) {
  // Photometric 2 takes three of the four samples, which leaves one that tag 338 has to describe.
  auto rgba = with(with(with(tiff_test::gray_page(8, 8, 8), {262, 3, {2}}), {277, 3, {4}}), {258, 3, {8, 8, 8, 8}});
  {
    Page page(file_of(with(rgba, {338, 3, {2}})));
    ASSERT_TRUE(page.load());
    EXPECT_NO_STATUS(page.manager);
    EXPECT_EQ(page.info.header().color_type(), CIP_ColorType_unknown::instance());
    EXPECT_EQ(page.info.header().samples_per_pixel, 4);
  }
  {
    // Without tag 338 the page still loads, but with a warning, and the list is filled up to 4 - 3
    // = 1 extra sample.
    Page page(file_of(rgba));
    ASSERT_TRUE(page.load());
    EXPECT_STATUS(page.manager, 0x40200000, "CIP_TIFFInfo::validate() - invalid SamplesPerPixel or ExtraSample.");
    ASSERT_EQ(page.info.extra_samples.size(), 1u);
  }
}

TEST(TiffInfo, WalksTheChainAndStopsAtLoops) {
  auto page = tiff_test::gray_page(16, 4, 1);
  // A one-page file whose directory points back to itself.
  TiffBytes looped;
  looped.header();
  // The second argument is the link to the next directory; 8 is this directory's own offset.
  looped.directory(page, 8);
  looped.append(64);
  // Three pages; the third points back to the second.
  TiffBytes three;
  three.header();
  uint32_t first = three.directory(page);
  uint32_t second = three.directory(with(page, {256, 4, {32}}));
  uint32_t third = three.directory(with(page, {256, 4, {48}}), second);
  // The link follows the 2-byte entry count and 12 bytes per entry. It is patched in because the
  // later offset is not known when a directory is written. Changing the width replaces an entry,
  // so page.size() holds for all three.
  three.put32(first + 2 + 12 * page.size(), second);
  three.put32(second + 2 + 12 * page.size(), third);
  three.append(64);
  // Reaching a directory again and running out of directories are told apart: the loops give
  // 0x80200000, the plain end of a chain 0x80800000. The index of four billion checks that the
  // walk ends at the loop instead of turning once per index.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t index;
    bool ok;
    uint32_t code;
    const char* text;
  } cases[] = {
      {"self loop, page 0", looped.bytes, 0, true, 0, ""},
      {"self loop, page 1", looped.bytes, 1, false, 0x80200000, "CIP_TIFFInfo::load()"},
      {"self loop, page 4000000000", looped.bytes, 4000000000u, false, 0x80200000, "CIP_TIFFInfo::load()"},
      {"chain, page 2", three.bytes, 2, true, 0, ""},
      {"chain, page 3", three.bytes, 3, false, 0x80200000, "CIP_TIFFInfo::load()"},
      {"one page, page 1", file_of(page), 1, false, 0x80800000, "CIP_TIFFInfo::load()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p(c.bytes);
    EXPECT_EQ(p.load(c.index), c.ok);
    EXPECT_STATUS(p.manager, c.code, c.text);
  }
  {
    Page one(file_of(page));
    CIP_TIFFImageFileDirectory directory(&one.manager);
    // For skip, the end of the chain is an answer of 0, not an error.
    EXPECT_EQ(directory.skip(one.storage, 8, CIP_TIFFImageFileHeader::little_endian), 0u);
    EXPECT_NO_STATUS(one.manager);
  }
  Page p(three.bytes);
  ASSERT_EQ(CIP_TIFFImageFileDirectory(&p.manager).skip(p.storage, second, CIP_TIFFImageFileHeader::little_endian),
            third);
  // The skip moved the storage, and the load needs the header under it again.
  ASSERT_TRUE(p.storage->seek(0));
  ASSERT_TRUE(p.load(2));
  // The widths 16, 32 and 48 tell the three pages apart. The link back to the second page is still
  // reported, though following it would close a loop.
  EXPECT_EQ(p.info.image_width, 48u);
  EXPECT_EQ(p.info.next_ifd_offset(), second);
}

TEST(TiffInfo, AllocationFailuresReportAndLeaveNoLeak) {
  auto pal = with(with(tiff_test::gray_page(16, 4, 4), {262, 3, {3}}), {305, 2, {'p', 'e', 'l', 0}});
  // Four bits address 16 colours, each with three components, so the map holds 48 values; the
  // largest, 47000, fits a SHORT.
  std::vector<uint64_t> map(3 * 16);
  for (size_t i = 0; i < map.size(); ++i) map[i] = i * 1000;
  pal = with(pal, {320, 3, map});
  std::vector<uint8_t> bytes = file_of(pal);
  bool succeeded = false;
  // Each turn fails a later allocation until a load gets through without one. The bound of 500
  // keeps the loop finite, and the check after it fails if no load was clean.
  for (uint64_t n = 1; !succeeded && n < 500; ++n) {
    SCOPED_TRACE(n);
    uint64_t leaked = 1;
    {
      Page page(bytes, &leaked);
      // Set after the Page has made its storage, so the failure falls within the load.
      page.manager.memory_manager().fail_allocation(n);
      bool loaded = page.load();
      // A tag whose values could not be held is ignored, so a load may
      // succeed after a failed allocation; the failure is reported either way.
      succeeded = loaded && page.manager.status().code() == 0;
      if (succeeded) {
        EXPECT_EQ(page.info.header().palette().entries, 16u);
      }
      if (!succeeded) {
        EXPECT_TRUE(cip_is_error(page.manager.status().code())) << page.manager.status().text();
      }
    }
    EXPECT_EQ(leaked, 0u);
  }
  EXPECT_TRUE(succeeded);
}

TEST(TiffInfo, PalettesFollowBitsPerSample) {
  auto page = with(tiff_test::gray_page(16, 4, 4), {262, 3, {3}});
  // The palette takes the smaller of 2^bits and the map's entries: 4 bits with 256 entries give 16
  // and a warning, 4 bits with 8 entries give 8. Bits of 64 and 65535 check that the power is not
  // computed by a shift wider than the type.
  struct Case {
    uint16_t bits;
    size_t entries;
    uint32_t palette;
    uint32_t code;
  } cases[] = {{4, 256, 16, 0x40200000}, {4, 8, 8, 0}, {65535, 4, 4, 0}, {64, 4, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    std::vector<uint64_t> map(3 * c.entries, 0x1234);
    Page p(file_of(with(with(page, {258, 3, {c.bits}}), {320, 3, map})));
    ASSERT_TRUE(p.load());
    EXPECT_EQ(p.info.header().palette().entries, c.palette);
    EXPECT_EQ(static_cast<uint32_t>(p.manager.status().code()), c.code);
    // The 16-bit map value 0x1234 is reduced to its upper byte.
    EXPECT_EQ(p.info.header().palette().table()[0], 0x12);
  }
}
