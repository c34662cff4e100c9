// Hand-made Exif blocks in a cjpeg file: the damaged and unusual structures
// the loader must take with a warning, refuse, or read as written.
#include <gtest/gtest.h>

#include "core/exifjpeg/source/cip_exifjpeginfo.h"
#include "jpegfamily_support.h"

using namespace cip;

namespace {

// One directory entry as a test states it. Neither count nor type is derived from value, so an
// entry can claim something its bytes do not bear out; put_ifd looks only at the size of value
// when it chooses where the bytes go.
struct Entry {
  uint16_t tag, type;
  uint32_t count;
  std::vector<uint8_t> value;  // little-endian bytes
};

std::vector<uint8_t> le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// Four bytes, not two: a short sits in the low end of the entry's four-byte value field and the
// rest is zero, so put_ifd keeps it in the entry.
std::vector<uint8_t> le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8), 0, 0}; }
std::vector<uint8_t> rational(uint32_t n, uint32_t d) {
  std::vector<uint8_t> v = le32(n), w = le32(d);
  v.insert(v.end(), w.begin(), w.end());
  return v;
}

// One IFD at offset with its values behind it; next is its link.
void put_ifd(std::vector<uint8_t>& out, const std::vector<Entry>& entries, uint32_t next) {
  const uint32_t start = uint32_t(out.size());
  // Offsets count from the first byte of out, which must therefore be the TIFF header. Values
  // start behind the count, the entries and the link: three entries at 8 give 8 + 2 + 36 + 4 = 50,
  // so two rationals land at 50 and 58.
  uint32_t data = start + 2 + 12 * uint32_t(entries.size()) + 4;
  std::vector<uint8_t> values;
  auto add = [&](const std::vector<uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); };
  add({uint8_t(entries.size()), uint8_t(entries.size() >> 8)});
  for (const Entry& e : entries) {
    add({uint8_t(e.tag), uint8_t(e.tag >> 8), uint8_t(e.type), uint8_t(e.type >> 8)});
    add(le32(e.count));
    // A value of up to four bytes is stored in the entry itself, padded with zeros; a longer one
    // is gathered in values and the entry holds its offset instead.
    if (e.value.size() <= 4) {
      std::vector<uint8_t> v = e.value;
      v.resize(4, 0);
      add(v);
    } else {
      add(le32(data + uint32_t(values.size())));
      values.insert(values.end(), e.value.begin(), e.value.end());
    }
  }
  add(le32(next));
  // The gathered values must follow the link directly, because the offsets already written assume
  // it.
  add(values);
}

struct Block {
  std::string mark = "II";
  uint32_t first = 8;
  std::vector<Entry> zeroth;
  std::vector<Entry> exif;  // behind the 0th IFD, pointed to by tag 34665
  // With one entry the link field lies at 8 + 2 + 12 = 22. A link of 22 makes the loader read the
  // 22 stored there as an entry count, which asks for 264 bytes of entries in a block that ends at
  // 26.
  uint32_t next = 0;        // the 0th IFD's link (22: the link field itself, a 22-entry IFD)
  uint32_t exif_pointer = 0;  // 0: where the Exif IFD lands
};

Block B(std::string mark, uint32_t first, std::vector<Entry> zeroth, std::vector<Entry> exif = {}, uint32_t next = 0,
        uint32_t exif_pointer = 0) {
  Block b;
  b.mark = mark;
  b.first = first;
  b.zeroth = std::move(zeroth);
  b.exif = std::move(exif);
  b.next = next;
  b.exif_pointer = exif_pointer;
  return b;
}

std::vector<uint8_t> build(const Block& b) {
  // The number 42 and all later fields are little-endian whatever the mark says, and the 0th IFD
  // is always put at 8 whatever first says. A wrong mark or offset is thus the only thing amiss in
  // its case.
  std::vector<uint8_t> out = {uint8_t(b.mark[0]), uint8_t(b.mark[1]), 42, 0};
  const std::vector<uint8_t> first = le32(b.first);
  out.insert(out.end(), first.begin(), first.end());
  std::vector<Entry> zeroth = b.zeroth;
  // The pointer entry goes in with a zero value, since the place of the Exif IFD depends on the
  // size of a 0th IFD that already includes this entry.
  if (!b.exif.empty() || b.exif_pointer) zeroth.push_back({34665, 4, 1, le32(0)});
  put_ifd(out, zeroth, b.next);
  if (!b.exif.empty() || b.exif_pointer) {
    const uint32_t at = b.exif_pointer ? b.exif_pointer : uint32_t(out.size());
    // Patch the pointer, the 0th IFD's last entry.
    const size_t field = 8 + 2 + 12 * (zeroth.size() - 1) + 8;
    // The value field lies 8 bytes into its 12-byte entry: with one entry ahead of the pointer,
    // that is 8 + 2 + 12 + 8 = 30.
    const std::vector<uint8_t> v = le32(at);
    std::copy(v.begin(), v.end(), out.begin() + long(field));
    put_ifd(out, b.exif, 0);
  }
  return out;
}

std::vector<uint8_t> jpeg_with_exif(const std::vector<uint8_t>& tiff) {
  // Built on the first call and kept, so cjpeg runs once for all cases and the temporary folder
  // can go as soon as the bytes are in memory.
  static const std::vector<uint8_t> jpeg = [] {
    cip_test::TempDir dir("exifblock");
    return jpeg_support::cjpeg(dir, 16, 16, "-sample 2x2");
  }();
  // The identifier that marks an APP1 segment as Exif. TIFF offsets count from the byte after
  // these six.
  std::vector<uint8_t> data = {'E', 'x', 'i', 'f', 0, 0};
  data.insert(data.end(), tiff.begin(), tiff.end());
  return jpeg_family::with_segment(jpeg, 0xE1, data);
}

}  // namespace

TEST(ExifBlocks, EdgeCases) {
  const Entry make_abc{271, 2, 4, {'A', 'B', 'C', 0}};
  struct Case {
    const char* name;
    Block block;
    bool loaded;
    uint32_t code;
    const char* text;
    std::function<void(const CIP_ExifJPEGInfo&)> check;
  } cases[] = {
      {"first IFD beyond the block", B("II", 0x7FFF, {make_abc}), true, 0x40200000,
       "CIP_ExifInfoBase::load_attributes() - invalid offset",
       [](const CIP_ExifJPEGInfo& i) {
         EXPECT_EQ(i.tiff_0th.Make.size(), 0u);
         EXPECT_EQ(i.exif.ColorSpace, 65280);
         EXPECT_EQ(i.resolution_info().x(), 0.0);
         EXPECT_EQ(i.resolution_info().unit(), 0);
       }},
      {"byte order XX", B("XX", 8, {make_abc}), true, 0x40200000,
       "CIP_ExifInfoBase::load_attributes() - invalid byte order",
       [](const CIP_ExifJPEGInfo& i) { EXPECT_STREQ(i.tiff_0th.Make.c_str(), "ABC"); }},
      {"1st IFD running past the block", B("II", 8, {make_abc}, {}, 22), false, 0x80400000,
       "CIP_ExifInfoBase::load_1st_ifd_tags()", nullptr},
      {"one trailing zero removed", B("II", 8, {{271, 2, 4, {'A', 'B', 0, 0}}}), true, 0, "",
       [](const CIP_ExifJPEGInfo& i) {
         // The count of 4 covers two letters and two zeros. Only the last zero is dropped as
         // terminator, so the size is 3 and the other zero stays as data.
         ASSERT_EQ(i.tiff_0th.Make.size(), 3u);
         EXPECT_EQ(i.tiff_0th.Make[2], 0);
       }},
      {"short exposure time", B("II", 8, {make_abc}, {{33434, 3, 1, le16(5)}}), true, 0, "",
       [](const CIP_ExifJPEGInfo& i) {
         // Tag 33434 is normally a rational; a short of 5 is taken as 5/1.
         EXPECT_TRUE(i.exif.ExposureTime.set);
         EXPECT_EQ(i.exif.ExposureTime.numerator, 5u);
         EXPECT_EQ(i.exif.ExposureTime.denominator, 1u);
         EXPECT_TRUE(i.exif.has_any_value());
       }},
      {"72 per inch", B("II", 8, {{282, 5, 1, rational(72, 1)}, {283, 5, 1, rational(72, 1)}, {296, 3, 1, le16(2)}}),
       true, 0, "",
       [](const CIP_ExifJPEGInfo& i) {
         EXPECT_EQ(i.resolution_info().x(), 72.0);
         EXPECT_EQ(i.resolution_info().y(), 72.0);
         // The unit is translated, not copied: Exif's 2 (inch) is expected as 1 here, and Exif's 1
         // (no unit) as 0 in the next case.
         EXPECT_EQ(i.resolution_info().unit(), 1);
       }},
      {"72 with no unit", B("II", 8, {{282, 5, 1, rational(72, 1)}, {283, 5, 1, rational(72, 1)}, {296, 3, 1, le16(1)}}),
       true, 0, "", [](const CIP_ExifJPEGInfo& i) { EXPECT_EQ(i.resolution_info().unit(), 0); }},
      {"zero denominator", B("II", 8, {{282, 5, 1, rational(72, 0)}, {283, 5, 1, rational(72, 1)}, {296, 3, 1, le16(2)}}),
       true, 0, "",
       [](const CIP_ExifJPEGInfo& i) {
         // 72/0 reads as 0.0 and leaves y untouched, while x_resolution(1) answers 300.0 in place
         // of the unusable value.
         EXPECT_EQ(i.resolution_info().x(), 0.0);
         EXPECT_EQ(i.resolution_info().y(), 72.0);
         EXPECT_EQ(i.resolution_info().x_resolution(1), 300.0);
       }},
      {"Exif IFD beyond the block", B("II", 8, {make_abc}, {}, 0, 0x7000), true, 0x40200000,
       "CIP_ExifInfoBase::load_exif_private_tags() - invalid offset", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = jpeg_with_exif(build(c.block));
    jpeg_family::Probe<CIP_ExifJPEGInfo> p = jpeg_family::probe<CIP_ExifJPEGInfo>(
        file, 0, [&](CIP_ExifJPEGInfo& info) {
          // A refused load has no tags to look at, so the check is skipped then; a null check
          // means the status, text and position say enough.
          if (info.loaded() && c.check) c.check(info);
        });
    EXPECT_EQ(p.loaded, c.loaded);
    EXPECT_EQ(p.code, c.code) << p.text;
    EXPECT_EQ(p.text, c.text);
    if (!c.loaded) {
      EXPECT_EQ(p.position, 0);
    }
    EXPECT_EQ(p.leaked, 0u);
  }
}
