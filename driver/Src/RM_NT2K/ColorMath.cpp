// Colour maths: adjustment matrices, the simulated monitor, ICC profiles
// and the integer pixel kernels that apply them.
#include "ColorMath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "platform/winmem.h"

namespace {

// Turns colour settings and ICC profiles into integer tables and runs them over three-byte pixels
// stored blue, green, red. Preparation works in double precision: a profile record is filled from
// a built-in monitor or from profile bytes and ends as curves with either a matrix or a 17-point
// grid, told apart by kind. The pixel loops then need only table reads, multiplications and
// shifts. Filling a record first drops what it held and sets kind last, so a failed fill leaves a
// record that the pixel loop treats as a plain copy. The adjustment matrix takes a separate,
// simpler route.
constexpr double kXyzToSrgb[9] = {3.2410, -1.5374, -0.4986, -0.9692, 1.8760, 0.0416, 0.0556, -0.2040, 1.0570};
constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
constexpr double kD65x = 0.3127035830618893;
constexpr double kD65y = 0.32902313032606195;

// The temperature is matched exactly, with no interpolation between rows. The matrix is row-major:
// its rows give X, Y and Z, its columns take red, green and blue.
struct MonitorPrimaries {
  LONG temperature;
  double rgbToXyz[9];
  LONG useCornerCell;
};
constexpr MonitorPrimaries kMonitors[] = {
    {5000, {0.4333, 0.3961, 0.1349, 0.2178, 0.7125, 0.0697, 0.0147, 0.0911, 0.7236}, 1},
    {6500, {0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505}, 0},
    {9300, {0.3918, 0.3208, 0.2368, 0.2074, 0.7177, 0.0749, 0.0249, 0.1534, 1.2275}, 1},
};

// Linear 12-bit value to the sRGB-encoded byte.
const std::array<BYTE, 4096>& SrgbEncoding() {
  // Built on the first call and shared afterwards; initialisation of a local static is thread-safe
  // in C++. Index 12 is 0.00293, still on the linear segment, and gives 9.65, which rounds to byte
  // 10.
  static const std::array<BYTE, 4096> table = [] {
    std::array<BYTE, 4096> t{};
    for (int i = 0; i < 4096; ++i) {
      const double l = i / 4095.0;
      const double e = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
      t[i] = static_cast<BYTE>(std::clamp(std::floor(255.0 * e + 0.5), 0.0, 255.0));
    }
    return t;
  }();
  return table;
}

// Truncation is toward zero for both signs: 0.3 becomes 19660 and -1.5374 becomes -100755. The
// caller must keep the value within the 16-bit integer part, or the cast has no defined result.
LONG Fixed16(double v) { return static_cast<LONG>(v * 65536.0); }  // truncated

LONG Clamp100(LONG v) { return std::clamp<LONG>(v, -100, 100); }

// Tetrahedral weights of fractions (fr, fg, fb) on a scale of 4096: the four
// corners (bit 2 red, bit 1 green, bit 0 blue) and their weights.
struct Tetra {
  int corner[4];
  int weight[4];
};
// Walks from corner 0 to corner 7 along the axes in order of falling fraction; each weight is the
// drop from one fraction to the next. For (3000, 2000, 1000) the path is 0, 4, 6, 7 with weights
// 1096, 1000, 1000, 1000. The weights add up to 4096, which the callers' shifts rely on. On a tie
// the corner that differs between branches gets weight zero, so the choice of branch does not
// matter.
inline Tetra TetraOf(int fr, int fg, int fb) {
  constexpr int S = 4096;
  if (fr >= fg) {
    if (fg >= fb) return {{0, 4, 6, 7}, {S - fr, fr - fg, fg - fb, fb}};
    if (fr >= fb) return {{0, 4, 5, 7}, {S - fr, fr - fb, fb - fg, fg}};
    return {{0, 1, 5, 7}, {S - fb, fb - fr, fr - fg, fg}};
  }
  if (fb >= fg) return {{0, 1, 3, 7}, {S - fb, fb - fg, fg - fr, fr}};
  if (fb >= fr) return {{0, 2, 3, 7}, {S - fg, fg - fb, fb - fr, fr}};
  return {{0, 2, 6, 7}, {S - fg, fg - fr, fr - fb, fb}};
}

// Each byte is widened before the shift, because a byte of 0x80 or more shifted by 24 as a plain
// int would run into the sign bit.
uint32_t Be32(const BYTE* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Be16(const BYTE* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
int32_t BeS32(const BYTE* p) { return static_cast<int32_t>(Be32(p)); }
// The array type admits only four-character literals, so a mistyped length fails to compile.
// Sig("curv") is 0x63757276, directly comparable with Be32 of the file's bytes.
constexpr uint32_t Sig(const char (&s)[5]) {
  return uint32_t(BYTE(s[0])) << 24 | uint32_t(BYTE(s[1])) << 16 | uint32_t(BYTE(s[2])) << 8 | BYTE(s[3]);
}

// One tag's bytes, already checked to lie inside the file.
struct TagData {
  // Null means the tag was not found; the parser also uses this to keep the first of several
  // entries with one signature.
  const BYTE* data = nullptr;
  size_t size = 0;
};

// 'curv' into a 256-entry curve; false when the tag is malformed.
bool ReadCurve(const TagData& tag, WORD* curve) {
  // The signature, four skipped bytes and the entry count take 12 bytes, so the size is tested
  // before anything is read.
  if (tag.size < 12 || Be32(tag.data) != Sig("curv")) return false;
  const uint32_t count = Be32(tag.data + 8);
  // Dividing the remaining size instead of doubling the count keeps a huge count from wrapping
  // past the test.
  if (count > (tag.size - 12) / 2) return false;
  const BYTE* entries = tag.data + 12;
  // No entries means the identity curve. The factor 257 spreads a byte over the full range: 255 *
  // 257 = 65535.
  if (count == 0) {
    for (int i = 0; i < 256; ++i) curve[i] = static_cast<WORD>(i * 257);
  } else if (count == 1) {
    // A single entry is a gamma exponent with eight fraction bits: 0x0240 is 576 / 256 = 2.25.
    const double gamma = Be16(entries) / 256.0;
    for (int i = 0; i < 256; ++i) {
      const double g = std::clamp(std::pow(i / 255.0, gamma), 0.0, 1.0);
      curve[i] = static_cast<WORD>(std::floor(g * 65535.0 + 0.5));
    }
  } else {
    std::vector<WORD> values(count);
    for (uint32_t i = 0; i < count; ++i) values[i] = Be16(entries + 2 * i);
    ColorMath_ResampleCurve16(values.data(), count, curve, 256);
  }
  return true;
}

bool ReadXyz(const TagData& tag, double xyz[3]) {
  // Signature, four skipped bytes and three signed 16.16 numbers make 20 bytes. A stored
  // 0x0000F6D6 reads as 63190 / 65536, about 0.9642.
  if (tag.size < 20 || Be32(tag.data) != Sig("XYZ ")) return false;
  for (int i = 0; i < 3; ++i) xyz[i] = BeS32(tag.data + 8 + 4 * i) / 65536.0;
  return true;
}

// An 'mft1' or 'mft2' table with three inputs and three outputs, its
// values widened to 16 bits.
struct Lut {
  int gridPoints = 0;
  std::vector<WORD> inputTables[3];   // 256 entries each
  std::vector<WORD> clut;             // gridPoints^3 x 3
  std::vector<WORD> outputTables[3];  // 4096 entries each
};

// Reads the input tables, the colour table and the output tables in file order, moving pos past
// each block. The matrix in bytes 12 to 47 is not read: the format applies it only to XYZ input,
// and the parser accepts only RGB profiles.
bool ReadLut(const TagData& tag, Lut* lut) {
  if (tag.size < 48) return false;
  const uint32_t type = Be32(tag.data);
  const bool wide = type == Sig("mft2");
  if (!wide && type != Sig("mft1")) return false;
  const int in = tag.data[8], out = tag.data[9], g = tag.data[10];
  // Interpolation needs a cell with two ends on each axis, so a grid of one point is refused.
  if (in != 3 || out != 3 || g < 2) return false;
  size_t inEntries = 256, outEntries = 256, pos = 48;
  const size_t unit = wide ? 2 : 1;
  if (wide) {
    if (tag.size < 52) return false;
    inEntries = Be16(tag.data + 48);
    outEntries = Be16(tag.data + 50);
    pos = 52;
    if (inEntries < 2 || inEntries > 4096 || outEntries < 2 || outEntries > 4096) return false;
  }
  // The grid size comes from one byte, so the largest table is 255 * 255 * 255 * 3 = 49744125
  // entries and the byte count below cannot overflow.
  const size_t clutEntries = size_t(g) * g * g * 3;
  const size_t need = (3 * inEntries + clutEntries + 3 * outEntries) * unit;
  // The size checks above guarantee that pos does not exceed tag.size, so this subtraction cannot
  // wrap.
  if (need > tag.size - pos) return false;
  // Captures pos by reference, so index 0 is the start of whichever block is being read. Eight-bit
  // entries are multiplied by 257 so that 0xFF becomes 0xFFFF, the same scale as the wide form.
  auto value = [&](size_t index) -> WORD {
    const BYTE* p = tag.data + pos + index * unit;
    return wide ? Be16(p) : static_cast<WORD>(*p * 257);
  };
  std::vector<WORD> table;
  for (int c = 0; c < 3; ++c) {
    table.resize(inEntries);
    for (size_t i = 0; i < inEntries; ++i) table[i] = value(i);
    // 256 entries let the table be indexed directly by a source byte once it is copied into the
    // profile's curves.
    lut->inputTables[c].resize(256);
    ColorMath_ResampleCurve16(table.data(), static_cast<DWORD>(inEntries), lut->inputTables[c].data(), 256);
    pos += inEntries * unit;
  }
  lut->gridPoints = g;
  lut->clut.resize(clutEntries);
  for (size_t i = 0; i < clutEntries; ++i) lut->clut[i] = value(i);
  pos += clutEntries * unit;
  for (int c = 0; c < 3; ++c) {
    table.resize(outEntries);
    for (size_t i = 0; i < outEntries; ++i) table[i] = value(i);
    // 4096 entries match the parser's lookup, which divides a 16-bit result by 16 to get the
    // index.
    lut->outputTables[c].resize(4096);
    ColorMath_ResampleCurve16(table.data(), static_cast<DWORD>(outEntries), lut->outputTables[c].data(), 4096);
    pos += outEntries * unit;
  }
  return true;
}

// The colour table at inputs 0..1, tetrahedral in double precision.
void LookUpClut(const Lut& lut, const double input[3], double result[3]) {
  const int g = lut.gridPoints;
  int cell[3];
  double f[3];
  for (int c = 0; c < 3; ++c) {
    const double p = std::clamp(input[c], 0.0, 1.0) * (g - 1);
    // An input of 1.0 must stay in the last cell with fraction 1. With 33 points p is 32, the cell
    // is 31 and the fraction 1; without the limit the upper corner would lie outside the table.
    cell[c] = std::min(static_cast<int>(p), g - 2);
    f[c] = p - cell[c];
  }
  auto at = [&](int corner, int out) -> double {
    // The corner bits select the upper end on each axis. The first input varies slowest in the
    // table and the third fastest.
    const int r = cell[0] + (corner >> 2 & 1), gg = cell[1] + (corner >> 1 & 1), b = cell[2] + (corner & 1);
    return lut.clut[((size_t(r) * g + gg) * g + b) * 3 + out];
  };
  // The same path through sorted fractions as in TetraOf, with weights that add up to 1 instead of
  // 4096. Corners 0 and 7 are on every path, so only the two middle corners are chosen.
  const double fr = f[0], fg = f[1], fb = f[2];
  int c1, c2;
  double w0, w1, w2, w3;
  if (fr >= fg && fg >= fb) { c1 = 4; c2 = 6; w0 = 1 - fr; w1 = fr - fg; w2 = fg - fb; w3 = fb; }
  else if (fr >= fb && fb >= fg) { c1 = 4; c2 = 5; w0 = 1 - fr; w1 = fr - fb; w2 = fb - fg; w3 = fg; }
  else if (fb >= fr && fr >= fg) { c1 = 1; c2 = 5; w0 = 1 - fb; w1 = fb - fr; w2 = fr - fg; w3 = fg; }
  else if (fb >= fg && fg >= fr) { c1 = 1; c2 = 3; w0 = 1 - fb; w1 = fb - fg; w2 = fg - fr; w3 = fr; }
  else if (fg >= fb && fb >= fr) { c1 = 2; c2 = 3; w0 = 1 - fg; w1 = fg - fb; w2 = fb - fr; w3 = fr; }
  else { c1 = 2; c2 = 6; w0 = 1 - fg; w1 = fg - fr; w2 = fr - fb; w3 = fb; }
  for (int o = 0; o < 3; ++o)
    result[o] = std::floor(w0 * at(0, o) + w1 * at(c1, o) + w2 * at(c2, o) + w3 * at(7, o) + 0.5);
}

// The grid pointer must be null or come from the C heap, so a record has to be initialised before
// it is first passed to a function that fills or releases it. Clearing the pointer makes a
// repeated call harmless.
void MakeUnusable(ColorProfile* profile) {
  std::free(profile->grid);
  profile->grid = nullptr;
  profile->kind = -1;
  profile->useCornerCell = 0;
}

// The limit of 32767 keeps Fixed16 inside a LONG: 32767 * 65536 is 2147418112. Infinities and NaN
// from a division by zero in the adaptation are caught here too.
bool Finite9(const double m[9]) {
  for (int i = 0; i < 9; ++i)
    if (!std::isfinite(m[i]) || std::fabs(m[i]) > 32767.0) return false;
  return true;
}

// A profile file is read whole; anything larger is not a profile we take.
constexpr off_t kMaxProfileBytes = 64 << 20;

}  // namespace

// Contrast scales around white, saturation moves colours away from or toward their weighted gray,
// and brightness shifts all channels alike. Settings outside -100 to 100 are clamped, not refused.
int ColorMath_BuildAdjustMatrix(ColorAdjustMatrix* matrix, LONG brightness, LONG saturation, LONG contrast) {
  if (!matrix) return -1;
  const double a = Clamp100(brightness), b = Clamp100(saturation), c = Clamp100(contrast);
  // Contrast gives a factor from 0.7 to 1.3; a setting of 50 gives 1.15.
  const double k = 1 + 0.003 * c;
  // The two halves have different slopes: +100 doubles the saturation, while -100 halves it and so
  // does not reach full gray.
  const double s = b >= 0 ? 1 + 0.01 * b : 1 + 0.005 * b;
  // The weights add up to 1, so each matrix row adds up to k and a neutral pixel stays neutral
  // whatever the saturation.
  const double w[3] = {0.3, 0.59, 0.11};
  // s I + (k - s) W: the identity stays exact when nothing is asked.
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) matrix->m[r * 3 + i] = Fixed16((r == i ? s : 0.0) + (k - s) * w[i]);
  // The second term holds white in place: at contrast 50 it is 255 * -0.15 = -38.25, which offsets
  // the gain of 255 * 1.15. Full brightness adds 50 levels.
  const LONG offset = Fixed16(0.5 * a + 255.0 * (1 - k));
  for (LONG& o : matrix->offset) o = offset;
  return 0;
}

// Uses the same factor and offset as the matrix. Saturation has no part here because it does not
// change neutral values.
int ColorMath_BuildGrayPair(ColorGrayPair* pair, LONG brightness, LONG contrast) {
  if (!pair) return -1;
  const double a = Clamp100(brightness), c = Clamp100(contrast);
  const double k = 1 + 0.003 * c;
  pair->factor = Fixed16(k);
  pair->offset = Fixed16(0.5 * a + 255.0 * (1 - k));
  return 0;
}

int ColorMath_SimulateMonitor(ColorProfile* profile, LONG temperature, LONG gammaCode) {
  if (!profile) return -1;
  // Comes before the arguments are checked, so an unknown temperature or gamma also discards the
  // profile held until now.
  MakeUnusable(profile);
  const MonitorPrimaries* monitor = nullptr;
  for (const auto& m : kMonitors)
    if (m.temperature == temperature) monitor = &m;
  const bool knownGamma = gammaCode == 10 || gammaCode == 14 || gammaCode == 18 || gammaCode == 22 || gammaCode == 26;
  if (!monitor || !knownGamma) return -1;
  // The code is gamma in tenths, so 22 means 2.2; byte 128 then becomes linear 14386.
  const double gamma = gammaCode / 10.0;
  for (int i = 0; i < 256; ++i) {
    const WORD v = static_cast<WORD>(std::floor(65535.0 * std::pow(i / 255.0, gamma) + 0.5));
    profile->curveRed[i] = profile->curveGreen[i] = profile->curveBlue[i] = v;
  }
  double m[9];
  // Chains device RGB to XYZ to linear sRGB without adapting the white point, so the white of the
  // 5000 and 9300 rows keeps its tint.
  ColorMath_Multiply3(kXyzToSrgb, monitor->rgbToXyz, m);
  for (int i = 0; i < 9; ++i) profile->matrix[i] = Fixed16(m[i]);
  profile->useCornerCell = monitor->useCornerCell;
  std::memset(profile->cornerValues, 0, sizeof profile->cornerValues);
  if (profile->useCornerCell) {
    for (int corner = 0; corner < 8; ++corner) {
      // The top cell runs from 0xEFFF to 0xFFFF on each axis. Its eight corners are worked out
      // once here and interpolated by ColorMath_ApplyProfile.
      const int64_t A = corner & 4 ? 0xFFFF : 0xEFFF, B = corner & 2 ? 0xFFFF : 0xEFFF, C = corner & 1 ? 0xFFFF : 0xEFFF;
      for (int r = 0; r < 3; ++r) {
        const LONG* row = profile->matrix + r * 3;
        // The coefficient keeps 14 fraction bits after the shift by 2, and the shift by 14 removes
        // them, leaving a 16-bit linear scale. Results may be negative or above 65535; the clamp
        // comes after interpolation.
        profile->cornerValues[corner * 3 + r] =
            static_cast<LONG>(((row[0] >> 2) * A + (row[1] >> 2) * B + (row[2] >> 2) * C) >> 14);
      }
    }
  }
  profile->kind = 0;
  return 0;
}

// Checks the header, collects the wanted tags, then builds a grid for a scanner profile with an
// A2B0 table and a white point, or curves and a matrix otherwise. Nothing in the record points
// into data afterwards, so the caller may free the bytes.
int ColorMath_ParseIccProfile(ColorProfile* profile, const BYTE* data, size_t size) {
  if (!profile) return COLORMATH_ICC_REFUSED;
  MakeUnusable(profile);
  // The 128-byte header and the four-byte tag count must be present before any field is read.
  if (!data || size < 132) return COLORMATH_ICC_REFUSED;
  // The declared size may not claim more than the file holds.
  const uint32_t declared = Be32(data);
  if (declared < 132 || declared > size) return COLORMATH_ICC_REFUSED;
  // From here on the declared size is the limit, so a tag reaching into bytes appended after it is
  // refused.
  size = declared;
  const uint32_t cls = Be32(data + 12), space = Be32(data + 16), pcs = Be32(data + 20);
  if (Be32(data + 36) != Sig("acsp") || space != Sig("RGB ")) return COLORMATH_ICC_REFUSED;
  if (pcs != Sig("XYZ ") && pcs != Sig("Lab ")) return COLORMATH_ICC_REFUSED;
  const bool scanner = cls == Sig("scnr");
  // A display profile must use XYZ as its connection space; a scanner profile may use XYZ or Lab.
  if (!scanner && !(cls == Sig("mntr") && pcs == Sig("XYZ "))) return COLORMATH_ICC_REFUSED;
  const uint32_t count = Be32(data + 128);
  if (count > (size - 132) / 12) return COLORMATH_ICC_REFUSED;

  enum { kR, kG, kB, kRx, kGx, kBx, kW, kA2B0, kTags };
  // The order must match the enum above, since the position found here is the index into tags.
  const uint32_t wanted[kTags] = {Sig("rTRC"), Sig("gTRC"), Sig("bTRC"), Sig("rXYZ"), Sig("gXYZ"),
                                  Sig("bXYZ"), Sig("wtpt"), Sig("A2B0")};
  TagData tags[kTags];
  for (uint32_t t = 0; t < count; ++t) {
    const BYTE* entry = data + 132 + 12 * t;
    const uint32_t sig = Be32(entry), offset = Be32(entry + 4), length = Be32(entry + 8);
    for (int w = 0; w < kTags; ++w) {
      // A repeated signature is ignored after its first entry, and tags that are not wanted are
      // skipped without a check of their range.
      if (sig != wanted[w] || tags[w].data) continue;
      // The offset is tested before the subtraction so that size - offset cannot wrap. A zero
      // length passes, but the tag readers refuse it through their minimum sizes.
      if (offset < 132 || offset > size || length > size - offset) return COLORMATH_ICC_REFUSED;
      tags[w] = {data + offset, length};
    }
  }

  double white[3] = {};
  const bool hasWhite = tags[kW].data != nullptr;
  if (hasWhite && !ReadXyz(tags[kW], white)) return COLORMATH_ICC_REFUSED;
  // A white point must have a chromaticity and a luminance.
  if (hasWhite && !(white[0] > 0 && white[1] > 0 && white[2] > 0)) return COLORMATH_ICC_REFUSED;

  // A scanner profile with a malformed A2B0 is refused and does not fall back to the matrix tags.
  // A display profile's A2B0 is not used.
  if (tags[kA2B0].data && hasWhite && scanner) {
    Lut lut;
    if (!ReadLut(tags[kA2B0], &lut)) return COLORMATH_ICC_REFUSED;
    double adapt[9];
    ColorMath_AdaptToD65(white, adapt);
    if (!Finite9(adapt)) return COLORMATH_ICC_REFUSED;
    auto* grid = static_cast<WORD*>(std::calloc(1, COLORGRID_BYTES));
    if (!grid) return COLORMATH_ICC_NO_MEMORY;
    // The table's input curves become the profile's curves, 256 words of two bytes each. The grid
    // is therefore sampled behind them, and the loop below must not apply them again.
    std::memcpy(profile->curveRed, lut.inputTables[0].data(), 512);
    std::memcpy(profile->curveGreen, lut.inputTables[1].data(), 512);
    std::memcpy(profile->curveBlue, lut.inputTables[2].data(), 512);
    const bool lab = pcs == Sig("Lab ");
    // Points are written with red slowest and blue fastest, the order ColorMath_ApplyProfile
    // assumes when it computes its cell offsets.
    WORD* point = grid;
    for (int i = 0; i < COLORGRID_POINTS; ++i)
      for (int j = 0; j < COLORGRID_POINTS; ++j)
        for (int k = 0; k < COLORGRID_POINTS; ++k) {
          const double input[3] = {i / 16.0, j / 16.0, k / 16.0};
          double result[3], v[3], xyz[3];
          LookUpClut(lut, input, result);
          // A result of at most 65535 divided by 16 gives an index of at most 4095, the last
          // output entry.
          for (int c = 0; c < 3; ++c) v[c] = lut.outputTables[c][static_cast<int>(result[c]) / 16];
          if (lab) {
            // Undoes the 16-bit Lab encoding: 0xFF00 is 65280 / 652.8 = 100 for L, and 0x8000 is 0
            // for a and b.
            ColorMath_LabToXyz(v[0] / 652.8, v[1] / 256.0 - 128.0, v[2] / 256.0 - 128.0, kD50, xyz);
          } else {
            // In the XYZ encoding 0x8000 stands for 1.0.
            for (int c = 0; c < 3; ++c) xyz[c] = v[c] / 32768.0;
          }
          // The table's values are relative to D50. Scaling by the profile's white over D50
          // restores the white that adapt was built for, so it ends at D65.
          xyz[0] *= white[0] / 0.9642;
          xyz[1] *= white[1];
          xyz[2] *= white[2] / 0.8249;
          for (int r = 0; r < 3; ++r) {
            const double o = adapt[r * 3] * xyz[0] + adapt[r * 3 + 1] * xyz[1] + adapt[r * 3 + 2] * xyz[2];
            *point++ = static_cast<WORD>(std::clamp(o * 65535.0, 0.0, 65535.0));
          }
        }
    // Ownership passes to the profile here. No return lies between the successful allocation and
    // this point, so the grid cannot leak.
    profile->grid = grid;
    profile->kind = 1;
    return 0;
  }

  const bool matrixTags = tags[kR].data && tags[kG].data && tags[kB].data && tags[kRx].data && tags[kGx].data &&
                          tags[kBx].data && hasWhite;
  if (!matrixTags) return COLORMATH_ICC_NO_TAGS;
  double columns[3][3];
  if (!ReadCurve(tags[kR], profile->curveRed) || !ReadCurve(tags[kG], profile->curveGreen) ||
      !ReadCurve(tags[kB], profile->curveBlue) || !ReadXyz(tags[kRx], columns[0]) ||
      !ReadXyz(tags[kGx], columns[1]) || !ReadXyz(tags[kBx], columns[2]))
    return COLORMATH_ICC_REFUSED;
  double c[9];
  for (int r = 0; r < 3; ++r) {
    // Each row is scaled so that red, green and blue at full value add up to the profile's white.
    // If the X entries add up to 0.9642 and the white has X 0.9505, each is multiplied by about
    // 0.9858.
    const double sum = columns[0][r] + columns[1][r] + columns[2][r];
    if (!(std::fabs(sum) > 1e-9)) return COLORMATH_ICC_REFUSED;  // white would not map
    for (int i = 0; i < 3; ++i) c[r * 3 + i] = columns[i][r] * white[r] / sum;
  }
  double adapt[9], m[9];
  ColorMath_AdaptToD65(white, adapt);
  ColorMath_Multiply3(adapt, c, m);
  if (!Finite9(m)) return COLORMATH_ICC_REFUSED;
  for (int i = 0; i < 9; ++i) profile->matrix[i] = Fixed16(m[i]);
  profile->kind = 0;
  return 0;
}

// The last argument is ignored. The name limit below counts UTF-8 bytes, not characters, so a path
// with accented letters reaches it sooner.
int ColorMath_LoadIccProfile(ColorProfile* profile, const WCHAR* path, LONG) {
  if (!profile) return COLORMATH_ICC_OPEN;
  MakeUnusable(profile);
  if (!path) return COLORMATH_ICC_OPEN;
  std::string name;
  const std::u16string_view wide(path);
  if (!pel::utf16_to_utf8(wide, name) || name.empty() || name.size() > 258) return COLORMATH_ICC_OPEN;
  // Read-only; a FIFO or device must not block or be read as a profile.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return COLORMATH_ICC_OPEN;
  struct stat st {};
  int result = COLORMATH_ICC_OPEN;
  // The check is made on the open descriptor, so it describes the very file that is read even if
  // the path is changed meanwhile.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (st.st_size < 132 || st.st_size > kMaxProfileBytes) {
      result = COLORMATH_ICC_REFUSED;
    } else {
      // Plain movable memory, not the tracked allocator.
      const size_t size = static_cast<size_t>(st.st_size);
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
      BYTE* bytes = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
      if (!bytes) {
        result = COLORMATH_ICC_NO_MEMORY;
      } else {
        size_t got = 0;
        while (got < size) {
          // A read may return fewer bytes than asked, so the loop goes on until the block is full.
          // An interrupted call is repeated; end of file or another error ends the loop.
          const ssize_t n = read(fd, bytes + got, size - got);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          got += static_cast<size_t>(n);
        }
        // A file that shrank while read is parsed only as far as it was read.
        result = ColorMath_ParseIccProfile(profile, bytes, got);
        GlobalUnlock(block);
      }
      // Also covers a block that was allocated but could not be locked.
      if (block) GlobalFree(block);
    }
  }
  close(fd);
  return result;
}

// Frees the grid but not the record itself, which stays the caller's.
int ColorMath_ReleaseProfile(ColorProfile* profile) {
  if (!profile) return -1;
  MakeUnusable(profile);
  return 0;
}

void ColorMath_ApplyProfile(const ColorProfile* profile, const BYTE* source, BYTE* destination, DWORD pixelCount) {
  if (!source || !destination) return;
  // A record that cannot be used leaves the colours as they are. The copy tolerates overlapping
  // buffers and is skipped when both are the same.
  if (!profile || (profile->kind != 0 && profile->kind != 1) || (profile->kind == 1 && !profile->grid)) {
    if (source != destination) std::memmove(destination, source, size_t(pixelCount) * 3);
    return;
  }
  const BYTE* encode = SrgbEncoding().data();
  const WORD* cr = profile->curveRed;
  const WORD* cg = profile->curveGreen;
  const WORD* cb = profile->curveBlue;
  if (profile->kind == 0) {
    int64_t m[9];
    // Keeps 14 fraction bits. The products need 64 bits because a profile's coefficients may be as
    // large as 32767.
    for (int i = 0; i < 9; ++i) m[i] = profile->matrix[i] >> 2;
    const bool corner = profile->useCornerCell != 0;
    for (DWORD p = 0; p < pixelCount; ++p, source += 3, destination += 3) {
      // Source bytes are blue, green, red. All three are read before the destination is written,
      // so converting in place works.
      const int r = cr[source[2]], g = cg[source[1]], b = cb[source[0]];
      int out[3];
      if (corner && r >= 0xF000 && g >= 0xF000 && b >= 0xF000) {
        const Tetra t = TetraOf(r & 0xFFF, g & 0xFFF, b & 0xFFF);
        for (int o = 0; o < 3; ++o) {
          int64_t sum = 0;
          // The weights add 12 bits to the 16-bit corner values, so the shift by 16 below leaves
          // the 12-bit index of the encoding table.
          for (int v = 0; v < 4; ++v) sum += int64_t(t.weight[v]) * profile->cornerValues[t.corner[v] * 3 + o];
          out[o] = static_cast<int>(sum >> 16);
        }
      } else {
        // The shift by 18 removes 14 fraction bits and reduces 16-bit linear to 12 bits: 16384 *
        // 65535 >> 18 is 4095 for a coefficient of 1.0.
        for (int o = 0; o < 3; ++o) out[o] = static_cast<int>((m[o * 3] * r + m[o * 3 + 1] * g + m[o * 3 + 2] * b) >> 18);
      }
      // A colour outside sRGB gives a negative value or one above 4095, so the clamp also protects
      // the table access.
      const BYTE red = encode[std::clamp(out[0], 0, 4095)];
      const BYTE green = encode[std::clamp(out[1], 0, 4095)];
      const BYTE blue = encode[std::clamp(out[2], 0, 4095)];
      destination[0] = blue;
      destination[1] = green;
      destination[2] = red;
    }
    return;
  }
  const WORD* grid = profile->grid;
  constexpr int N = COLORGRID_POINTS;
  // Offsets of the eight cell corners (bit 2 red, bit 1 green, bit 0 blue).
  constexpr int kCorner[8] = {0, 3, 3 * N, 3 * N + 3, 3 * N * N, 3 * N * N + 3, 3 * N * N + 3 * N, 3 * N * N + 3 * N + 3};
  for (DWORD p = 0; p < pixelCount; ++p, source += 3, destination += 3) {
    const int r = cr[source[2]], g = cg[source[1]], b = cb[source[0]];
    // The top four bits select one of 16 cells and the low twelve are the fraction. The highest
    // cell is 15, so its upper corner is point 16, the last of the 17.
    const WORD* cell = grid + 3 * (((r >> 12) * N + (g >> 12)) * N + (b >> 12));
    const Tetra t = TetraOf(r & 0xFFF, g & 0xFFF, b & 0xFFF);
    const WORD* v0 = cell + kCorner[t.corner[0]];
    const WORD* v1 = cell + kCorner[t.corner[1]];
    const WORD* v2 = cell + kCorner[t.corner[2]];
    const WORD* v3 = cell + kCorner[t.corner[3]];
    int out[3];
    // The weights add up to 4096, so the sum is at most 4096 * 65535 and fits an int.
    for (int o = 0; o < 3; ++o)
      out[o] = (t.weight[0] * v0[o] + t.weight[1] * v1[o] + t.weight[2] * v2[o] + t.weight[3] * v3[o]) >> 16;
    const BYTE red = encode[std::clamp(out[0], 0, 4095)];
    const BYTE green = encode[std::clamp(out[1], 0, 4095)];
    const BYTE blue = encode[std::clamp(out[2], 0, 4095)];
    destination[0] = blue;
    destination[1] = green;
    destination[2] = red;
  }
}

// Works directly on the encoded bytes, without curves or linear light. Source and destination may
// be the same buffer.
void ColorMath_ApplyMatrix(const ColorAdjustMatrix* matrix, const BYTE* source, BYTE* destination, DWORD pixelCount) {
  if (!source || !destination) return;
  if (!matrix) {
    if (source != destination) std::memmove(destination, source, size_t(pixelCount) * 3);
    return;
  }
  int64_t m[9];
  for (int i = 0; i < 9; ++i) m[i] = matrix->m[i] >> 2;
  // Offsets are rounded down to whole output levels, so -38.25 becomes -39.
  const int64_t offset[3] = {matrix->offset[0] >> 16, matrix->offset[1] >> 16, matrix->offset[2] >> 16};
  for (DWORD p = 0; p < pixelCount; ++p, source += 3, destination += 3) {
    const int64_t r = source[2] * 257, g = source[1] * 257, b = source[0] * 257;
    int64_t out[3];
    // The shift removes 14 fraction bits and 8 bits of the widened input. At contrast 50 white
    // gives 294, and 294 - 39 is 255 again.
    for (int o = 0; o < 3; ++o) out[o] = ((m[o * 3] * r + m[o * 3 + 1] * g + m[o * 3 + 2] * b) >> 22) + offset[o];
    destination[0] = static_cast<BYTE>(std::clamp<int64_t>(out[2], 0, 255));
    destination[1] = static_cast<BYTE>(std::clamp<int64_t>(out[1], 0, 255));
    destination[2] = static_cast<BYTE>(std::clamp<int64_t>(out[0], 0, 255));
  }
}

// Divides the adjugate by the determinant. Returns 1 on success, or 0 with out untouched when the
// determinant is exactly zero; the inputs are copied first, so out may be the same array as in.
int ColorMath_Invert3(const double in[9], double out[9]) {
  const double a = in[0], b = in[1], c = in[2], d = in[3], e = in[4], f = in[5], g = in[6], h = in[7], i = in[8];
  const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const double det = a * A + b * B + c * C;
  if (det == 0) return 0;
  const double r[9] = {A, -(b * i - c * h), b * f - c * e, B, a * i - c * g, -(a * f - c * d), C, -(a * h - b * g),
                       a * e - b * d};
  for (int k = 0; k < 9; ++k) out[k] = r[k] / det;
  return 1;
}

void ColorMath_Multiply3(const double a[9], const double b[9], double out[9]) {
  // The product is built in a temporary so that out may be the same array as a or b.
  double r[9];
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      r[row * 3 + col] = a[row * 3] * b[col] + a[row * 3 + 1] * b[3 + col] + a[row * 3 + 2] * b[6 + col];
  std::memcpy(out, r, sizeof r);
}

void ColorMath_LabToXyz(double L, double a, double b, const double white[3], double xyz[3]) {
  double fy, y;
  // Y follows a cube above L = 8 and a straight line below it. L = 50 gives fy = 66 / 116 and y of
  // about 0.184.
  if (L >= 8) {
    fy = (L + 16) / 116;
    y = fy * fy * fy;
  } else {
    y = L / 903.29;
    fy = 7.787 * y + 16.0 / 116;
  }
  // The same two-part curve for X and Z, which a and b shift away from fy. Strong colours can give
  // a negative result; the grid builder clamps it after conversion.
  auto inverse = [](double t) { return t > 0.206893 ? t * t * t : (t - 16.0 / 116) / 7.787; };
  xyz[0] = inverse(fy + a / 500) * white[0];
  xyz[1] = y * white[1];
  xyz[2] = inverse(fy - b / 200) * white[2];
}

// Maps the first entry to the first and the last to the last, interpolating between. Two entries
// {0, 65535} stretched to 256 give 128 * 257 = 32896 at index 128. The tables must not overlap.
void ColorMath_ResampleCurve16(const WORD* in, DWORD inCount, WORD* out, DWORD outCount) {
  if (!in || !out || outCount == 0) return;
  if (inCount == 0) {
    std::fill(out, out + outCount, 0);
    return;
  }
  for (DWORD j = 0; j < outCount; ++j) {
    // A single output entry takes the first input, which also avoids a division by zero.
    const double pos = outCount > 1 ? double(j) * (inCount - 1) / (outCount - 1) : 0.0;
    const DWORD i = std::min<DWORD>(static_cast<DWORD>(pos), inCount - 1);
    const double f = pos - i;
    // The last input entry has no right neighbour, so it is used as it is.
    const double v = i + 1 < inCount ? in[i] + (double(in[i + 1]) - in[i]) * f : in[i];
    out[j] = static_cast<WORD>(std::clamp(std::floor(v + 0.5), 0.0, 65535.0));
  }
}

void ColorMath_ResampleCurve8(const BYTE* in, DWORD inCount, WORD* out, DWORD outCount) {
  if (!in || !out) return;
  std::vector<WORD> wide(inCount);
  for (DWORD i = 0; i < inCount; ++i) wide[i] = static_cast<WORD>(in[i] * 257);
  ColorMath_ResampleCurve16(wide.data(), inCount, out, outCount);
}

// Converts XYZ to three responses through the inverse of P, scales each by the ratio of D65 to the
// given white, and converts back before going to linear sRGB. Only the direction changes: a white
// with Y 0.9 still has Y 0.9. For a D65 white the scale factors are 1.
void ColorMath_AdaptToD65(const double white[3], double out[9]) {
  static const double P[9] = {0.7465, -5.9428, 0.1748, 0.2535, 6.914, 0.0044, 0.0, 0.0288, 0.8208};
  const double sum = white[0] + white[1] + white[2];
  const double x = sum != 0 ? white[0] / sum : 0, y = sum != 0 ? white[1] / sum : 0;
  double Q[9];
  // P is constant and has a nonzero determinant, so the return value needs no test.
  ColorMath_Invert3(P, Q);
  const double target[3] = {kD65x, kD65y, 1 - kD65x - kD65y};
  const double source[3] = {x, y, 1 - x - y};
  for (int r = 0; r < 3; ++r) {
    const double* q = Q + r * 3;
    // The division may give infinity or NaN for a degenerate white. It is not tested here; the
    // parser checks the resulting matrices with Finite9.
    const double f = (q[0] * target[0] + q[1] * target[1] + q[2] * target[2]) /
                     (q[0] * source[0] + q[1] * source[1] + q[2] * source[2]) * y / kD65y;
    for (int i = 0; i < 3; ++i) Q[r * 3 + i] *= f;
  }
  double adapt[9];
  ColorMath_Multiply3(P, Q, adapt);
  ColorMath_Multiply3(kXyzToSrgb, adapt, out);
}
