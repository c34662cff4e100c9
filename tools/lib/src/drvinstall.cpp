// Installing the selected model's driver from the setup media.
#include <cstdio>
#include <string>
#include <vector>

#include "lu/dll.h"
#include "lu/files.h"
#include "lu/registry.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/winprofile.h"
#include "platform/winspool.h"
#include "platform/winsysinfo.h"
#include "spoolenv.h"
#include "wide.h"

namespace {

// String id of the message shown when a staged driver file cannot be put in place.
constexpr UINT kTextDriverCopy = 9;

// A range test, so it relies on the NT kinds lying without a gap between TZLU_OS_NT40 and
// TZLU_OS_WIN64; a new kind placed between them is treated as NT throughout this file.
bool nt_kind(int os) { return os >= TZLU_OS_NT40 && os <= TZLU_OS_WIN64; }
bool nt5_kind(int os) { return os == TZLU_OS_WIN2000 || os == TZLU_OS_WIN64; }

// Raises a to z alone; other letters stay as they are, so two paths that differ in the case of an
// accented letter still compare as different.
std::u16string upper(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return out;
}

// The size test comes first because the subtraction is unsigned and would wrap for a name shorter
// than the extension.
bool has_extension(std::u16string_view name, std::u16string_view ext) {
  return name.size() >= ext.size() && lu::same_nocase(name.substr(name.size() - ext.size()), ext);
}

// An empty result stands for a join that failed, which is why callers test for empty before asking
// whether the file exists.
std::u16string joined(const std::u16string& folder, const std::u16string& name) {
  WCHAR out[TZLU_MAX_PATH] = {};
  return TzLu_PathCat(folder.c_str(), name.c_str(), out) ? std::u16string(out) : std::u16string();
}

// Redirection off for the language monitor's row on the 64-bit kind.
class MonitorRow {
 public:
  // The scope of one such object is the stretch in which redirection is off, so keep it around the
  // file calls for that row and no longer. For the other rows and OS kinds it does nothing.
  MonitorRow(int os, const std::u16string& source, const WCHAR* monitorFile)
      : on_(os == TZLU_OS_WIN64 && monitorFile[0] && lu::same_nocase(source, lu::view(monitorFile))) {
    if (on_) wow_.Disable();
  }
  ~MonitorRow() {
    if (on_) wow_.Revert();
  }
  // Not copyable, since a copy's destructor would revert the same redirection a second time.
  MonitorRow(const MonitorRow&) = delete;
  MonitorRow& operator=(const MonitorRow&) = delete;

 private:
  // Remembers the constructor's decision, so that the destructor reverts exactly when Disable was
  // called.
  bool on_;
  CDllWow64 wow_;
};

// "DriverVer"'s four numbers after its comma as one 64-bit version, 0 for none.
uint64_t driver_version(const WCHAR* inf) {
  WCHAR value[TZLU_MAX_PATH] = {};
  // A missing section or key gives the empty default, which has no comma and so ends as version 0.
  GetPrivateProfileStringW(u"Version", u"DriverVer", u"", value, TZLU_MAX_PATH, inf);
  const std::u16string v(lu::view(value));
  const size_t comma = v.find(u',');
  if (comma == std::u16string::npos) return 0;
  int a = 0, b = 0, c = 0, d = 0;
  // One number is enough; those not given stay 0, so "06/21/2006,6.1" is read as 6.1.0.0.
  if (std::sscanf(lu::utf8(v.substr(comma + 1)).c_str(), "%d.%d.%d.%d", &a, &b, &c, &d) < 1) return 0;
  // Each number is cut to 16 bits so that it cannot spill into its neighbour: 70000 becomes 4464.
  const auto part = [](int x) { return static_cast<uint64_t>(static_cast<uint16_t>(x)); };
  // The first number ends up in the highest 16 bits, so plain integer comparison orders versions.
  // 6.1.7600.16385 becomes 0x000600011DB04001.
  return (((part(a) << 16 | part(b)) << 16 | part(c)) << 16) | part(d);
}

}  // namespace

// Appends in order and keeps duplicates. InstallDriver depends on this, because its three lists
// are matched by index.
int CTzLuInst::CombineList(CStringList& list, const CStringList& more) {
  for (const auto& s : more) list.AddTail(s);
  return 1;
}

// Both the driver version and the environment must fit the running kind: version 3 with "Windows
// NT x86" is accepted on TZLU_OS_WIN2000 and refused on TZLU_OS_NT40. The environment is compared
// without regard to case.
int CTzLuInst::IsDriverInfoForThisOS(DWORD version, const WCHAR* environment) {
  const std::u16string_view env = lu::view(environment);
  switch (OS) {
    case TZLU_OS_WIN95:
    case TZLU_OS_WIN98: return (version == 0 || version == 1024) && lu::same_nocase(env, u"Windows 4.0");
    case TZLU_OS_NT40: return version == 2 && lu::same_nocase(env, u"Windows NT x86");
    case TZLU_OS_WIN2000: return version == 3 && lu::same_nocase(env, u"Windows NT x86");
    case TZLU_OS_WIN64: return version == 3 && lu::same_nocase(env, u"Windows x64");
    default: return 0;
  }
}

// Works in stages: read the INF, copy the files to a staging folder, decide row by row what has to
// be replaced, copy, register with the spooler, then tidy up. InfPath and ModelName must be set
// before the call. The result is 1 when all stages succeeded and 0 otherwise.
int CTzLuInst::InstallDriver() {
  if (!InfPath[0]) return 0;
  WCHAR systemDir[TZLU_MAX_PATH] = {}, driverDir[TZLU_MAX_PATH] = {};
  DWORD needed = 0;
  GetSystemDirectoryW(systemDir, TZLU_MAX_PATH);
  // This call counts its buffer in bytes, hence sizeof, while GetSystemDirectoryW above counts
  // characters.
  GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(driverDir), sizeof driverDir, &needed);
  _TZPRTINS_INFO info{};
  if (!GetDataSection(InfPath, ModelName, &info)) return 0;
  // Parallel lists: entry i of each describes one row, namely the file on the medium, the folder
  // it goes to and the name it gets there. Whatever adds to one must add to all three.
  CStringList sources, folders, installed;
  if (!GetCopyFiles(InfPath, ModelName, sources, folders, installed)) return 0;
  WCHAR staging[TZLU_MAX_PATH] = {};
  if (!CreateTempDir(staging)) return 0;

  // Until the driver is registered a failure takes away what this run made:
  // the staging folder and the files it newly placed (replaced files stay).
  std::vector<std::u16string> placed;
  bool registered = false;
  const auto fail = [&] {
    if (!registered) {
      // The clean-up calls can overwrite the last error, so the one that caused the failure is
      // kept and put back for the caller.
      const DWORD error = GetLastError();
      for (const auto& path : placed) TzLu_RmFile(path.c_str());
      DeleteExistDir(staging);
      SetLastError(error);
    }
    return 0;
  };
  // Whether the target existed is asked before the copy, because afterwards the file is there in
  // either case. A replaced file is not recorded in `placed`, so a failure does not delete it.
  const auto copy_row = [&](const std::u16string& folder, const std::u16string& source, const std::u16string& name) {
    const std::u16string target = joined(folder, TzLu_MapFileName(name));
    const bool existed = !target.empty() && TzLu_IsExistFile(target.c_str());
    const std::u16string made = Copy(staging, folder.c_str(), source.c_str(), name.c_str());
    if (!made.empty() && !existed) placed.push_back(made);
    return !made.empty();
  };

  // The language monitor becomes a row like the others, bound for the system directory under its
  // own name. It must be added before the staging loop so that its file is staged too.
  if (info.LanguageMonitorName[0]) {
    sources.AddTail(lu::view(info.LanguageMonitorFile));
    folders.AddTail(lu::view(systemDir));
    installed.AddTail(lu::view(info.LanguageMonitorFile));
  }
  // All of these files are staged before a target is touched, so one that cannot be fetched ends
  // the run with the installed files unchanged.
  for (const auto& source : sources)
    if (Copy(InfDir, staging, source.c_str(), nullptr).empty()) return fail();
  // These rows join after the staging loop and are therefore not fetched from InfDir by it;
  // GetCoreDriverFiles is handed the staging folder instead.
  if (IsUseCoreDriverInf(ModelName, InfPath) == 1) {
    CStringList coreSources, coreInstalled, coreFolders;
    if (!GetCoreDriverFiles(InfPath, ModelName, staging, coreSources, coreInstalled, coreFolders)) return fail();
    CombineList(sources, coreSources);
    CombineList(installed, coreInstalled);
    CombineList(folders, coreFolders);
  }

  // Which rows to copy now.
  std::vector<size_t> now;
  // Judges the rows first and collects the indexes to copy, so a refusal found here comes before
  // the copy loop has replaced anything.
  for (size_t i = 0; i < sources.GetCount(); ++i) {
    const std::u16string &source = sources.GetAt(i), &folder = folders.GetAt(i), &name = installed.GetAt(i);
    MonitorRow row(OS, source, info.LanguageMonitorFile);
    const std::u16string target = joined(folder, TzLu_MapFileName(name));
    const bool exists = !target.empty() && TzLu_IsExistFile(target.c_str());
    DWORD need = 1;
    if (!GetNeedDriverFileCopy(staging, folder.c_str(), source.c_str(), name.c_str(), &need)) return fail();
    // A row is skipped when its target exists and no copy is needed; a missing target is copied
    // whatever `need` says.
    if (exists && need == 0) continue;
    // A target that cannot be written now is left to the next restart on the NT kinds and is a
    // failure on the others. The delayed copy reads from InfDir because the staging folder is
    // deleted before this method ends.
    if (need == 1 && !IsDriverFileWritable(folder.c_str(), name.c_str())) {
      if (!nt_kind(OS)) return fail();
      if (!CopyOnReboot(InfDir, folder.c_str(), source.c_str(), name.c_str())) return fail();
      continue;
    }
    now.push_back(i);
  }
  for (size_t i : now) {
    bool copied;
    {
      // The inner block ends the redirection change before the failure path below shows a message
      // or deletes the monitor.
      MonitorRow row(OS, sources.GetAt(i), info.LanguageMonitorFile);
      copied = copy_row(folders.GetAt(i), sources.GetAt(i), installed.GetAt(i));
    }
    if (copied) continue;
    if (nt_kind(OS)) {
      SilentMessageBox(TZLU_EXIT_DRIVER_COPY, TzLu_GetResString(ResHandle, UserLangID, kTextDriverCopy));
      // After a failed copy the language monitor is removed if the INF names one, its key is
      // present and IsOtherDriverUsing finds no other user.
      const std::u16string key = std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\") +
                                 std::u16string(lu::view(info.LanguageMonitorName));
      // Another driver's monitor stays.
      if (info.LanguageMonitorName[0] && TzLu_IsExistRegKey(HKEY_LOCAL_MACHINE, key.c_str()) &&
          !IsOtherDriverUsing(ModelName, info.LanguageMonitorName)) {
        // A writable copy, because DeleteMonitorW takes a non-const environment string.
        std::u16string env(lu::spool_environment(OS));
        if (!DeleteMonitorW(nullptr, env.data(), info.LanguageMonitorName)) SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
      }
    }
    return fail();
  }
  // Goes over all rows again and copies those whose target is still absent, since the spooler
  // needs the files in place when the driver is registered. Existing targets are left alone.
  if (nt5_kind(OS)) {
    for (size_t i = 0; i < sources.GetCount(); ++i) {
      const std::u16string target = joined(folders.GetAt(i), TzLu_MapFileName(installed.GetAt(i)));
      if (!target.empty() && TzLu_IsExistFile(target.c_str())) continue;
      if (!copy_row(folders.GetAt(i), sources.GetAt(i), installed.GetAt(i))) return fail();
    }
  }
  // Looks for the first copied row whose source is the data file and stops there; the other rows
  // do not touch the version folder.
  if (nt_kind(OS)) {
    for (size_t i : now) {
      if (!lu::same_nocase(sources.GetAt(i), lu::view(info.DataFile))) continue;
      WCHAR version[TZLU_MAX_PATH] = {};
      GetVersionCheckPath(folders.GetAt(i).c_str(), version);
      // The spooler's own copy is refreshed; where the spooler keeps each
      // driver in a folder of its own there is none, and nothing is added.
      const std::u16string stale = joined(version, TzLu_MapFileName(installed.GetAt(i)));
      if (TzLu_IsExistDir(version) && TzLu_IsExistFile(stale.c_str())) {
        if (Copy(staging, version, sources.GetAt(i).c_str(), installed.GetAt(i).c_str()).empty()) return fail();
        const std::u16string& name = installed.GetAt(i);
        // The last four characters are replaced, so "MODEL.xpd" leads to "MODEL.bxa" beside it.
        // That file may be absent, but one that is there and cannot be deleted fails the
        // installation.
        if (has_extension(name, u".xpd")) {
          const std::u16string bxa = joined(version, name.substr(0, name.size() - 4) + u".bxa");
          if (TzLu_IsExistFile(bxa.c_str()) && !DeleteExistFile(bxa.c_str())) return fail();
        }
      }
      break;
    }
  }
  // Both steps come before registration, so a failure here still goes through fail() and removes
  // the newly placed files.
  if (!AddRegistry() || !InstallLM()) return fail();

  // The dependent files, each ended by a zero, one more zero at the end.
  std::u16string dependent;
  // Windows names, as the INF gives them: the spooler maps them as the loader does.
  for (const auto& name : installed) {
    // With a.dll and b.icm installed, NT 4.0 gets "a.dll\0COLOR\b.icm\0\0", while the two newer
    // kinds leave the profile out and get "a.dll\0\0".
    if (has_extension(name, u".icm")) {
      if (nt5_kind(OS)) continue;
      dependent += u"COLOR\\" + name;
    } else {
      dependent += name;
    }
    dependent += u'\0';
  }
  dependent += u'\0';

  // The record below holds bare pointers to non-const text, so these strings must stay alive and
  // unchanged until AddPrinterDriverW returns.
  std::u16string name(lu::view(ModelName)), driver(lu::view(info.DriverFile)), data(lu::view(info.DataFile)),
      config(lu::view(info.ConfigFile)), help(lu::view(info.HelpFile)), monitor(lu::view(info.LanguageMonitorName)),
      type(lu::view(info.DefaultDataType)), env(lu::spool_environment(OS));
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  GetVersionExW(&v);
  // True from system version 6.2 on: 6.1 registers with level 3, 6.2 and 10.0 with level 6.
  const bool level6 = v.dwMajorVersion > 6 || (v.dwMajorVersion == 6 && v.dwMinorVersion >= 2);
  // One record serves both levels, because level 6 begins with the same fields as level 3 and adds
  // its own after them.
  DRIVER_INFO_6W d{};
  d.cVersion = level6 ? 0 : 3;
  d.pName = name.data();
  d.pEnvironment = env.data();
  if (level6) d.pEnvironment = const_cast<WCHAR*>(OS == TZLU_OS_WIN64 ? u"Windows x64" : u"Windows NT x86");
  d.pDriverPath = driver.data();
  d.pDataFile = data.data();
  d.pConfigFile = config.data();
  d.pHelpFile = help.data();
  d.pDependentFiles = dependent.data();
  d.pMonitorName = monitor.data();
  d.pDefaultDataType = type.data();
  if (level6) d.dwlDriverVersion = driver_version(InfPath);
  if (!AddPrinterDriverW(nullptr, level6 ? 6 : 3, reinterpret_cast<LPBYTE>(&d))) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return fail();
  }
  // From here the placed files belong to a registered driver, so the exits below return 0 directly
  // and do not call fail().
  registered = true;
  // Both find the driver by its model name, which is why they follow the registration.
  if (!InstallAndAssociateColorProfile() || !SetUrl()) return 0;

  // The spooler has taken its own copies into its version folder by now, so the ones left in the
  // printer driver directory are deleted. Rows bound for other folders, such as the language
  // monitor's, and .icm files stay.
  if (nt5_kind(OS)) {
    const std::u16string drivers = upper(lu::slashed(lu::view(driverDir)));
    for (size_t i = 0; i < sources.GetCount(); ++i) {
      if (upper(lu::slashed(folders.GetAt(i))) != drivers || has_extension(installed.GetAt(i), u".icm")) continue;
      const std::u16string copy = joined(folders.GetAt(i), TzLu_MapFileName(installed.GetAt(i)));
      if (TzLu_IsExistFile(copy.c_str()) && !DeleteExistFile(copy.c_str())) return 0;
    }
  }
  if (!DeleteExistDir(staging)) return 0;

  // Keeps a copy of the INF under the Windows folder, except on NT systems of major version 6: 5.1
  // gets the copy, 6.1 does not.
  if (!(v.dwPlatformId == 2 && v.dwMajorVersion == 6)) {
    WCHAR windows[TZLU_MAX_PATH] = {}, target[TZLU_MAX_PATH] = {};
    GetWindowsDirectoryW(windows, TZLU_MAX_PATH);
    if (nt_kind(OS)) {
      std::u16string inf = joined(windows, u"inf");
      if (!TzLu_IsExistDir(inf.c_str())) TzLu_MkDir(inf.c_str());
      if (!TzLu_PathCat(inf.c_str(), InfFileName, target)) return 0;
    } else {
      const std::u16string other = joined(joined(windows, u"inf"), u"OTHER");
      if (!TzLu_IsExistDir(other.c_str()) && !TzLu_MkDir(other.c_str())) {
        SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
        return 0;
      }
      WCHAR maker[TZLU_MAX_PATH] = {};
      GetManufacturer(maker);
      // The manufacturer's name is put straight before the file name: "ABC" and "print.inf" give
      // "ABCprint.inf".
      if (!TzLu_PathCat(other.c_str(), (std::u16string(lu::view(maker)) + std::u16string(lu::view(InfFileName))).c_str(), target))
        return 0;
    }
    if (!TzLu_CopyFile(InfPath, target, ResHandle, UserLangID, SilentMode)) return 0;
  }
  return 1;
}
