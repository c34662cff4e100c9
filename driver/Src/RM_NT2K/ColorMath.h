// Colour maths records: adjustment matrices, gray pairs and the profile
// objects the colour conversion applies to image colours.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

// 16.16 fixed point: rows output red, green, blue; columns input.
struct ColorAdjustMatrix {
  LONG m[9];
  LONG offset[3];
};
static_assert(sizeof(ColorAdjustMatrix) == 48, "nine coefficients and three offsets");

struct ColorGrayPair {
  LONG factor;  // 16.16
  LONG offset;  // 16.16
};
static_assert(sizeof(ColorGrayPair) == 8, "factor and offset");

constexpr int COLORGRID_POINTS = 17;
constexpr DWORD COLORGRID_BYTES = 29478;  // 17^3 points of three u16
static_assert(COLORGRID_BYTES == COLORGRID_POINTS * COLORGRID_POINTS * COLORGRID_POINTS * 3 * 2);

struct ColorProfile {
  WORD curveRed[256];  // device value to linear 0-65535
  WORD curveGreen[256];
  WORD curveBlue[256];
  LONG matrix[9];  // linear device RGB to linear sRGB, 16.16
  WORD* grid;      // red index slowest, blue fastest
  LONG kind;       // 0 matrix and curves, 1 grid and curves, -1 unusable
  LONG cornerValues[24];  // corner (red << 2 | green << 1 | blue) * 3 + output
  LONG useCornerCell;
};

// Results of the profile loader.
constexpr int COLORMATH_ICC_OPEN = -1;      // not opened, not a regular file or not readable
constexpr int COLORMATH_ICC_REFUSED = -2;   // malformed, or not a profile we take
constexpr int COLORMATH_ICC_NO_TAGS = -3;   // the tags of neither kind are there
constexpr int COLORMATH_ICC_NO_MEMORY = -4;

int ColorMath_BuildAdjustMatrix(ColorAdjustMatrix* matrix, LONG brightness, LONG saturation, LONG contrast);
int ColorMath_BuildGrayPair(ColorGrayPair* pair, LONG brightness, LONG contrast);
int ColorMath_SimulateMonitor(ColorProfile* profile, LONG temperature, LONG gammaCode);
// path: used as given; the file must be a regular file.
int ColorMath_LoadIccProfile(ColorProfile* profile, const WCHAR* path, LONG reserved);
// The same from a profile's bytes in memory.
int ColorMath_ParseIccProfile(ColorProfile* profile, const BYTE* data, size_t size);
int ColorMath_ReleaseProfile(ColorProfile* profile);
void ColorMath_ApplyProfile(const ColorProfile* profile, const BYTE* source, BYTE* destination, DWORD pixelCount);
void ColorMath_ApplyMatrix(const ColorAdjustMatrix* matrix, const BYTE* source, BYTE* destination, DWORD pixelCount);

// Supporting maths, row-major 3 x 3 matrices.
int ColorMath_Invert3(const double in[9], double out[9]);
void ColorMath_Multiply3(const double a[9], const double b[9], double out[9]);
void ColorMath_LabToXyz(double L, double a, double b, const double white[3], double xyz[3]);
// Linear resampling of a table of inCount entries to outCount entries.
void ColorMath_ResampleCurve16(const WORD* in, DWORD inCount, WORD* out, DWORD outCount);
void ColorMath_ResampleCurve8(const BYTE* in, DWORD inCount, WORD* out, DWORD outCount);
// The XYZ-to-linear-sRGB matrix with the adaptation of white to D65.
void ColorMath_AdaptToD65(const double white[3], double out[9]);
