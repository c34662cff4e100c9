// Records of the job options read at job start and of pass-through
// capabilities; the code that fills them comes with the job control.
#pragma once
#include "platform/wintypes.h"

// One page geometry, in 0.1 mm.
struct PAGEGEOM {
  SHORT paperId;
  LONG paperWidth;
  LONG paperHeight;
  LONG imageableWidth;
  LONG imageableHeight;
  SHORT leftOffset;  // (paper - imageable + 1) / 2
  SHORT topOffset;
  LONG reserved;
  SHORT leftMargin;
  SHORT rightMargin;
  SHORT topMargin;
  SHORT bottomMargin;
  LONG fits;
};
static_assert(sizeof(PAGEGEOM) == 40, "PAGEGEOM is 40 bytes");

// One row of the pass-through capability table.
struct PASSTHRUCAP {
  WORD capability;
  WORD escape;
  DWORD minModelVersion;
  DWORD flags;
  DWORD value1;
  DWORD value2;
};
static_assert(sizeof(PASSTHRUCAP) == 20, "capability entry is 20 bytes");
