// Where the drawing calls paint: the device record behind a surface, its
// virtual printer and the band of the job.
#pragma once
#include "Enable.h"
#include "JOBDATA.h"
#include "VPRINT.h"

inline PDEV* Draw_PdevOf(SURFOBJ* surface) { return surface ? reinterpret_cast<PDEV*>(surface->dhpdev) : nullptr; }

inline VPRINTCTX* Draw_VprintOf(PDEV* pdev) { return pdev ? static_cast<VPRINTCTX*>(pdev->vprint) : nullptr; }

// The virtual printer's job data once a job runs, else the record's own.
inline JOBDATA* Draw_BandOf(PDEV* pdev) {
  VPRINTCTX* vp = Draw_VprintOf(pdev);
  return vp && vp->jobData ? vp->jobData : (pdev ? pdev->jobData : nullptr);
}

inline bool Draw_TwoPlanes(const JOBDATA* jd) { return jd && jd->pageInfo.planeMode == 1; }
