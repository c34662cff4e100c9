/*
 * Drives the whole upgrade from InitInstance: it picks the language, loads the model data, keeps
 * out a second instance, reads the command line, checks the system and then handles the families
 * one after another. CheckFamilies fills m_Families, CollectPrinters takes the printers with their
 * first status, and each family is then upgraded silently or offered in a window. m_Inst works on
 * a current family, so SetDrvKind comes before the calls that query or install for it. Results
 * travel through the program-wide exit code and reboot flag, which ExitInstance reads at the end.
 */
#include "tzluupliftapp.h"

#include <algorithm>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/sutini.h"
#include "platform/winerror.h"
#include "platform/winmsgbox.h"
#include "platform/winsync.h"
#include "platform/winuser.h"
#include "tzluupliftdlg.h"

namespace {

constexpr UINT kTextAppName = 250;
constexpr UINT kTextUnknownFamily = 162;
constexpr UINT kTextNotAdministrator = 172;
constexpr UINT kTextPathTooLong = 363;
constexpr UINT kTextNoUpgrade = 243;
constexpr UINT kTextCheckFailed = 246;
constexpr UINT kTextNoDriver = 358;
constexpr UINT kTextNothingForFamily = 500;
constexpr UINT kStatusNotUpgraded = 357;
constexpr UINT kStatusUpgraded = 355;
constexpr UINT kStatusFailed = 356;
// Counted in UTF-8 bytes, not characters: 73 characters of three bytes make 219 and pass, 74 make
// 222 and fail.
constexpr size_t kMaxProgramDirBytes = 220;

// Only the letters a to z are folded; any other character must match exactly.
bool same_nocase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Unlike same_nocase this is an exact match, so model, driver and printer names must agree in case
// too.
bool listed(const CStringList& list, const std::u16string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Counts the UTF-8 length without converting. One, two or three bytes go to a unit by its range,
// and a surrogate pair takes four bytes for its two units, hence the extra step of i.
size_t utf8_bytes(const std::u16string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c < 0x80) n += 1;
    else if (c < 0x800) n += 2;
    else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) n += 4, ++i;
    else n += 3;
  }
  return n;
}

// The help file of a language, below the program folder.
const char16_t* help_file(WORD lang) {
  // The Chinese variants share one primary language, so they are told apart by the full
  // identifier. The others go by the low ten bits: 1041 & 0x3FF is 17, the Japanese file. What
  // matches neither switch gets the English file.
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

}  // namespace

std::u16string CTzLuUpliftApp::Text(UINT id) const {
  const WCHAR* t = TzLu_GetResString(m_hRes, m_wLang, id);
  return t ? std::u16string(t) : std::u16string();
}

// A silent run only records the code; otherwise only a box is shown and the exit code stays
// untouched. Callers that need the code in both cases set it themselves after this call. A text of
// 0 shows the last system error instead.
void CTzLuUpliftApp::Report(int code, UINT text, bool information) {
  if (m_bSilent) {
    TzLu_SetExitCode(code);
    return;
  }
  if (!text) {
    TzLu_LastErrorMessageBox(GetActiveWindow());
    return;
  }
  const std::u16string t = Text(text), caption = Text(kTextAppName);
  MessageBoxW(GetActiveWindow(), t.c_str(), caption.c_str(), MB_OK | (information ? MB_ICONINFORMATION : MB_ICONERROR));
}

int CTzLuUpliftApp::FamilyCount() {
  ITzLuINIData* data = m_Model.GetSUTINIData();
  return data ? static_cast<int>(data->GetFamilyCount()) : 0;
}

bool CTzLuUpliftApp::FindFamily(const std::u16string& commandLine) {
  ITzLuINIData* data = m_Model.GetSUTINIData();
  // First names of every family first, then second names; the first match wins.
  for (int pass = 0; pass < 2; ++pass) {
    // Without model data FamilyCount is 0, so the loop body never uses a null data pointer.
    for (int f = 0; f < FamilyCount(); ++f) {
      ITzLuModelFamily* family = data->GetFamily(f);
      if (!family) continue;
      TZLU_FAMILYINFO info{};
      const bool got = family->GetFamilyInfo(&info) != 0;
      const WCHAR* name = pass == 0 ? info.Name1 : info.Name2;
      // The name is compared before Release, so it is not read after the reference to its family
      // is given up.
      const bool match = got && name && name[0] && same_nocase(commandLine, name);
      family->Release();
      if (!match) continue;
      m_nSelectFamily = f;
      // A match on a second name only checks, and the result is told through the exit code; a
      // first name upgrades. Both run silently.
      m_bCheckOnly = pass == 1;
      m_bSilent = 1;
      m_Inst.SetDrvKind(f);
      m_Inst.SetSilentMode(1);
      return true;
    }
  }
  return false;
}

// Every path returns false, after a complete run as well as after a failure, because the work is
// done in here. The outcome is in the exit code, not in the return value.
bool CTzLuUpliftApp::InitInstance(const std::u16string& commandLine) {
  // 1. The language of every text.
  WORD lang = m_Inst.GetLangEnv();
  if (!lang) lang = m_Inst.GetUserLangID();
  if (!lang) lang = 1033;
  m_Inst.SetUserLangID(lang);
  m_wLang = m_Inst.GetUserLangID();
  m_hRes = m_Inst.GetResHandle();
  m_Model.SetResHandle(m_hRes, m_wLang);
  m_nOS = TzLu_GetOS();

  // 2. The model data. Its messages are built in: there may be no texts.
  if (!m_Model.GetSUTINIData() || FamilyCount() == 0) {
    MessageBoxW(nullptr, m_Model.GetSUTINIData() ? u"Fail to load SUT INI File!" : u"Fail to load SUT INI module!",
                u"Uplift", MB_OK);
    TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
    return false;
  }
  m_Inst.SetSUTINIDataIntercace(m_Model.GetSUTINIData());

  // 3. One instance at a time.
  const std::u16string app = Text(kTextAppName);
  m_hMutex = CreateMutexW(nullptr, FALSE, app.c_str());
  // GetLastError must be read straight after CreateMutexW, before another call can change it. If
  // no mutex could be made, the run goes on without this guard.
  if (m_hMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    TzLu_SetExitCode(TZLU_EXIT_RUNNING);
    // The running instance's window to the front, where this process can
    // reach it.
    HWND running = FindWindowW(u"#32770", Text(252).c_str());
    if (!running) running = FindWindowW(u"#32770", Text(262).c_str());
    if (running) SetForegroundWindow(running);
    return false;
  }

  // 4. and 5. The application's name, then the command line.
  TzLu_SetAppName(app.c_str());
  // An unknown name is told in a box (no match, so not silent) and leaves
  // the exit code as it is.
  if (!commandLine.empty() && !FindFamily(commandLine)) {
    Report(TzLu_GetExitCode(), kTextUnknownFamily, false);
    return false;
  }

  // 6. The program folder, whose path other programs' buffers must hold.
  WCHAR dir[TZLU_MAX_PATH] = {};
  if (!TzLu_GetProgramDir(dir)) return false;
  if (utf8_bytes(dir) > kMaxProgramDirBytes) {
    Report(TZLU_EXIT_SYSTEM, kTextPathTooLong, false);
    // Report sets the code only in a silent run; this line covers the run with a message box.
    TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
    return false;
  }

  // 7. The help file of the language.
  WCHAR help[TZLU_MAX_PATH] = {};
  if (TzLu_PathCat(dir, help_file(m_wLang), help)) TzLu_SetHelpFilePath(help);

  // 8. What the upgrade needs.
  WCHAR base[TZLU_MAX_PATH] = {};
  if (m_nOS == TZLU_OS_UNKNOWN || !TzLu_PathCat(dir, u"uplift", base) ||
      !TzLu_GetVersionInfo(base, m_szDescription, m_szVersion, m_szLegal, m_hRes, m_wLang)) {
    TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
    return false;
  }
  if (!TzLu_IsUserAdministrator()) {
    Report(TZLU_EXIT_NOT_ADMIN, kTextNotAdministrator, false);
    TzLu_SetExitCode(TZLU_EXIT_NOT_ADMIN);
    return false;
  }
  if (!m_Inst.InitSpooler() || !ScanMedia()) {
    // A code already set by the call that failed is more exact and is kept.
    if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
    return false;
  }

  // 9. Temporary files of earlier runs.
  m_Inst.DeleteTempFiles(u"Tz$*");

  // 10. The families; 11. the upgrade run.
  if (!CheckFamilies() || m_bCheckOnly) return false;
  // The printers of all families are collected before the first upgrade, so each starts with the
  // status "not upgraded".
  if (!CollectPrinters()) {
    if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
    return false;
  }
  bool lastEmpty = false;
  for (size_t i = 0; i < m_Families.size(); ++i) {
    const int family = static_cast<int>(m_Families[i]);
    CStringList printers, drivers;
    WCHAR installed[TZLU_MAX_PATH] = {}, media[TZLU_MAX_PATH] = {};
    m_Inst.SetDrvKind(family);
    // Overwritten on each turn, so after the loop it tells only about the last family.
    lastEmpty = !CheckFamily(family, printers, drivers, installed, media);
    if (lastEmpty) continue;
    if (m_bSilent) {
      UpgradeFamily(family, drivers);
      continue;
    }
    CTzLuUpliftDlg window(*this, family, i + 1 < m_Families.size());
    window.m_strInstalled = installed;
    window.m_strMedia = media;
    window.m_PrinterList = printers;
    window.m_DriverList = drivers;
    // Only kNext leads on to the next family. Any other result ends the run, without the message
    // after the loop.
    if (window.DoModal(nullptr) != CTzLuUpliftDlg::kNext) return false;
  }
  if (lastEmpty) Report(TZLU_EXIT_SUCCESS, kTextNothingForFamily, true);
  return false;
}

bool CTzLuUpliftApp::ScanMedia() {
  for (int f = 0; f < FamilyCount(); ++f) {
    CStringList* models = nullptr;
    // GetSupportModelList reports success with 0, unlike the m_Inst calls, where 0 means failure.
    if (m_Model.GetSupportModelList(f, &models) == 0 && models) m_Inst.SetSupportModelList(f, *models);
  }
  WCHAR dir[TZLU_MAX_PATH] = {};
  if (!TzLu_GetProgramDir(dir)) return false;
  DWORD used = 0;
  if (m_Inst.SetDriverPath(0, &used) != 1) return false;
  m_Inst.GetModelNameList();
  return true;
}

// A family whose drivers to upgrade an earlier family holds already (a
// family the medium's INFs add for the same models) is no family of its own:
// counted twice, it offered Skip, asked to go on, and listed each printer twice.
bool CTzLuUpliftApp::Covered(int family, CStringList& upgraded) {
  CStringList models;
  if (!m_Inst.GetUpliftModels(family, models) || models.IsEmpty()) return false;
  // If the first family brings models A and B, a second with only B is covered. A third with B and
  // C is not, and it adds C to the list.
  bool all = true;
  for (const auto& m : models)
    if (!listed(upgraded, m)) all = false;
  if (all) return true;
  for (const auto& m : models)
    if (!listed(upgraded, m)) upgraded.AddTail(m);
  return false;
}

// Finds the families to upgrade, looking at the selected one alone if the command line named one.
// A family whose check fails is passed over and leaves m_nCheckCode as it was.
bool CTzLuUpliftApp::CheckFamilies() {
  bool sameOrOlder = false, onlyNone = false, counted = false;
  CStringList upgraded;
  const int first = m_nSelectFamily >= 0 ? m_nSelectFamily : 0;
  const int last = m_nSelectFamily >= 0 ? m_nSelectFamily : FamilyCount() - 1;
  for (int f = first; f <= last; ++f) {
    int code = 0;
    m_Inst.SetDrvKind(f);
    if (!m_Inst.CheckUplift(f, &code, nullptr)) continue;
    m_nCheckCode = code;
    // Covered adds to the list, so it must run only for code 1; the order of the && sees to that.
    if (code == 1 && !Covered(f, upgraded)) m_Families.push_back(static_cast<uint32_t>(f));
    if (code >= 1 && code <= 4) onlyNone = false;
    if (code == 2 || code == 3) sameOrOlder = true;
    // onlyNone ends up true only if every code from 1 to 5 that came up was a 5. The codes 5, 5
    // give true; 5, 4 and 4, 5 give false, the first through the reset above, the second through
    // counted.
    if (code == 5 && !counted) onlyNone = true;
    if (code >= 1 && code <= 5) counted = true;
  }
  m_nFamilyCount = static_cast<int>(m_Families.size());
  if (!m_Families.empty()) return true;
  if (m_bCheckOnly) return false;
  if (sameOrOlder || onlyNone) {
    Report(TZLU_EXIT_SUCCESS, sameOrOlder ? kTextNoUpgrade : kTextNoDriver, true);
    return false;
  }
  // A check that did not succeed is no success: the failing call's code, else -1.
  if (m_bSilent) {
    if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
  } else {
    Report(TZLU_EXIT_SYSTEM, kTextCheckFailed, true);
  }
  return false;
}

bool CTzLuUpliftApp::CollectPrinters() {
  for (uint32_t family : m_Families) {
    CStringList models, printers, drivers;
    m_Inst.SetDrvKind(static_cast<int>(family));
    if (!m_Inst.GetUpliftModels(static_cast<int>(family), models)) return false;
    if (!m_Inst.GetPrinterList(&printers, &drivers, 1)) return false;
    for (size_t i = 0; i < printers.GetCount(); ++i) {
      // printers and drivers run in parallel: entry i of drivers is the driver of printer i.
      if (!listed(models, drivers.GetAt(i))) continue;
      m_PrinterList.AddTail(printers.GetAt(i));
      // Both lists grow together, and SetStatuses relies on equal indexes.
      m_StatusList.push_back(Text(kStatusNotUpgraded));
    }
  }
  m_bReboot = 0;
  return true;
}

// Fills the lists and version texts for one family. False means that no installed driver belongs
// to it, or that a query failed.
bool CTzLuUpliftApp::CheckFamily(int family, CStringList& printers, CStringList& drivers, WCHAR* installed,
                                 WCHAR* media) {
  CStringList models, all, allDrivers, installedDrivers;
  if (!m_Inst.GetUpliftModels(family, models) || !m_Inst.GetPrinterList(&all, &allDrivers, 1)) return false;
  for (size_t i = 0; i < all.GetCount(); ++i)
    if (listed(models, allDrivers.GetAt(i))) printers.AddTail(all.GetAt(i));
  if (!m_Inst.GetPrinterDriverList(&installedDrivers)) return false;
  for (const auto& d : installedDrivers)
    if (listed(models, d)) drivers.AddTail(d);
  if (drivers.IsEmpty()) return false;
  // The versions are those of the first matching driver. Note the order of the buffers: media
  // first, then installed.
  return m_Inst.SelectModelName(drivers.GetAt(0).c_str()) && m_Inst.GetDriverVersionForUplift(media, installed);
}

// Stops at the first driver that fails and returns 0; drivers done before it stay upgraded. An
// empty list gives 1.
int CTzLuUpliftApp::UpgradeFamily(int family, const CStringList& drivers) {
  m_Inst.SetDrvKind(family);
  int result = 1;
  for (const auto& name : drivers) {
    if (!m_Inst.SelectModelName(name.c_str())) return 0;
    if (!TzLu_IsWinVistaOrLater()) {
      result = m_Inst.InstallDriver();
    } else {
      // The && chain fixes the order of the steps, and the first that fails keeps the later ones
      // from running.
      result = m_Inst.RegisterDriverOnDriverStore() && m_Inst.InstallDriverFromPackage() && m_Inst.AddRegistry() &&
                       m_Inst.InstallLM() && m_Inst.InstallAndAssociateColorProfile() && m_Inst.SetUrl()
                   ? 1
                   : 0;
    }
    if (!result) return 0;
  }
  return result;
}

void CTzLuUpliftApp::SetStatuses(const CStringList& printers, int result) {
  // Once set, the flag stays set, even if a later family fails.
  if (result == 1 && m_nOS >= TZLU_OS_NT40 && m_nOS <= TZLU_OS_WIN64) m_bReboot = 1;
  const std::u16string status = Text(result == 1 ? kStatusUpgraded : kStatusFailed);
  for (const auto& p : printers)
    for (size_t i = 0; i < m_PrinterList.GetCount(); ++i)
      if (m_PrinterList.GetAt(i) == p) {
        m_StatusList[i] = status;
        break;
      }
}

// Repeats the checks just before an upgrade, since the system may have changed after the lists
// were made.
bool CTzLuUpliftApp::StartChecks(int family, const CStringList& printers) {
  int code = 0;
  m_Inst.SetDrvKind(family);
  if (!m_Inst.CheckUplift(family, &code, nullptr)) return false;
  if (code != 1) {
    Report(TZLU_EXIT_SUCCESS, code == 2 || code == 3 ? kTextNoUpgrade : code == 5 ? kTextNoDriver : kTextCheckFailed,
           true);
    return false;
  }
  CStringList* models = nullptr;
  CStringList all, drivers, current;
  if (m_Model.GetSupportModelList(family, &models) != 0 || !models || !m_Inst.GetPrinterList(&all, &drivers, 1)) {
    Report(TZLU_EXIT_SYSTEM, kTextCheckFailed, true);
    return false;
  }
  for (size_t i = 0; i < all.GetCount(); ++i)
    if (listed(*models, drivers.GetAt(i))) current.AddTail(all.GetAt(i));
  // Each printer handed in must still be there. Printers added in the meantime do not matter.
  for (const auto& p : printers)
    if (!listed(current, p)) {
      Report(TZLU_EXIT_SUCCESS, kTextNothingForFamily, true);
      return false;
    }
  return true;
}

int CTzLuUpliftApp::ExitInstance() {
  if (m_hMutex) CloseHandle(m_hMutex);
  m_hMutex = nullptr;
  int code = TzLu_GetExitCode();
  // A check-only run reports its finding as the exit code: check code 1 gives 101, 2 gives 100 and
  // 3 gives 102. Other check codes leave the exit code alone, and so does the code for a running
  // instance.
  if (m_bCheckOnly && code != TZLU_EXIT_RUNNING) {
    if (m_nCheckCode == 1) code = 101;
    else if (m_nCheckCode == 2) code = 100;
    else if (m_nCheckCode == 3) code = 102;
  }
  if (TzLu_GetRebootFlag()) TzLu_RebootWindow();
  return code;
}
