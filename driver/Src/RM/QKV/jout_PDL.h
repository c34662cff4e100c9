// The compact job-output options read once at job start, so that the page
// layout and the replay never read settings items again.
#pragma once
#include <cstddef>

#include "JobGeometry.h"
#include "platform/wintypes.h"

// The job control's two layout modes: the first with its two counts.
struct JOBCTLMODES {
  LONG firstMode;
  WORD firstCount1;
  WORD firstCount2;
  LONG secondMode;
};

// Zeroed at job start; fields not read stay 0. The page and sheet records
// and the paper source and resolutions are the job control's (JCTL_PDL).
struct JOBOUTOPTIONS {
  PAGEGEOM page;
  LONG pageLandscape;
  PAGEGEOM sheet;
  BYTE item437;
  LONG duplex;       // 0 simplex, 2 long edge (value 2), 1 short edge (value 3)
  LONG bindingKind;  // 0-4
  WORD binding1;
  WORD binding2;
  LONG zoomOn;
  WORD zoomPercent;
  SHORT paperSource;
  LONG fit;
  LONG pageOrder;
  WORD pagesPerSheet;
  WORD reserved1;
  LONG landscape;
  SHORT xResolution;
  SHORT yResolution;
  LONG reserved2;
  LONG secondFlag;
  LONG secondSubFlag;
  WORD secondValue;
  LONG secondKind;
  WORD firstCount1;
  WORD firstCount2;
  LONG item382;
  BYTE reserved3[12];
};
static_assert(sizeof(JOBOUTOPTIONS) == 168, "JOBOUTOPTIONS is 168 bytes");
static_assert(offsetof(JOBOUTOPTIONS, sheet) == 44 && offsetof(JOBOUTOPTIONS, item437) == 84,
              "the two geometries lead the record");
static_assert(offsetof(JOBOUTOPTIONS, secondFlag) == 132 && offsetof(JOBOUTOPTIONS, secondKind) == 144,
              "second-mode fields fill 132-147");
static_assert(offsetof(JOBOUTOPTIONS, item382) == 152, "item 382 at 152");

// 0, or -1 for a null argument or a value outside its list. settings is a
// whole JOBSETTINGS.
int JobData_ReadOptions(JOBOUTOPTIONS* options, JOBCTLMODES* modes, void* settings);
int JobData_ClearOptions(JOBOUTOPTIONS* options);
int JobData_ClearJobControl(JOBCTLMODES* modes);
