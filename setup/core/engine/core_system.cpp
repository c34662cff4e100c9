#include "engine/core_system.h"

#include "platform/spool_store.h"
#include "platform/winfile.h"
#include "platform/utf.h"
#include "system/file_version.h"
#include "system/windows_version.h"

namespace setupcore {

namespace {

class MachineSystem : public CoreSystem {
 public:
  // The spooler stand-in's drivers of this environment.
  std::vector<InstalledDriver> InstalledDrivers() override {
    const char* environment = GetEnvironmentCode() == 6 ? "Windows x64" : "Windows NT x86";
    std::vector<InstalledDriver> out;
    for (const pel::SpoolDriver& d : pel::SpoolStore::drivers()) {
      if (d.environment != environment) continue;
      InstalledDriver driver;
      pel::utf8_to_utf16(d.name, driver.name);
      pel::utf8_to_utf16(d.data_file, driver.dataFile);
      out.push_back(std::move(driver));
    }
    return out;
  }
  std::u16string VersionResource(const std::u16string& path) override { return FileVersionText(path); }
  bool ExpandFile(const std::u16string& source, const std::u16string& target) override {
    return CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
  }
  bool StageOemInf(const std::u16string&, std::u16string*) override { return false; }
  LONG InstallFromDriverStore(const DriverEntry&, bool) override { return static_cast<LONG>(0x80000100u); }
  LONG InstallByPrintUi(const DriverEntry&, const char16_t*) override { return static_cast<LONG>(0x88000000u); }
};

}  // namespace

CoreSystem& MachineCoreSystem() {
  static MachineSystem machine;
  return machine;
}

}  // namespace setupcore
