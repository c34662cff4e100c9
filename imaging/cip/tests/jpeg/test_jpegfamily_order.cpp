// Every page file meets the JPEG-family and Exif detectors first: each
// refuses the TIFF corpus and the PNG, BMP and PNM fixtures silently with
// the storage where it stood.
#include <gtest/gtest.h>

#include <filesystem>

#include "codec/decode_corpus.h"
#include "core/exifjpeg/source/cip_exifjpeginfo.h"
#include "core/exiftiff/source/cip_exiftiffinfo.h"
#include "core/jfif/source/cip_jfifinfo.h"
#include "core/jpegadobe/source/cip_jpegadobeinfo.h"
#include "core/mpf/source/cip_mpfinfo.h"
#include "jpegfamily_support.h"

using namespace cip;

namespace {

// Runs each of the five detectors over bytes that belong to another format and checks that it
// leaves no trace. Data flows from a file through expect_all_refuse into one probe per info type,
// with the start position passed along so that the check also covers a stream that does not begin
// at 0. A refusal has to leave status code 0, because the next detector in line works with the
// same status and storage. The second test narrows this to one detector and a page with broken
// Exif data.
template <class Info>
void expect_refused(const std::vector<uint8_t>& data, int64_t start, const std::string& name) {
  jpeg_family::Probe<Info> p = jpeg_family::probe<Info>(data, start);
  EXPECT_FALSE(p.loaded) << name;
  EXPECT_EQ(p.code, 0u) << name << ": " << p.text;
  EXPECT_EQ(p.position, start) << name;
  EXPECT_EQ(p.leaked, 0u) << name;
}

void expect_all_refuse(const std::vector<uint8_t>& data, int64_t start, const std::string& name) {
  expect_refused<CIP_JFIFInfo>(data, start, name);
  expect_refused<CIP_JPEGAdobeInfo>(data, start, name);
  expect_refused<CIP_ExifJPEGInfo>(data, start, name);
  expect_refused<CIP_MPFInfo>(data, start, name);
  expect_refused<CIP_ExifTIFFInfo>(data, start, name);
}

}  // namespace

TEST(JPEGFamilyOrder, TIFFCorpusAndOtherFormatsAreRefusedSilently) {
  const char* corpus = std::getenv("CIP_TIFF_CORPUS");
  // An unset or empty variable fails the test here instead of letting it pass without files.
  ASSERT_TRUE(corpus && *corpus);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".tif") continue;
    expect_all_refuse(jpeg_support::read_file(entry.path().string()), 0, entry.path().filename().string());
    ++files;
  }
  // Guards the loop above: a folder without .tif files would otherwise check nothing and still
  // pass.
  EXPECT_GT(files, 10);
  cip_test::TempDir dir("jpegorder");
  jpeg_support::write_ppm(dir.file("in.ppm"), 9, 7);
  ASSERT_FALSE(jpeg_family::run("convert '" + dir.file("in.ppm") + "' '" + dir.file("a.png") + "' && convert '" +
                                dir.file("in.ppm") + "' '" + dir.file("a.bmp") + "' && echo ok")
                   .empty());
  for (const char* name : {"a.png", "a.bmp", "in.ppm"}) {
    std::vector<uint8_t> data = jpeg_support::read_file(dir.file(name));
    // Three bytes in front put the picture at position 3, so a detector that rewinds to 0 instead
    // of to its start is caught.
    data.insert(data.begin(), 3, 0);
    expect_all_refuse(data, 3, name);
  }
}

TEST(JPEGFamilyOrder, OneBitMMRPageIsRefusedBeforeAnyExifLoading) {
  // A G4 page whose Exif pointer leads nowhere: loading its Exif would warn.
  cip_test::TempDir dir("jpegorder");
  const std::string pbm = dir.file("page.pbm"), tif = dir.file("page.tif");
  {
    std::vector<uint8_t> bits = {'P', '4', '\n', '6', '4', ' ', '8', '\n'};
    for (int i = 0; i < 64; ++i) bits.push_back(uint8_t(i * 37));
    jpeg_family::write_file(pbm, bits);
  }
  ASSERT_FALSE(
      jpeg_family::run("pnmtotiff -g4 '" + pbm + "' > '" + tif + "' 2>/dev/null && exiftool -q -overwrite_original "
                       "-ExposureTime=1/100 '" + tif + "' && echo ok")
          .empty());
  std::vector<uint8_t> data = jpeg_support::read_file(tif);
  expect_refused<CIP_ExifTIFFInfo>(data, 0, "g4 page");
  // The same page with its Exif IFD pointer bent out of the file.
  const uint8_t pointer[] = {0x69, 0x87, 4, 0, 1, 0, 0, 0};
  // The pattern is a little-endian directory entry: tag 0x8769, type 4, count 1. Its four value
  // bytes follow at offsets 8 to 11.
  auto at = std::search(data.begin(), data.end(), std::begin(pointer), std::end(pointer));
  ASSERT_NE(at, data.end());
  // The offset becomes 0x7F7F7F7F, about 2.1 billion, far past the end of this small file.
  at[8] = at[9] = at[10] = at[11] = 0x7F;
  expect_refused<CIP_ExifTIFFInfo>(data, 0, "g4 page, bad pointer");
  jpeg_family::Read r = jpeg_family::read(data);
  EXPECT_EQ(r.format, CIP_FORMAT_TIFF);
}
