// Where a stamp or label box goes on an area: turned by its angle, placed at
// one of nine places or repeated over the whole area. Shared by the page
// drawing at print time and the stamp preview.
#pragma once
#include "platform/wintypes.h"

// Position codes: bits 8-11 across (1 left, 2 centre, 3 right), bits 0-3
// down (1 top, 2 middle, 3 bottom); 0 repeats the box over the area.
constexpr LONG STAMPGEO_REPEAT = 0;
// At most this many copies of a repeated box.
constexpr LONG STAMPGEO_MAX_COPIES = 0x7FFFFFF;

struct STAMPPLACEMENT {
  float m11, m12, m21, m22;  // cos, sin, -sin, cos of the angle
  float offsetX, offsetY;
  float stepX, stepY;  // between repeated copies
  WORD across, down;   // both 0 for a placed box
};

// mode 2 turns the box about its centre (it occupies w x h); any other mode
// turns it about its top-left corner, occupying its turned bounds. angle in
// degrees, negative turning the other way. Answers the number of copies (1
// for a placed box), 0 when the box or the area is empty (nothing to draw),
// -1 for a null argument.
LONG StampGeo_SetPlacement(float areaWidth, float areaHeight, float boxWidth, float boxHeight, LONG angle,
                           LONG mode, LONG position, STAMPPLACEMENT* placement);
// A point of the box (x, y) for copy `index`: 0, or -1 for a null argument
// or an index beyond the copies.
int StampGeo_TransformPoint(const STAMPPLACEMENT* placement, float x, float y, LONG index, float* outX,
                            float* outY);
