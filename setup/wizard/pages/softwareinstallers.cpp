#include "softwareinstallers.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winnls.h"
#include "platform/winprocess.h"
#include "platform/winprofile.h"
#include "platform/winsync.h"
#include "platform/winsysinfo.h"

namespace {

namespace fs = std::filesystem;

constexpr DWORD kRestartNeeded = 3010;
// 3010 as a Linux exit status keeps its low eight bits.
constexpr DWORD kRestartNeededStatus = kRestartNeeded & 0xFF;
constexpr DWORD kNoExitCode = 2401;
constexpr DWORD kCopyFailed = 1619;

std::string Native(const std::u16string& path) {
  std::u16string p = path;
  for (char16_t& c : p)
    if (c == u'\\') c = u'/';
  std::string out;
  pel::utf16_to_utf8(p, out);
  return out;
}

std::u16string Wide(const std::string& s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

void Log(const std::u16string& line) { theApp.WriteLog(theApp.m_log, TRUE, u"%s", line); }

BOOL VistaOrLater() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 5;
}

const CModelSetting* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

// The first entry, unless a later one is of the user's language.
std::u16string ChooseLanguage(const LangValueList& list) {
  if (list.empty()) return u"";
  const int language = NormalizeLanguageId(GetUserDefaultLangID());
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i].nLangID == language) return list[i].strValue;
  return list[0].strValue;
}

// Programs of the medium lie without the ".exe" that the configuration may
// name; the process start drops it the same way.
bool ProgramExists(const std::string& path) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return true;
  const size_t n = path.size();
  if (n > 4) {
    std::string tail = path.substr(n - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".exe") return fs::is_regular_file(path.substr(0, n - 4), ec);
  }
  return false;
}

// A fresh folder of our own in the per-user temporary folder; empty when
// none could be made.
std::string MakePrivateFolder(const char* prefix) {
  WCHAR temp[260] = {};
  const DWORD n = GetTempPathW(260, temp);
  if (n == 0 || n >= 260) return {};
  std::string pattern = Native(temp);
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += prefix;
  pattern += ".XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

// Starts the program with the parameters, no shell and no window, and waits
// for it; the exit code, or `kNoExitCode` when none could be read.
DWORD RunInstaller(const std::string& program, const std::u16string& parameters) {
  const std::u16string path = Wide(program);
  std::u16string line = u"\"" + path + u"\"";
  if (!parameters.empty()) line += u" " + parameters;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    Log(u"Installer not started: " + path);
    return kNoExitCode;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = kNoExitCode;
  if (!GetExitCodeProcess(pi.hProcess, &code)) code = kNoExitCode;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// 0 and 3010 install; the restart flag is written only then.
BOOL JudgeExitCode(DWORD code, BOOL* restart) {
  if (code == 0) {
    if (restart) *restart = FALSE;
    return TRUE;
  }
  if (code == kRestartNeeded || code == kRestartNeededStatus) {
    if (restart) *restart = TRUE;
    return TRUE;
  }
  return FALSE;
}

std::string Join(const std::u16string& folder, const std::u16string& relative) {
  std::string base = Native(folder);
  if (!base.empty() && base.back() != '/') base += '/';
  return base + Native(relative);
}

}  // namespace

BOOL CopyFolderContents(const std::u16string& source, const std::u16string& target) {
  std::string from = Native(source);
  while (from.size() > 1 && from.back() == '/') from.pop_back();
  std::error_code ec;
  if (!fs::is_directory(from, ec) || !fs::is_directory(Native(target), ec)) return FALSE;
  fs::copy(from, Native(target), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return ec ? FALSE : TRUE;
}

BOOL DeleteFolder(const std::u16string& folder) {
  std::string path = Native(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::error_code ec;
  fs::remove_all(path, ec);
  return ec ? FALSE : TRUE;
}

BOOL InstallScanUtility(BOOL* restart) {
  const CModelSetting* model = FirstModel();
  if (!VistaOrLater() || !model) return FALSE;
  const std::string path = Join(theApp.m_strModuleDir, ChooseLanguage(model->m_vecScanUtilityQSPath));
  if (!ProgramExists(path)) {
    Log(u"Scan utility installer not found: " + Wide(path));
    return FALSE;
  }
  std::u16string parameters = model->m_strScanUtilityQSParameter;
  if (parameters.empty()) parameters = u"/s /v\" /qn REBOOT=\"R\"";
  return JudgeExitCode(RunInstaller(path, parameters), restart);
}

BOOL InstallIntegratedUtility(BOOL* restart) {
  if (!VistaOrLater() || !gINIFile) return FALSE;
  const std::string source = Join(theApp.m_strModuleDir, ChooseLanguage(gINIFile->m_vecIntergratedUtilitySource));
  std::error_code ec;
  if (!fs::is_directory(source, ec)) {
    Log(u"Integrated utility folder not found: " + Wide(source));
    return FALSE;
  }
  // A folder of our own each time: nobody else can have put files there.
  const std::string temp = MakePrivateFolder("__IntergratedUtility");
  if (temp.empty()) return FALSE;
  DWORD code = kCopyFailed;
  if (CopyFolderContents(Wide(source), Wide(temp))) {
    const std::string installer = temp + "/" + Native(gINIFile->m_strIntergratedUtilityInstaller);
    if (!ProgramExists(installer)) {
      DeleteFolder(Wide(temp));
      return FALSE;
    }
    code = RunInstaller(installer, u"/silent /norestart ModeSilent=1");
  }
  DeleteFolder(Wide(temp));
  return JudgeExitCode(code, restart);
}

BOOL InstallStockwatch(BOOL* restart) {
  const CModelSetting* model = FirstModel();
  if (!VistaOrLater() || !model) return FALSE;
  const std::string path = Join(theApp.m_strModuleDir, ChooseLanguage(model->m_vecStockwatchQSPath));
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string source = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  const std::string temp = MakePrivateFolder("__Stockwatch");
  if (temp.empty()) return FALSE;
  if (!CopyFolderContents(Wide(source), Wide(temp))) {
    DeleteFolder(Wide(temp));
    return FALSE;
  }
  const std::string installer = temp + "/" + name;
  if (name.empty() || !ProgramExists(installer)) {
    DeleteFolder(Wide(temp));
    return FALSE;
  }
  const std::string result = StockwatchResultFile(installer);
  std::error_code ec;
  fs::remove(result, ec);
  RunInstaller(installer, model->m_strStockwatchQSParameter);
  const BOOL ok = StockwatchSucceeded(Wide(result));
  if (ok && restart) *restart = FALSE;
  DeleteFolder(Wide(temp));
  return ok;
}

std::string StockwatchResultFile(const std::string& installer) {
  std::string result = installer;
  bool replaced = false;
  for (size_t at = result.find(".exe"); at != std::string::npos; at = result.find(".exe", at + 4)) {
    result.replace(at, 4, ".log");
    replaced = true;
  }
  if (!replaced) result += ".log";
  return result;
}

BOOL StockwatchSucceeded(const std::u16string& resultFile) {
  // Read as text: the integer read takes a value without digits for 0,
  // which would make "Error" a success.
  WCHAR value[64] = {};
  const DWORD n = GetPrivateProfileStringW(u"ResponseResult", u"ResultCode", u"", value, 64, resultFile.c_str());
  if (n == 0 || n + 1 >= 64) return FALSE;
  return ParseDecimal(std::u16string_view(value, n)) == 0 ? TRUE : FALSE;
}
