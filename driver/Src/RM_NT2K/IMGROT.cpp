#include "IMGROT.h"

#include <cstring>

#include "Enable.h"
#include "JCTL_PDL.h"
#include "VPRINT.h"

bool ImgRot_ImageTransform(LONG rotation, float sx, float sy, LONG w, LONG h, float m[4], LONG translate[2]) {
  if (!m || !translate) return false;
  switch (rotation) {
    case 0: m[0] = sx, m[1] = 0, m[2] = 0, m[3] = sy, translate[0] = 0, translate[1] = 0; return true;
    case 90: m[0] = 0, m[1] = -sy, m[2] = sx, m[3] = 0, translate[0] = 0, translate[1] = h; return true;
    case 180: m[0] = -sx, m[1] = 0, m[2] = 0, m[3] = -sy, translate[0] = w, translate[1] = h; return true;
    case 270: m[0] = 0, m[1] = sy, m[2] = -sx, m[3] = 0, translate[0] = w, translate[1] = 0; return true;
    default: return false;
  }
}

int ImgRot_MoveStamp(PDEV* pdev, LONG x, LONG y) {
  if (!pdev) return -1;
  auto* vp = static_cast<VPRINTCTX*>(pdev->vprint);
  LAYOUTXFORM stamp{}, geometry{}, moved{};
  // The placement follows the page orientation.
  if (JCTL_GetStampTransform(pdev, &stamp, static_cast<float>(x), static_cast<float>(y),
                             pdev->outOptions.pageLandscape) != 0)
    return -1;
  // Every copy is placed from the geometry the bracket began with, not from
  // the one the copy before it left: offsets do not add up copy by copy.
  static_assert(sizeof pdev->stampBase == sizeof geometry, "the kept geometry is a LAYOUTXFORM");
  if (pdev->stampBaseKept) {
    std::memcpy(&geometry, pdev->stampBase, sizeof geometry);
  } else {
    if (Vprint_GetGeometry(vp, reinterpret_cast<BYTE*>(&geometry)) != 0) return -1;
    std::memcpy(pdev->stampBase, &geometry, sizeof geometry);
    pdev->stampBaseKept = 1;
  }
  if (JCTL_XformMultiply(&moved, &geometry, &stamp) != 0) return -1;
  if (Vprint_SetGeometry(vp, reinterpret_cast<const BYTE*>(&moved)) != 0) return -1;
  return 0;
}
