#include "tzludwrightapp.h"

#include <algorithm>
#include <string>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/sutini.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winmodule.h"
#include "platform/winmsgbox.h"
#include "platform/winsync.h"
#include "platform/winuser.h"

namespace {

constexpr UINT kTextAppName = 239, kTextSecondWindow = 240, kTextPathTooLong = 363, kTextNoVersion = 161,
               kTextNotAdministrator = 172, kTextNoPrinter = 236;
constexpr size_t kMaxProgramDirBytes = 220;

size_t utf8_bytes(const WCHAR* s) {
  std::string out;
  pel::utf16_to_utf8(std::u16string(s), out);
  return out.size();
}

// The help file of a language, below the program folder.
const char16_t* help_file(WORD lang) {
  switch (lang) {
    case 2052: return u"HELP/LUHELPSC.chm";
    case 1028:
    case 3076: return u"HELP/LUHELPTC.chm";
    default: break;
  }
  switch (lang & 0x3FF) {
    case 17: return u"HELP/LUHELPJP.chm";
    case 18: return u"HELP/LUHELPKO.chm";
    case 30: return u"HELP/LUHELPTHA.chm";
    case 42: return u"HELP/LUHELPVIT.chm";
    case 33: return u"HELP/LUHELPID.chm";
    default: return u"HELP/LUHELPEN.chm";
  }
}

// The program's module name, the caption of the boxes shown before the
// application's name is known.
std::u16string module_name() {
  WCHAR path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string p(path, n < MAX_PATH ? n : 0);
  return p.substr(p.find_last_of(u'/') + 1);
}

}  // namespace

CTzLuDwrightApp::~CTzLuDwrightApp() {
  if (m_hMutex) CloseHandle(m_hMutex);
}

void CTzLuDwrightApp::Error(UINT text, const WCHAR* arg) {
  const WCHAR* t = TzLu_GetResString(m_hRes, m_wLang, text);
  std::u16string s = t ? t : u"";
  if (arg) {
    const size_t at = s.find(u"%s");
    if (at != std::u16string::npos) s.replace(at, 2, arg);
  }
  WCHAR caption[TZLU_MAX_PATH] = {};
  TzLu_GetAppName(caption);
  MessageBoxW(nullptr, s.c_str(), caption, MB_OK | MB_ICONERROR);
}

bool CTzLuDwrightApp::InitInstance() {
  // 1. The language.
  WORD lang = m_Inst.GetLangEnv();
  if (!lang) lang = m_Inst.GetUserLangID();
  if (!lang) lang = 1033;
  m_Inst.SetUserLangID(lang);
  m_wLang = m_Inst.GetUserLangID();

  // 2. The texts' module for the catalogue and the facade.
  m_hRes = m_Inst.GetResHandle();
  m_Model.SetResHandle(m_hRes, m_wLang);
  m_UI.SetResHandle(m_hRes, m_wLang);
  m_nOS = TzLu_GetOS();
  m_UI.SetOSVersion(m_nOS);

  // 3. The model data; its messages are built in, as there may be no texts.
  ITzLuINIData* data = m_Model.GetSUTINIData();
  if (!data || data->GetFamilyCount() == 0) {
    MessageBoxW(nullptr, data ? u"Fail to load SUT INI File!" : u"Fail to load SUT INI module!", module_name().c_str(),
                MB_OK);
    return false;
  }
  m_Inst.SetSUTINIDataIntercace(data);

  // 4. One instance at a time: a second one ends at once.
  const WCHAR* app = TzLu_GetResString(m_hRes, m_wLang, kTextAppName);
  const std::u16string appName = app ? app : u"diskwright";
  m_hMutex = CreateMutexW(nullptr, FALSE, (u"diskwright:" + appName).c_str());
  if (m_hMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    for (UINT title : {kTextAppName, kTextSecondWindow}) {
      const WCHAR* t = TzLu_GetResString(m_hRes, m_wLang, title);
      if (HWND running = t ? FindWindowW(u"#32770", t) : nullptr) {
        SetForegroundWindow(running);
        break;
      }
    }
    return false;
  }

  // 5. The application's name captions every box from here on.
  TzLu_SetAppName(appName.c_str());

  // 6. The environment.
  if (!TzLu_GetProgramDir(m_szProgramDir)) {
    Error(kTextNoVersion);
    return false;
  }
  if (utf8_bytes(m_szProgramDir) > kMaxProgramDirBytes) {
    Error(kTextPathTooLong);
    return false;
  }
  WCHAR help[TZLU_MAX_PATH] = {};
  if (TzLu_PathCat(m_szProgramDir, help_file(m_wLang), help)) TzLu_SetHelpFilePath(help);
  WCHAR base[TZLU_MAX_PATH] = {};
  if (!TzLu_PathCat(m_szProgramDir, u"diskwright", base) ||
      !TzLu_GetVersionInfo(base, m_szDescription, m_szVersion, m_szLegal, m_hRes, m_wLang)) {
    Error(kTextNoVersion);
    return false;
  }
  if (!TzLu_IsUserAdministrator()) {
    Error(kTextNotAdministrator);
    return false;
  }
  if (!m_Inst.InitSpooler()) return false;

  // 7. The engine objects to the facade.
  m_UI.SetLibClasses(&m_Inst, &m_Ini, &m_Model);
  m_UI.SetVersionInfo(m_szVersion, m_szLegal);

  // 8. The supported models of every family.
  for (int f = 0; f < static_cast<int>(data->GetFamilyCount()); ++f) {
    CStringList* models = nullptr;
    if (m_Model.GetSupportModelList(f, &models) == 0 && models) m_Inst.SetSupportModelList(f, *models);
  }

  // 9. The driver folder: a model the catalogue knows.
  DWORD pathIni = 0;
  if (!m_Inst.SetDriverPath(0, &pathIni)) return false;
  const CStringList* names = m_Inst.GetModelNameList();
  bool known = false;
  for (size_t i = 0; names && i < names->GetCount() && !known; ++i) {
    int family = 0;
    known = m_Model.GetModelNoByInfModel(names->GetAt(i).c_str(), &family) == 0;
  }
  if (!known) {
    if (pathIni) Error(1);
    else Error(2, m_szProgramDir);
    return false;
  }

  // 10. An installed printer of a supported model.
  CStringList printers, drivers;
  if (!m_Inst.GetPrinterList(&printers, &drivers, 0)) return false;
  bool any = false;
  for (size_t i = 0; i < printers.GetCount() && !any; ++i) {
    int family = 0;
    any = names && std::find(names->begin(), names->end(), drivers.GetAt(i)) != names->end() &&
          m_Model.GetModelNoByInfModel(drivers.GetAt(i).c_str(), &family) == 0;
  }
  if (!any) {
    Error(kTextNoPrinter);
    return false;
  }

  // 11. The dialogs.
  m_pMainWnd = m_UI.CreateDiskwrightDlg();
  m_UI.OpenDiskwrightDlg();
  m_pMainWnd = nullptr;
  return false;
}
