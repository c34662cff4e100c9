#include "install/update.h"

#include "config/method_trace.h"
#include "install/library_path.h"
#include "platform/winfile.h"
#include "platform/winsync.h"
#include "platform/winprofile.h"
#include "search/os_version.h"

namespace probe {

namespace {

constexpr LONG kUpdatedRestart = 0x10000000;

}  // namespace

std::vector<std::u16string> SplitAtComma(const std::u16string& text) {
  std::vector<std::u16string> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(u',', start);
    if (comma == std::u16string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

BOOL ReadIniList(const std::u16string& section, const std::u16string& iniPath, const std::u16string& key,
                 std::vector<std::u16string>& out) {
  out.clear();
  HANDLE file = CreateFileW(iniPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  const DWORD size = GetFileSize(file, nullptr);
  CloseHandle(file);
  if (size == 0 || size == INVALID_FILE_SIZE) return FALSE;
  // One character a byte of the file: any value of it fits.
  std::vector<WCHAR> buffer(static_cast<size_t>(size) + 1);
  const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer.data(),
                                           static_cast<DWORD>(buffer.size()), iniPath.c_str());
  if (n == 0) return FALSE;
  out = SplitAtComma(std::u16string(buffer.data(), n));
  return out.empty() ? FALSE : TRUE;
}

CUpdate::CUpdate(std::u16string hostProgram, std::u16string pluginModule, int32_t osVersion)
    : core_(std::make_unique<CDriverInstall>(hostProgram, PluginString(pluginModule, 665, u"pelsetupcore.dll"))),
      uninstall_(std::make_unique<CDriverUninstall>(hostProgram, PluginString(pluginModule, 666, u"pelunsetup.dll"))),
      m_nOSVersion(osVersion < 0 ? GetOSVersion() : osVersion) {
  core_->Init();
  uninstall_->Init();
}

void CUpdate::SetTraceLog(const CTraceLog* log) {
  log_ = log;
  core_->SetTraceLog(log);
  uninstall_->SetTraceLog(log);
}

BOOL CUpdate::MainLocalDriverInstall(const std::u16string& driverIniPath, const std::u16string& section,
                                     int32_t* restart) {
  MethodTrace t(log_, m_strLogFolder, u"CUpdate::MainLocalDriverInstall");
  if (m_nOSVersion < 3) return FALSE;
  std::vector<std::u16string> pdls;
  if (!ReadIniList(section, driverIniPath, u"PDL", pdls)) return FALSE;
  for (const std::u16string& pdl : pdls) {
    int32_t second = 0;
    const LONG r = uninstall_->UpdatePrinterDriver(driverIniPath, section, pdl, 0, &second);
    if (r == kUpdatedRestart && restart) *restart = 1;
    if (r < 0) t.Stamped(u"    Update error(%d)", static_cast<int32_t>(r));
  }
  t.Value(TRUE);
  t.End();
  return TRUE;
}

BOOL CUpdate::MainUpdatePrinterDriver(const std::u16string& driverIniPath, const std::u16string& section,
                                      int32_t* restart) {
  MethodTrace t(log_, m_strLogFolder, u"CUpdate::MainUpdatePrinterDriver");
  t.Stamped(u"%s", driverIniPath);
  if (m_nOSVersion < 3) return FALSE;
  std::vector<std::u16string> pdls;
  if (!ReadIniList(section, driverIniPath, u"PDL", pdls)) return FALSE;
  for (const std::u16string& pdl : pdls) {
    int32_t value = 0;
    if (!uninstall_->IsExistPrinterDriver(driverIniPath, section, pdl, &value) || value == 0) continue;
    int32_t second = 0;
    const LONG r = uninstall_->UpdatePrinterDriver(driverIniPath, section, pdl, value, &second);
    if (r == kUpdatedRestart && restart) *restart = 1;
    if (r < 0) {
      t.Stamped(u"    Update error(%d)", static_cast<int32_t>(r));
      return FALSE;
    }
  }
  t.End();
  return TRUE;
}

BOOL CUpdate::IsPrinterDriverInstalled(const std::u16string& driverIniPath, const std::u16string& section) {
  if (m_nOSVersion < 17) return FALSE;
  std::vector<std::u16string> pdls;
  if (!ReadIniList(section, driverIniPath, u"PDL", pdls)) return FALSE;
  for (const std::u16string& pdl : pdls)
    if (core_->GetExistPrinterNumber(driverIniPath, pdl) > 0) return TRUE;
  return FALSE;
}

int32_t CUpdate::IsScannerDriverInstalled(const std::u16string& driverIniPath) {
  if (m_nOSVersion < 17) return 0;
  return core_->GetExistScannerNumber(driverIniPath, u"SCAN");
}

}  // namespace probe
