// Colour maths: adjustment matrices, the simulated monitor and ICC profiles,
// checked against Little CMS where it can say what the answer is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ColorMath.h"
#include "icc_maker.h"
#include "platform/utf.h"

namespace {

std::u16string Wide(const std::string& s) {
  std::u16string w;
  pel::utf8_to_utf16(s, w);
  return w;
}

// Starts with kind -1, the mark of an unusable profile, so the destructor can release it when
// nothing was loaded. Release is needed because a scanner profile holds a grid.
struct Profile {
  ColorProfile p{};
  Profile() { p.kind = -1; }
  ~Profile() { ColorMath_ReleaseProfile(&p); }
  int load(const std::string& path) { return ColorMath_LoadIccProfile(&p, Wide(path).c_str(), 0); }
};

// The output side of the comparison: sRGB as our white adaptation reaches
// it. Little CMS adapts by Bradford; our adaptation basis is another one, so
// its transform ends in a profile made of ours (XYZ under D50 to linear sRGB,
// then the sRGB curve), and the comparison measures how both read the
// profile under test and apply it.
cmsHPROFILE OurSrgb() {
  // The white of the D50 connection space. ColorMath_AdaptToD65 gives the matrix from XYZ under
  // that white to linear sRGB; its inverse gives what a profile stores, the XYZ of the three
  // primaries.
  const double d50[3] = {0.9642, 1.0, 0.8249};
  double toSrgb[9], toXyz[9];
  ColorMath_AdaptToD65(d50, toSrgb);
  ColorMath_Invert3(toSrgb, toXyz);
  cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(p, 4.3);
  cmsSetDeviceClass(p, cmsSigDisplayClass);
  cmsSetColorSpace(p, cmsSigRgbData);
  cmsSetPCS(p, cmsSigXYZData);
  const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
  for (int c = 0; c < 3; ++c) {
    // A colorant is a column of the row-by-row matrix: red takes elements 0, 3 and 6.
    const cmsCIEXYZ xyz = {toXyz[c], toXyz[3 + c], toXyz[6 + c]};
    cmsWriteTag(p, colorants[c], &xyz);
  }
  cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  // Type 4 of Little CMS: gamma, a, b, c, d, meaning (a*x + b)^gamma from x = d upwards and c*x
  // below. cmsWriteTag stores a copy, so the one curve serves three tags and is freed afterwards.
  const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
  cmsWriteTag(p, cmsSigRedTRCTag, curve);
  cmsWriteTag(p, cmsSigGreenTRCTag, curve);
  cmsWriteTag(p, cmsSigBlueTRCTag, curve);
  cmsFreeToneCurve(curve);
  return p;
}

// Largest difference of any channel between our output and Little CMS's.
int WorstAgainstLcms(const ColorProfile& ours, cmsHPROFILE theirs) {
  const std::vector<unsigned char> in = icc::GridPixels();
  std::vector<unsigned char> a(in.size()), b(in.size());
  ColorMath_ApplyProfile(&ours, in.data(), a.data(), static_cast<DWORD>(in.size() / 3));
  cmsHPROFILE out = OurSrgb();
  // TYPE_BGR_8 matches the blue, green, red order of our pixels; with RGB the two outputs would
  // differ in their outer channels. The output profile may be closed once the transform exists;
  // theirs stays open for its owner.
  cmsHTRANSFORM t = cmsCreateTransform(theirs, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsCloseProfile(out);
  cmsDoTransform(t, in.data(), b.data(), static_cast<cmsUInt32Number>(in.size() / 3));
  cmsDeleteTransform(t);
  int worst = 0;
  for (size_t i = 0; i < in.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

// The weights add up to 1, so each row adds up to k and gray is scaled by contrast alone. For
// {-150, 50, 30}, s = 1.5 and k = 1.09: the first element is 1.5 - 0.41 * 0.3 = 1.377, and the
// offset, with brightness held at -100, is -50 + 255 * -0.09 = -72.95.
TEST(ColorMath, AdjustmentMatrixValues) {
  struct Case {
    LONG brightness, saturation, contrast;
    double s, k;
  } cases[] = {
      {0, 0, 0, 1.0, 1.0},     {0, -100, 0, 0.5, 1.0}, {0, 100, 0, 2.0, 1.0},  {0, 0, 100, 1.0, 1.3},
      {0, 150, 0, 2.0, 1.0},   {0, -150, 0, 0.5, 1.0}, {0, 0, -150, 1.0, 0.7}, {100, 0, 0, 1.0, 1.0},
      {-150, 50, 30, 1.5, 1.09},
  };
  const double w[3] = {0.3, 0.59, 0.11};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.brightness << " " << c.saturation << " " << c.contrast);
    ColorAdjustMatrix m;
    ASSERT_EQ(ColorMath_BuildAdjustMatrix(&m, c.brightness, c.saturation, c.contrast), 0);
    for (int r = 0; r < 3; ++r)
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(m.m[r * 3 + i], ((r == i ? c.s : 0) + (c.k - c.s) * w[i]) * 65536, 1.0);
    const double a = std::clamp<LONG>(c.brightness, -100, 100);
    for (LONG o : m.offset) EXPECT_NEAR(o, (0.5 * a + 255 * (1 - c.k)) * 65536, 1.0);
  }
  ColorAdjustMatrix identity;
  ColorMath_BuildAdjustMatrix(&identity, 0, 0, 0);
  // Compared as 12 numbers in one go, which relies on the three offsets following the nine factors
  // without a gap.
  const LONG expected[12] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&identity, expected, sizeof expected), 0);
  ColorAdjustMatrix contrast;
  ColorMath_BuildAdjustMatrix(&contrast, 0, 0, 100);
  // 255 * (1 - 1.3) = -76.5, which keeps white in place: 255 * 1.3 - 76.5 = 255.
  EXPECT_EQ(contrast.offset[0], static_cast<LONG>(-76.5 * 65536));
  EXPECT_EQ(ColorMath_BuildAdjustMatrix(nullptr, 0, 0, 0), -1);

  ColorGrayPair pair;
  ASSERT_EQ(ColorMath_BuildGrayPair(&pair, 150, 100), 0);
  EXPECT_EQ(pair.factor, static_cast<LONG>(1.3 * 65536));
  EXPECT_EQ(pair.offset, static_cast<LONG>((50 - 76.5) * 65536));
  EXPECT_EQ(ColorMath_BuildGrayPair(nullptr, 0, 0), -1);
}

TEST(ColorMath, MatrixKernel) {
  std::vector<BYTE> in(256 * 3), out(in.size());
  for (int v = 0; v < 256; ++v) in[3 * v] = in[3 * v + 1] = in[3 * v + 2] = static_cast<BYTE>(v);
  // Gray stays gray under any saturation.
  for (LONG saturation : {-150, -100, -37, 0, 42, 100, 150}) {
    // Saturation changes the elements, but a row still adds up to 1, so equal channels have to
    // come out exactly as they went in, with no fixed-point error showing.
    ColorAdjustMatrix m;
    ColorMath_BuildAdjustMatrix(&m, 0, saturation, 0);
    ColorMath_ApplyMatrix(&m, in.data(), out.data(), 256);
    for (int v = 0; v < 256; ++v)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(out[3 * v + c], v) << saturation << " " << v;
  }
  // Bytes are blue, green, red; rows are red, green, blue.
  ColorAdjustMatrix swap{};
  swap.m[2] = 65536;  // red from blue
  swap.m[4] = 65536;
  swap.m[6] = 65536;  // blue from red
  swap.offset[1] = 10 << 16;
  // Blue 200, green 100, red 30. The swap puts red's 30 into byte 0 and blue's 200 into byte 2,
  // and green gets its offset: 100 + 10 = 110.
  const BYTE pixel[3] = {200, 100, 30};
  BYTE result[3];
  ColorMath_ApplyMatrix(&swap, pixel, result, 1);
  EXPECT_EQ(result[0], 30);
  EXPECT_EQ(result[1], 110);
  EXPECT_EQ(result[2], 200);
  // Brightness +100 and contrast -100 clamp at white; -100 brightness at black.
  ColorAdjustMatrix bright, dark;
  ColorMath_BuildAdjustMatrix(&bright, 100, 0, 0);
  ColorMath_BuildAdjustMatrix(&dark, -100, 0, 0);
  const BYTE white[3] = {250, 250, 250}, black[3] = {20, 20, 20};
  // Brightness 100 adds 50, so 250 would be 300 and ends at 255; below, 20 - 50 = -30 ends at 0.
  ColorMath_ApplyMatrix(&bright, white, result, 1);
  EXPECT_EQ(result[0], 255);
  ColorMath_ApplyMatrix(&dark, black, result, 1);
  EXPECT_EQ(result[0], 0);
  // No matrix copies, also in place.
  ColorMath_ApplyMatrix(nullptr, pixel, result, 1);
  EXPECT_EQ(std::memcmp(pixel, result, 3), 0);
}

TEST(ColorMath, SimulatedMonitor) {
  Profile p;
  // The gamma code is ten times the gamma: 10 means linear, 22 means 2.2.
  ASSERT_EQ(ColorMath_SimulateMonitor(&p.p, 6500, 10), 0);
  EXPECT_EQ(p.p.kind, 0);
  EXPECT_EQ(p.p.useCornerCell, 0);
  // The sRGB primaries against the sRGB matrix: nearly the identity.
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.p.matrix[r * 3 + i], r == i ? 65536 : 0, 65536 * 0.002);
  std::vector<BYTE> ramp(256 * 3), out(ramp.size());
  for (int v = 0; v < 256; ++v) ramp[3 * v] = ramp[3 * v + 1] = ramp[3 * v + 2] = static_cast<BYTE>(v);
  ColorMath_ApplyProfile(&p.p, ramp.data(), out.data(), 256);
  for (int v = 0; v < 256; ++v) {
    const double l = v / 255.0;
    // The sRGB curve for comparison: 128 gives l = 0.502 and about 187.8. In this linear ramp only
    // 0 falls below 0.0031308; with gamma 2.2 further down, values up to 18 do.
    const double e = 255 * (l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055);
    for (int c = 0; c < 3; ++c) ASSERT_NEAR(out[3 * v + c], e, 1.01) << v;
  }
  // Gamma 2.2: the sRGB encoding of the power curve.
  ASSERT_EQ(ColorMath_SimulateMonitor(&p.p, 6500, 22), 0);
  ColorMath_ApplyProfile(&p.p, ramp.data(), out.data(), 256);
  for (int v = 0; v < 256; ++v) {
    const double l = std::pow(v / 255.0, 2.2);
    const double e = 255 * (l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055);
    ASSERT_NEAR(out[3 * v], e, 1.5) << v;
  }
  // A warm and a cold monitor use the corner cell, white stays near white.
  for (LONG t : {5000, 9300}) {
    ASSERT_EQ(ColorMath_SimulateMonitor(&p.p, t, 18), 0);
    EXPECT_EQ(p.p.useCornerCell, 1);
    const BYTE white[3] = {255, 255, 255};
    BYTE result[3];
    ColorMath_ApplyProfile(&p.p, white, result, 1);
    for (BYTE c : result) EXPECT_GE(c, 200) << t;
  }
  // Unknown temperature or gamma code: unusable, and pixels pass unchanged.
  for (auto [t, g] : {std::pair<LONG, LONG>{7000, 10}, {6500, 12}, {0, 0}}) {
    // p still holds the good 9300 monitor at the first refusal, so kind -1 shows that a failed
    // call also makes an earlier profile unusable.
    EXPECT_EQ(ColorMath_SimulateMonitor(&p.p, t, g), -1);
    EXPECT_EQ(p.p.kind, -1);
  }
  const BYTE pixel[3] = {1, 2, 3};
  BYTE result[3];
  ColorMath_ApplyProfile(&p.p, pixel, result, 1);
  EXPECT_EQ(std::memcmp(pixel, result, 3), 0);
  ColorMath_ApplyProfile(nullptr, pixel, result, 1);
  EXPECT_EQ(std::memcmp(pixel, result, 3), 0);
}

// The rows cover a curve given by its gamma and curves sampled in 1024 or 256 entries, so
// different ways of reading a curve are compared. A channel may differ by up to 2 steps of 255.
TEST(ColorMath, MonitorProfilesAgreeWithLittleCms) {
  icc::TempDir dir;
  struct Case {
    const char* name;
    double gamma;
    int table;
  } cases[] = {{"gamma 2.2", 2.2, 0}, {"gamma 1.8 as 1024 entries", 1.8, 1024}, {"gamma 2.4 as 256 entries", 2.4, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmsHPROFILE theirs = icc::MakeMonitor(c.gamma, c.table);
    const std::string path = dir.file("monitor.icc");
    ASSERT_TRUE(icc::Save(theirs, path));
    Profile ours;
    ASSERT_EQ(ours.load(path), 0);
    EXPECT_EQ(ours.p.kind, 0);
    EXPECT_EQ(ours.p.useCornerCell, 0);
    EXPECT_LE(WorstAgainstLcms(ours.p, theirs), 2);
    cmsCloseProfile(theirs);
  }
}

TEST(ColorMath, GammaOneCurveIsTheIdentity) {
  icc::TempDir dir;
  cmsHPROFILE theirs = icc::MakeMonitor(1.0);
  const std::string path = dir.file("linear.icc");
  ASSERT_TRUE(icc::Save(theirs, path));
  cmsCloseProfile(theirs);
  Profile ours;
  ASSERT_EQ(ours.load(path), 0);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(ours.p.curveRed[i], i * 257);
    ASSERT_EQ(ours.p.curveBlue[i], i * 257);
  }
}

TEST(ColorMath, ScannerProfileAgreesWithLittleCms) {
  icc::TempDir dir;
  for (double inputGamma : {1.0, 0.8}) {
    SCOPED_TRACE(inputGamma);
    cmsHPROFILE theirs = icc::MakeScanner(inputGamma);
    const std::string path = dir.file("scanner.icc");
    ASSERT_TRUE(icc::Save(theirs, path));
    // The saved bytes are looked at to make sure that the test covers the table form named below;
    // the connection space stands at byte 20 of the header.
    const std::vector<unsigned char> bytes = icc::Read(path);
    // The table is written as 'mft2' with the Lab connection space.
    ASSERT_GT(bytes.size(), 132u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 20, 4), "Lab ");
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("mft2"), std::string::npos);
    Profile ours;
    ASSERT_EQ(ours.load(path), 0);
    EXPECT_EQ(ours.p.kind, 1);
    ASSERT_NE(ours.p.grid, nullptr);
    EXPECT_LE(WorstAgainstLcms(ours.p, theirs), 2);
    cmsCloseProfile(theirs);
  }
}

// Bytes of a Little CMS monitor profile, changed by one step.
std::vector<unsigned char> MonitorBytes() {
  icc::TempDir dir;
  // 300 entries make the curve tags 12 + 600 = 612 bytes long, so there is a real count to damage.
  // The bytes are read back while the temporary folder still exists.
  cmsHPROFILE p = icc::MakeMonitor(2.2, 300);
  icc::Save(p, dir.file("m.icc"));
  cmsCloseProfile(p);
  return icc::Read(dir.file("m.icc"));
}

void PutBe32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
// Widened before shifting, as a byte of 128 or more moved up 24 bits would not fit an int.
uint32_t GetBe32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
// The tag table entry of a signature, or 0.
size_t TagEntry(const std::vector<unsigned char>& b, const char* sig) {
  // After the 128-byte header come the tag count and, from 132, entries of 12 bytes: signature,
  // offset at +4, size at +8. The third entry starts at 132 + 24 = 156. No entry can start at 0,
  // which leaves 0 free for not found.
  const uint32_t count = GetBe32(b, 128);
  for (uint32_t i = 0; i < count; ++i)
    if (std::memcmp(b.data() + 132 + 12 * i, sig, 4) == 0) return 132 + 12 * i;
  return 0;
}

TEST(ColorMath, MalformedOrForeignProfilesAreRefused) {
  const std::vector<unsigned char> good = MonitorBytes();
  ASSERT_GT(good.size(), 200u);
  ASSERT_NE(TagEntry(good, "rTRC"), 0u);
  using Change = std::function<void(std::vector<unsigned char>&)>;
  // Results: -2 for a file that is damaged or of the wrong kind, -3 for one that lacks a needed
  // tag. The offset 0xFFFFFFF0 tests 32-bit wrapping: with the 612 bytes of the curve the sum
  // comes round to 596, which would look as if it lay inside the file.
  struct Case {
    const char* name;
    Change change;
    int result;
  } cases[] = {
      {"unchanged", [](auto&) {}, 0},
      {"monitor with Lab connection space", [](auto& b) { std::memcpy(b.data() + 20, "Lab ", 4); }, -2},
      {"printer class", [](auto& b) { std::memcpy(b.data() + 12, "prtr", 4); }, -2},
      {"gray colour space", [](auto& b) { std::memcpy(b.data() + 16, "GRAY", 4); }, -2},
      {"no signature", [](auto& b) { std::memcpy(b.data() + 36, "xxxx", 4); }, -2},
      {"header only", [](auto& b) { b.resize(131); }, -2},
      {"cut short", [](auto& b) { b.resize(b.size() / 2); }, -2},
      {"declared size past the end", [](auto& b) { PutBe32(b, 0, static_cast<uint32_t>(b.size() + 1)); }, -2},
      {"tag count past the end", [](auto& b) { PutBe32(b, 128, 0x10000000); }, -2},
      {"tag offset past the end", [](auto& b) { PutBe32(b, TagEntry(b, "rTRC") + 4, 0xFFFFFFF0u); }, -2},
      {"tag size past the end",
       [](auto& b) { PutBe32(b, TagEntry(b, "gXYZ") + 8, static_cast<uint32_t>(b.size())); }, -2},
      {"curve count past the tag",
       [](auto& b) { PutBe32(b, GetBe32(b, TagEntry(b, "bTRC") + 4) + 8, 0x7FFFFFFF); }, -2},
      {"curve of another type", [](auto& b) { std::memcpy(b.data() + GetBe32(b, TagEntry(b, "rTRC") + 4), "para", 4); },
       -2},
      {"zero white point", [](auto& b) { std::memset(b.data() + GetBe32(b, TagEntry(b, "wtpt") + 4) + 8, 0, 12); }, -2},
      {"green colorant missing", [](auto& b) { std::memcpy(b.data() + TagEntry(b, "gXYZ"), "zzzz", 4); }, -3},
  };
  icc::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = good;
    c.change(bytes);
    icc::Write(dir.file("p.icc"), bytes);
    Profile p;
    EXPECT_EQ(p.load(dir.file("p.icc")), c.result);
    EXPECT_EQ(p.p.kind, c.result == 0 ? 0 : -1);
    Profile q;
    EXPECT_EQ(ColorMath_ParseIccProfile(&q.p, bytes.data(), bytes.size()), c.result);
  }
}

TEST(ColorMath, MalformedScannerTablesAreRefused) {
  icc::TempDir dir;
  cmsHPROFILE p = icc::MakeScanner(1.0);
  icc::Save(p, dir.file("s.icc"));
  cmsCloseProfile(p);
  const std::vector<unsigned char> good = icc::Read(dir.file("s.icc"));
  const size_t entry = TagEntry(good, "A2B0");
  ASSERT_NE(entry, 0u);
  const size_t tag = GetBe32(good, entry + 4);
  // Offsets are within the 16-bit table tag: 9 the output count, 10 the grid points per side, 48
  // and 50 the two-byte entry counts of the input and output tables. A grid of 255 would need
  // 255^3 * 3 * 2, about 99 million bytes.
  struct Case {
    const char* name;
    size_t at;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"grid of 255 points", tag + 10, {255}},
      {"one grid point", tag + 10, {1}},
      {"four outputs", tag + 9, {4}},
      {"4096-entry input tables", tag + 48, {0x10, 0x00}},
      {"one-entry output tables", tag + 50, {0x00, 0x01}},
      {"another table type", tag, {'m', 'A', 'B', ' '}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
    Profile q;
    EXPECT_EQ(ColorMath_ParseIccProfile(&q.p, bytes.data(), bytes.size()), -2);
    EXPECT_EQ(q.p.kind, -1);
    EXPECT_EQ(q.p.grid, nullptr);
  }
  // Without a white point the scanner table is not used.
  std::vector<unsigned char> noWhite = good;
  // Renaming the signature hides the tag while the offsets stay right, so the result is -3 for
  // missing and not -2 for damaged.
  std::memcpy(noWhite.data() + TagEntry(noWhite, "wtpt"), "zzzz", 4);
  Profile q;
  EXPECT_EQ(ColorMath_ParseIccProfile(&q.p, noWhite.data(), noWhite.size()), -3);
}

TEST(ColorMath, OnlyRegularFilesAreOpened) {
  icc::TempDir dir;
  // The pipe has no writer, so a plain open for reading would wait forever.
  ASSERT_EQ(mkfifo(dir.file("fifo.icc").c_str(), 0600), 0);
  Profile p;
  EXPECT_EQ(p.load(dir.file("fifo.icc")), -1);  // does not block either
  EXPECT_EQ(p.load(dir.path()), -1);
  EXPECT_EQ(p.load(dir.file("missing.icc")), -1);
  EXPECT_EQ(p.load(std::string(300, 'a')), -1);
  EXPECT_EQ(ColorMath_LoadIccProfile(&p.p, nullptr, 0), -1);
  EXPECT_EQ(ColorMath_LoadIccProfile(nullptr, u"x", 0), -1);
  EXPECT_EQ(ColorMath_ReleaseProfile(nullptr), -1);
}

TEST(ColorMath, SupportingMaths) {
  // Determinant 25, so the inverse exists; the singular matrix below has row 2 as twice row 1,
  // determinant 0, and must be refused. ColorMath_Invert3 answers 1 for success, unlike the calls
  // that answer 0.
  const double a[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
  double inv[9], product[9];
  ASSERT_EQ(ColorMath_Invert3(a, inv), 1);
  ColorMath_Multiply3(a, inv, product);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(product[i], i % 4 == 0 ? 1 : 0, 1e-12);
  const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
  EXPECT_EQ(ColorMath_Invert3(singular, inv), 0);
  const double d50[3] = {0.9642, 1.0, 0.8249};
  double xyz[3];
  ColorMath_LabToXyz(100, 0, 0, d50, xyz);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], d50[i], 1e-9);
  // Lightness 5 lies below 8, in the straight part of the Lab curve, where Y is about L / 903.3,
  // here 0.0055.
  ColorMath_LabToXyz(5, 0, 0, d50, xyz);
  EXPECT_NEAR(xyz[1], 5 / 903.29, 1e-9);
  // D65 white goes to sRGB white.
  const double d65[3] = {0.9504, 1.0, 1.0888};
  double m[9];
  ColorMath_AdaptToD65(d65, m);
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(m[r * 3] * d65[0] + m[r * 3 + 1] * d65[1] + m[r * 3 + 2] * d65[2], 1, 2e-3);
  const WORD two[2] = {0, 65535};
  WORD out[256];
  ColorMath_ResampleCurve16(two, 2, out, 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(out[i], i * 257);
  const BYTE bytes[3] = {0, 128, 255};
  WORD out5[5];
  // Five points over three bytes: point 2 falls on the middle byte and gives 128 * 257 = 32896
  // exactly; points 1 and 3 lie halfway between two bytes and are not checked.
  ColorMath_ResampleCurve8(bytes, 3, out5, 5);
  EXPECT_EQ(out5[0], 0);
  EXPECT_EQ(out5[2], 128 * 257);
  EXPECT_EQ(out5[4], 65535);
}

}  // namespace
