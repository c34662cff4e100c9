// Band planes of exactly their size on a page record, so that
// AddressSanitizer sees any byte read or written outside them, with the
// band layer set for a judged page and no background.
#pragma once
#include <memory>

#include "Cmd_Bnd.h"
#include "JOBDATA.h"

struct TestPlanes {
  std::unique_ptr<BYTE[]> planes[2];

  void attach(TIFFPAGEINFO& p, LONG top, LONG rows, LONG width, bool two) {
    p.bandTop = top;
    p.bandBottom = static_cast<uint32_t>(top + rows - 1);
    p.bandLeft = 0;
    p.bandRight = width;
    p.bandWidth = static_cast<uint32_t>(width);
    p.bytesPerLine = static_cast<uint32_t>((width + 7) / 8);
    for (int i = 0; i < (two ? 2 : 1); ++i) {
      planes[i].reset(new BYTE[p.bytesPerLine * rows]());
      p.planeBits[i] = planes[i].get();
    }
    p.planeMode = two ? 1 : 0;
    p.halftoneGrays = 1;
    p.whitePatternAnd = 1;
    // Colour judgement: saturated colours go to the colour plane.
    p.judgeEnabled = 1;
    p.saturationThreshold = 50;
    CmdBnd_State(&p, CMDBND_BACKGROUND) = -1;
  }
};
