/*
 * Works out where a turned rectangle lands on an area, then maps its points there.
 * StampGeo_SetPlacement fills a STAMPPLACEMENT with rotation, offset and, for repeats, step and
 * counts; StampGeo_TransformPoint needs nothing but that record. A 0 answer leaves both counts 0,
 * which the second function reads as one placed copy, so callers must go by the first answer.
 */
#include "StampGeo.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.1415926536;

bool Usable(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace

LONG StampGeo_SetPlacement(float areaWidth, float areaHeight, float boxWidth, float boxHeight, LONG angle,
                           LONG mode, LONG position, STAMPPLACEMENT* p) {
  if (!p) return -1;
  *p = STAMPPLACEMENT{};
  const double theta = angle * kPi / 180.0;
  const double s = std::sin(theta), c = std::cos(theta);
  p->m11 = static_cast<float>(c);
  p->m12 = static_cast<float>(s);
  p->m21 = static_cast<float>(-s);
  p->m22 = static_cast<float>(c);
  // An empty box (no text) or area has nothing to place; dividing by its
  // size would give endless copies.
  if (!Usable(boxWidth) || !Usable(boxHeight) || !Usable(areaWidth) || !Usable(areaHeight)) return 0;
  const double w = boxWidth, h = boxHeight;
  double occupiedW = w, occupiedH = h, ox = 0, oy = 0;
  if (mode == 2) {
    // The rotation is about the origin; this offset brings the turned centre back to (w/2, h/2).
    ox = -(w / 2 * c + h / 2 * s - w / 2);
    oy = -(-w / 2 * s + h / 2 * c - h / 2);
  } else if (angle >= 0) {
    occupiedW = w * c + h * s;
    occupiedH = w * s + h * c;
    ox = 0;
    // Turning lifts the corner (w, 0) to y = -s * w; this shifts the bounds back to 0. At 90
    // degrees a 100 x 20 box occupies 20 x 100 and oy is 100.
    oy = s * w;
  } else {
    const double s2 = std::sin(-theta), c2 = std::cos(-theta);
    occupiedW = w * c2 + h * s2;
    occupiedH = w * s2 + h * c2;
    ox = s2 * h;
    oy = 0;
  }
  if (position != STAMPGEO_REPEAT) {
    // For example 0x301 gives across 3 and down 1: flush right, top offset unchanged.
    const LONG across = (position >> 8) & 0xF, down = position & 0xF;
    if (across == 2) ox += areaWidth / 2.0 - occupiedW / 2;
    if (across == 3) ox += areaWidth - occupiedW;
    if (down == 2) oy += areaHeight / 2.0 - occupiedH / 2;
    if (down == 3) oy += areaHeight - occupiedH;
    p->offsetX = static_cast<float>(ox);
    p->offsetY = static_cast<float>(oy);
    return 1;
  }
  p->offsetX = static_cast<float>(ox);
  p->offsetY = static_cast<float>(oy);
  // Turned past a right angle a box's bounds can vanish: nothing to repeat.
  if (!(occupiedW > 0) || !(occupiedH > 0)) return 0;
  p->stepX = static_cast<float>(occupiedW);
  p->stepY = static_cast<float>(occupiedH);
  // Each count is kept to what its 16-bit field holds, so the copies the
  // answer counts are the copies TransformPoint places.
  const double across = std::fmin(std::ceil(areaWidth / occupiedW), 0xFFFF);
  const double down = std::fmin(std::ceil(areaHeight / occupiedH), 0xFFFF);
  p->across = static_cast<WORD>(across);
  p->down = static_cast<WORD>(down);
  const double copies = across * down;
  return copies > STAMPGEO_MAX_COPIES ? STAMPGEO_MAX_COPIES : static_cast<LONG>(copies);
}

int StampGeo_TransformPoint(const STAMPPLACEMENT* p, float x, float y, LONG index, float* outX, float* outY) {
  if (!p || !outX || !outY || index < 0) return -1;
  const bool tiled = p->across && p->down;
  // Widened first, since 65535 * 65535 does not fit a 32-bit int.
  const int64_t copies = tiled ? int64_t{p->across} * p->down : 1;
  if (index >= copies || index >= STAMPGEO_MAX_COPIES) return -1;
  double tx = x * p->m11 + y * p->m12 + p->offsetX;
  double ty = x * p->m21 + y * p->m22 + p->offsetY;
  if (tiled) {
    // Copies run row by row: with across 4, index 6 is column 2, row 1.
    tx += static_cast<double>(p->stepX) * (index % p->across);
    ty += static_cast<double>(p->stepY) * (index / p->across);
  }
  *outX = static_cast<float>(tx);
  *outY = static_cast<float>(ty);
  return 0;
}
