// JFIF and Adobe JPEG files: densities set by exiftool, Adobe CMYK, YCCK and
// RGB written through libjpeg's API and by ImageMagick, against libjpeg's
// decode of the stored samples.
#include <gtest/gtest.h>

#include <cmath>

#include "core/jfif/source/cip_jfifinfo.h"
#include "core/jfif/source/cip_readjfif.h"
#include "core/jpegadobe/source/cip_jpegadobeinfo.h"
#include "jpegfamily_support.h"
#include "../pixel/netpbm_check.h"

using namespace cip;
using jpeg_family::Probe;

namespace {

// libjpeg's decode with the stored colour space kept (no YCCK or YCbCr conversion).
jpeg_support::Image raw_decode(const std::vector<uint8_t>& file) { return jpeg_support::libjpeg_decode(file); }

std::vector<uint8_t> exiftool_jfif(const cip_test::TempDir& dir, const std::string& args) {
  std::vector<uint8_t> file = jpeg_support::cjpeg(dir, 40, 24, "");
  const std::string path = dir.file("jfif.jpg");
  jpeg_family::write_file(path, file);
  if (jpeg_family::run("exiftool -q -overwrite_original " + args + " '" + path + "' && echo ok").empty()) return {};
  std::vector<uint8_t> out = jpeg_support::read_file(path);
  std::remove(path.c_str());
  return out;
}

}  // namespace

TEST(JFIF, DensitiesThatExiftoolSet) {
  cip_test::TempDir dir("jfif");
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* args;
    double x, y;
    int32_t unit;
    uint32_t dpi;
    uint32_t code;
  } cases[] = {
      {"-JFIF:ResolutionUnit#=1 -JFIF:XResolution=300 -JFIF:YResolution=300", 300, 300, 1, 300, 0},
      {"-JFIF:ResolutionUnit#=2 -JFIF:XResolution=118 -JFIF:YResolution=118", 118, 118, 3, 300, 0},
      {"-JFIF:ResolutionUnit#=0 -JFIF:XResolution=1 -JFIF:YResolution=1", 1, 1, 0, 0, 0},
      {"-JFIF:ResolutionUnit#=1 -JFIF:XResolution=0 -JFIF:YResolution=72", 0, 72, 1, 0, 0x40200010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::vector<uint8_t> file = exiftool_jfif(dir, c.args);
    ASSERT_FALSE(file.empty());
    double x = -1, y = -1, inch = -1;
    int32_t unit = -1;
    uint32_t dpi = 99;
    Probe<CIP_JFIFInfo> p = jpeg_family::probe<CIP_JFIFInfo>(file, 0, [&](CIP_JFIFInfo& info) {
      x = info.resolution_info().x();
      y = info.resolution_info().y();
      unit = info.resolution_info().unit();
      dpi = info.x_dpi;
      inch = info.resolution_info().x_resolution(1);
    });
    EXPECT_TRUE(p.loaded);
    EXPECT_EQ(p.code, c.code) << p.text;
    if (c.code) {
      EXPECT_EQ(p.text, "CIP_JFIFInfo::update()");
    }
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(unit, c.unit);
    EXPECT_EQ(dpi, c.dpi);
    if (c.unit == 0) {
      EXPECT_EQ(inch, 300.0);  // no unit reads as the default resolution
    }
    jpeg_family::Read r = jpeg_family::read(file);
    EXPECT_TRUE(r.outcome.ok) << r.outcome.text;
    EXPECT_EQ(r.format, CIP_FORMAT_JFIF);
    EXPECT_LE(jpeg_support::max_difference(r.outcome.bytes, raw_decode(file).samples), 1);
  }
}

TEST(JFIF, FourChannelStreamLoadsButIsNotRead) {
  std::vector<uint8_t> cmyk = jpeg_family::libjpeg_write(16, 8, 4, JCS_CMYK, JCS_CMYK, {}, false, false);
  const std::vector<uint8_t> app0 = {'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72, 0, 72, 0, 0};
  std::vector<uint8_t> file = jpeg_family::with_segment(cmyk, 0xE0, app0);
  const CIP_ColorType* colour = nullptr;
  Probe<CIP_JFIFInfo> p =
      jpeg_family::probe<CIP_JFIFInfo>(file, 0, [&](CIP_JFIFInfo& info) { colour = info.color_type(); });
  EXPECT_TRUE(p.loaded);
  EXPECT_EQ(colour, CIP_ColorType_gray::instance());
  decode_jobs::Outcome o = decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                             static_cast<int64_t>(file.size()));
    CIP_Engine* e = CIP_ReadJFIF(&m).engine(in, 256);
    in->destroy();
    return e;
  });
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.code, 0x80200000u);
  EXPECT_EQ(o.text, "CIP_ReadJFIF::initiate()");
  EXPECT_EQ(o.leaked, 0u);
}

TEST(Adobe, CMYKIsDeliveredInvertedAsCMYK) {
  // Transform 0 with four components: Adobe's inverted CMYK.
  std::vector<uint8_t> file = jpeg_family::libjpeg_write(33, 17, 4, JCS_CMYK, JCS_CMYK, {}, true, false, 90);
  uint8_t transform = 9;
  Probe<CIP_JPEGAdobeInfo> p = jpeg_family::probe<CIP_JPEGAdobeInfo>(
      file, 0, [&](CIP_JPEGAdobeInfo& info) { transform = info.transform; });
  ASSERT_TRUE(p.loaded);
  EXPECT_EQ(transform, 0);
  jpeg_support::Image raw = raw_decode(file);
  ASSERT_TRUE(raw.ok);
  ASSERT_EQ(raw.components, 4);
  for (uint8_t& v : raw.samples) v = uint8_t(255 - v);
  jpeg_family::Read r = jpeg_family::read(file);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_EQ(r.format, CIP_FORMAT_JPEG_ADOBE);
  EXPECT_EQ(r.colour, CIP_ColorType_cmyk::instance());
  EXPECT_EQ(r.samples, 4);
  EXPECT_LE(jpeg_support::max_difference(r.outcome.bytes, raw.samples), 1);
  EXPECT_EQ(r.outcome.leaked, 0u);
}

// The reader's YCbCr in RGB by the JFIF equations.
std::vector<uint8_t> rgb_of(const std::vector<uint8_t>& ycbcr) {
  std::vector<uint8_t> out;
  auto put = [&](double v) { out.push_back(uint8_t(v <= 0 ? 0 : v >= 255 ? 255 : int(v + 0.5))); };
  for (size_t i = 0; i + 2 < ycbcr.size(); i += 3) {
    const double y = ycbcr[i], cb = ycbcr[i + 1] - 128.0, cr = ycbcr[i + 2] - 128.0;
    put(y + 1.402 * cr);
    put(y - 0.344136 * cb - 0.714136 * cr);
    put(y + 1.772 * cb);
  }
  return out;
}

// The RGB samples of a PPM file an outside reader wrote; empty when it failed.
std::vector<uint8_t> ppm_samples(const std::string& command, const std::string& path) {
  if (jpeg_family::run(command + " && echo ok").empty()) return {};
  return netpbm_check::read_pnm(path).data;
}

// djpeg's RGB of a file (libjpeg-turbo turns CMYK and YCCK into RGB for PPM).
std::vector<uint8_t> djpeg_rgb(const cip_test::TempDir& dir, const std::vector<uint8_t>& file) {
  jpeg_family::write_file(dir.file("d.jpg"), file);
  return ppm_samples("djpeg -pnm -outfile '" + dir.file("d.ppm") + "' '" + dir.file("d.jpg") + "'", dir.file("d.ppm"));
}

TEST(Adobe, YCCKBecomesYCbCr) {
  // A flat picture of one pixel value: exact at quality 100. Y 10 is 245 of
  // 255 clear under the cyan, magenta and yellow inks, K 200 is 200 of 255
  // clear under the black: 245 x 200 / 255 = 192 of every colour.
  std::vector<uint8_t> flat = jpeg_family::libjpeg_write(16, 16, 4, JCS_YCCK, JCS_YCCK, {10, 128, 128, 200}, true,
                                                         false);
  jpeg_family::Read r = jpeg_family::read(flat);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_EQ(r.format, CIP_FORMAT_JPEG_ADOBE);
  EXPECT_EQ(r.colour, CIP_ColorType_ycbcr::instance());
  ASSERT_EQ(r.outcome.bytes.size(), 16u * 16 * 3);
  EXPECT_EQ(r.outcome.bytes[0], 192);
  EXPECT_EQ(r.outcome.bytes[1], 128);
  EXPECT_EQ(r.outcome.bytes[2], 128);
  // Noise, against djpeg's reading.
  cip_test::TempDir dir("ycck");
  std::vector<uint8_t> noisy = jpeg_family::libjpeg_write(31, 9, 4, JCS_YCCK, JCS_YCCK, {}, true, false, 85);
  std::vector<uint8_t> want = djpeg_rgb(dir, noisy);
  ASSERT_EQ(want.size(), 31u * 9 * 3);
  r = jpeg_family::read(noisy);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_LE(jpeg_support::max_difference(rgb_of(r.outcome.bytes), want), 3);
}

TEST(Adobe, ImageMagickCMYKFileReadsAsDjpegAndImageMagickReadIt) {
  // ImageMagick stores CMYK as YCCK (transform 2).
  cip_test::TempDir dir("adobe");
  jpeg_support::write_ppm(dir.file("in.ppm"), 40, 24);
  ASSERT_FALSE(jpeg_family::run("convert '" + dir.file("in.ppm") + "' -colorspace CMYK -quality 90 '" +
                                dir.file("c.jpg") + "' && echo ok")
                   .empty());
  std::vector<uint8_t> file = jpeg_support::read_file(dir.file("c.jpg"));
  uint8_t transform = 9;
  Probe<CIP_JPEGAdobeInfo> p = jpeg_family::probe<CIP_JPEGAdobeInfo>(
      file, 0, [&](CIP_JPEGAdobeInfo& info) { transform = info.transform; });
  ASSERT_TRUE(p.loaded);
  EXPECT_EQ(transform, 2);
  std::vector<uint8_t> want = djpeg_rgb(dir, file);
  ASSERT_EQ(want.size(), 40u * 24 * 3);
  const std::vector<uint8_t> magick = ppm_samples(
      "convert '" + dir.file("c.jpg") + "' -colorspace sRGB -depth 8 '" + dir.file("m.ppm") + "'", dir.file("m.ppm"));
  ASSERT_EQ(magick.size(), want.size());
  jpeg_family::Read r = jpeg_family::read(file);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_LE(jpeg_support::max_difference(rgb_of(r.outcome.bytes), want), 3);
  // ImageMagick's own reading differs from djpeg's by a level here and there,
  // and ours comes through one more rounding (rgb_of): a level more at most,
  // and no colour darker or lighter on the whole.
  const std::vector<uint8_t> ours = rgb_of(r.outcome.bytes);
  EXPECT_LE(jpeg_support::max_difference(ours, magick), 4);
  for (size_t channel = 0; channel < 3; ++channel) {
    double sum = 0;
    for (size_t i = channel; i < ours.size(); i += 3) sum += double(ours[i]) - double(magick[i]);
    EXPECT_LT(std::abs(sum / double(ours.size() / 3)), 1.0) << "channel " << channel;
  }
}

TEST(Adobe, ThreeComponentsWithoutTransformAreRGB) {
  std::vector<uint8_t> file = jpeg_family::libjpeg_write(23, 11, 3, JCS_RGB, JCS_RGB, {}, true, false, 90);
  jpeg_support::Image raw = raw_decode(file);
  ASSERT_TRUE(raw.ok);
  jpeg_family::Read r = jpeg_family::read(file);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_EQ(r.format, CIP_FORMAT_JPEG_ADOBE);
  EXPECT_EQ(r.colour, CIP_ColorType_s_rgb::instance());
  EXPECT_LE(jpeg_support::max_difference(r.outcome.bytes, raw.samples), 1);
}

TEST(Adobe, AdobeAndJFIFSegmentsReadAsAdobe) {
  // libjpeg writes both markers for a YCbCr stream when asked to.
  std::vector<uint8_t> file = jpeg_family::libjpeg_write(16, 16, 3, JCS_RGB, JCS_YCbCr, {}, true, true, 90);
  EXPECT_TRUE(jpeg_family::probe<CIP_JFIFInfo>(file).loaded);
  EXPECT_TRUE(jpeg_family::probe<CIP_JPEGAdobeInfo>(file).loaded);
  jpeg_family::Read r = jpeg_family::read(file);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_EQ(r.format, CIP_FORMAT_JPEG_ADOBE);
  EXPECT_EQ(r.colour, CIP_ColorType_ycbcr::instance());
}
