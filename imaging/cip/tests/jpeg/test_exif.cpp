// Exif metadata in JPEG and TIFF files: tags written by exiftool against its
// own reading (exiftool -n -j), hand-made Exif blocks for the damaged cases,
// and the files the Exif infos leave to the later infos.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "core/exifjpeg/source/cip_exifjpeginfo.h"
#include "core/exiftiff/source/cip_exiftiffinfo.h"
#include "jpegfamily_support.h"

using namespace cip;
using jpeg_family::Probe;

namespace {

// exiftool's reading of a file, flattened to "Group:Tag" -> value text.
std::map<std::string, std::string> exiftool_values(const std::string& path) {
  // The script stands inside double quotes in the shell command, so it may use only single quotes
  // itself. -n asks for plain numbers and -G1 puts the group, such as IFD0, before each tag name.
  // Values that are not strings are printed with repr, and a tab parts key from value.
  const std::string script =
      "import json,subprocess,sys\n"
      "d=json.loads(subprocess.run(['exiftool','-n','-j','-G1',sys.argv[1]],capture_output=True).stdout)[0]\n"
      "for k,v in d.items():\n"
      "  print(k+'\\t'+(v if isinstance(v,str) else repr(v)))\n";
  std::map<std::string, std::string> values;
  std::istringstream lines(jpeg_family::run("/usr/bin/python3 -c \"" + script + "\" '" + path + "'"));
  for (std::string line; std::getline(lines, line);) {
    // Splitting at the first tab keeps later tabs in the value. A line without a tab, such as the
    // rest of a value with a line break, is skipped.
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) values[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return values;
}

// exiftool's names where they differ from the Exif standard's.
std::string exiftool_name(const std::string& name) {
  // The Exif name is the key: DateTime in the group for IFD0 is looked up as IFD0:ModifyDate.
  // Names not listed pass through unchanged, so a new member needs an entry only where exiftool
  // calls it something else.
  static const std::map<std::string, std::string> renamed = {
      {"PhotographicSensitivity", "ISO"}, {"ExposureBiasValue", "ExposureCompensation"},
      {"InteroperabilityIndex", "InteropIndex"}, {"InteroperabilityVersion", "InteropVersion"},
      {"JPEGInterchangeFormat", "ThumbnailOffset"}, {"JPEGInterchangeFormatLength", "ThumbnailLength"},
      {"PixelXDimension", "ExifImageWidth"}, {"PixelYDimension", "ExifImageHeight"}, {"DateTime", "ModifyDate"},
      {"DateTimeDigitized", "CreateDate"}, {"CameraOwnerName", "OwnerName"}, {"BodySerialNumber", "SerialNumber"},
      {"ImageLength", "ImageHeight"}, {"LensSpecification", "LensInfo"}};
  auto it = renamed.find(name);
  return it == renamed.end() ? name : it->second;
}

// Splits at white space, so '24 70 2.8 2.8' gives four numbers. A word that does not start with a
// number counts as 0.
std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(std::strtod(word.c_str(), nullptr));
  return out;
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

template <class T>
double ratio(const CIP_ExifRational<T>& r) {
  // A zero denominator gives infinity or NaN, and near accepts neither as the first value, so such
  // a member fails its comparison.
  return double(r.numerator) / double(r.denominator);
}

// One member against exiftool's text of it.
struct Compare {
  // The member's Exif name as for_each passes it, not exiftool's name for it. The special cases
  // below test this spelling.
  std::string name;
  double base = 0;  // where the Exif block's TIFF header stands in the file
  ::testing::AssertionResult same(int32_t v, const std::string& e) { return numeric({double(v)}, e); }
  ::testing::AssertionResult same(uint16_t v, const std::string& e) { return numeric({double(v)}, e); }
  ::testing::AssertionResult same(uint32_t v, const std::string& e) {
    // exiftool counts the thumbnail's offset from the file's start.
    return numeric({double(v) + (name == "JPEGInterchangeFormat" ? base : 0)}, e);
  }
  template <class T>
  ::testing::AssertionResult same(const CIP_ExifRational<T>& v, const std::string& e) {
    return numeric({ratio(v)}, e);
  }
  template <class T>
  ::testing::AssertionResult same(const CIP_Vector<T>& v, const std::string& e) {
    std::vector<double> ours;
    for (const T& x : v) ours.push_back(double(x));
    // Version bytes are shown as their characters.
    if (name.find("Version") != std::string::npos && name != "GPSVersionID") {
      // ExifVersion 0230 is held as the bytes 48 50 51 48. As numbers these would be four values
      // against the single 230, so the characters are compared as text instead. GPSVersionID is
      // left out and goes through numeric.
      std::string chars(v.begin(), v.end());
      return chars == e ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << chars << " vs " << e;
    }
    return numeric(ours, e);
  }
  ::testing::AssertionResult same(const CIP_Vector<CIP_ExifRational<unsigned>>& v, const std::string& e) {
    std::vector<double> ours;
    for (const auto& x : v) ours.push_back(ratio(x));
    // Degrees, minutes and seconds are folded into one decimal figure: 48, 30 and 0 give 48 + 30 /
    // 60 + 0 / 3600 = 48.5. Any other count of parts becomes -1, which does not match a positive
    // coordinate.
    if (name == "GPSLatitude" || name == "GPSLongitude" || name == "GPSDestLatitude" || name == "GPSDestLongitude")
      ours = {ours.size() == 3 ? ours[0] + ours[1] / 60 + ours[2] / 3600 : -1};
    std::string text = e;
    // Turns 03:04:05 into three words, to match the three rationals. With the colons left in,
    // strtod would stop after the 3 and the counts would differ.
    if (name == "GPSTimeStamp") std::replace(text.begin(), text.end(), ':', ' ');
    return numeric(ours, text);
  }
  ::testing::AssertionResult same(const CIP_BasicString<char>& v, const std::string& e) {
    return e == v.c_str() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << v.c_str() << " vs " << e;
  }
  ::testing::AssertionResult numeric(const std::vector<double>& ours, const std::string& e) {
    std::vector<double> theirs = numbers(e);
    // The counts must agree before any value is compared, so a missing or surplus element fails
    // even when the rest match.
    bool ok = ours.size() == theirs.size();
    for (size_t i = 0; ok && i < ours.size(); ++i) ok = near(ours[i], theirs[i]);
    if (ok) return ::testing::AssertionSuccess();
    auto f = ::testing::AssertionFailure();
    for (double d : ours) f << d << ' ';
    return f << "vs " << e;
  }
};

// A member as text, to tell it from its start value.
std::string render(int32_t v) { return std::to_string(v); }
std::string render(uint16_t v) { return std::to_string(v); }
std::string render(uint32_t v) { return std::to_string(v); }
std::string render(uint8_t v) { return std::to_string(v); }
template <class T>
std::string render(const CIP_ExifRational<T>& v) {
  // The word unset differs from what any set rational renders to, so a stored 0/0 still counts as
  // given.
  return v.set ? std::to_string(v.numerator) + "/" + std::to_string(v.denominator) : "unset";
}
// The overloads for plain numbers must stay declared above this template: for built-in element
// types, render(x) finds only what was declared before it.
template <class T>
std::string render(const CIP_Vector<T>& v) {
  std::string out = "[";
  for (const auto& x : v) out += render(x) + " ";
  return out;
}
std::string render(const CIP_BasicString<char>& v) { return "'" + std::string(v.c_str(), v.size()) + "'"; }

// Every member a group keeps equals exiftool's value, and every value
// exiftool shows for a kept tag is kept.
template <class Group>
void expect_group(const Group& group, const std::string& prefix, const std::map<std::string, std::string>& exiftool,
                  double base = 0) {
  // Holds an entry for each member the group has, true when its value differs from the start
  // value. The second loop uses it to find tags that exiftool shows but the group did not take
  // over.
  std::map<std::string, bool> kept;
  std::vector<std::string> start;
  // A freshly built group supplies the start values. They are matched to the loaded group by
  // position, so for_each must visit the members in the same order for both.
  Group(nullptr).for_each([&](uint16_t, const char*, const auto& member) { start.push_back(render(member)); });
  size_t index = 0;
  group.for_each([&](uint16_t, const char* name, const auto& member) {
    const std::string key = prefix + ":" + exiftool_name(name);
    Compare compare{name, base};
    // The index has to advance for every member, also for those skipped below, or all later
    // members would be held against the wrong start value. A value in the file that equals the
    // start value counts as not given.
    const bool given = render(member) != start[index++];
    kept[key] = given;
    auto it = exiftool.find(key);
    if (!given) return;
    // Inside the lambda this assertion leaves only the current call, so the remaining members are
    // still checked.
    ASSERT_NE(it, exiftool.end()) << key;
    EXPECT_TRUE(compare.same(member, it->second)) << key;
  });
  // Tags for which the group has no member are passed over. The rest of this prefix must have been
  // marked as given above.
  for (const auto& [key, value] : exiftool)
    if (key.rfind(prefix + ":", 0) == 0 && kept.count(key)) {
      EXPECT_TRUE(kept[key]) << key << " = " << value;
    }
}

}  // namespace

namespace {

// An empty file means that tagging failed; exiftool is filled only after tagging has succeeded.
struct ExifFixture {
  std::vector<uint8_t> file;
  std::map<std::string, std::string> exiftool;
};

// Pasted into shell commands as it stands, hence the quotes around values with spaces. The # after
// a tag name makes exiftool take the raw number, as in ColorSpace#=1. Tests check some of these
// values directly, so changing one here means changing the expectations too.
const char kTags[] =
    "-Make=Maker -Model=M1 -XResolution=72 -YResolution=72 -ResolutionUnit=inches -Artist='A B' "
    "-WhitePoint='0.3127 0.329' -ExposureTime=1/250 -FNumber=2.8 -ISO=100 -ExifVersion=0230 "
    "-DateTimeOriginal='2024:01:02 03:04:05' -ExposureCompensation=-1/3 -ColorSpace#=1 -LensInfo='24 70 2.8 2.8' "
    "-SubSecTime=123 -ExposureProgram#=2 -GPSLatitude=48.5 -GPSLatitudeRef=N -GPSAltitude=100 "
    "-GPSVersionID=2.3.0.0 -GPSTimeStamp=03:04:05 -GPSMapDatum=WGS-84 -InteropIndex=R98";

// A cjpeg file (options) with exiftool's tags in the byte order, and a
// thumbnail in IFD1; without_jfif drops the JFIF segment.
ExifFixture exif_jpeg(const cip_test::TempDir& dir, const std::string& options, const char* order, bool thumbnail,
                      bool without_jfif = false) {
  ExifFixture f;
  const std::string path = dir.file("exif.jpg"), thumb = dir.file("thumb.jpg");
  jpeg_family::write_file(path, jpeg_support::cjpeg(dir, 48, 32, options));
  jpeg_family::write_file(thumb, jpeg_support::cjpeg(dir, 16, 16, ""));
  std::string command = std::string("exiftool -q -overwrite_original -ExifByteOrder=") + order + " " + kTags;
  // The <= makes exiftool read the tag's value from a file. The quotes keep the shell from taking
  // it for a redirection.
  if (thumbnail) command += " '-ThumbnailImage<=" + thumb + "'";
  if (without_jfif) command += " -JFIF:all=";
  // exiftool prints nothing under -q, and run also returns an empty string on failure. The echo
  // makes success visible.
  if (jpeg_family::run(command + " '" + path + "' && echo ok").empty()) return f;
  f.file = jpeg_support::read_file(path);
  f.exiftool = exiftool_values(path);
  return f;
}

// Only IFD1 gets the base, because the thumbnail offset is the one member that same shifts by it.
void expect_like_exiftool(const CIP_ExifAttributes& a, const std::map<std::string, std::string>& exiftool,
                          double base) {
  expect_group(a.tiff_0th, "IFD0", exiftool);
  expect_group(a.exif, "ExifIFD", exiftool);
  expect_group(a.gps, "GPS", exiftool);
  expect_group(a.tiff_1st, "IFD1", exiftool, base);
  expect_group(a.interoperability, "InteropIFD", exiftool);
}

}  // namespace

TEST(ExifJPEG, EveryKeptTagAsExiftoolReadsIt) {
  cip_test::TempDir dir("exif");
  ASSERT_TRUE(dir.ok());
  for (const char* order : {"II", "MM"}) {
    SCOPED_TRACE(order);
    ExifFixture f = exif_jpeg(dir, "-sample 2x2", order, true);
    ASSERT_FALSE(f.file.empty());
    // Proves that the requested byte order really reached the file; otherwise both rounds could
    // test the same one.
    ASSERT_EQ(f.exiftool["File:ExifByteOrder"], order);
    std::string lens_model;
    Probe<CIP_ExifJPEGInfo> p = jpeg_family::probe<CIP_ExifJPEGInfo>(f.file, 0, [&](CIP_ExifJPEGInfo& info) {
      // probe calls this even when loading failed. The failure is then reported once by the check
      // of p.loaded below, not by each member.
      if (!info.loaded()) return;
      const uint8_t mark[] = {'E', 'x', 'i', 'f', 0, 0};
      // The TIFF header follows the six bytes of the mark, and offsets in the block count from
      // there. A mark at byte 24 puts the header at byte 30, so 30 is added to the thumbnail's
      // offset before it meets exiftool's figure.
      auto at = std::search(f.file.begin(), f.file.end(), std::begin(mark), std::end(mark));
      expect_like_exiftool(info, f.exiftool, double(at - f.file.begin() + 6));
      EXPECT_EQ(info.resolution_info().x(), 72.0);
      // Exif stores inches as 2, while resolution_info is expected to report 1 for them.
      EXPECT_EQ(info.resolution_info().unit(), 1);
      EXPECT_EQ(info.exif.ColorSpace, 1);
      EXPECT_EQ(info.exif.ExposureTime.numerator, 1u);
      EXPECT_EQ(info.exif.ExposureTime.denominator, 250u);
      EXPECT_EQ(info.exif.ExposureBiasValue.numerator, -1);
      EXPECT_EQ(info.tiff_1st.Compression, 6);
      EXPECT_GT(info.tiff_1st.JPEGInterchangeFormatLength, 0u);
    });
    EXPECT_TRUE(p.loaded);
    EXPECT_EQ(p.code, 0u) << p.text;
    EXPECT_EQ(p.leaked, 0u);
  }
}

TEST(ExifJPEG, FrontEndTakesItAfterJFIFAndDecodesIt) {
  cip_test::TempDir dir("exif");
  // The JFIF segment is removed because the format list asks the JFIF reader before the Exif one.
  ExifFixture f = exif_jpeg(dir, "-sample 2x1", "II", false, true);
  ASSERT_FALSE(f.file.empty());
  jpeg_family::Read r = jpeg_family::read(f.file);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_EQ(r.format, CIP_FORMAT_EXIF_JPEG);
  // Both sides stay in the stream's own colour space, so a difference of 1 leaves room for
  // rounding only. Sample runs of unequal length give 256 and fail as well.
  EXPECT_LE(jpeg_support::max_difference(r.outcome.bytes, jpeg_support::libjpeg_decode(f.file).samples), 1);
}

TEST(ExifJPEG, FramesItCannotTakeFallThrough) {
  // Gray, progressive and 4:1:1 files with Exif, tagged by one exiftool run.
  cip_test::TempDir dir("exif");
  // One file for each property the Exif reader is expected to refuse: a single component,
  // progressive coding and 4:1:1 sampling.
  const char* options[] = {"-grayscale", "-progressive", "-sample 4x1"};
  std::string command = std::string("exiftool -q -overwrite_original ") + kTags;
  for (int i = 0; i < 3; ++i) {
    jpeg_family::write_file(dir.file(std::to_string(i) + ".jpg"), jpeg_support::cjpeg(dir, 48, 32, options[i]));
    command += " '" + dir.file(std::to_string(i) + ".jpg") + "'";
  }
  ASSERT_FALSE(jpeg_family::run(command + " && echo ok").empty());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(options[i]);
    std::vector<uint8_t> with_jfif = jpeg_support::read_file(dir.file(std::to_string(i) + ".jpg"));
    // Guards the fixed byte positions read below.
    ASSERT_GT(with_jfif.size(), 24u);
    ASSERT_EQ(with_jfif[3], 0xE0);  // cjpeg's JFIF segment right behind SOI
    std::vector<uint8_t> without = with_jfif;
    // The segment length in bytes 4 and 5 is big-endian and counts itself but not the marker. A
    // length of 16 therefore erases bytes 2 to 19, which leaves SOI in place with the next segment
    // right behind it.
    without.erase(without.begin() + 2, without.begin() + 4 + (with_jfif[4] << 8 | with_jfif[5]));
    for (const auto* file : {&with_jfif, &without}) {
      Probe<CIP_ExifJPEGInfo> p = jpeg_family::probe<CIP_ExifJPEGInfo>(*file);
      EXPECT_FALSE(p.loaded);
      // Refusing a file is not an error: the status stays 0 and the storage is back at its start,
      // so the next reader in the list sees the whole file.
      EXPECT_EQ(p.code, 0u) << p.text;
      EXPECT_EQ(p.position, 0);
      jpeg_family::Read r = jpeg_family::read(*file);
      EXPECT_TRUE(r.outcome.ok) << r.outcome.text;
      // With its JFIF segment the file is taken before the Exif reader is asked. Without it, the
      // Exif reader declines and the plain JPEG reader, further down the list, takes it.
      EXPECT_EQ(r.format, file == &with_jfif ? CIP_FORMAT_JFIF : CIP_FORMAT_JPEG);
    }
  }
}

TEST(ExifTIFF, UncompressedRGBWithExifAndTheFilesLeftToTIFF) {
  cip_test::TempDir dir("exiftiff");
  jpeg_support::write_ppm(dir.file("in.ppm"), 24, 16);
  const std::string tif = dir.file("rgb.tif"), lzw = dir.file("lzw.tif"), plain = dir.file("plain.tif");
  // Three files come from one picture: plain has no added tags, tif is its tagged copy and lzw is
  // a compressed copy of tif. The steps are chained, so a failure in any of them suppresses the
  // final ok.
  ASSERT_FALSE(jpeg_family::run("ppm2tiff -c none '" + dir.file("in.ppm") + "' '" + plain + "' && cp '" +
                                plain + "' '" + tif + "' && exiftool -q -overwrite_original " + kTags + " '" + tif +
                                "' && tiffcp -c lzw '" + tif + "' '" + lzw + "' && echo ok")
                   .empty());
  const auto exiftool = exiftool_values(tif);
  std::vector<uint8_t> file = jpeg_support::read_file(tif);
  Probe<CIP_ExifTIFFInfo> p = jpeg_family::probe<CIP_ExifTIFFInfo>(file, 0, [&](CIP_ExifTIFFInfo& info) {
    if (!info.loaded()) return;
    expect_group(info.exif, "ExifIFD", exiftool);
    expect_group(info.gps, "GPS", exiftool);
    expect_group(info.interoperability, "InteropIFD", exiftool);
    // The std::string on the right makes this compare characters, not pointers. IFD0 is sampled by
    // Make and the resolution here, not run through expect_group as the other groups are.
    EXPECT_EQ(info.tiff_0th.Make.c_str(), std::string("Maker"));
    EXPECT_EQ(info.resolution_info().x(), 72.0);
    EXPECT_EQ(info.width, 24u);
  });
  EXPECT_TRUE(p.loaded);
  EXPECT_EQ(p.code, 0u) << p.text;
  jpeg_family::Read r = jpeg_family::read(file);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_EQ(r.format, CIP_FORMAT_EXIF_TIFF);
  // 24 * 16 * 3 = 1152 bytes: three one-byte samples per pixel and no padding at the row ends.
  EXPECT_EQ(r.outcome.bytes.size(), 24u * 16 * 3);
  // Both files must be declined without an error and with the position at 0, so that the TIFF
  // reader, last in the list, can take them.
  for (const std::string& other : {lzw, plain}) {
    SCOPED_TRACE(other);
    std::vector<uint8_t> data = jpeg_support::read_file(other);
    Probe<CIP_ExifTIFFInfo> q = jpeg_family::probe<CIP_ExifTIFFInfo>(data);
    EXPECT_FALSE(q.loaded);
    EXPECT_EQ(q.code, 0u) << q.text;
    EXPECT_EQ(q.position, 0);
    jpeg_family::Read t = jpeg_family::read(data);
    EXPECT_TRUE(t.outcome.ok) << t.outcome.text;
    EXPECT_EQ(t.format, CIP_FORMAT_TIFF);
  }
}
