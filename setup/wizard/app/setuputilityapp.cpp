/*
 * Carries the wizard from its command line to its exit code through the one global application
 * object. InitInstance runs numbered start-up steps that build on each other: the configuration
 * decides the log and the languages, the language decides the texts, and the plug-in's answers
 * narrow the models. It then hands over to RunPageLoop, which shows one page at a time and lets
 * each page name the next. Failures before that go through Report, which stores a result code in
 * silent mode and shows a message otherwise. Both ways out end in ReleaseResources, so the
 * configuration objects and the plug-in client live only between step 6 and that call.
 */
#include "setuputilityapp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "app/moduledir.h"
#include "app/osversion.h"
#include "app/pluginclient.h"
#include "app/localize.h"
#include "app/resourcenames.h"
#include "app/splashdlg.h"
#include "app/templatedlg.h"
#include "app/uihelpers.h"
#include "classlib/module.h"
#include "frameshadow.h"
#include "config/commoninifile.h"
#include "config/answerxml.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "config/requestxml.h"
#include "platform/codepage.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winknownfolder.h"
#include "uxmessagebox.h"
#include "uxskin.h"

CSetupUtilityApp theApp;

namespace {

// A path that cannot be converted gives an empty string. The configured form "log\pelsetupx.log"
// becomes "log/pelsetupx.log".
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
  // Freed on the failure path too, after the text has been copied into the result.
  CoTaskMemFree(path);
  return out;
}

// A marker counts only when it is no link and nobody but its owner, root or
// the caller, may change what lies in it.
bool markerTrusted(const std::string& path) {
  struct stat st;
  // lstat looks at the link itself, where stat would follow it. A missing folder fails here as
  // well, which simply means that there is no marker.
  if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
  // Mode 0755 passes; 0775 fails on the group's write bit.
  return !(st.st_mode & (S_IWGRP | S_IWOTH));
}

}  // namespace

CSetupUtilityApp::CSetupUtilityApp() {
  HardenDllSearchPath();
  // The software goes to /opt unless the user picks another folder.
  m_strProgramFilesDir = u"/opt";
  m_strModuleDir = GetModuleDirectory();
  const std::u16string modulePath = GetModulePath();
  // The folder ends in '/', so cutting its length leaves the bare name: "/opt/setup/pelsetup" less
  // the 11 characters of "/opt/setup/" is "pelsetup".
  if (modulePath.size() >= m_strModuleDir.size()) m_strExeName = modulePath.substr(m_strModuleDir.size());
  m_mapResourceNames = BuildResourceNameMap();
}

// Frees only the preloaded modules and the cached bitmaps. The configuration objects and the
// plug-in client are already gone by then, because each way out of InitInstance calls
// ReleaseResources.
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
  // Null pointers are what LoggingOn, ReacquireInstanceMutex and RunPageLoop test for, and they
  // make a second delete harmless.
  gINIFile = nullptr;
  gCommonINIFile = nullptr;
  m_pPluginClient = nullptr;
}

// The configuration is tested for null because this may be asked before step 6 or after
// ReleaseResources. TRUE says only that logging is wanted, not that a file exists, so the writers
// also test IsOpen.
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
// Leaves out the LoggingOn test, so that SetResultCode can record the outcome even when the
// switches are off.
BOOL writeLogUnchecked(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format, pel::FormatArgs args) {
  if (!stream.IsOpen()) return FALSE;
  stream.Append(pelsetup::FormatTraceLine(stamp, false, false, format, args));
  return TRUE;
}
}  // namespace

BOOL WriteLogUnchecked(pelsetup::TraceStream& stream, BOOL stamp, const WCHAR* format, pel::FormatArgs args) {
  return writeLogUnchecked(stream, stamp, format, args);
}

// The caller's stream only has to be open; the text goes through a second stream opened on the
// same log path. This line is built here as UTF-8 instead of by FormatTraceLine.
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
  // A zero or negative count from the formatter gives an empty text, so the line still goes out
  // with its time column alone.
  pel::utf16_to_utf8(std::u16string_view(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0), entry);
  file.Append(std::string(column) + entry + " \r\n");
  return !file.Failed();
}

// Opens its own stream because a code can be set before step 21 opens m_log, as with 1618 in step
// 13. The code is stored before the switch, so a value without a text is kept but leaves no line.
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

// The folder's existence is the switch, so it is not created here. On failure m_strMarkerLogPath
// stays as it was, empty at start-up, and step 8 reads that as "no marker". For a program named
// "pelsetup" the log is "pelsetup.logging/pelsetup.log" in the public documents folder.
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
  // Only the first model in the map's order is asked whether the check applies. Without a
  // configuration, a model or that flag, the framework counts as present.
  if (!gINIFile || gINIFile->m_mapModels.empty() || !gINIFile->m_mapModels.begin()->second.m_bCheckNetFramework)
    return TRUE;
  for (const char16_t* key : {u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client",
                              u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Full"}) {
    // Either key is enough, but both of its values must hold: Install equal to 1 and Release at
    // least the required number. The size is set again before the second read because the first
    // call was given its address.
    DWORD install = 0, installed = 0, size = sizeof install;
    if (!ReadRegistryValue32(key, u"Install", nullptr, reinterpret_cast<BYTE*>(&install), &size)) continue;
    size = sizeof installed;
    if (!ReadRegistryValue32(key, u"Release", nullptr, reinterpret_cast<BYTE*>(&installed), &size)) continue;
    if (installed >= release && install == 1) return TRUE;
  }
  return FALSE;
}

// The cache goes by id alone: once an id is loaded, a later call gets that same bitmap whatever
// width and height it asks for. The handles belong to the cache and are deleted in the destructor,
// so callers must not delete them. An id of 0 marks a free slot; when all 100 are taken, a new id
// gives null.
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

// Takes the same lock as step 13, but leaves it to the caller to look at m_hInstanceMutex for the
// outcome. Does nothing once the configuration has been released.
void CSetupUtilityApp::ReacquireInstanceMutex() {
  if (gINIFile && !gINIFile->m_strMutexName.empty())
    m_hInstanceMutex = CreateSingleInstanceMutex(gINIFile->m_strMutexName, GetOSVersion());
}

// Parses into a throwaway record to learn the community name, then drops each later argument equal
// to it, wherever it stands. The separator is still added: with the name "abc", "pelsetup s cm abc
// mn X" becomes "pelsetup s cm  mn X", with two blanks. The program's own name is always kept.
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

// Start-up, the page loop and the end of the wizard.

namespace {

// A failure of start-up: the result code in silent mode, else the message.
void Report(int code, std::u16string_view name, UINT id, LANGID language,
            const UXStyle::CUXMessageBoxButtons& captions) {
  if (theApp.m_bSilentMode) {
    theApp.SetResultCode(code);
    return;
  }
  const CString text(GetLocalizedString(name, id, language).c_str());
  UXStyle::UXMessageBox(CString(), text, captions, 0, nullptr, 0, 18, 14, 40, 0);
}

// The folder up to the path's last separator, one level.
void MakeParentFolder(const std::u16string& path) {
  const std::string native = nativePath(path);
  const size_t cut = native.find_last_of('/');
  // The result is ignored, since the folder usually exists already. A bare file name or a file
  // directly below the root needs no folder and is skipped.
  if (cut != std::string::npos && cut > 0) ::mkdir(native.substr(0, cut).c_str(), 0755);
}

bool PathMissing(const std::u16string& path) {
  struct stat st;
  // A dangling link counts as present; any lstat error, not just a missing file, counts as
  // missing.
  return ::lstat(nativePath(path).c_str(), &st) != 0;
}

// An answer of unknown size: the size query, then a zeroed buffer of that
// size and one character more. Empty when either call fails.
bool FetchAnswer(CPluginClient& client, const std::u16string& request, std::u16string& answer) {
  const auto* text = reinterpret_cast<const WCHAR*>(request.c_str());
  DWORD needed = 0;
  // The size query is expected to fail and report the bytes needed, so success here counts as no
  // answer.
  if (client.Get(text, nullptr, 0, &needed) || needed == 0) return false;
  // The size is in bytes. For 10 bytes the buffer holds 7 characters and the plug-in is told 12
  // bytes, which is 6 of them; the last stays zero and ends the text for assign.
  std::vector<WCHAR> buffer(needed / 2 + 2, 0);
  DWORD again = 0;
  if (!client.Get(text, buffer.data(), needed + 2, &again)) return false;
  answer.assign(reinterpret_cast<const char16_t*>(buffer.data()));
  return true;
}

// Folds only A to Z, so the result does not depend on the locale; other letters must match
// exactly.
bool SameIgnoringCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void CSetupUtilityApp::DoWaitCursor(int begin) {
  ::SetCursor(LoadCursorW(nullptr, begin ? IDC_WAIT : IDC_ARROW));
}

BOOL CSetupUtilityApp::InitInstance(int argc, const char* const* argv, WizardPageFactory pages) {
  // The way out for a failure before the page loop. RunPageLoop does its own release, so the
  // normal end does not come through here.
  auto endStartUp = [this] {
    ReleaseResources();
    DoWaitCursor(0);
    return FALSE;
  };
  // 1. The command line.
  CCommandLineInfoEx(m_commandLine).ParseArguments(argc, argv);
  m_bSilentMode = m_commandLine.silentMode;
  m_flow = m_commandLine.flow;
  m_bSupportToolsRequest = m_commandLine.supportToolsRequest;
  int start = m_commandLine.startDlg;
  // 2. The wait cursor; the command line as the log will show it.
  DoWaitCursor(1);
  m_strRawCommandLine = CommandLineForLog(argc, argv);
  // 3. The icon.
  m_hAppIcon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(101));
  // 4. The string tables beside the program.
  LoadStringTables();
  // 5. The captions of every start-up message.
  const UXStyle::CUXMessageBoxButtons captions = LocalizedMessageBoxCaptions(m_wUILanguage);
  // 6. The configuration.
  gINIFile = new CINIFile;
  if (!gINIFile->Load()) {
    Report(1603, u"MSG_START_ERROR", 406, m_wUILanguage, captions);
    return endStartUp();
  }
  // 7. The marker folder.
  GetMarkerLogPath();
  // 8. The log's place.
  const std::u16string& cmdLog = m_commandLine.logPath;
  // The parent folder is made only when the log file itself is not there yet.
  auto takeCommandLinePath = [&] {
    m_bCmdLineLog = TRUE;
    m_strLogPath = cmdLog;
    if (PathMissing(m_strLogPath)) MakeParentFolder(m_strLogPath);
  };
  // With the configuration's switch on, a command-line path wins over the configured file. With it
  // off, an existing marker wins over the command line, whose path is used only when there is no
  // marker.
  if (gINIFile->m_bLogEnabled) {
    if (!cmdLog.empty()) {
      takeCommandLinePath();
    } else {
      // Below the program folder, as every path of the configuration.
      m_strLogPath = ResolveBelow(m_strModuleDir, gINIFile->m_strLogFile);
      if (!m_strLogPath.empty()) MakeParentFolder(m_strLogPath);
    }
  } else if (!cmdLog.empty() && m_strMarkerLogPath.empty()) {
    takeCommandLinePath();
  } else {
    m_bMarkerLog = TRUE;
    m_strLogPath = m_strMarkerLogPath;
  }
  // 9. The web package.
  if (gINIFile->m_bWebPack) {
    // Step 10 has not run yet, so these messages take the package's own language rather than
    // m_wUILanguage.
    const LANGID language = gINIFile->m_wWebPackLanguage;
    const UXStyle::CUXMessageBoxButtons webCaptions = LocalizedMessageBoxCaptions(language);
    if (!gINIFile->m_bWebPackValid) {
      Report(1603, u"MSG_START_ERROR", 406, language, webCaptions);
      return endStartUp();
    }
    if (!IsWebPackEnvironmentSupported()) {
      Report(1603, u"MSG_ERR_OS_MISMATCH", 1778, language, webCaptions);
      return endStartUp();
    }
    m_bWebPack = TRUE;
  }
  // 10. The UI language, one of the configured ones.
  const std::vector<int>& languages = gINIFile->m_vecUtilLang;
  if (m_bWebPack) {
    m_wUILanguage = gINIFile->m_wWebPackLanguage;
  } else {
    std::vector<LANGID> supported;
    for (int l : languages) supported.push_back(static_cast<LANGID>(l));
    m_wUILanguage = ChooseUiLanguage(supported);
    // Neither the user's nor the system's language is offered: English when
    // it is, rather than whichever language the list names first.
    auto offered = [&](LANGID l) { return std::find(languages.begin(), languages.end(), l) != languages.end(); };
    // Language 0 is in no list and so forces the fallback below. With 1031 and 1033 configured and
    // a user and system both on 1036, the result is 1033; with 1031 and 1041 it is 1031, the first
    // entry.
    if (!offered(NormalizeLanguageId(GetUserDefaultLangID())) && !offered(NormalizeLanguageId(GetSystemDefaultLangID())))
      m_wUILanguage = 0;
  }
  // Also catches a web package whose language is not among the configured ones.
  if (!languages.empty() && std::find(languages.begin(), languages.end(), m_wUILanguage) == languages.end()) {
    const bool english = std::find(languages.begin(), languages.end(), 1033) != languages.end();
    m_wUILanguage = static_cast<LANGID>(english ? 1033 : languages.front());
  }
  // 11. The common model lists.
  gCommonINIFile = new CCommonINIFile;
  gCommonINIFile->m_strIniPath = GetIniPath();
  // These texts depend on the language settled in step 10, so this step cannot move ahead of it.
  gCommonINIFile->m_strOtherModelText = GetLocalizedString(u"IDS_TEXT_OTHER_MODEL", 1836, m_wUILanguage);
  gCommonINIFile->m_strModelNoneText = GetLocalizedString(u"IDS_TEXT_MODEL_NONE", 1837, m_wUILanguage);
  gCommonINIFile->Load();
  // 12. The skin's language and fonts.
  UXStyle::GetSkinSettings()->m_wUILanguage = m_wUILanguage;
  UXStyle::LoadResourceFonts(UXStyle::GetSkinSettings());
  // 13. One instance per user and name.
  if (!gINIFile->m_strMutexName.empty()) {
    m_hInstanceMutex = CreateSingleInstanceMutex(gINIFile->m_strMutexName, GetOSVersion());
    if (!m_hInstanceMutex) {
      Report(1618, u"MSG_ERR_ALREADY_STARTED", 401, m_wUILanguage, captions);
      return endStartUp();
    }
  }
  // 14. The plug-in.
  m_pPluginClient = new CPluginClient(PluginClientSettings::FromConfiguration(cmdLog));
  // The result is not tested. If the plug-in gives no model list, step 16 is skipped as a whole
  // and the configured models stay unfiltered.
  m_pPluginClient->Initialize();
  // 15. The plug-in learns the UI language.
  std::u16string request;
  if (BuildInstallationLanguageXml(request, m_wUILanguage))
    m_pPluginClient->Set(reinterpret_cast<const WCHAR*>(request.c_str()));
  // 16. The models both sides know.
  std::vector<std::u16string> plugModels;
  std::u16string answer;
  if (FetchAnswer(*m_pPluginClient, BuildTitleOnlyXml(u"Model List"), answer)) {
    ParseStringListXml(answer, plugModels);
    // An empty list is not applied, since it would remove every model.
    if (!plugModels.empty()) gINIFile->RemoveModelsNotIn(plugModels);
    // Collected first and erased afterwards, because erasing an entry while the loop stands on it
    // would invalidate the iterator.
    std::vector<std::u16string> rejected;
    for (const auto& [model, setting] : gINIFile->m_mapModels) {
      WIZARD_TARGET target{};
      // One element is held back so that the zeroed record keeps its terminator; a longer model
      // name is cut.
      const size_t n = std::min(model.size(), std::size(target.szModel) - 1);
      std::char_traits<char16_t>::copy(target.szModel, model.c_str(), n);
      std::u16string device;
      if (!BuildDeviceXml(device, target)) continue;
      // The "PDL List" request carries only a title, so the target must be set before it is sent.
      // A model the plug-in does not accept as a target is left in the list, not rejected.
      if (m_pPluginClient->SetTarget(reinterpret_cast<const WCHAR*>(device.c_str()), nullptr, 0, nullptr) != 1)
        continue;
      std::u16string pdlAnswer;
      std::vector<std::u16string> pdls;
      if (FetchAnswer(*m_pPluginClient, BuildTitleOnlyXml(u"PDL List"), pdlAnswer)) ParseStringListXml(pdlAnswer, pdls);
      if (!gINIFile->IsPDLSupported(model, pdls)) rejected.push_back(model);
    }
    for (const std::u16string& model : rejected) {
      gINIFile->m_mapModels.erase(model);
      // Taken out of the plug-in's list as well, because step 17 filters the common lists by it.
      std::erase_if(plugModels, [&](const std::u16string& m) { return SameIgnoringCase(m, model); });
    }
    if (gINIFile->m_mapModels.empty()) {
      Report(1603, u"MSG_START_ERROR", 406, m_wUILanguage, captions);
      return endStartUp();
    }
  }
  // 17. The common lists keep what the plug-in knows.
  if (!plugModels.empty()) gCommonINIFile->FilterByPluginModels(plugModels, gINIFile->m_strSupportManufacturer);
  // 18. The order every page shows.
  gINIFile->m_vecSupportModels.clear();
  // Copied only after step 16 has finished erasing, so that pages do not offer a rejected model.
  for (const auto& entry : gINIFile->m_mapModels) gINIFile->m_vecSupportModels.push_back(entry.first);
  // 19. The skin's default font follows the UI language.
  UXStyle::SetUILanguage(m_wUILanguage);
  // 20. The licence page needs administrator rights.
  if (start == 3 && !IsUserAdministrator()) {
    ShowLocalizedMessageBox(m_wUILanguage, nullptr, u"MSG_ERR_NOT_ADMIN", 400, u"IDS_ERR_TITLE", 574, 0, 0, 40);
    // The wizard goes on without the rights, at page 8 with flow 0, instead of ending.
    start = 8;
    m_flow = 0;
  }
  // 21. The wizard's own log.
  m_log = OpenLog();
  // 22. The command line, its community name left out.
  WriteCommandLineLog(m_log, TRUE, u"Command line: %s ", m_strRawCommandLine.c_str());
  // 23. The pages, each with its shadow where the screen shows alpha.
  CFrameShadow::RegisterShadowClass(GetModuleHandleW(nullptr));
  RunPageLoop(start, pages);
  return FALSE;
}

// Runs until a page names 2 or 51, or a code outside 1 to 58. Starting at 3, with that page naming
// 8 and page 8 naming 2, it shows two pages and ends. Code 1 shows the splash window and then ends
// the loop.
void CSetupUtilityApp::RunPageLoop(int start, WizardPageFactory pages) {
  int code = start;
  while (code != 2 && code != 51 && code >= 1 && code <= 58) {
    if (code == 1) {
      CSplashDlg splash;
      splash.DoModal();
      code = 2;
      continue;
    }
    std::unique_ptr<CTemplateDlg> page = pages ? pages(code) : nullptr;
    // A missing factory or page ends the loop but still reaches the clean-up below.
    if (!page) break;
    page->DoModal();
    // Read while the page still exists; it is destroyed at the end of this turn, before the next
    // one is made.
    code = page->m_nNextDlg;
  }
  // The order matters: workers may still call the plug-in, so they finish first, then it is
  // terminated, and only then does ReleaseResources delete the client.
  if (m_pfnWaitForWorkers) m_pfnWaitForWorkers();
  if (m_pPluginClient) m_pPluginClient->Terminate();
  ReleaseResources();
  m_log = pelsetup::TraceStream();
}

// In a window the user has already seen any failure, so the status is 0. In silent mode the whole
// code is returned and main keeps its low 8 bits: 1603 becomes 67.
int CSetupUtilityApp::ExitInstance() { return m_bSilentMode ? m_nResultCode : 0; }
