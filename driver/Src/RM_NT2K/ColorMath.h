// Colour maths records: adjustment matrices, gray pairs and the profile
// objects the colour conversion applies to image colours.
#pragma once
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

constexpr int COLORGRID_POINTS = 17;
constexpr DWORD COLORGRID_BYTES = 29478;  // 17^3 points of three u16

struct ColorProfile {
  WORD curveRed[256];  // device value to linear 0-65535
  WORD curveGreen[256];
  WORD curveBlue[256];
  LONG matrix[9];  // linear device RGB to linear sRGB, 16.16
  WORD* grid;      // red index slowest, blue fastest
  LONG kind;       // 0 matrix and curves, 1 grid and curves, -1 unusable
  LONG cornerValues[24];
  LONG useCornerCell;
};

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.

int ColorMath_BuildAdjustMatrix(ColorAdjustMatrix* matrix, LONG brightness, LONG saturation, LONG contrast);
int ColorMath_BuildGrayPair(ColorGrayPair* pair, LONG brightness, LONG contrast);
int ColorMath_SimulateMonitor(ColorProfile* profile, LONG temperature, LONG gammaCode);
int ColorMath_LoadIccProfile(ColorProfile* profile, const WCHAR* path, LONG reserved);
int ColorMath_ReleaseProfile(ColorProfile* profile);
void ColorMath_ApplyProfile(const ColorProfile* profile, const BYTE* source, BYTE* destination, DWORD pixelCount);
void ColorMath_ApplyMatrix(const ColorAdjustMatrix* matrix, const BYTE* source, BYTE* destination, DWORD pixelCount);
