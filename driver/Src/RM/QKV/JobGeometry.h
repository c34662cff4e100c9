// Records of the job options read at job start and of pass-through
// capabilities.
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

// The job options, condensed from the job settings at job start.
struct JOBOPTIONS {
  DWORD modelVersion;
  SHORT systemMajor;
  SHORT systemMinor;
  LONG colourMode;  // 0 judged per page, 1, 2
  LONG flag1289;
  LONG colourCounting;
  LONG collectorLimit;
  LONG collectorMode;
  SHORT sidesPerSheet;
  WORD nUp;
  LONG printerDataOption;
  LONG poster;
  DWORD posterTiles;  // rows << 16 | columns
  LONG posterOption;
  LONG booklet;
  LONG bookletParts;
  LONG sheetsPerPart;
  LONG sheetEndAnnotation;
  LONG perPageAnnotation;
  LONG firstOnly;
  LONG customOutput;
  LONG sourceCheck;
  LONG labels1;
  LONG labels2;
  LONG mirrorJob;
  LONG resetPerPage;
  SHORT blankTray;
  LONG labelsWanted;
  SHORT labelPositions[6];
  SHORT binding326;
  SHORT binding344;
  LONG appMargins;
  SHORT copies;
  LONG driverCollation;
  LONG reverseOrder;
  LONG holdBack;
  LONG printerDataFlag;
};
