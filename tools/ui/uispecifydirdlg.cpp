#include "uispecifydirdlg.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <utility>

#include "cwait.h"
#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu/tzlumodel.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winprofile.h"
#include "platform/winspool.h"
#include "platform/winsync.h"
#include "tzluuidllapp.h"
#include "uiadminsettingdlg.h"
#include "uicommon.h"
#include "uicredentialstep.h"
#include "uiseldirdlg.h"

namespace {

constexpr int kDestination = 1028, kBrowse = 1034, kUpgrade = 1069, kSilent = 1076, kGeneralUsers = 1077,
              kAdminDetails = 1075;
constexpr int kMaxDestination = 245;
const char16_t* const kRuntimeLibraries[] = {u"libpelplatform.so", u"libpelspooler.so", u"libpelgdi.so",
                                             u"libpeluser.so", u"pelpresent_gtk.so"};

std::u16string cat(const std::u16string& dir, const std::u16string& name) {
  WCHAR out[TZLU_MAX_PATH] = {};
  return TzLu_PathCat(dir.c_str(), name.c_str(), out) ? std::u16string(out) : std::u16string();
}

// The compressed form of a file name: its last character replaced by "_".
std::u16string compressed(std::u16string name) {
  if (!name.empty()) name.back() = u'_';
  return name;
}

std::string narrow(const std::u16string& path) {
  std::string out;
  pel::utf16_to_utf8(path, out);
  return out;
}

// An expanded program keeps no mode of its own: it is made runnable.
bool runnable(const std::u16string& path) {
  std::error_code ec;
  std::filesystem::permissions(narrow(path),
                               std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                   std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add, ec);
  return !ec;
}

}  // namespace

CUISpecifyDirDlg::~CUISpecifyDirDlg() { WipeSecret(m_strPassword); }

bool CUISpecifyDirDlg::Checked(int id) const { return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

std::u16string CUISpecifyDirDlg::ProgramFile(const char16_t* name, bool packed) const {
  const std::u16string mapped = TzLu_MapFileName(name);
  return cat(m_strProgramDir, packed ? compressed(mapped) : mapped);
}

void CUISpecifyDirDlg::OnInitDialog() {
  static const luui::TextOf texts[] = {{1025, 230}, {1030, 231}, {kBrowse, 201}, {1078, 535}, {kUpgrade, 232},
                                       {kSilent, 536}, {kGeneralUsers, 537}, {kAdminDetails, 538}, {IDOK, 203},
                                       {IDCANCEL, 204}};
  luui::SetTexts(m_hWnd, m_hRes, m_wLang, 229, texts);
  SendDlgItemMessageW(m_hWnd, kDestination, EM_LIMITTEXT, kMaxDestination, 0);
  EnableWindow(Item(IDOK), FALSE);
  WCHAR dir[TZLU_MAX_PATH] = {};
  TzLu_GetProgramDir(dir);
  m_strProgramDir = dir;
  const std::u16string uplift = ProgramFile(u"uplift.exe", false);
  EnableWindow(Item(kUpgrade), TzLu_IsExistFile(uplift.c_str()) ? TRUE : FALSE);
  const int os = TzLu_GetOS();
  EnableWindow(Item(kGeneralUsers), os == TZLU_OS_WIN2000 || os == TZLU_OS_WIN64);
  EnableWindow(Item(kAdminDetails), FALSE);
}

bool CUISpecifyDirDlg::OnCommand(WORD id, WORD code) {
  switch (id) {
    case kDestination:
      if (code == EN_CHANGE) EnableWindow(Item(IDOK), !luui::ItemText(m_hWnd, kDestination).empty());
      return true;
    case kBrowse: {
      if (code != BN_CLICKED) return true;
      CUISelDirDlg browser;
      browser.SetResHandle(m_hRes, m_wLang);
      if (browser.Run(m_hWnd, luui::ItemText(m_hWnd, kDestination)) == 1)
        SetDlgItemTextW(m_hWnd, kDestination, CUISelDirDlg::GetFolder().c_str());
      return true;
    }
    case kGeneralUsers:
      if (code == BN_CLICKED) OnGeneralUsers();
      return true;
    case kAdminDetails:
      if (code == BN_CLICKED) OnAdminDetails();
      return true;
  }
  return false;
}

bool CUISpecifyDirDlg::RunAdminDialog() {
  CUIAdminSettingDlg admin(m_strUser, m_strDomain, m_strPassword);
  admin.SetResHandle(m_hRes, m_wLang);
  if (admin.DoModal(m_hWnd) != IDOK) return false;
  m_strUser = admin.GetUserName();
  m_strDomain = admin.GetDomain();
  WipeSecret(m_strPassword);
  m_strPassword = admin.GetPassword();
  return true;
}

void CUISpecifyDirDlg::OnGeneralUsers() {
  if (!Checked(kGeneralUsers)) {
    EnableWindow(Item(kAdminDetails), FALSE);
    return;
  }
  if (RunAdminDialog()) {
    EnableWindow(Item(kAdminDetails), TRUE);
  } else {
    CheckDlgButton(m_hWnd, kGeneralUsers, BST_UNCHECKED);
    EnableWindow(Item(kAdminDetails), FALSE);
  }
}

void CUISpecifyDirDlg::OnAdminDetails() { RunAdminDialog(); }

bool CUISpecifyDirDlg::CheckDestination(const std::u16string& destination, int os) {
  if (TzLu_IsExistDir(destination.c_str()) != 1) {
    if (luui::Ask(m_hWnd, luui::Format(Text(120), destination)) != IDYES) {
      Focus(kDestination);
      return false;
    }
    if (!TzLu_MkDir(destination.c_str())) {
      Error(121, destination, kDestination);
      return false;
    }
  }
  for (const char16_t* name : {u"setup.exe", u"UserSetup.exe"}) {
    const std::u16string existing = cat(destination, TzLu_MapFileName(name));
    if (TzLu_IsExistFile(existing.c_str())) {
      Error(131, destination, kDestination);
      return false;
    }
  }
  const bool sub = os == TZLU_OS_WIN2000 || os == TZLU_OS_WIN64;
  if (sub) {
    const std::u16string luinst = cat(destination, u"LuInst");
    if (TzLu_IsExistDir(luinst.c_str()) != 1 && !TzLu_MkDir(luinst.c_str())) {
      Error(121, luinst, kDestination);
      return false;
    }
  }
  // What the tools' own files need; the libraries, SUT.INI and the saved
  // settings are not counted.
  DWORD need = 0, kib = 0;
  auto add_expanded = [&](const char16_t* name) {
    const std::u16string plain = ProgramFile(name, false), packed = ProgramFile(name, true);
    const bool ok = TzLu_IsExistFile(plain.c_str())
                        ? TzLu_GetFileSize(plain.c_str(), &kib, m_hRes, m_wLang)
                        : TzLu_GetExpandFileSize(packed.c_str(), &kib, m_hRes, m_wLang);
    if (ok) need += kib;
    return ok != 0;
  };
  if (!add_expanded(u"setup.exe")) return false;
  if (sub && (!add_expanded(u"Elevrun.exe") || !add_expanded(u"Credvault.Dll"))) return false;
  if (m_pInst->IsQpuMonitor(m_strPortMonitor.c_str())) {
    for (const char16_t* name : {u"Pelportmon.dll", u"Pelportmon.hlp"}) {
      if (!TzLu_GetFileSize(ProgramFile(name, true).c_str(), &kib, m_hRes, m_wLang)) return false;
      need += kib;
    }
  }
  // A network path's free space is not asked.
  if ((destination.size() > 0 && (destination[0] == u'\\' || (destination.size() > 1 && destination[1] == u'\\'))) ||
      destination.rfind(u"//", 0) == 0)
    return true;
  DWORD free = 0;
  if (!TzLu_GetDiskFreeSpace(destination.c_str(), &free)) return false;
  if (Checked(kUpgrade)) {
    if (!add_expanded(u"uplift.exe")) return false;
    if (!m_pInst->GetAllDriverFilesSize(&kib)) return false;
    if (free < need + kib) {
      Error(143, kUpgrade);
      return false;
    }
  } else {
    if (!m_pInst->GetDriverFilesSize(&kib)) return false;
    if (free < need + kib) {
      Error(122, kDestination);
      return false;
    }
  }
  return true;
}

bool CUISpecifyDirDlg::WriteSetupIni(const std::u16string& folder, int os) {
  const WCHAR* dir = nullptr;
  const WCHAR* name = nullptr;
  if (!m_pIni->GetDriverPath(&dir) || !m_pIni->GetIniFileName(&name)) return false;
  const std::u16string path = cat(dir, name);
  if (TzLu_IsExistFile(path.c_str()) && !DeleteFileW(path.c_str())) return false;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  m_strWrittenIni = path;
  // The byte-order mark and "[DriverInfo]" with its terminator, no line break.
  BYTE head[28] = {0xFF, 0xFE};
  const char16_t* section = u"[DriverInfo]";
  for (int i = 0; i < 12; ++i) {
    head[2 + 2 * i] = static_cast<BYTE>(section[i] & 0xFF);
    head[3 + 2 * i] = static_cast<BYTE>(section[i] >> 8);
  }
  DWORD written = 0;
  const bool ok = WriteFile(h, head, sizeof head, &written, nullptr) && written == sizeof head;
  if (!CloseHandle(h) || !ok) return false;

  // The entries below land in one write of the file, not one each.
  PelProfileBatch entries(path.c_str());
  const WCHAR* model = nullptr;
  if (!m_pIni->SetOS(1 << os) || m_pModel->GetInfModel(&model) != 0 || !model || !m_pIni->SetDriver(model) ||
      !m_pIni->SetPrinterName(m_strPrinterName.c_str()) || !m_pIni->SetPortW(m_strPort.c_str()) ||
      !m_pIni->SetPortMonitor(m_strPortMonitor.c_str()))
    return false;
  _TZLU_TCPIP_INFO tcpip{};
  if (m_pInst->GetTcpipInfo(m_strPort.c_str(), &tcpip) && !m_pIni->SetTcpipInfo(&tcpip)) return false;
  if (!m_pIni->SetComment(m_strComment.c_str()) || !m_pIni->SetDefaultPrinterW(m_nDefault) ||
      !m_pIni->SetSilent(Checked(kSilent) ? 1 : 0))
    return false;
  WCHAR form[32] = {};
  if (m_pModel->GetFormName(form) != 0 || !form[0]) return false;
  m_pInst->SetFormName(form);
  _TZLU_FILESIZE_INFO sizes{};
  m_pInst->SaveProperties(m_strExistPrinter.c_str(), folder.c_str(), &sizes);
  if (!m_pIni->SetFileSizeInfo(&sizes)) return false;
  DWORD favourites = 0;
  if (!m_pInst->GetFavoriteNum(m_strExistPrinter.c_str(), &favourites)) return false;
  for (DWORD i = 0; i < favourites; ++i) {
    TZLU_FAVORITE_INFO info{};
    if (!m_pInst->SaveFavorite(m_strExistPrinter.c_str(), static_cast<int>(i), folder.c_str(), &info) ||
        !m_pIni->SetFavoriteInfo(static_cast<int>(i), &info))
      return false;
  }
  DWORD settings = 0;
  if (!m_pInst->GetUserSettingNum(&settings)) return false;
  for (DWORD j = 0; j < settings; ++j) {
    TZLU_USERSETTING_INFO info{};
    if (!m_pInst->SaveUserSetting(static_cast<int>(j), folder.c_str(), &info) ||
        !m_pIni->SetUserSettingInfo(static_cast<int>(j), &info))
      return false;
  }
  _TZLU_PROFILE_INFO profile{};
  return m_pInst->SaveProfile(m_strExistPrinter.c_str(), folder.c_str(), &profile) && m_pIni->SetProfileInfo(&profile) &&
         entries.Commit();
}

bool CUISpecifyDirDlg::Write(const std::u16string& destination, const std::u16string& output, int os) {
  if (!m_pIni->SetDriverPath(output.c_str(), nullptr)) {
    Error(123);
    return false;
  }
  if (!WriteSetupIni(output, os)) {
    Error(123);
    return false;
  }
  WCHAR source[TZLU_MAX_PATH] = {};
  const std::u16string setup = ProgramFile(u"setup.exe", true);
  std::copy(setup.begin(), setup.end(), source);
  const std::u16string program = cat(output, TzLu_MapFileName(u"setup.exe"));
  if (!TzLu_CopyFile(source, program.c_str(), m_hRes, m_wLang, FALSE) || !runnable(program)) return false;
  for (const char16_t* name : {u"LuRes.dll", u"LuSUTINI.dll", u"SUT.INI"}) {
    const std::u16string from = ProgramFile(name, false);
    if (!TzLu_IsExistFile(from.c_str())) continue;
    if (!CopyFileW(from.c_str(), cat(output, TzLu_MapFileName(name)).c_str(), FALSE)) return false;
  }
  if (m_pInst->IsQpuMonitor(m_strPortMonitor.c_str())) {
    for (const char16_t* name : {u"Pelportmon.dll", u"Pelportmon.hlp"}) {
      const std::u16string file = compressed(TzLu_MapFileName(name));
      if (!m_pInst->CopyExistFile(file.c_str(), m_strProgramDir.c_str(), output.c_str())) return false;
    }
  }
  if (Checked(kUpgrade)) {
    std::fill(std::begin(source), std::end(source), u'\0');
    const std::u16string uplift = ProgramFile(u"uplift.exe", false);
    std::copy(uplift.begin(), uplift.end(), source);
    const std::u16string upgrade = cat(output, TzLu_MapFileName(u"uplift.exe"));
    if (!TzLu_CopyFile(source, upgrade.c_str(), m_hRes, m_wLang, FALSE) || !runnable(upgrade)) return false;
  }
  CStringList driverFiles;
  if (!m_pInst->CopyAllDriverFiles(output.c_str(), driverFiles)) return false;
  // The platform's libraries the setup program (and the runner above it)
  // links, and the window layer's presenter, beside it: the disk runs on a
  // machine without the tools. A medium that lacks one has the program
  // linked whole. Where a driver file has just landed at the same place, it
  // is the disk's copy (it used to replace this one): it is not written twice.
  std::set<std::pair<dev_t, ino_t>> landed;
  for (const auto& f : driverFiles)
    if (struct stat st; ::stat(narrow(f).c_str(), &st) == 0) landed.emplace(st.st_dev, st.st_ino);
  for (const char16_t* name : kRuntimeLibraries) {
    const std::u16string from = cat(m_strProgramDir, name), to = cat(output, name);
    if (struct stat st; ::stat(narrow(to).c_str(), &st) == 0 && landed.count({st.st_dev, st.st_ino})) continue;
    if (!TzLu_IsExistFile(from.c_str())) continue;
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) return false;
  }
  if (os == TZLU_OS_WIN2000 || os == TZLU_OS_WIN64) {
    UICredentialStep step;
    step.generalUsers = Checked(kGeneralUsers);
    step.silent = Checked(kSilent);
    step.user = &m_strUser;
    step.domain = &m_strDomain;
    step.password = &m_strPassword;
    step.res = m_hRes;
    step.lang = m_wLang;
    if (!RunCredentialStep(m_hWnd, step, destination)) return false;
  }
  return true;
}

void CUISpecifyDirDlg::OnOK() {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<WCHAR*>(m_strExistPrinter.c_str()), &printer, &defaults)) {
    TzLu_LastErrorMessageBox(m_hWnd);
    return;
  }
  ClosePrinter(printer);
  m_pInst = theApp.m_pInst;
  m_pIni = theApp.m_pIni;
  m_pModel = theApp.m_pModel;
  const WCHAR* model = nullptr;
  if (m_pModel->GetInfModel(&model) != 0 || !model || !m_pInst->SelectModelName(model)) return;
  const std::u16string destination = luui::ItemText(m_hWnd, kDestination);
  const int os = TzLu_GetOS();
  if (!CheckDestination(destination, os)) return;

  CWait wait;
  wait.Create(m_hWnd, m_hRes, m_wLang);
  wait.SetTextID(210);
  wait.Draw();
  // Disabling the dialog takes the focus from it; it goes back afterwards, or
  // the keyboard (Escape, Tab) reaches nothing once a write failed.
  HWND focus = GetFocus();
  if (focus != m_hWnd && !IsChild(m_hWnd, focus)) focus = nullptr;
  EnableWindow(m_hWnd, FALSE);
  const std::u16string output =
      os == TZLU_OS_WIN2000 || os == TZLU_OS_WIN64 ? cat(destination, u"LuInst") : destination;
  m_strWrittenIni.clear();
  // The disk's files and folders reach the medium together at the end, not
  // one sync each as they are written (nor the whole file system's); a disk
  // that cannot be synced is not reported written.
  PelSyncBatch batch(output.c_str());
  bool done = Write(destination, output, os);
  if (done && !batch.Commit()) {
    TzLu_LastErrorMessageBox(m_hWnd);
    done = false;
  }
  wait.Close();
  EnableWindow(m_hWnd, TRUE);
  if (!done) {
    SetActiveWindow(m_hWnd);
    SetFocus(focus && IsWindow(focus) && IsWindowEnabled(focus) ? focus : Item(kDestination));
    // A folder with a setup.ini looks like a whole disk: the one made here goes.
    if (!m_strWrittenIni.empty()) DeleteFileW(m_strWrittenIni.c_str());
    return;
  }
  luui::InfoBox(m_hWnd, Text(116));
  EndDialog(m_hWnd, IDOK);
}
