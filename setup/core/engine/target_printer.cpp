#include "engine/target_printer.h"

#include "engine/printer_creation.h"

#include <algorithm>

#include "engine/driver_install.h"
#include "engine/driver_versions.h"
#include "platform/winfile.h"
#include "platform/winspool.h"
#include "platform/winsysinfo.h"
#include "platform/winsync.h"
#include "system/paths.h"
#include "system/spooler_queries.h"
#include "system/windows_version.h"

namespace setupcore {

namespace {

std::u16string textOf(const char16_t* field, size_t capacity) {
  return std::u16string(field, std::find(field, field + capacity, u'\0'));
}

bool equalNoCase(const std::u16string& a, const std::u16string& b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The PDL name whose version entry describes a driver type's driver: the
// two PostScript types share one, XPS and SCAN have none.
std::u16string versionPdl(uint32_t driverType) {
  if (driverType == PELSETUP_DRIVER_PS_COLOR || driverType == PELSETUP_DRIVER_PS_MONO) return u"PS_COLOR";
  if (driverType == PELSETUP_DRIVER_XPS || driverType == PELSETUP_DRIVER_SCAN) return {};
  const char16_t* pdl = PdlName(driverType, false);
  return pdl ? pdl : u"";
}

}  // namespace

CTargetPrinter::CTargetPrinter(CoreSystem& system, std::u16string hostProgram)
    : system_(system),
      versionCode_(GetWindowsVersionCode()),
      environmentCode_(versionCode_ <= 50 ? 128 : (IsWow64() ? 6 : 3)),
      tables_(environmentCode_, versionCode_),
      trace_(tables_.DriverIniPathBuffer(), std::move(hostProgram)) {}

CTargetPrinter::~CTargetPrinter() { FreeINFFile(); }

BOOL CTargetPrinter::InitializePrinterInfo(std::vector<PhysicalPrinterInfo>& physical,
                                           std::vector<LogicalPrinterInfo>& logical, const WCHAR* driverIniPath,
                                           int mode) {
  if (!FreeINFFile()) return FALSE;
  // An installation starts where a killed one may have left its staging.
  system_.RemoveDeadStaging();
  physical_.insert(physical_.end(), physical.begin(), physical.end());
  for (LogicalPrinterInfo& record : logical) {
    record.dwStatus = 0;
    logical_.push_back(record);
  }
  if (tables_.DriverIniPath().empty() && tables_.DriverIniFolder().empty() && driverIniPath)
    tables_.SetDriverIniPath(driverIniPath);
  mode_ = mode;
  if (LocalPrintersPresent()) localPrinters_ = true;
  return TRUE;
}

BOOL CTargetPrinter::InitializePrinterInfoWithArray(const PhysicalPrinterInfo* physical, int physicalCount,
                                                    const LogicalPrinterInfo* logical, int logicalCount,
                                                    const WCHAR* driverIniPath, int mode) {
  std::vector<PhysicalPrinterInfo> p;
  std::vector<LogicalPrinterInfo> l;
  if (physical && physicalCount > 0) p.assign(physical, physical + physicalCount);
  if (logical && logicalCount > 0) l.assign(logical, logical + logicalCount);
  return InitializePrinterInfo(p, l, driverIniPath, mode);
}

void CTargetPrinter::replaceDriverIni(const WCHAR* driverIniPath) {
  tables_.SetDriverIniPath(driverIniPath ? driverIniPath : u"");
  tables_.ClearModelList();
  oemInfName_.clear();
}

bool CTargetPrinter::copyDriverTypeInf(const WCHAR* driverIniPath, uint32_t driverType, const WCHAR* model) {
  replaceDriverIni(driverIniPath);
  if (versionCode_ <= 50 || !tables_.LoadModelNames()) return false;
  for (const std::u16string& m : tables_.ModelList()) {
    if (model && !equalNoCase(m, model)) continue;
    oemInfName_.clear();
    currentInf_.clear();
    tables_.GetDriverInfPath(m, driverType, &currentInf_);
    if ((environmentCode_ == 3 || environmentCode_ == 6) && !system_.StageOemInf(currentInf_, &oemInfName_))
      return false;
  }
  return true;
}

BOOL CTargetPrinter::CopyDriverFile(const WCHAR* driverIniPath, DWORD mask, const WCHAR* model) {
  static constexpr uint32_t kOrder[] = {0x100, 0x1,   0x10,  0x2,    0x20,   0x4,   0x80,  0x40,
                                        0x200, 0x400, 0x1000, 0x800, 0x2000, 0x4000, 0x8000};
  BOOL result = FALSE;
  for (uint32_t type : kOrder) {
    if (!(mask & type)) continue;
    result = copyDriverTypeInf(driverIniPath, type, model) ? TRUE : FALSE;
    if (!result) return FALSE;
  }
  return result;
}

BOOL CTargetPrinter::CopyDriverFile_PnP(const WCHAR* driverIniPath, BOOL tolerant, BOOL allIniFiles) {
  replaceDriverIni(driverIniPath);
  std::u16string ownName;
  SplitPath(tables_.DriverIniPath(), nullptr, &ownName);
  if (versionCode_ < 51) return FALSE;
  if (!(tolerant ? tables_.LoadModelNames() : tables_.LoadModelNamesStrict())) return FALSE;
  std::u16string pcl;
  for (const std::u16string& m : tables_.ModelList()) {
    currentInf_.clear();
    tables_.GetDriverInfPath(m, PELSETUP_DRIVER_PCL, &currentInf_);
    if (tables_.GetModelPclDriverName(m, &pcl) && (environmentCode_ == 3 || environmentCode_ == 6))
      system_.StageOemInf(currentInf_, &oemInfName_);  // a failed staging is no failure here
  }
  if (allIniFiles && !tables_.ListIniFiles()) return FALSE;
  const std::vector<std::u16string> iniNames =
      allIniFiles ? tables_.IniNames() : (ownName.empty() ? std::vector<std::u16string>{} : std::vector{ownName});
  std::vector<std::u16string> paths;
  std::u16string inf;
  for (const std::u16string& m : tables_.ModelList()) {
    for (const std::u16string& name : iniNames) {
      auto iniFile = JoinPath(tables_.DriverIniFolder(), name);
      if (!iniFile) continue;
      for (uint32_t type : {0x1u, 0x2u, 0x4u, 0x80u, 0x100u})
        for (int environment : {3, 6})
          if (tables_.GetDriverInfPath(m, type, &inf, environment, *iniFile)) paths.push_back(inf);
    }
  }
  // The PCL INF files one and two folders above their own, of the last model.
  const std::u16string last = tables_.ModelList().empty() ? std::u16string() : tables_.ModelList().back();
  struct Up {
    int environment, levels;
  };
  for (const Up up : {Up{3, 1}, Up{6, 1}, Up{6, 2}}) {
    if (!tables_.GetDriverInfPath(last, PELSETUP_DRIVER_PCL, &inf, up.environment, tables_.DriverIniPath())) continue;
    std::u16string folder, name;
    if (!SplitPath(inf, &folder, &name)) continue;
    bool climbed = true;
    for (int i = 0; i < up.levels && climbed; ++i) climbed = SplitPath(folder, &folder, nullptr);
    if (!climbed) continue;
    if (auto moved = JoinPath(folder, name)) paths.push_back(*moved);
  }
  if (!heldInf_.empty() && !FreeINFFile()) return FALSE;
  for (const std::u16string& path : paths)
    heldInf_.push_back(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_READONLY,
                                   nullptr));
  return TRUE;
}

BOOL CTargetPrinter::FreeINFFile() {
  BOOL result = TRUE;
  for (HANDLE file : heldInf_) {
    if (file == INVALID_HANDLE_VALUE) continue;
    if (!CloseHandle(file) && !CloseHandle(file)) result = FALSE;
  }
  heldInf_.clear();
  return result;
}

bool CTargetPrinter::IsSupportedDriverType(const LogicalPrinterInfo& logical) const {
  switch (logical.dwDriverType) {
    case 0x1: case 0x4: case 0x10: case 0x40: case 0x80: case 0x100: case 0x200: case 0x400: case 0x800:
    case 0x1000: case 0x4000: case 0x8000:
      return true;
    default:
      return environmentCode_ == 3 || environmentCode_ == 6 || mode_ != 0;
  }
}

bool CTargetPrinter::FindDriverEntry(const std::u16string& driverName, DriverEntry* entry, size_t* position) const {
  for (size_t i = 0; i < drivers_.size(); ++i) {
    if (drivers_[i].driverName == driverName) {
      if (entry) *entry = drivers_[i];
      if (position) *position = i;
      return true;
    }
  }
  return false;
}

bool CTargetPrinter::IsSameDriverInstalled(const LogicalPrinterInfo& logical, const DriverEntry& entry,
                                           uint32_t driverType) {
  const std::vector<InstalledDriver> installed = system_.InstalledDrivers();
  if (installed.empty()) return false;
  std::u16string media, fileName;
  mediaVersion(entry.modelName, versionPdl(driverType), &media, &fileName);
  const std::u16string wanted = textOf(logical.szReserved, 260);
  for (const InstalledDriver& driver : installed) {
    const size_t first = driver.name.find_first_not_of(u' ');
    if (first == std::u16string::npos || !equalNoCase(driver.name.substr(first), wanted)) continue;
    std::u16string folder, version;
    SplitPath(driver.dataFile, &folder, nullptr);
    if (GetFileVersionString(system_, folder + u"\\" + fileName, &version) &&
        CompareVersionStrings(media.c_str(), version.c_str()) == 0)
      return true;
  }
  return false;
}

void CTargetPrinter::mediaVersion(const std::u16string& model, const std::u16string& pdl, std::u16string* version,
                                  std::u16string* fileName) {
  version->clear();
  fileName->clear();
  if (environmentCode_ == 3 || environmentCode_ == 6)
    GetModelDriverVersionEntry(tables_, model, pdl, EnvironmentSuffix(environmentCode_), version, fileName);
  std::u16string infVersion;
  if (GetInfDriverVersion(tables_, model, pdl, &infVersion)) *version = infVersion;
}

int CTargetPrinter::CompareVersionOfPrinterDriver(const std::u16string& model, const std::u16string& printerName,
                                                  const std::u16string& pdl) {
  TraceStream stream = trace_.OpenStream();
  trace_.Write(stream, true, true, u"%s start", u"CTargetPrinter::CompareVersionOfPrinterDriver");
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName.c_str(), &printer, &access)) return -1;
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) {
    ClosePrinter(printer);
    return -1;
  }
  ClosePrinter(printer);
  const auto* driver = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  std::u16string media, fileName, folder, installed;
  mediaVersion(model, pdl, &media, &fileName);
  const std::u16string dataFile = driver->pDataFile ? driver->pDataFile : u"";
  trace_.Write(stream, true, true, u"pDataFile file = %s", dataFile.c_str());
  SplitPath(dataFile, &folder, nullptr);
  const std::u16string compared = folder + u"\\" + fileName;
  trace_.Write(stream, true, true, u"szCompareFilePath file = %s", compared.c_str());
  if (!GetFileVersionString(system_, compared, &installed)) return 0;
  trace_.Write(stream, true, true, u"szUpdateVersion = %s, szCurrentVersion = %s", media.c_str(), installed.c_str());
  return CompareVersionStrings(media.c_str(), installed.c_str()) > 0 ? 1 : 0;
}

bool CTargetPrinter::CompareVersionOfScannerDriver(const std::u16string& model, const std::u16string& pdl) {
  std::u16string media, fileName, installed;
  mediaVersion(model, pdl, &media, &fileName);
  WCHAR windows[kMaxPath];
  const UINT n = GetWindowsDirectoryW(windows, kMaxPath);
  if (n == 0 || n >= kMaxPath || fileName.empty()) return false;
  const std::u16string compared = std::u16string(windows, n) + u"\\twain_32\\" + fileName;
  return GetFileVersionString(system_, compared, &installed) &&
         CompareVersionStrings(media.c_str(), installed.c_str()) > 0;
}

void CTargetPrinter::MarkSharedEnvironment(DriverEntry* entry) const {
  entry->environmentFlags = environmentCode_ == 6 ? 4 : 0;
}

int CTargetPrinter::GetInstallNumber(int tolerant) {
  batchStart_ = printers_.size();
  if (!tables_.LoadModelDriverNames(tolerant != 0)) return 0;
  int count = 0;
  for (LogicalPrinterInfo l : logical_) {
    if (!l.bSelected || !IsSupportedDriverType(l)) continue;
    // An owner beyond the physical list is the caller's error: skipped.
    if (l.dwPhysicalIndex >= physical_.size()) continue;
    const PhysicalPrinterInfo p = physical_[l.dwPhysicalIndex];
    const std::u16string model = textOf(p.szModelName, 260);
    if (!tables_.IsKnownModel(model) || !tables_.GetModelDriverName(p, &l)) continue;
    const std::u16string driverName = textOf(l.szReserved, 260);
    const bool shared = setupMode_ == 1 && l.bShared;
    DriverEntry entry;
    size_t at = 0;
    if (!FindDriverEntry(driverName, &entry, &at)) {
      entry.modelName = model;
      entry.driverName = driverName;
      entry.driverType = l.dwDriverType;
      entry.installed = l.bExistingObject ? 1 : IsSameDriverInstalled(l, entry, l.dwDriverType) ? 1 : 0;
      tables_.GetDriverInfPath(model, l.dwDriverType, &entry.infPath);
      entry.sharing = shared ? 1 : 0;
      if (shared) MarkSharedEnvironment(&entry);
      drivers_.push_back(entry);
    } else if (entry.sharing == 0 && shared) {
      entry.sharing = l.bShared;
      MarkSharedEnvironment(&entry);
      drivers_[at] = entry;
    }
    // On a machine without printers the first one created becomes the default.
    if (!localPrinters_) {
      l.bDefault = 1;
      localPrinters_ = true;
    }
    printers_.push_back(l);
    ++count;
  }
  return count;
}

LONG CTargetPrinter::InstallPrinterDriver() {
  CDriverInstaller installer(system_, tables_, versionCode_, environmentCode_);
  return installer.InstallAll(drivers_);
}

const LogicalPrinterInfo* CTargetPrinter::BatchPrinter(int n) const {
  if (n < 0 || batchStart_ + static_cast<size_t>(n) >= printers_.size()) return nullptr;
  return &printers_[batchStart_ + static_cast<size_t>(n)];
}

BOOL CTargetPrinter::GetCreatePrinterName(int n, WCHAR* out) const {
  const LogicalPrinterInfo* printer = BatchPrinter(n);
  if (!printer || !out) return FALSE;
  std::copy(std::begin(printer->szPrinterName), std::end(printer->szPrinterName), out);
  return TRUE;
}

LONG CTargetPrinter::CreatePrinter(int n, int ownPort) { return CPrinterCreator(*this).CreatePrinter(n, ownPort); }

BOOL CTargetPrinter::UpdateDeviceOptionsByInstaller(const PhysicalPrinterInfo& physical,
                                                    const LogicalPrinterInfo& logical) {
  return deviceOptions_.UpdateDeviceOptionsByInstaller(physical, logical);
}

}  // namespace setupcore
