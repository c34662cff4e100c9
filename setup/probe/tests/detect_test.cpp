// The plug-and-play detector: the base ignores the model it is handed, the
// plug-in's detector keeps the five texts the detection step looks for and
// both flags, also when called through the base.
#include <gtest/gtest.h>

#include <memory>

#include "device/detect.h"

using probe::CDetect;
using probe::CDetectSRF;
using probe::DriverModelEntry;

namespace {

DriverModelEntry sampleModel() {
  DriverModelEntry m;
  m.displayName = u"WF 7100";
  m.sectionName = u"PEL WF 7100";
  m.pnpKey = u"USBPRINT\\PELWF_7100A1B2";
  m.prtName = u"PEL WF 7100 PCL";
  m.prtVidPid = u"VID_1A2B&PID_0042";
  m.scnVidPid = u"VID_1A2B&PID_0043";
  m.usbId = u"VID_1A2B&PID_0099";
  m.locationInfo = u"USB001";
  return m;
}

TEST(Detect, KeepsTheSelectedModelAndFlags) {
  struct Row {
    const char* what;
    bool derived;
    uint32_t removeMatching, removalStep;
  };
  const Row rows[] = {
      {"plug-in detector, removal of matching devices", true, 1, 1},
      {"plug-in detector, no removal step", true, 0, 0},
      {"plug-in detector, flags not swapped", true, 0, 7},
      {"base keeps its defaults", false, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<CDetectSRF> d = r.derived ? std::unique_ptr<CDetectSRF>(new CDetect) : std::make_unique<CDetectSRF>();
    d->SetTargetInfo(sampleModel(), r.removeMatching, r.removalStep);
    if (r.derived) {
      EXPECT_EQ(d->PnpKey(), u"USBPRINT\\PELWF_7100A1B2");
      EXPECT_EQ(d->PrinterName(), u"PEL WF 7100 PCL");
      EXPECT_EQ(d->ModelName(), u"WF 7100");
      EXPECT_EQ(d->PrinterVidPid(), u"VID_1A2B&PID_0042");
      EXPECT_EQ(d->ScannerVidPid(), u"VID_1A2B&PID_0043");
      EXPECT_EQ(d->RemoveMatchingDevices(), r.removeMatching);
      EXPECT_EQ(d->RemovalStep(), r.removalStep);
    } else {
      EXPECT_TRUE(d->PnpKey().empty() && d->PrinterName().empty() && d->ModelName().empty());
      EXPECT_TRUE(d->PrinterVidPid().empty() && d->ScannerVidPid().empty());
      EXPECT_EQ(d->RemoveMatchingDevices(), 0u);
      EXPECT_EQ(d->RemovalStep(), 1u);
    }
  }
}

}  // namespace
