// A device record with a virtual printer over a band of width x rows on one
// or two planes, the planes exactly their size, and a device surface over
// the band: what the drawing entry points need to draw into a band.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ColorCnv.h"
#include "ColorJud.h"
#include "JOBDATA.h"
#include "TzDmItem.h"
#include "VPRINT.h"
#include "test_planes.h"

class BandDevice {
 public:
  // yResolution, when given, is in the device mode before the virtual
  // printer is made from it.
  BandDevice(LONG width, LONG rows, bool two, short yResolution = 0) {
    pdev->signature = pdev->signatureEnd = PDEV_SIGNATURE;
    pdev->printerData = &pd;
    if (yResolution) pdev->settings.devmode.dm.dmYResolution = yResolution;
    pdev->jobData = JobData_Create(nullptr);
    vp = Vprint_Create(pdev.get(), 0);
    pdev->vprint = vp;
    pdev->colorConv = std::calloc(1, sizeof(COLORCONV));  // nothing requested
    ColorJud_Create(&pdev->colorJudgeResult);
    pdev->jobData->band = &scratch_;
    planes_.attach(page(), 0, rows, width, two);
    target.dhpdev = reinterpret_cast<DHPDEV>(pdev.get());
    target.sizlBitmap = {width, rows};
    target.iType = STYPE_DEVICE;
  }
  virtual ~BandDevice() {
    ColorJud_Destroy(&pdev->colorJudgeResult);
    std::free(pdev->colorConv);
    Vprint_Destroy(vp);
    JobData_Free(pdev->jobData);
  }
  BandDevice(const BandDevice&) = delete;
  BandDevice& operator=(const BandDevice&) = delete;

  // A settings item by its presented type.
  void Set(WORD id, uint64_t value) {
    const DMITEMDESC* row = nullptr;
    WORD kind = 0;
    ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0) << id;
    ASSERT_EQ(CdmDdm_SetItemTyped(&pdev->settings, &pd, id, row->presented ? row->presented : row->type, value), 0)
        << id;
  }
  TIFFPAGEINFO& page() { return pdev->jobData->pageInfo; }

  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  PRINTERDATA pd{};
  VPRINTCTX* vp = nullptr;
  SURFOBJ target{};

 private:
  BANDSCRATCH scratch_{};
  TestPlanes planes_;
};
