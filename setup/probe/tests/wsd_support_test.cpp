// The WSD support object: the helper programs with argument vectors and
// their result file, the library's exports, the refused identifiers and
// filters, the bounded wait, and ports found by their PnP-X identifier on
// the spooler stand-in's WSD monitor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/wsd_support.h"
#include "platform/wsdxcv.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

// A helper folder with stand-in programs: each writes its arguments, one a
// line, to args.txt; the search also writes BYTES bytes of records.
class WsdFolder {
 public:
  explicit WsdFolder(size_t resultBytes, const std::string& extra = "") {
    fs::create_directories(dir_.path());
    std::string records = record(u"PEL Wide 7905", u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61") +
                          record(u"PEL Wide 2817", u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff62");
    records.resize(resultBytes, 'x');
    writeFile(dir_ / "records.bin", records);
    for (const char* name : {"wsdrunner64", "wsdrunner"}) {
      writeFile(dir_ / name, "#!/bin/sh\n" + extra + "printf '%s\\n' \"$0\" \"$@\" >> '" + args() +
                                 "'\nfor a; do case $a in /filename*) cp '" + std::string(dir_ / "records.bin") +
                                 "' \"${a#/filename}\";; esac; done\n");
      fs::permissions(dir_ / name, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }
  }
  std::u16string folder() const { return u16(dir_.path()) + u"/"; }
  std::string args() const { return dir_ / "args.txt"; }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::ifstream f(args());
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }
  const TempDir& dir() const { return dir_; }

 private:
  // A 2084-byte record: four texts of 260 UTF-16 units and a number.
  static std::string record(const std::u16string& name, const std::u16string& id) {
    std::string out;
    for (const std::u16string& text : {name, id, std::u16string(u"192.0.2.61"), std::u16string(u"02005E102061")}) {
      std::u16string field = text;
      field.resize(260, u'\0');
      out.append(reinterpret_cast<const char*>(field.data()), 520);
    }
    out.append(4, '\0');
    return out;
  }
  TempDir dir_;
};

TEST(WsdSupport, ProgramsSearchAndReadWholeRecords) {
  RootEnv env;
  struct Row {
    size_t bytes, records;
  };
  for (const Row& r : {Row{4170, 2}, Row{2083, 0}, Row{0, 0}, Row{2084, 1}}) {
    SCOPED_TRACE(r.bytes);
    WsdFolder folder(r.bytes);
    std::u16string resultFile;
    {
      CWSDSupport wsd(true);
      wsd.LoadComponent(folder.folder());
      wsd.SetSearchManufacturer(u"Lab Corp");
      ASSERT_TRUE(wsd.EnumPrinters(5000));
      resultFile = wsd.ResultFile();
      EXPECT_NE(resultFile.find(u"WSDRUNNER"), std::u16string::npos);
      const auto records = wsd.Records();
      ASSERT_EQ(records.size(), r.records);
      if (r.records == 2) {
        EXPECT_EQ(std::u16string(records[1].deviceName), u"PEL Wide 2817");
        EXPECT_EQ(std::u16string(records[1].deviceId), u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff62");
      }
      // One argument each, a blank inside the filter included.
      const auto lines = folder.lines();
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(fs::path(lines[0]).filename(), "wsdrunner64");
      EXPECT_EQ(lines[1], "/nameLab Corp");
      EXPECT_EQ(lines[2], "/wait5000");
      EXPECT_EQ(lines[3], "/filename" + u8(resultFile));
    }
    EXPECT_FALSE(fs::exists(u8(resultFile)));
  }
}

TEST(WsdSupport, RefusedIdentifiersAndFiltersStartNothing) {
  RootEnv env;
  WsdFolder folder(4170);
  CWSDSupport wsd(true);
  wsd.LoadComponent(folder.folder());
  const std::u16string ids[] = {
      u"6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61",
      u"uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61",
      u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff6",
      u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61\" /wait\"0",
      u"urn:uuid:6c1b2f0e8d354f6a9b7e2a61d0c0ff61xxxx",
      u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0fg61",
  };
  for (const auto& id : ids) EXPECT_FALSE(wsd.InstallPrinter(id, 1000)) << u8(id);
  for (const std::u16string& filter : std::vector<std::u16string>{u"Lab\"Corp", u"Lab\nCorp", std::u16string(260, u'x')}) {
    wsd.SetSearchManufacturer(filter);
    EXPECT_FALSE(wsd.EnumPrinters(1000)) << u8(filter);
  }
  EXPECT_TRUE(folder.lines().empty());
  wsd.SetSearchManufacturer(u"Lab");
  EXPECT_TRUE(wsd.EnumPrinters(1000));
}

TEST(WsdSupport, InstallsThroughTheProgramOfItsMode) {
  RootEnv env;
  for (const bool programs : {true, false}) {
    SCOPED_TRACE(programs);
    WsdFolder folder(0);
    CWSDSupport wsd(programs);
    wsd.LoadComponent(folder.folder());
    ASSERT_TRUE(wsd.InstallPrinter(u"urn:uuid:6C1B2F0E-8d35-4f6a-9b7e-2a61d0c0ff61", 9000));
    const auto lines = folder.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(fs::path(lines[0]).filename(), programs ? "wsdrunner64" : "wsdrunner");
    EXPECT_EQ(lines[1], "/uuidurn:uuid:6C1B2F0E-8d35-4f6a-9b7e-2a61d0c0ff61");
    EXPECT_EQ(lines[2], "/wait9000");
  }
}

TEST(WsdSupport, AProgramPastItsWaitIsEnded) {
  RootEnv env;
  WsdFolder folder(0, "exec sleep 600\n");
  CWSDSupport wsd(true);
  wsd.SetGraceMs(0);
  wsd.LoadComponent(folder.folder());
  EXPECT_FALSE(wsd.InstallPrinter(u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61", 200));
}

TEST(WsdSupport, LibraryMode) {
  RootEnv env;
  TempDir dir;
  fs::copy_file(PEL_FAKE_WSDBRIDGE, dir / "WsdBridge.so");
  CWSDSupport wsd(false);
  EXPECT_FALSE(wsd.EnumPrinters(100));  // nothing loaded yet
  wsd.LoadComponent(u16(dir.path()) + u"/");
  ASSERT_TRUE(wsd.LibraryLoaded());
  wsd.SetSearchManufacturer(u"Lab");
  ASSERT_TRUE(wsd.EnumPrinters(3000));
  const auto records = wsd.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(std::u16string(records[0].deviceId), u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61");
  wsd.Unload();
  EXPECT_FALSE(wsd.LibraryLoaded());
  // A module others may change is not loaded.
  fs::permissions(dir / "WsdBridge.so", fs::perms::group_write, fs::perm_options::add);
  CWSDSupport other(false);
  other.LoadComponent(u16(dir.path()) + u"/");
  EXPECT_FALSE(other.LibraryLoaded());
}

TEST(WsdSupport, PortsFoundByTheBeginningOfTheirIdentifier) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  auto addWsd = [](const std::u16string& endpoint) {
    WSD_PORT_DATA d{};
    std::memcpy(d.sztEndpoint, endpoint.data(), endpoint.size() * 2);
    std::memcpy(d.sztHostAddress, u"192.0.2.61", 22);
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
    ASSERT_TRUE(OpenPrinterW(u",XcvMonitor WSD Port", &h, &admin));
    DWORD needed = 0, status = ~0u;
    ASSERT_TRUE(XcvDataW(h, u"AddPort", reinterpret_cast<BYTE*>(&d), sizeof d, nullptr, 0, &needed, &status));
    EXPECT_EQ(status, 0u);
    ClosePrinter(h);
  };
  addWsd(u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61");
  addWsd(u"urn:uuid:0000aaaa-8d35-4f6a-9b7e-2a61d0c0ff62");
  struct Row {
    std::u16string id;
    BOOL found;
    std::u16string port;
  };
  const Row rows[] = {
      {u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61", TRUE, u"WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61"},
      {u"urn:uuid:0000aaaa", TRUE, u"WSD-0000aaaa-8d35-4f6a-9b7e-2a61d0c0ff62"},
      // Contained further on, not at the start.
      {u"6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61", FALSE, u""},
      {u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff63", FALSE, u""},
      {u"", FALSE, u""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(u8(r.id));
    std::u16string port;
    EXPECT_EQ(CWSDSupport::FindPortByPnPXID(r.id, &port), r.found);
    EXPECT_EQ(port, r.port);
  }
  std::u16string id;
  EXPECT_FALSE(CWSDSupport::GetPnPXID(u"FILE:", &id));
  EXPECT_FALSE(CWSDSupport::GetPnPXID(u"NOPE", &id));
}

}  // namespace
