// The plug-and-play step: which stale devices the detector removes for the
// model, and when nothing runs at all, against a sysfs tree of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/detect.h"
#include "fake_usb_tree.h"
#include "platform/pnp.h"
#include "platform/winreg.h"
#include "root_env.h"
#include "search/pnp_detection.h"

namespace {

using namespace probe;
using pel_test::FakeUsb;

// Follows USB devices from a fake sysfs tree into the registry and checks which records the
// removal rules leave there. The fixture builds four devices and points PEL_SYSFS_ROOT at them,
// which must happen before the first enumeration. Re-enumeration writes a key under Enum for each
// device, CDetect deletes keys by the target it was given, and this helper tells whether a key is
// left by trying to open it.
bool recorded(const std::u16string& id) {
  HKEY k = nullptr;
  const std::u16string key = u"SYSTEM\\CurrentControlSet\\Enum\\" + id;
  const bool ok = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS;
  if (ok) RegCloseKey(k);
  return ok;
}

// Each id is made of the vendor, product and serial number of a device in SetUp, with the hex
// digits in upper case: 1d6b there is 1D6B here.
const std::u16string kPrinterId = u"USB\\VID_1D6B&PID_0104\\LAB0061";
const std::u16string kRelatedId = u"USB\\VID_1D6B&PID_0105\\LAB0062";
const std::u16string kScannerId = u"USB\\VID_04B8&PID_0142\\SC1";
const std::u16string kScannerWithDriverId = u"USB\\VID_04B8&PID_0142\\SC2";

class PnpDetection : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a tree that
    // was not set up.
    ASSERT_TRUE(env_.ok());
    sys_ = env_.dir() / "sys";
    setenv("PEL_SYSFS_ROOT", sys_.c_str(), 1);
    // Described by the model's name; named by it only in the 1284 id; an
    // orphan scanner function and one that has its driver.
    pel_test::makeDevice(sys_, {"1-1", "1d6b", "0104", "LAB0061", "PEL Wide 7905", {{"07", true, 0, "MFG:X;MDL:Y;"}}});
    pel_test::makeDevice(sys_, {"1-2", "1d6b", "0105", "LAB0062", "Wide printer",
                                {{"07", true, 1, "MFG:PEL;MDL:PEL Wide 7905;"}}});
    pel_test::makeDevice(sys_, {"1-3", "04b8", "0142", "SC1", "Scanner", {{"ff", false, -1, ""}}});
    pel_test::makeDevice(sys_, {"1-4", "04b8", "0142", "SC2", "Scanner", {{"06", true, -1, ""}}});
  }
  // The variable belongs to the whole process and would otherwise still name this test's folder in
  // the next one.
  void TearDown() override { unsetenv("PEL_SYSFS_ROOT"); }

  RootEnv env_;
  std::string sys_;
};

DriverModelEntry model() {
  DriverModelEntry m;
  m.displayName = u"PEL Wide 7905";
  // Without a serial number this fits both scanners, so only the missing driver can decide which
  // one is removed.
  m.scnVidPid = u"VID_04B8&PID_0142";
  return m;
}

TEST_F(PnpDetection, StaleDevicesRemovedByTheRules) {
  struct Row {
    const char* what;
    uint32_t removeMatching;
    std::u16string scanner;
    std::vector<std::u16string> kept;
  };
  const Row rows[] = {
      {"printers stay without the flag; the orphan scanner goes", 0, u"VID_04B8&PID_0142",
       {kPrinterId, kRelatedId, kScannerWithDriverId}},
      {"by description and by bus relations with blanks as _", 1, u"VID_04B8&PID_0142", {kScannerWithDriverId}},
      {"no scanner VID/PID: no scanner goes", 1, u"", {kScannerId, kScannerWithDriverId}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The rows share one registry, so this brings back the keys the previous row deleted;
    // otherwise later rows would start with fewer than four devices.
    ASSERT_EQ(pel::pnp::Reenumerate(0, nullptr), CR_SUCCESS);
    CDetect detector;
    DriverModelEntry m = model();
    m.scnVidPid = r.scanner;
    // The target has to be set first: the flag governs the printers and the VID/PID text the
    // scanners. With that text empty, even the orphan scanner stays.
    detector.SetTargetInfo(m, r.removeMatching, 1);
    ASSERT_TRUE(detector.EnumPresentDevices());
    EXPECT_EQ(detector.PresentDevices().size(), 4u);
    detector.RemoveStaleUsbPrinters();
    detector.RemoveOrphanScannerDevices();
    std::vector<std::u16string> kept;
    for (const std::u16string& id : {kPrinterId, kRelatedId, kScannerId, kScannerWithDriverId})
      if (recorded(id)) kept.push_back(id);
    EXPECT_EQ(kept, r.kept);
  }
}

TEST_F(PnpDetection, TheStepRunsByVersionAndFlag) {
  struct Row {
    const char* what;
    int32_t version;
    uint32_t removalStep;
    int32_t result;
    bool scannerRecorded;  // gone only when removed and not enumerated again
  };
  // Versions 1 and 12 return 0 and leave the registry without keys, though the removal flag is
  // set. At version 20 the devices are enumerated again with or without removal, and since they
  // are still in the tree their keys come back.
  const Row rows[] = {
      {"Windows 95: nothing runs", 1, 1, 0, false},
      {"NT 4.0: nothing runs", 12, 1, 0, false},
      {"removal and re-enumeration", 20, 1, 1, true},
      {"re-enumeration only", 20, 0, 1, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Start without records: only a re-enumeration makes them.
    for (const std::u16string& id : {kPrinterId, kRelatedId, kScannerId, kScannerWithDriverId})
      RegDeleteKeyW(HKEY_LOCAL_MACHINE, (u"SYSTEM\\CurrentControlSet\\Enum\\" + id).c_str());
    CDetect detector;
    detector.SetTargetInfo(model(), 1, r.removalStep);
    EXPECT_EQ(RunPnpDetection(detector, r.version), r.result);
    EXPECT_EQ(recorded(kScannerId), r.scannerRecorded);
    // Printer and scanner share one expectation, because a re-enumeration records both and without
    // one neither has a key.
    EXPECT_EQ(recorded(kPrinterId), r.scannerRecorded);
  }
}

}  // namespace
