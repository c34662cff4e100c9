// lusetup, the setup program a setup disk carries ("setup" on the disk, its
// compressed form "setu_" beside the tools): it reads setup.ini beside
// itself, installs the driver it names, makes the port when it is missing,
// creates the printer and restores the settings saved on the disk. It needs
// an administrator (exit code 10 otherwise), writes nothing on the disk and
// ends with the library's exit code.
#include <cstdio>
#include <cstring>
#include <string>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/sutini.h"
#include "lu/tzluini.h"
#include "lu/tzluinst.h"
#include "lu/tzlumodel.h"

namespace {

// A step that failed without a code of its own ends with -1.
int failed() {
  if (TzLu_GetExitCode() == TZLU_EXIT_SUCCESS) TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
  return TzLu_GetExitCode();
}

int install_driver(CTzLuInst& inst) {
  if (!TzLu_IsWinVistaOrLater()) return inst.InstallDriver();
  return inst.RegisterDriverOnDriverStore() && inst.InstallDriverFromPackage() && inst.AddRegistry() &&
                 inst.InstallLM() && inst.InstallAndAssociateColorProfile() && inst.SetUrl()
             ? 1
             : 0;
}

int run() {
  CTzLuInst inst;
  CTzLuModel model;
  CTzLuIni ini;
  WORD lang = inst.GetLangEnv();
  if (!lang) lang = inst.GetUserLangID();
  inst.SetUserLangID(lang ? lang : 1033);
  model.SetResHandle(inst.GetResHandle(), inst.GetUserLangID());

  WCHAR dir[TZLU_MAX_PATH] = {};
  if (!TzLu_GetProgramDir(dir) || !ini.SetDriverPath(dir) || !ini.IsExistIniFile()) return failed();
  int silent = 0;
  ini.GetSilent(&silent);
  inst.SetSilentMode(silent ? 1 : 0);
  WCHAR app[TZLU_MAX_PATH] = {};
  const WCHAR* name = TzLu_GetResString(inst.GetResHandle(), inst.GetUserLangID(), 239);
  TzLu_SetAppName(name ? name : u"setup");
  (void)app;

  if (!TzLu_IsUserAdministrator()) {
    inst.SilentMessageBox(TZLU_EXIT_NOT_ADMIN, TzLu_GetResString(inst.GetResHandle(), inst.GetUserLangID(), 172));
    TzLu_SetExitCode(TZLU_EXIT_NOT_ADMIN);
    return TZLU_EXIT_NOT_ADMIN;
  }
  ITzLuINIData* data = model.GetSUTINIData();
  if (!data || data->GetFamilyCount() == 0) return failed();
  inst.SetSUTINIDataIntercace(data);
  if (!inst.InitSpooler()) return failed();
  for (int f = 0; f < static_cast<int>(data->GetFamilyCount()); ++f) {
    CStringList* models = nullptr;
    if (model.GetSupportModelList(f, &models) == 0 && models) inst.SetSupportModelList(f, *models);
  }
  DWORD pathIni = 0;
  if (!inst.SetDriverPath(0, &pathIni)) return failed();
  inst.GetModelNameList();

  const WCHAR* driver = nullptr;
  if (!ini.GetDriver(&driver) || !driver || !inst.SelectModelName(driver)) return failed();
  int family = -1;
  if (model.GetModelNoByInfModel(driver, &family) != 0 || model.SetModelNo(family) != 0) return failed();
  inst.SetDrvKind(family);
  WCHAR form[32] = {};
  if (model.GetFormName(form) == 0 && form[0]) inst.SetFormName(form);
  if (!install_driver(inst)) return failed();

  // The port, when the machine has none of its name.
  const WCHAR* port = nullptr;
  const WCHAR* monitor = nullptr;
  if (!ini.GetPort(&port) || !port) return failed();
  if (!ini.GetPortMonitor(&monitor)) monitor = u"";
  if (!inst.IsExistPort(port)) {
    _TZLU_TCPIP_INFO tcpip{};
    const bool haveTcpip = ini.GetTcpipInfo(&tcpip) != 0;
    if (!inst.AddPrinterPortAutomatic(nullptr, monitor, port, haveTcpip ? &tcpip : nullptr)) return failed();
  }

  const WCHAR* printer = nullptr;
  const WCHAR* comment = nullptr;
  if (!ini.GetPrinterName(&printer) || !printer) return failed();
  if (!ini.GetComment(&comment)) comment = u"";
  if (!inst.CreatePrinter(printer, port, comment)) return failed();
  int makeDefault = 0;
  if (ini.GetDefaultPrinterW(&makeDefault) && makeDefault && !inst.SetDefaultPrinterW(printer)) return failed();

  // The settings saved on the disk.
  _TZLU_FILESIZE_INFO sizes{};
  ini.GetFileSizeInfo(&sizes);
  if (!inst.SaveCurrentLocalDevMode(printer) || !inst.LoadProperties(printer, dir, &sizes)) return failed();
  int favourites = 0, settings = 0;
  ini.GetFavoriteInfoNum(&favourites);
  for (int i = 0; i < favourites; ++i) {
    TZLU_FAVORITE_INFO info{};
    if (!ini.GetFavoriteInfo(i, &info) || !inst.LoadFavorite(printer, i, dir, &info)) return failed();
  }
  ini.GetUserSettingInfoNum(&settings);
  for (int j = 0; j < settings; ++j) {
    TZLU_USERSETTING_INFO info{};
    if (!ini.GetUserSettingInfo(j, &info) || !inst.LoadUserSetting(j, dir, &info)) return failed();
  }
  _TZLU_PROFILE_INFO profile{};
  if (ini.GetProfileInfo(&profile) && !inst.SetProfile(printer, dir, &profile)) return failed();
  return TzLu_GetExitCode();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: setup\n"
            "a setup disk's setup program: installs the driver, port, printer and settings the disk holds\n"
            "(run as root, from the disk)\n", stdout);
    return 0;
  }
  return TzLu_ExitStatus(run());
}
