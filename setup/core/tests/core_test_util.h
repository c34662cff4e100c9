// Helpers of the installer core's tests: texts, files in a test's own
// folder, records and a machine whose drivers and versions the test sets.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../../../platform/tests/common/machine_keys.h"
#include "engine/core_system.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "printer_records.h"
#include "testing/test_text.h"

namespace coretest {

using setuptest::u16;
using setuptest::u8;
using setuptest::writeFile;

template <size_t N>
void setText(char16_t (&field)[N], const std::string& text) {
  std::fill(std::begin(field), std::end(field), u'\0');
  const std::u16string wide = u16(text);
  std::copy_n(wide.begin(), std::min(wide.size(), N - 1), field);
}

template <size_t N>
std::string textOf(const char16_t (&field)[N]) {
  return u8(std::u16string(field, std::find(field, field + N, u'\0')));
}

inline PhysicalPrinterInfo physical(const std::string& model) {
  PhysicalPrinterInfo p{};
  setText(p.szModelName, model);
  setText(p.szDeviceName, model);
  p.dwConnectionType = 1;
  return p;
}

inline LogicalPrinterInfo logical(uint32_t type, const std::string& name, uint32_t owner = 0) {
  LogicalPrinterInfo l{};
  l.dwDriverType = type;
  setText(l.szPrinterName, name);
  l.dwPhysicalIndex = owner;
  l.bSelected = 1;
  l.dwStatus = 7;
  return l;
}

// Drivers and file versions as the test sets them; installs recorded.
class FakeSystem : public setupcore::CoreSystem {
 public:
  std::vector<setupcore::InstalledDriver> drivers;
  std::vector<std::string> expandedInto;        // temporary copies made
  std::vector<std::string> storeInstalls;       // "driver|inf|sharing"
  std::vector<std::string> printUiInstalls;     // "driver|environment"
  std::map<std::string, LONG> storeResults;     // driver -> result
  LONG printUiResult = 0;
  std::vector<std::string> staged;  // INF paths, in order
  bool stagingFails = false;

  std::vector<setupcore::InstalledDriver> InstalledDrivers() override { return drivers; }
  // A file's version resource is its text after "version=".
  std::u16string VersionResource(const std::u16string& path) override {
    std::ifstream f(u8(path), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), {});
    return text.rfind("version=", 0) == 0 ? u16(text.substr(8)) : std::u16string();
  }
  bool ExpandFile(const std::u16string& source, const std::u16string& target) override {
    expandedInto.push_back(u8(target));
    return CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
  }
  bool StageOemInf(const std::u16string& inf, std::u16string* oemName) override {
    staged.push_back(u8(inf));
    *oemName = u"oem" + u16(std::to_string(staged.size())) + u".inf";
    return !stagingFails && !inf.empty();
  }
  LONG InstallFromDriverStore(const setupcore::DriverEntry& entry, bool sharing) override {
    storeInstalls.push_back(u8(entry.driverName) + "|" + u8(entry.infPath) + "|" + (sharing ? "1" : "0"));
    auto it = storeResults.find(u8(entry.driverName) + (sharing ? "|32" : ""));
    return it == storeResults.end() ? 0 : it->second;
  }
  LONG InstallByPrintUi(const setupcore::DriverEntry& entry, const char16_t* environment) override {
    printUiInstalls.push_back(u8(entry.driverName) + "|" + u8(environment));
    return printUiResult;
  }
};

}  // namespace coretest

namespace coretest {

// A driver INI with two models, each with a PCL and a FAX driver, their
// folders and INF files for both environments.
inline std::string modelIni() {
  return "[Setting]\n"
         "Printer=P1,P2\n"
         "P1=Model A\n"
         "P2=Model B\n"
         "[Model A]\n"
         "PDL=PCL,FAX\n"
         "PCL=PEL A PCL\n"
         "FAX=PEL A FAX\n"
         "PCLx643=..\\drv\\x64\n"
         "PCLx643INF=oemsetup.inf,extra\n"
         "PCLx643VER=1.2,pelrm.so\n"
         "PCLx863=..\\drv\\x86\n"
         "PCLx863INF=oem32.inf,x\n"
         "FAXx643=fax\n"
         "FAXx643INF=fax.inf\n"
         "[Model B]\n"
         "PDL=PCL\n"
         "PCL=PEL B PCL\n"
         "PCLx643=b\n"
         "PCLx643INF=b.inf\n";
}

}  // namespace coretest

namespace coretest {

// The files under `folder` whose bytes hold `text` (a secret that must not
// be kept in clear), as it is or in UTF-16, sorted.
inline std::vector<std::string> filesHolding(const std::string& folder, const std::string& text) {
  return pel_test::files_holding(folder, text);
}

// The machine's keys under a state root (throwaway values): a community
// given at installation is then kept sealed under them.
inline void writeMachineKeys(const std::string& root) {
  const std::string keys = root + "/config/secrets.ini";
  writeFile(keys, "[keys]\nDataKey=" + std::string(64, 'a') + "\nNonce=" + std::string(24, 'b') +
                      "\nLegacyKey=01020304\nKeyId0=" + std::string(64, 'c') + "\nKeyId1=" + std::string(64, 'd') +
                      "\nPublicBlob=" + std::string(566, 'e') + "\n");
  std::filesystem::permissions(keys, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace coretest
