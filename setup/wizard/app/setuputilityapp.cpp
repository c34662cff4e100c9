#include "setuputilityapp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "app/moduledir.h"
#include "app/osversion.h"
#include "app/pluginclient.h"
#include "app/resourcenames.h"
#include "classlib/module.h"
#include "config/commoninifile.h"
#include "config/inifile.h"
#include "platform/codepage.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winknownfolder.h"

CSetupUtilityApp theApp;

namespace {

std::string nativePath(const std::u16string& path) {
  std::string out;
  if (!pel::utf16_to_utf8(path, out)) return {};
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::u16string knownFolder(REFKNOWNFOLDERID id) {
  WCHAR* path = nullptr;
  std::u16string out;
  if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK && path) out = reinterpret_cast<const char16_t*>(path);
  CoTaskMemFree(path);
  return out;
}

// A marker counts only when it is no link and nobody but its owner, root or
// the caller, may change what lies in it.
bool markerTrusted(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
  return !(st.st_mode & (S_IWGRP | S_IWOTH));
}

}  // namespace

CSetupUtilityApp::CSetupUtilityApp() {
  HardenDllSearchPath();
  m_strProgramFilesDir = knownFolder(FOLDERID_ProgramFiles);
  m_strModuleDir = GetModuleDirectory();
  const std::u16string modulePath = GetModulePath();
  if (modulePath.size() >= m_strModuleDir.size()) m_strExeName = modulePath.substr(m_strModuleDir.size());
  m_mapResourceNames = BuildResourceNameMap();
}

CSetupUtilityApp::~CSetupUtilityApp() {
  for (HMODULE module : m_vecPreloadedModules)
    if (module) FreeLibrary(module);
  for (CachedBitmap& slot : m_bitmapCache)
    if (slot.bitmap) DeleteObject(slot.bitmap);
}

void CSetupUtilityApp::ReleaseResources() {
  m_hInstanceMutex.Release();
  delete gINIFile;
  delete gCommonINIFile;
  delete m_pPluginClient;
  gINIFile = nullptr;
  gCommonINIFile = nullptr;
  m_pPluginClient = nullptr;
}

BOOL CSetupUtilityApp::LoggingOn() const {
  return (gINIFile && gINIFile->m_bLogEnabled) || m_bMarkerLog || m_bCmdLineLog;
}

pelsetup::TraceStream CSetupUtilityApp::OpenLog() const {
  return pelsetup::OpenTraceFile(nativePath(m_strLogPath));
}

BOOL CSetupUtilityApp::WriteLogV(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format,
                                 pel::FormatArgs args) {
  if (!LoggingOn() || !stream.IsOpen()) return FALSE;
  stream.Append(pelsetup::FormatTraceLine(stamp, false, false, format, args));
  return TRUE;
}

namespace {
BOOL writeLogUnchecked(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format, pel::FormatArgs args) {
  if (!stream.IsOpen()) return FALSE;
  stream.Append(pelsetup::FormatTraceLine(stamp, false, false, format, args));
  return TRUE;
}
}  // namespace

BOOL WriteLogUnchecked(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format, pel::FormatArgs args) {
  return writeLogUnchecked(stream, stamp, format, args);
}

BOOL CSetupUtilityApp::WriteCommandLineLogV(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format,
                                            pel::FormatArgs args) {
  if (!m_bCmdLineLog || !stream.IsOpen()) return FALSE;
  pelsetup::TraceStream file = OpenLog();
  if (!file.IsOpen()) return FALSE;
  // The time, or 23 blanks, then four blanks.
  char column[32] = "                           ";
  if (stamp) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(column, sizeof column, "%Y/%m/%d %H:%M:%S    ", &local);
  }
  std::vector<WCHAR> buffer(32768);
  const int n = wvnsprintfW(buffer.data(), static_cast<int>(buffer.size()), format, args);
  std::string entry;
  pel::utf16_to_utf8(std::u16string_view(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0), entry);
  file.Append(std::string(column) + entry + " \r\n");
  return !file.Failed();
}

void CSetupUtilityApp::SetResultCode(int code) {
  pelsetup::TraceStream stream = OpenLog();
  m_nResultCode = code;
  const WCHAR* format = nullptr;
  switch (code) {
    case 0: format = u"Install success: %d"; break;
    case 87: format = u"Invalid parameter: %d"; break;
    case 1603: format = u"Install fail: %d"; break;
    case 1618: format = u"Install already running: %d"; break;
    case 1641: format = u"Finish and restarting: %d"; break;
    case 3010: format = u"Finish reboot: %d"; break;
    default: return;
  }
  const pel::FormatArg items[] = {pel::FormatArg(code)};
  writeLogUnchecked(stream, TRUE, format, pel::FormatArgs{items, 1});
}

std::u16string CSetupUtilityApp::GetMarkerLogPath() {
  const std::u16string documents = knownFolder(FOLDERID_PublicDocuments);
  if (documents.empty()) return {};
  const std::u16string folder = documents + u"/" + m_strExeName + u".logging";
  if (!markerTrusted(nativePath(folder))) return {};
  std::u16string name = m_strExeName;
  // The program has no ".exe" here: its log is the name plus ".log".
  if (name.size() > 4 && name.compare(name.size() - 4, 4, u".exe") == 0) name.resize(name.size() - 4);
  m_strMarkerLogPath = folder + u"/" + name + u".log";
  return m_strMarkerLogPath;
}

BOOL CSetupUtilityApp::IsNetFrameworkInstalled() {
  std::u16string version = u"4.5.2";
  DWORD release = 379893;
  GetRequiredNetFramework(version, release);
  m_strNetFrameworkVersion = version;
  if (!gINIFile || gINIFile->m_mapModels.empty() || !gINIFile->m_mapModels.begin()->second.m_bCheckNetFramework)
    return TRUE;
  for (const char16_t* key : {u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client",
                              u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Full"}) {
    DWORD install = 0, installed = 0, size = sizeof install;
    if (!ReadRegistryValue32(key, u"Install", nullptr, reinterpret_cast<BYTE*>(&install), &size)) continue;
    size = sizeof installed;
    if (!ReadRegistryValue32(key, u"Release", nullptr, reinterpret_cast<BYTE*>(&installed), &size)) continue;
    if (installed >= release && install == 1) return TRUE;
  }
  return FALSE;
}

HBITMAP CSetupUtilityApp::LoadCachedBitmap(UINT id, int width, int height) {
  for (const CachedBitmap& slot : m_bitmapCache)
    if (slot.id == id && id != 0) return slot.bitmap;
  CachedBitmap* free = nullptr;
  for (CachedBitmap& slot : m_bitmapCache)
    if (slot.id == 0) {
      free = &slot;
      break;
    }
  // Nothing is loaded that could not be kept, so nothing leaks.
  if (!free) return nullptr;
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, width, height, LR_DEFAULTCOLOR));
  if (!bitmap) return nullptr;
  free->id = id;
  free->bitmap = bitmap;
  return bitmap;
}

void CSetupUtilityApp::ReacquireInstanceMutex() {
  if (gINIFile && !gINIFile->m_strMutexName.empty())
    m_hInstanceMutex = CreateSingleInstanceMutex(gINIFile->m_strMutexName, GetOSVersion());
}

std::u16string CommandLineForLog(int argc, const char* const* argv) {
  // The community name is whatever the parser takes as the value of "cm".
  WizardCommandLine values;
  CCommandLineInfoEx(values).ParseArguments(argc, argv);
  std::u16string out;
  for (int i = 0; i < argc; ++i) {
    std::u16string arg;
    if (!pel::utf8_to_utf16(argv[i] ? argv[i] : "", arg)) arg = u"?";
    if (i > 0) out += u" ";
    if (i == 0 || values.communityName.empty() || arg != values.communityName) out += arg;
  }
  return out;
}
