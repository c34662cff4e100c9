// Multi-picture files written by scripts/make_mpf.py from cjpeg pictures:
// the index as exiftool reads it, every page against the decode of its own
// image, and the damaged structures.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/mpf/source/cip_mpfinfo.h"
#include "jpegfamily_support.h"

using namespace cip;
using jpeg_family::Probe;

namespace {

std::string script() {
  return (std::filesystem::path(CIP_SOURCE_ROOT) / "scripts/make_mpf.py").string();
}

// Owns the temporary directory and the source pictures in it, which the tests also read back as
// references. The differing sizes make a page mistaken for another one visible in its width.
struct Pictures {
  cip_test::TempDir dir{"mpf"};
  std::vector<std::string> paths;  // primary, thumbnail, progressive
  Pictures() {
    const char* options[] = {"-sample 2x2", "-sample 1x1", "-progressive"};
    const int sizes[][2] = {{48, 32}, {16, 12}, {40, 24}};
    for (int i = 0; i < 3; ++i) {
      paths.push_back(dir.file("p" + std::to_string(i) + ".jpg"));
      jpeg_family::write_file(paths.back(), jpeg_support::cjpeg(dir, sizes[i][0], sizes[i][1], options[i]));
    }
  }
  // The multi-picture file of the first n pictures, made with options.
  std::vector<uint8_t> mpf(size_t n, const std::string& options) const {
    // Every call writes the same m.jpg, so a result has to be read into memory before the next
    // call. n may be at most 3, the number of paths.
    std::string command = "/usr/bin/python3 '" + script() + "' " + options + " '" + dir.file("m.jpg") + "'";
    for (size_t i = 0; i < n; ++i) command += " '" + paths[i] + "'";
    // The echo runs only after the script succeeds, so empty output means it failed. Callers see
    // that as an empty file.
    if (jpeg_family::run(command + " && echo ok").empty()) return {};
    return jpeg_support::read_file(dir.file("m.jpg"));
  }
};

// The pictures are made on the first call and kept until the program ends, so the tests share one
// set and one directory.
const Pictures& pictures() {
  static Pictures p;
  return p;
}

// A copy of the values a test compares, usable after the CIP_MPFInfo it came from is gone.
// byte_order starts at 9, which is neither expected value, so an index left unfilled fails the
// check.
struct Index {
  bool loaded = false;
  uint32_t number = 0, byte_order = 9;
  std::vector<uint32_t> types, sizes, positions;
  std::vector<uint32_t> individual_numbers;
  std::string version;
  uint32_t pan[5] = {};
  uint64_t width = 0;
};

// The first callback loads the given page's index and the second copies the results out. Values
// are appended to the vectors, so pass a fresh Index.
Probe<CIP_MPFInfo> load(const std::vector<uint8_t>& file, uint32_t page, Index* index = nullptr) {
  return jpeg_family::probe<CIP_MPFInfo>(
      file, 0, [&](CIP_MPFInfo& info, CIP_InputStorage* in) { return info.load(in, page); },
      [&](CIP_MPFInfo& info) {
        if (!index) return;
        index->loaded = info.loaded();
        index->number = info.number_of_images;
        index->byte_order = info.byte_order;
        for (size_t i = 0; i < info.entries.size(); ++i) {
          // The shift binds tighter than the OR, so the representative flag lands in bit 29 above
          // the type code: code 0x030000 with the flag set gives 0x20030000.
          index->types.push_back(info.entries[i].mp_type_code | uint32_t(info.entries[i].representative) << 29);
          index->sizes.push_back(info.entries[i].image_size);
          index->positions.push_back(info.positions[i]);
        }
        for (const auto& a : info.individuals) index->individual_numbers.push_back(a.individual_number);
        // The version and pan values come from the first image's attributes; without any they keep
        // their defaults.
        if (!info.individuals.empty()) {
          const auto& a = info.individuals[0];
          index->version = a.version.c_str();
          const uint32_t pan[5] = {a.pan_orientation_byte3, a.pan_orientation_byte2, a.pan_orientation_field2,
                                   a.pan_orientation_field1, a.pan_orientation_field0};
          std::copy(pan, pan + 5, index->pan);
        }
        index->width = info.width;
      });
}

// exiftool's MPF values in order, as "Name value" lines.
std::vector<std::pair<std::string, std::string>> exiftool_mpf(const std::vector<uint8_t>& file) {
  const std::string path = pictures().dir.file("x.jpg");
  jpeg_family::write_file(path, file);
  // -a keeps repeated tags, which is needed because each image brings the same names again; -n
  // prints raw numbers, and the doubled -s prints bare tag names.
  std::istringstream lines(jpeg_family::run("exiftool -a -n -s -s -MPF:all '" + path + "'"));
  std::vector<std::pair<std::string, std::string>> out;
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
    out.emplace_back(name, line.substr(colon + 2));
  }
  return out;
}

}  // namespace

// For each layout the index is checked against exiftool, then each page against its source
// picture, then the first page number past the end.
TEST(MPF, IndexAsExiftoolReadsItAndEveryPageDecodesAsItsImage) {
  const Pictures& p = pictures();
  struct Case {
    size_t images;
    const char* options;
  } cases[] = {{2, "--order II"}, {3, "--order MM --pan 0x12345678"}, {3, "--order II --after-dqt --uids"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::vector<uint8_t> file = p.mpf(c.images, c.options);
    ASSERT_FALSE(file.empty());
    Index index;
    Probe<CIP_MPFInfo> probe = load(file, 0, &index);
    ASSERT_TRUE(probe.loaded) << probe.text;
    EXPECT_EQ(probe.code, 0u) << probe.text;
    EXPECT_EQ(probe.leaked, 0u);
    EXPECT_EQ(index.number, c.images);
    // 0 stands for big-endian MM and 1 for little-endian II.
    EXPECT_EQ(index.byte_order, std::string(c.options).find("MM") != std::string::npos ? 0u : 1u);
    EXPECT_EQ(index.individual_numbers.size(), c.images);
    for (size_t i = 0; i < index.individual_numbers.size(); ++i) EXPECT_EQ(index.individual_numbers[i], i + 1);
    // exiftool: NumberOfImages, then per entry flags, format, type, length,
    // start and two dependent numbers.
    auto values = exiftool_mpf(file);
    // Skips whatever comes before the image count, such as the version.
    size_t at = 0;
    while (at < values.size() && values[at].first != "NumberOfImages") ++at;
    // The count and seven values per image must be present before they are indexed: 15 for two
    // images, 22 for three.
    ASSERT_GE(values.size(), at + 1 + 7 * c.images);
    EXPECT_EQ(values[at].second, std::to_string(c.images));
    for (size_t i = 0; i < c.images; ++i) {
      // The group of image i starts after the count, so image 1 begins at at + 8.
      const auto* e = &values[at + 1 + 7 * i];
      EXPECT_EQ(e[0].first, "MPImageFlags");
      EXPECT_EQ(std::stoul(e[2].second), index.types[i] & 0xFFFFFF);
      // exiftool reports the flags shifted down by 27, so its bit 2 is bit 29 of the packed type.
      EXPECT_EQ(std::stoul(e[0].second) >> 2 & 1, index.types[i] >> 29 & 1);  // representative image
      EXPECT_EQ(std::stoul(e[3].second), index.sizes[i]);
      // MPF stores the first image's offset as zero, so its start is not compared.
      if (i > 0) {
        EXPECT_EQ(std::stoul(e[4].second), index.positions[i]);
      }
    }
    for (const auto& [name, value] : values) {
      if (name == "MPFVersion") {
        EXPECT_EQ(value, index.version);
      }
      if (name == "PanOrientation") {
        // The bytes 0x12, 0x34, 0x56 and 0x78 in decimal.
        EXPECT_EQ(value, "18 52 86 120");
      }
    }
    if (std::string(c.options).find("--pan") != std::string::npos) {
      // The low half 0x5678 is split into nibbles; the top one, 5, is dropped and 6, 7 and 8
      // remain.
      const uint32_t expected[5] = {0x12, 0x34, 6, 7, 8};
      for (int k = 0; k < 5; ++k) EXPECT_EQ(index.pan[k], expected[k]);
    }
    for (uint32_t page = 0; page < c.images; ++page) {
      SCOPED_TRACE(page);
      jpeg_family::Read r = jpeg_family::read(file, {CIP_FORMAT_MPF}, page);
      ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
      EXPECT_EQ(r.outcome.leaked, 0u);
      // The reference is the picture as it was before packing, read as a plain JPEG. The bytes
      // must be equal without tolerance.
      jpeg_family::Read own = jpeg_family::read(jpeg_support::read_file(p.paths[page]), {CIP_FORMAT_JPEG});
      ASSERT_TRUE(own.outcome.ok);
      EXPECT_EQ(r.outcome.bytes, own.outcome.bytes);
      EXPECT_EQ(r.width, own.width);
    }
    // Pages count from zero, so the image count itself is the first page that does not exist. The
    // error code differs from the one for damaged files.
    Probe<CIP_MPFInfo> past = load(file, uint32_t(c.images));
    EXPECT_FALSE(past.loaded);
    EXPECT_EQ(past.code, 0x80800000u);
    EXPECT_EQ(past.text, "CIP_MPFInfo::mp_entry_pos()");
    EXPECT_EQ(past.position, 0);
  }
}

// The expected text names the routine that must refuse the file, so a case also fails when the
// damage is caught at another stage.
TEST(MPF, DamagedStructuresAreRefused) {
  const Pictures& p = pictures();
  struct Case {
    const char* options;
    const char* text;
  } cases[] = {
      {"--entry-bytes 40", "CIP_MPFInfoBase::read_index_ifd()"},
      {"--number 0", "CIP_MPFInfoBase::read_index_ifd()"},
      {"--unknown 4", "CIP_MPFInfoBase::read_attribute_ifd()"},
      {"--unknown 5", "CIP_MPFInfoBase::read_attribute_ifd()"},
      {"--unknown 10", "CIP_MPFInfoBase::read_attribute_ifd()"},
      {"--unknown 7", "CIP_MPFInfoBase::read_attribute_ifd()"},
      {"--unknown 3", "CIP_MPFInfoBase::read_attribute_ifd()"},
      {"--cycle", "CIP_MPFInfoBase::read_attribute_ifd()"},
      {"--number 3", "CIP_MPFInfo::read_mpf_info_internal()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::vector<uint8_t> file = p.mpf(2, std::string("--order MM ") + c.options);
    // A script failure stops the test here, so it cannot pass for a refusal by the loader.
    ASSERT_FALSE(file.empty());
    Probe<CIP_MPFInfo> probe = load(file, 0);
    EXPECT_FALSE(probe.loaded);
    EXPECT_EQ(probe.code, 0x80200000u);
    EXPECT_EQ(probe.text, c.text);
    // A refused load must leave the stream at its start.
    EXPECT_EQ(probe.position, 0);
    EXPECT_EQ(probe.leaked, 0u);
  }
  // A plain JPEG is no multi-picture file, and says nothing about it.
  Probe<CIP_MPFInfo> plain = load(jpeg_support::read_file(p.paths[0]), 0);
  EXPECT_FALSE(plain.loaded);
  // Not loaded but with no error code: this is what tells a file of another kind from a damaged
  // one.
  EXPECT_EQ(plain.code, 0u);
  EXPECT_EQ(plain.position, 0);
}

TEST(MPF, PanOrientationAndAssignment) {
  CIP_MPIndividualAttributes a(nullptr);
  // The default is 1, whereas setting a pan orientation of 0 further down gives 0.
  EXPECT_EQ(a.pan_orientation_field2, 1u);
  a.set_pan_orientation(0x12345678);
  EXPECT_EQ(a.pan_orientation_byte3, 0x12);
  EXPECT_EQ(a.pan_orientation_byte2, 0x34);
  EXPECT_EQ(a.pan_orientation_field2, 6u);
  EXPECT_EQ(a.pan_orientation_field1, 7u);
  EXPECT_EQ(a.pan_orientation_field0, 8u);
  // The low half 0x0567 splits into nibbles 0, 5, 6 and 7, so field2 becomes 5.
  a.set_pan_orientation(0x12340567);  // bits 15 to 12 are dropped
  EXPECT_EQ(a.pan_orientation_field2, 5u);
  a.set_pan_orientation(0);
  EXPECT_EQ(a.pan_orientation_field2, 0u);
  EXPECT_FALSE(a.convergence_angle.set);
  // An unset rational holds this filler value, so set has to be checked before the number is used.
  EXPECT_EQ(a.convergence_angle.numerator, 0xFFFFFFFFu);
  CIP_MPIndividualAttributes b(nullptr);
  b.version.assign("0200");
  b.pan_overlap_h = CIP_ExifRational<unsigned>(3, 4);
  b.base_viewpoint_present = true;
  b.set_pan_orientation(0x12345678);
  a = b;
  EXPECT_EQ(std::string(a.version.c_str()), "0200");
  EXPECT_TRUE(a.pan_overlap_h.set);
  EXPECT_EQ(a.pan_overlap_h.denominator, 4u);
  EXPECT_TRUE(a.base_viewpoint_present);
  EXPECT_EQ(a.pan_orientation_byte3, 0x12);
  // Self-assignment must keep the version string; an operator that released its old string before
  // copying would lose it here.
  a = a;
  EXPECT_EQ(std::string(a.version.c_str()), "0200");
}
