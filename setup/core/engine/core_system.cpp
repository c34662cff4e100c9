#include "engine/core_system.h"

#include <string>
#include <vector>

#include "platform/driver_store.h"
#include "platform/expand.h"
#include "platform/setupapi.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winmodule.h"
#include "platform/winprocess.h"
#include "platform/winspool.h"
#include "platform/winsync.h"
#include "system/file_version.h"
#include "system/windows_version.h"

namespace setupcore {

namespace {

constexpr LONG kStoreFailed = static_cast<LONG>(0x80000100u);
constexpr LONG kPrintUiFailed = static_cast<LONG>(0x88000000u);
// The printer user-interface program gets this long before it counts as failed.
constexpr DWORD kPrintUiWaitMs = 120000;

std::string Narrow(const std::u16string& w) {
  std::string out;
  pel::utf16_to_utf8(w, out);
  return out;
}

// The engine joins paths with '\\' as Windows does; the expansion takes '/'.
std::string PosixPath(const std::u16string& w) {
  std::string out = Narrow(w);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// The drivers the spooler lists for an environment, as level-3 records.
std::vector<InstalledDriver> ListDrivers(const char16_t* environment) {
  std::u16string env = environment;
  DWORD need = 0, count = 0;
  EnumPrinterDriversW(nullptr, env.data(), 3, nullptr, 0, &need, &count);
  if (need == 0) return {};
  std::vector<BYTE> buffer(need);
  if (!EnumPrinterDriversW(nullptr, env.data(), 3, buffer.data(), need, &need, &count)) return {};
  std::vector<InstalledDriver> out;
  const auto* records = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    InstalledDriver d;
    if (records[i].pName) d.name = reinterpret_cast<const char16_t*>(records[i].pName);
    if (records[i].pDataFile) d.dataFile = reinterpret_cast<const char16_t*>(records[i].pDataFile);
    out.push_back(std::move(d));
  }
  return out;
}

class MachineSystem : public CoreSystem {
 public:
  std::vector<InstalledDriver> InstalledDrivers() override {
    return ListDrivers(GetEnvironmentCode() == 6 ? u"Windows x64" : u"Windows NT x86");
  }
  std::u16string VersionResource(const std::u16string& path) override { return FileVersionText(path); }
  bool ExpandFile(const std::u16string& source, const std::u16string& target) override {
    return pel::setup::expand_file(PosixPath(source), PosixPath(target)) == ERROR_SUCCESS;
  }
  bool StageOemInf(const std::u16string& infPath, std::u16string* oemName) override {
    WCHAR dest[MAX_PATH] = {};
    WCHAR* component = nullptr;
    if (!SetupCopyOEMInfW(reinterpret_cast<const WCHAR*>(infPath.c_str()), nullptr, SPOST_PATH, 0, dest, MAX_PATH,
                          nullptr, &component))
      return false;
    if (oemName) *oemName = reinterpret_cast<const char16_t*>(component ? component : dest);
    return true;
  }
  LONG InstallFromDriverStore(const DriverEntry& entry, bool sharing) override {
    // What this call staged goes again when the spooler refuses it; a
    // package that was in the store before stays for whoever staged it.
    std::u16string staged;
    if (!sharing) {
      WCHAR dest[MAX_PATH] = {};
      if (SetupCopyOEMInfW(reinterpret_cast<const WCHAR*>(entry.infPath.c_str()), nullptr, SPOST_PATH,
                           SP_COPY_NOOVERWRITE, dest, MAX_PATH, nullptr, nullptr))
        staged = reinterpret_cast<const char16_t*>(dest);
      // Staged before: its files are refreshed as always.
      else if (GetLastError() != ERROR_FILE_EXISTS || !StageOemInf(entry.infPath, nullptr))
        return kStoreFailed;
    }
    HMODULE spooler = LoadLibraryW(u"WinSpool.drv");
    if (!spooler) return Refused(staged, GetLastError());
    using Install = HRESULT (*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, DWORD);
    using Upload = HRESULT (*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, HWND, LPWSTR, ULONG*);
    auto install = reinterpret_cast<Install>(GetProcAddress(spooler, "InstallPrinterDriverFromPackageW"));
    auto upload = reinterpret_cast<Upload>(GetProcAddress(spooler, "UploadPrinterDriverPackageW"));
    // The refusal's Windows error; the spooler's results are HRESULTs of one.
    DWORD cause = ERROR_PROC_NOT_FOUND;
    if (install && upload) {
      WCHAR package[MAX_PATH] = {};
      ULONG size = MAX_PATH;
      const WCHAR* packagePath = nullptr;
      const WCHAR* environment = nullptr;
      HRESULT hr = S_OK;
      if (sharing) {
        hr = upload(nullptr, reinterpret_cast<const WCHAR*>(entry.infPath.c_str()), u"Windows NT x86",
                    UPDP_UPLOAD_ALWAYS, nullptr, package, &size);
        packagePath = package;
        environment = u"Windows NT x86";
      }
      if (hr == S_OK)
        hr = install(nullptr, packagePath, reinterpret_cast<const WCHAR*>(entry.driverName.c_str()), environment, 0);
      cause = hr == S_OK ? ERROR_SUCCESS : static_cast<DWORD>(hr) & 0xFFFF;
    }
    FreeLibrary(spooler);
    return cause == ERROR_SUCCESS ? 0 : Refused(staged, cause);
  }
  // Unstages what this call staged and leaves the refusal's cause as the
  // thread's last error, for the caller's message.
  static LONG Refused(const std::u16string& staged, DWORD cause) {
    if (!staged.empty()) SetupUninstallOEMInfW(reinterpret_cast<const WCHAR*>(staged.c_str()), 0, nullptr);
    SetLastError(cause ? cause : ERROR_CAN_NOT_COMPLETE);
    return kStoreFailed;
  }
  void RemoveDeadStaging() override {
    pel::setup::remove_dead_staging();
    for (const char* environment : {"Windows x64", "Windows NT x86"}) pel::SpoolStore::remove_dead_staging(environment);
  }
  // `pelprintui`, the platform's printer user-interface program, started by
  // its absolute path with the switches as an argument vector: a failed run
  // or one that leaves no driver is a failure.
  LONG InstallByPrintUi(const DriverEntry& entry, const char16_t* environment) override {
    const std::string program = pel_platform_program("pelprintui");
    if (program.empty()) return kPrintUiFailed;
    const std::vector<std::string> args = {"pelprintui", "/ia", "/K", "/f", Narrow(entry.infPath), "/h",
                                           Narrow(environment), "/v", "3", "/m", Narrow(entry.driverName)};
    HANDLE process = pel_start_program(program, args);
    if (!process) return kPrintUiFailed;
    DWORD exitCode = 1;
    if (WaitForSingleObject(process, kPrintUiWaitMs) != WAIT_OBJECT_0) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, INFINITE);
    } else if (!GetExitCodeProcess(process, &exitCode)) {
      exitCode = 1;
    }
    CloseHandle(process);
    if (exitCode != 0) return kPrintUiFailed;
    for (const InstalledDriver& d : ListDrivers(environment))
      if (d.name == entry.driverName) return 0;
    return kPrintUiFailed;
  }
};

}  // namespace

CoreSystem& MachineCoreSystem() {
  static MachineSystem machine;
  return machine;
}

}  // namespace setupcore
