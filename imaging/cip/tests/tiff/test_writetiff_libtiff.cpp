// Pages of every kind the writer writes uncompressed compare equal with the
// same images written by libtiff, and libtiff reads them without a warning.
#include <gtest/gtest.h>

#include <cstdio>

#include "tiff_test_util.h"
#include "writetiff_test_util.h"

using namespace cip;
using namespace writetiff_test;

namespace {

// Writes a small patterned page with the CIP writer and again with libtiff, then lets libtiff's
// command-line tools judge the result. Each parameter row gives the depth, samples, color type,
// palette use and byte order from which the test builds its image. After both files are written it
// checks the byte-order mark, then expects no output from tiffcmp and no error output from
// tiffinfo. The two tools must be installed where the tests run, because their output is the
// verdict.
struct Kind {
  const char* name;
  uint16_t bits;
  uint16_t samples;
  const CIP_ColorType* (*color)();
  bool palette;
  uint32_t byte_order;
};

// gtest finds this overload by argument-dependent lookup and prints the row's name; without it a
// failing row would be shown as raw bytes.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

class WriteTiffLikeLibtiff : public ::testing::TestWithParam<Kind> {};

TEST_P(WriteTiffLikeLibtiff, TiffcmpFindsNoDifference) {
  const Kind& k = GetParam();
  // An odd width keeps pad bits in the sub-byte depths.
  Image image = pattern(37, 5, k.bits, k.samples, k.color());
  // One RGB triple for every possible index: 16 at 4 bits, 256 at 8. The casts wrap the products,
  // so at 8 bits index 100 gives 44, 155, 188.
  if (k.palette) {
    for (uint32_t i = 0; i < (1u << k.bits); ++i) {
      image.palette.push_back(static_cast<uint8_t>(i * 3));
      image.palette.push_back(static_cast<uint8_t>(255 - i));
      image.palette.push_back(static_cast<uint8_t>(i * 7));
    }
  }
  std::string ours = tiff_test::temp_path(std::string(k.name) + "_ours.tif");
  std::string theirs = tiff_test::temp_path(std::string(k.name) + "_libtiff.tif");
  std::string text;
  ASSERT_EQ(write_file(ours, image, [&](CIP_WriteTIFFOption& o) { o.byte_order = k.byte_order; }, &text), 0u)
      << text;
  // byte_order 1 stands for II, so the last argument is true for the rows whose file must start
  // with 'M'.
  write_libtiff(theirs, image, k.byte_order != 1);

  std::vector<uint8_t> f = tiff_test::read_file(ours);
  ASSERT_GE(f.size(), 8u);
  EXPECT_EQ(f[0], k.byte_order == 1 ? 'I' : 'M');

  std::string errors;
  std::string diff = tiff_test::run_command("tiffcmp '" + ours + "' '" + theirs + "'", &errors);
  // tiffcmp's exit code ignores tag differences: any line it prints fails.
  EXPECT_EQ(diff, "");
  EXPECT_EQ(errors, "");
  std::string info = tiff_test::run_command("tiffinfo -D '" + ours + "'", &errors);
  EXPECT_EQ(errors, "") << info;
  // Offset 8 means the directory directly follows the 8-byte header, ahead of the strip data.
  EXPECT_NE(info.find("TIFF Directory at offset 0x8"), std::string::npos) << info;
  std::remove(ours.c_str());
  std::remove(theirs.c_str());
}

// The table stores these functions, not their results, so instance() is called in the test body
// and not while gtest builds the parameter list.
const CIP_ColorType* gray() { return CIP_ColorType_gray::instance(); }
const CIP_ColorType* rgb() { return CIP_ColorType_s_rgb::instance(); }
const CIP_ColorType* cmyk() { return CIP_ColorType_cmyk::instance(); }
const CIP_ColorType* icc_lab() { return CIP_ColorType_icc_lab::instance(); }
const CIP_ColorType* itu_lab() { return CIP_ColorType_itu_lab::instance(); }

// gtest allows only letters, digits and underscores in generated names and wants them unique, so a
// new row's name must obey both.
INSTANTIATE_TEST_SUITE_P(Kinds, WriteTiffLikeLibtiff,
                         ::testing::Values(Kind{"gray1_II", 1, 1, gray, false, 1},
                                           Kind{"gray1_MM", 1, 1, gray, false, 0},
                                           Kind{"gray4_II", 4, 1, gray, false, 1},
                                           Kind{"gray4_MM", 4, 1, gray, false, 0},
                                           Kind{"gray8_II", 8, 1, gray, false, 1},
                                           Kind{"gray8_MM", 8, 1, gray, false, 0},
                                           Kind{"gray16_II", 16, 1, gray, false, 1},
                                           Kind{"gray16_MM", 16, 1, gray, false, 0},
                                           Kind{"rgb8", 8, 3, rgb, false, 1},
                                           Kind{"rgb16_MM", 16, 3, rgb, false, 0},
                                           Kind{"palette8", 8, 1, rgb, true, 1},
                                           Kind{"palette4_MM", 4, 1, rgb, true, 0},
                                           Kind{"cmyk8", 8, 4, cmyk, false, 1},
                                           Kind{"icc_lab8", 8, 3, icc_lab, false, 1},
                                           Kind{"itu_lab8", 8, 3, itu_lab, false, 1}),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
