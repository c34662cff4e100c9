// Turning images and stamps: the transform of a passed-through image by its
// rotation, and the stamp offset of pelui moved onto the drawing layer's
// annotation geometry.
#pragma once
#include "platform/wintypes.h"

struct PDEV;

// The four transform values and the translation of an image of w x h pixels
// turned by 0, 90, 180 or 270 degrees with the scales sx, sy; false for any
// other rotation.
bool ImgRot_ImageTransform(LONG rotation, float sx, float sy, LONG w, LONG h, float m[4], LONG translate[2]);

// Moves the annotation by (x, y) pixels through the job control's stamp
// placement; 0, or -1 when a step fails.
int ImgRot_MoveStamp(PDEV* pdev, LONG x, LONG y);
