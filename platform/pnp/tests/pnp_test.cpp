// Plug and play over a sysfs tree of the test's own: the devices present,
// their ids and properties, removal that forgets only the record, and the
// arrival of a printer that installs it from a staged driver package.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/pnp.h"
#include "platform/printadmin.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winreg.h"
#include "platform/winspool.h"
#include "fake_usb_tree.h"
#include "root_env.h"
#include "../src/usb_devices.h"

namespace {

namespace fs = std::filesystem;

std::string narrow(const char16_t* s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// Every file of a tree with its bytes, links as their targets.
std::map<std::string, std::string> snapshot(const std::string& root) {
  // Taken before and after an operation, two of these maps are equal only if no file, folder or
  // link was added, removed or changed.
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    // Links must be tested first, because is_regular_file follows them. The iterator does not
    // descend into linked folders, so the links from bus/usb/devices do not list the devices
    // twice.
    if (it->is_symlink()) out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file()) out[rel] = read_file(it->path().string());
    else out[rel] = "/";
  }
  return out;
}

using pel_test::FakeUsb;
using pel_test::makeDevice;

// A bound printer interface on lp0, so its port is USB001. The model text repeats the maker, which
// is why the expected hardware id has "PELPEL".
const FakeUsb kPrinter{"1-1.4", "1d6b", "0104", "LAB0061", "PEL Wide 7905",
                       {{"07", true, 0, "MFG:PEL;MDL:PEL Wide 7905;CMD:PJL;CLS:PRINTER;"}}};
// The sparse case: no serial number and an interface without a driver, so the id comes from its
// place and it has no setup class.
const FakeUsb kScanner{"1-2", "04b8", "0142", "", "Scan unit", {{"ff", false, -1, ""}}};
const FakeUsb kStick{"2-1", "0781", "5567", "4C53000", "Ultra", {{"08", true, -1, ""}}};

// Gives each test its own sysfs tree and device root under the temporary environment, and helpers
// that look at the result through the public Windows calls. The tree starts out empty; a test adds
// devices with makeDevice before it enumerates.
class Pnp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env_.ok());
    sys_ = env_.dir() / "sys";
    dev_ = env_.dir() / "devroot";
    fs::create_directories(dev_ + "/dev/usb");
    // Both roots must be set before the first call that reads them, or the test would look at the
    // machine's real devices. TearDown removes them so that later tests do not inherit these
    // folders.
    setenv("PEL_SYSFS_ROOT", sys_.c_str(), 1);
    setenv("PEL_DEV_ROOT", dev_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PEL_SYSFS_ROOT");
    unsetenv("PEL_DEV_ROOT");
  }

  // What the setup calls report for one device. `classNeeded` stays 99 when the class could be
  // read; otherwise it holds the size the call asked for.
  struct Seen {
    std::string id, description, relations, setupClass;
    DWORD classNeeded;
  };
  std::vector<Seen> present() {
    std::vector<Seen> out;
    HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    EXPECT_NE(set, INVALID_DEVINFO_HANDLE);
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof data;
    // The loop ends at the first index that is refused. The check after it makes sure the list
    // really ran out, rather than failing for another reason.
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &data); ++i) {
      Seen s;
      WCHAR id[260];
      EXPECT_TRUE(SetupDiGetDeviceInstanceIdW(set, &data, id, 260, nullptr));
      s.id = narrow(id);
      BYTE buffer[1024];
      DEVPROPTYPE type = 0;
      if (SetupDiGetDevicePropertyW(set, &data, &DEVPKEY_Device_BusReportedDeviceDesc, &type, buffer, sizeof buffer,
                                    nullptr, 0))
        s.description = narrow(reinterpret_cast<const char16_t*>(buffer));
      if (SetupDiGetDevicePropertyW(set, &data, &DEVPKEY_Device_BusRelations, &type, buffer, sizeof buffer, nullptr,
                                    0))
        s.relations = narrow(reinterpret_cast<const char16_t*>(buffer));
      // The 99 is a mark no size query is expected to leave. For a device without a class the
      // second call overwrites it with 0, which tells a missing property from a buffer that was
      // too small.
      s.classNeeded = 99;
      if (SetupDiGetDeviceRegistryPropertyW(set, &data, SPDRP_CLASS, nullptr, buffer, sizeof buffer, nullptr))
        s.setupClass = narrow(reinterpret_cast<const char16_t*>(buffer));
      else
        SetupDiGetDeviceRegistryPropertyW(set, &data, SPDRP_CLASS, nullptr, nullptr, 0, &s.classNeeded);
      // The node number handed out by the enumeration must also be known to the configuration
      // manager calls.
      ULONG status = 0, problem = 0;
      EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, data.DevInst, 0), CR_SUCCESS) << s.id;
      out.push_back(s);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    return out;
  }

  // The fixture model's package, listing the printer's hardware id, staged.
  void stagePackage(const std::string& hardwareId) {
    // The INF names pnpdrv.dll while the folder holds pnpdrv.so and pnpdrv.res, so the S_OK at the
    // end depends on the upload accepting that pairing. The model name in the INF is the name the
    // driver and the printer get later.
    const std::string pkg = env_.dir() / "pkg";
    fs::create_directories(pkg + "/amd64");
    // The literal is split because a hex escape takes in every hex digit that follows, and the E
    // of "ELF" is one.
    write_file(pkg + "/amd64/pnpdrv.so", "\x7f" "ELF module");
    write_file(pkg + "/amd64/pnpdrv.res", "1\tPEL Wide 7905\n");
    write_file(pkg + "/amd64/PW7905.DDD", "data");
    write_file(pkg + "/package.inf",
               "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nDriverVer=04/01/2013,1.0.0.0\r\n"
               "[Manufacturer]\r\n%Maker%=PEL,NTamd64\r\n"
               "[PEL.NTamd64]\r\n\"PEL Wide 7905\" = PW7905, " + hardwareId + "\r\n"
               "[PW7905]\r\nCopyFiles=PW7905_FILES\r\nDataSection=PW7905_DATA\r\n"
               "[PW7905_DATA]\r\nDriverFile=pnpdrv.dll\r\nConfigFile=pnpdrv.dll\r\nDataFile=PW7905.DDD\r\n"
               "[PW7905_FILES]\r\npnpdrv.dll\r\nPW7905.DDD\r\n"
               "[SourceDisksNames.amd64]\r\n1 = %Disk%,,,\\amd64\r\n"
               "[SourceDisksFiles]\r\npnpdrv.dll = 1\r\nPW7905.DDD = 1\r\n"
               "[Strings]\r\nMaker=\"PEL\"\r\nDisk=\"PEL driver disk\"\r\n");
    std::u16string inf;
    pel::utf8_to_utf16(pkg + "/package.inf", inf);
    WCHAR dest[512];
    // The room is counted in characters, not bytes, and matches the size of `dest`.
    ULONG room = 512;
    // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_EQ(UploadPrinterDriverPackageW(nullptr, inf.c_str(), u"Windows x64", 0, nullptr, dest, &room), S_OK);
  }

  // Printer name -> port and driver.
  std::map<std::string, std::string> printers() {
    std::map<std::string, std::string> out;
    DWORD needed = 0, count = 0;
    // This call only asks for the size, so its result is ignored: it fails when there are printers
    // and succeeds when there are none.
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    // The extra byte keeps the buffer from being empty when no printer exists and `needed` is 0.
    std::vector<BYTE> buffer(needed + 1);
    EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count));
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
      out[narrow(info[i].pPrinterName)] = narrow(info[i].pPortName) + " " + narrow(info[i].pDriverName);
    return out;
  }

  RootEnv env_;
  std::string sys_, dev_;
};

TEST_F(Pnp, PresentDevicesAsSetupApiSeesThem) {
  for (const FakeUsb& d : {kPrinter, kScanner, kStick}) makeDevice(sys_, d);
  const std::vector<Seen> seen = present();
  struct Want {
    std::string id, description, relations, setupClass;
    DWORD classNeeded;
  };
  // The rows follow the sorted sysfs names 1-1.4, 1-2, 2-1, since the comparison below goes by
  // index.
  const Want want[] = {
      {"USB\\VID_1D6B&PID_0104\\LAB0061", "PEL Wide 7905", "USBPRINT\\PELPEL_Wide_7905", "Printer", 99},
      // No serial number: the device's place makes its id; no driver, no class.
      {"USB\\VID_04B8&PID_0142\\&1-2", "Scan unit", "", "", 0},
      {"USB\\VID_0781&PID_5567\\4C53000", "Ultra", "", "DiskDrive", 99},
  };
  ASSERT_EQ(seen.size(), std::size(want));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_EQ(seen[i].id, want[i].id);
    EXPECT_EQ(seen[i].description, want[i].description);
    EXPECT_EQ(seen[i].relations, want[i].relations);
    EXPECT_EQ(seen[i].setupClass, want[i].setupClass);
    EXPECT_EQ(seen[i].classNeeded, want[i].classNeeded);
  }
}

// An attribute past sysfs's size is refused whole: no part of it is taken.
TEST_F(Pnp, AttributesPastTheLimitAreRefusedWhole) {
  // Both texts are 70000 bytes, above the limit of 65536, while the vendor and product ids are
  // normal, so the device itself must still be listed.
  makeDevice(sys_, FakeUsb{"3-1", "1d6b", "0104", std::string(70000, 'S'), std::string(70000, 'P'), {}});
  const std::vector<pel::pnp::UsbDevice> devices = pel::pnp::PresentUsbDevices();
  ASSERT_EQ(devices.size(), 1u);
  // The refused serial number counts as none, so the id falls back to "&3-1" instead of a
  // shortened run of S.
  EXPECT_EQ(devices[0].instanceId, "USB\\VID_1D6B&PID_0104\\&3-1");
  EXPECT_EQ(devices[0].description, "");
}

TEST_F(Pnp, RefusedCallsSayWhy) {
  // With neither a class nor DIGCF_ALLCLASSES the call does not know what to list, and it answers
  // with the invalid handle rather than an empty set.
  EXPECT_EQ(SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT), INVALID_DEVINFO_HANDLE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  SP_DEVINFO_DATA data{};
  data.cbSize = sizeof data;
  EXPECT_FALSE(SetupDiEnumDeviceInfo(INVALID_DEVINFO_HANDLE, 0, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  ULONG status = 0, problem = 0;
  // No device was made in this test, so no node but the root can exist.
  EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, 12345, 0), CR_NO_SUCH_DEVNODE);
  // Starting from 7 proves that the call writes the root's number 0 rather than leaving the
  // variable alone.
  DEVINST root = 7;
  EXPECT_EQ(CM_Locate_DevNodeW(&root, nullptr, 0), CR_SUCCESS);
  EXPECT_EQ(root, 0u);
  EXPECT_EQ(CM_Reenumerate_DevNode(5, 0), CR_INVALID_DEVNODE);
}

TEST_F(Pnp, RemovingForgetsTheRecordAndLeavesSysfsAlone) {
  for (const FakeUsb& d : {kPrinter, kScanner}) makeDevice(sys_, d);
  std::vector<std::string> notes;
  // The first enumeration writes the registry records that the rest of the test removes and looks
  // for.
  ASSERT_EQ(pel::pnp::Reenumerate(0, &notes), CR_SUCCESS);
  const auto before = snapshot(sys_);
  // Tells whether the device has a key under Enum, the record that removal is meant to delete.
  const auto recorded = [](const char16_t* id) {
    HKEY k = nullptr;
    const std::u16string key = std::u16string(u"SYSTEM\\CurrentControlSet\\Enum\\") + id;
    const bool ok = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS;
    if (ok) RegCloseKey(k);
    return ok;
  };
  ASSERT_TRUE(recorded(u"USB\\VID_04B8&PID_0142\\&1-2"));
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
  SP_DEVINFO_DATA data{};
  data.cbSize = sizeof data;
  // Index 1 is the scanner, because 1-1.4 sorts before 1-2.
  ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 1, &data));
  EXPECT_TRUE(SetupDiRemoveDevice(set, &data));
  SetupDiDestroyDeviceInfoList(set);
  EXPECT_FALSE(recorded(u"USB\\VID_04B8&PID_0142\\&1-2"));
  // Removal must touch the chosen device only, so the printer's record has to survive.
  EXPECT_TRUE(recorded(u"USB\\VID_1D6B&PID_0104\\LAB0061"));
  EXPECT_EQ(snapshot(sys_), before);
  // Still present: the next enumeration records it again.
  ASSERT_EQ(CM_Reenumerate_DevNode(0, CM_REENUMERATE_RETRY_INSTALLATION), CR_SUCCESS);
  EXPECT_TRUE(recorded(u"USB\\VID_04B8&PID_0142\\&1-2"));
}

TEST_F(Pnp, ArrivingPrinterGetsItsPortAndPrinterOnce) {
  for (const FakeUsb& d : {kPrinter, kScanner}) makeDevice(sys_, d);
  std::vector<std::string> notes;
  // No package lists the printer yet: nothing is made, and the note says why.
  ASSERT_EQ(pel::pnp::Reenumerate(0, &notes), CR_SUCCESS);
  // One note for two devices: the scanner has no usblp node, so it is not taken for a printer and
  // adds nothing.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("no staged driver package lists \"USBPRINT\\PELPEL_Wide_7905\""), std::string::npos)
      << notes[0];
  EXPECT_TRUE(printers().empty());

  // The case differs from the device's own "USBPRINT\PELPEL_Wide_7905" on purpose, so the install
  // below also shows that hardware ids match without regard to case.
  stagePackage("usbprint\\PELPEL_WIDE_7905");
  notes.clear();
  ASSERT_EQ(pel::pnp::Reenumerate(CM_REENUMERATE_RETRY_INSTALLATION, &notes), CR_SUCCESS);
  EXPECT_EQ(notes, std::vector<std::string>{"USB\\VID_1D6B&PID_0104\\LAB0061: installed on USB001"});
  // The name has no "(Copy N)" because no printer existed, and the driver carries the same model
  // name.
  EXPECT_EQ(printers(), (std::map<std::string, std::string>{{"PEL Wide 7905", "USB001 PEL Wide 7905"}}));
  notes.clear();
  // A third run finds USB001 served and stops there, so the count stays at one instead of gaining
  // a "(Copy 1)".
  ASSERT_EQ(pel::pnp::Reenumerate(0, &notes), CR_SUCCESS);
  EXPECT_EQ(notes, std::vector<std::string>{"USB\\VID_1D6B&PID_0104\\LAB0061: USB001 has a printer"});
  EXPECT_EQ(printers().size(), 1u);

  // A job to the new printer goes to usblp's device file.
  write_file(dev_ + "/dev/usb/lp0", "");
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"PEL Wide 7905", &h, nullptr));
  DOC_INFO_1W doc{};
  std::u16string name = u"pnp job", type = u"RAW";
  doc.pDocName = name.data();
  doc.pDatatype = type.data();
  ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  // The bytes start with an escape and hold a line end, so any conversion on the way would show in
  // the comparison.
  const std::string bytes = "\x1b%-12345X@PJL\r\nbytes";
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written));
  ASSERT_TRUE(EndDocPrinter(h));
  ClosePrinter(h);
  // Read only after the document has ended and the handle is closed. A RAW job must arrive byte
  // for byte, with nothing added before or after it.
  EXPECT_EQ(read_file(dev_ + "/dev/usb/lp0"), bytes);
}

}  // namespace
