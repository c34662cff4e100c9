// The installation engine every tool holds: the selected model, the two
// languages, the driver-kind predicates and the printer and driver lists.
// List results live in process-wide lists that the next call of the same
// operation refills; they are emptied when the last engine object goes.
#pragma once
#include <string>
#include <vector>

#include "lu/ludll.h"
#include "lu/stringlist.h"
#include "lu/sutini.h"
#include "lu/tzluini.h"
#include "platform/winreg.h"
#include "platform/winsvc.h"
#include "platform/wintime.h"

// What the spooler needs to register one model's driver, from its INF.
struct _TZPRTINS_INFO {
  WCHAR DriverFile[TZLU_MAX_PATH];
  WCHAR DataFile[TZLU_MAX_PATH];
  WCHAR ConfigFile[TZLU_MAX_PATH];
  WCHAR HelpFile[TZLU_MAX_PATH];
  WCHAR DefaultDataType[TZLU_MAX_PATH];
  WCHAR LanguageMonitorName[TZLU_MAX_PATH];
  WCHAR LanguageMonitorFile[TZLU_MAX_PATH];
};

class LU_API CTzLuInst {
 public:
  CTzLuInst();
  ~CTzLuInst();
  CTzLuInst(const CTzLuInst&) = delete;
  CTzLuInst& operator=(const CTzLuInst&) = delete;

  // Configuration.
  HMODULE GetResHandle() const { return ResHandle; }
  WORD GetUserLangID() const { return UserLangID; }
  WORD GetResLangIDValue() const { return ResLangID; }
  // Any English is stored as 1033; other languages as given.
  void SetUserLangID(WORD lang);
  void SetDrvKind(int kind) { DrvKind = kind; }
  int GetDrvKind() const { return DrvKind; }
  void SetSilentMode(int silent) { SilentMode = silent; }
  void SetSUTINIDataIntercace(ITzLuINIData* data) { INIData = data; }
  // At most 31 characters are kept.
  void SetFormName(const WCHAR* name);
  // [TZLU_LANG] LangID of Wendel.ini in the Windows folder; 0 when absent.
  WORD GetLangEnv();
  // Writes `lang` (0: the current UserLangID) there.
  int SetLangEnv(WORD lang);
  // The language of the first translation in the file's version resource;
  // a null path asks the system's user32.dll. 0 on failure.
  WORD GetResLangID(const WCHAR* path);
  // A language of the supported set, or 1033.
  static WORD MapLanguage(WORD lang);

  // Driver file copies. Names are plain file names; a missing file is looked
  // for under its compressed name (last character '_'). Copies answer the
  // full path of the result, empty on failure; an empty target folder means
  // a new temporary file.
  std::u16string Copy(const WCHAR* sourceDir, const WCHAR* targetDir, const WCHAR* sourceName,
                      const WCHAR* targetName);
  std::u16string CopyWithExpand(const WCHAR* sourceDir, const WCHAR* targetDir, const WCHAR* sourceName,
                                const WCHAR* targetName);
  std::u16string CopyWithLZCopy(const WCHAR* sourceDir, const WCHAR* targetDir, const WCHAR* sourceName,
                                const WCHAR* targetName);
  // Replaces the target at the next restart (`pelplat boot`).
  int CopyOnReboot(const WCHAR* sourceDir, const WCHAR* targetDir, const WCHAR* sourceName, const WCHAR* targetName);
  // Copies without expanding: a compressed file keeps its compressed name.
  int CopyExistFile(const WCHAR* name, const WCHAR* sourceDir, const WCHAR* targetDir);
  // The same, answering in *target the path written.
  int CopyExistFile(const WCHAR* name, const WCHAR* sourceDir, const WCHAR* targetDir, std::u16string* target);
  // Deletes now or, for a file in use, at the next restart.
  int DeleteExistFile(const WCHAR* path);
  int DeleteExistDir(const WCHAR* folder);
  // Deletes the files of the user's temporary folder that match `pattern`.
  void DeleteTempFiles(const WCHAR* pattern);
  std::u16string MakeTempFile();
  int CreateTempDir(WCHAR* out);
  int IsDriverFileWritable(const WCHAR* folder, const WCHAR* name);
  int CanIRenameFile_NT(const WCHAR* folder, const WCHAR* name);
  // need 1 when the staged file should replace the installed one.
  int GetNeedDriverFileCopy(const WCHAR* stagingDir, const WCHAR* targetDir, const WCHAR* sourceName,
                            const WCHAR* installedName, DWORD* need);
  int GetFileTimeStamp(const WCHAR* path, FILETIME* time);

  // Driver versions: "FileVersion" of a file's version resource.
  // 1, 0 or -1; numeric components split at '.' or ',', each cut at 255
  // characters.
  static int CompareFileVersion(const WCHAR* a, const WCHAR* b);
  int CanIGetDriverVersion(const WCHAR* path, int* flag);
  // `out` holds TZLU_MAX_PATH characters.
  int GetDriverVersion(const WCHAR* path, WCHAR* out);
  int GetSourceDriverVersion(WCHAR* out);
  int GetTargetDriverVersion(WCHAR* out);
  void GetVersionCheckPath(const WCHAR* folder, WCHAR* out);
  int GetDriverVersionComp(const WCHAR* folderA, const WCHAR* folderB, const WCHAR* name, int* comparison);
  int GetDriverVersionForUplift(WCHAR* media, WCHAR* installed);
  // The media's driver against the installed drivers of `family`: *code 1
  // newer, 2 the same (or nothing to compare), 3 older, 4 an error, 5 no
  // driver installed or no supported model. `model` narrows an iVqr family
  // to one model.
  int CheckUplift(int family, int* code, const WCHAR* model);
  // Appends each installed model of `family` whose media version is newer.
  int GetUpliftModels(int family, CStringList& list);
  // iVqr only: 1 when a driver of the model for another system is older than
  // the media's.
  int IsReplaceDriverOlderInstDriver();

  // Supported-model lists by family.
  void SetSupportModelList(int family, const CStringList& list);
  void GetSupportModelList(int family, CStringList& out);
  void SetSupportFAXModelList(const CStringList& list);
  void GetQrl2ModelList(CStringList& out);
  void GetStampG1ModelList(CStringList& out);
  void GetPaperMarginG1ModelList(CStringList& out);

  // Driver-kind predicates on a family number.
  int IsQrl2Driver(int family);
  int IsiVqrDriver(int family);
  int IsTIFFDriver(int family);
  int IsZelfaxDriver(int family);
  int IsVPDLDriver(int family);
  int IsQwProduct(int family);
  int IsQKVDriver(int family);
  int GetUserPaperForm(int family);
  int IsNonDevMode(int) { return 1; }
  int IsStampG1(int) { return 0; }
  int IsStampG1Old(int) { return 0; }
  int IsPaperMarginG1(int) { return 0; }
  int IsDefinePaperG3(int) { return 0; }
  int IsStampG2(int) { return 1; }
  int IsPaperMarginG2(int) { return 1; }
  int IsDefinePaperG2(int) { return 1; }
  int IsFavorite(int family);

  // Printers and drivers of the local machine.
  int GetPrinterList(CStringList* printers, CStringList* drivers, int connections);
  int GetPrinterDriverList(CStringList* drivers);
  int GetPrinterUsePrinterDriver(const WCHAR* driver, CStringList& printers);
  int GetPrinterComment(const WCHAR* printer, WCHAR* out);
  void GetDefaultPrinterW(WCHAR* out);
  int IsExistPrinter(const WCHAR* name);
  int IsExistPrinterDriver(const WCHAR* name);
  int IsEnablePrinter(const WCHAR* printer);
  int IsNetworkSharedPrinter(std::u16string printer, int* shared);
  // The printer's 1-based number of a form (9 when it has none of that name).
  int GetPaperID(const WCHAR* printer, const WCHAR* form, int* number);
  int IsPrinterCustomForms(const WCHAR* form);
  static int CheckGUID(const WCHAR* text);
  // Stable, by UTF-16 code units; the companion list follows its partners.
  static void SortStringList(CStringList& list);
  static void SortStringList(CStringList& list, CStringList& companion);
  // Exit code in silent mode, else an error box (the text, or the last error's).
  void SilentMessageBox(int code, const WCHAR* text);

  // The process-wide result lists.
  static CStringList* PrinterList();
  static CStringList* PrinterDriverNameList();
  static CStringList* DriverList();
  static CStringList* FaxModelList();

  // ---- Spooler service control (spoolsvc.cpp) ----
  // NT kinds: starts "Spooler" (up to 15 tries); other kinds: 1.
  int InitSpooler();
  // Stops the spooler's running dependants and the spooler, then starts them
  // again in reverse order. A stop that fails starts again what was stopped;
  // a start that fails still starts the rest. 1 when all run again.
  int RebootSpooler();
  // Waits on the platform clock: the status's wait hint, 1 s for none, at
  // most 5 s a step, 30 s in all.
  int StopService(SC_HANDLE manager, const WCHAR* name);
  int StartServiceW(SC_HANDLE manager, const WCHAR* name);
  // The dependants that are not stopped, those to stop first first.
  int GetDependentSerivces(SC_HANDLE manager, const WCHAR* name, CStringList& list);
  // ---- end of spooler service control ----

  // ---- Ports and port monitors (ports.cpp) ----
  // Monitor and port names are compared with LuRes texts 31 to 45 in
  // ResLangID. Monitor kinds: 0 local, 1 the maker's NT monitor, 2 network.
  int IsExistPortMonitor(const WCHAR* monitor);
  int IsQpuMonitor(const WCHAR* monitor);
  int IsExistPort(const WCHAR* port);
  int IsLPRPort(const WCHAR* port);
  // 1 when no monitor key names the file and every key was read.
  int IsDeleteMonitor(const WCHAR* dll);
  // Flags 0 all kinds; else 1 local, 2 the maker's, 4 network.
  int GetPortMonitorList(DWORD flags, CStringList& names, std::vector<int>& kinds);
  // Flags 0 all groups; else 2 the maker's NT ports, 4 its 9x ports, 1 local,
  // 8 network, output in that order, each group by name.
  int GetPortList(DWORD flags, CStringList& ports, CStringList& descriptions);
  // `out` holds TZLU_MAX_PATH characters.
  void GetPortMonitorUsedPort(const WCHAR* port, WCHAR* out);
  int GetTcpipInfo(const WCHAR* port, _TZLU_TCPIP_INFO* info);
  static void SplitPortName(const WCHAR* port, WCHAR* host, WCHAR* name);
  int AddPrinterPort(HWND window, const WCHAR* monitor);
  int AddPrinterPortAutomatic(HWND window, const WCHAR* monitor, const WCHAR* port, const _TZLU_TCPIP_INFO* info);
  int AddPrinterLocalPort_NT(const WCHAR* port);
  int AddLocalPortUsingXCV(const WCHAR* port);
  // The port is "host:queue".
  int AddPrinterLPRPort_NT(const WCHAR* port);
  int AddLPRPortUsingXCV(const WCHAR* port);
  int AddPrinterTCPIPPort_2000(const WCHAR* port, const _TZLU_TCPIP_INFO* info);
  // A name, host, community or queue longer than its field is refused.
  int AddTCPIPPortUsingXCV(const WCHAR* port, const _TZLU_TCPIP_INFO* info);
  // The 9x kinds (qpuports.cpp): a local port in WIN.INI's "Ports", and the
  // maker's TCP/IP port monitor (LuRes text 36, "Pelportmon.dll") with the
  // ports and printers kept while it is replaced (260 of each at most).
  int AddPrinterLocalPort_95(const WCHAR* port);
  // Hands the port over to the maker's monitor through its registry values.
  int AddPrinterQpuPort_95(const WCHAR* port, const _TZLU_TCPIP_INFO* info);
  int InstallQpuMonitorAutomatic();
  int InstallQpuMonitor();
  int UnInstallQpuMonitor();
  int StoreQpuPortInfo();
  int RestoreQpuPortInfo();
  // The installed and the program folder's monitor versions; `out` holds
  // TZLU_MAX_PATH characters.
  int GetQpuVersion(WCHAR* out);
  int GetCurrentQpuVersion(WCHAR* out);
  bool InstallLM();
  int GetLanguageMonitorName(const WCHAR* driver, WCHAR* out);
  // Only a monitor file that is a plain name is deleted from the system folder.
  int DelLanguageMonitor(const WCHAR* monitor, const WCHAR* driver);
  // 1 when a driver other than `driver` names the monitor (or the drivers
  // cannot be listed, so the monitor is kept).
  int IsOtherDriverUsing(const WCHAR* driver, const WCHAR* monitor);
  // ---- end of ports ----

  // ---- Printer and driver removal (removal.cpp) ----
  // `kind` is the family of the printer or driver; it becomes DrvKind.
  int DelPrinter(const WCHAR* printer, int kind);
  std::u16string GetDriverName(const WCHAR* printer);
  // The printer's per-user keys: the one the family's tools keep and the
  // settings store's places of its PrnID.
  int DelPrinterAddRegistry(const WCHAR* printer, int kind);
  int DelPrinterDriver(const WCHAR* driver, int kind, DWORD value);
  int DelDriverColorProfile(const WCHAR* driver);
  int GetDeleteColorProfile(const WCHAR* driver, WCHAR* out);
  int GetDataFileName(const WCHAR* driver, WCHAR* out);
  int GetDriverUseFiles(const WCHAR* driver, CStringList& files);
  int IsFileUsedOtherPrinterDriver(const WCHAR* driver, const WCHAR* file, DWORD* used);
  int DelDriver(const WCHAR* driver);
  // Only files inside the printer-driver folder tree or the colour folder
  // are deleted; the four Unidriver files and files another driver lists stay.
  int DelDriverFiles(const WCHAR* driver, const CStringList& files);
  int DelDriverTempFiles(const WCHAR* driver, int kind, DWORD value);
  // 1 for the families that keep no driver data of their own.
  int DelDriverAddRegistry(const WCHAR* driver, int kind, DWORD value);
  int DelDriverAddRegistryQrl2(const WCHAR* driver);
  // ---- end of removal ----

  // ---- Setup-media copy and sizes (mediacopy.cpp) ----
  // Files as they lie on the medium (a compressed one keeps its form). The
  // selected model's INF, files and language monitor; the family's (every
  // supported model of DrvKind, each file once) with the INF's catalog file.
  int CopyDriverFiles(const WCHAR* folder);
  int CopyAllDriverFiles(const WCHAR* folder);
  // The same, adding to `written` the path of each file it wrote.
  int CopyAllDriverFiles(const WCHAR* folder, CStringList& written);
  bool CopyCatalogFile(const WCHAR* folder);
  // KiB, each file rounded up; a file in neither form is left out.
  int GetDriverFilesSize(DWORD* kib);
  int GetAllDriverFilesSize(DWORD* kib);
  static DWORD ByteToKiro(DWORD bytes) { return bytes / 1024 + (bytes % 1024 ? 1 : 0); }
  // ---- end of setup-media copy ----

  // ---- Driver installation (drvinstall.cpp) ----
  // Stages the selected model's files, copies what is missing or older
  // (files in use replaced at the restart on NT kinds), writes its registry
  // values and monitor, registers the driver, its profile and address, and
  // keeps a copy of the INF. A failure before the registration takes away
  // the staging folder and the files it newly placed.
  int InstallDriver();
  static int CombineList(CStringList& list, const CStringList& more);
  // 1 when the driver version number and environment are this OS kind's.
  int IsDriverInfoForThisOS(DWORD version, const WCHAR* environment);
  // ---- end of driver installation ----

  // ---- Registry values, profiles, printers and the driver store (drvregister.cpp) ----
  bool AddRegistry();
  bool InstallAndAssociateColorProfile();
  int InstallColorProfile(const WCHAR* profile);
  int AssociateColorProfile(const WCHAR* profile, const WCHAR* printer);
  // A printer of the name is replaced; a refused new printer gives the old
  // one back (the result stays 0, exit code 5).
  int CreatePrinter(const WCHAR* name, const WCHAR* port, const WCHAR* comment);
  int SetDefaultDevmode_95(const WCHAR* name);
  // The user's WIN.INI "device", broadcast to the top-level windows.
  int SetDefaultPrinterW(const WCHAR* name);
  // Deletes and adds the printer with its own level-2 record; a refused add
  // puts the record back.
  int RemakePrinter(const WCHAR* name);
  bool SetUrl();
  int SetOemUrl(const WCHAR* manufacturer, const WCHAR* url);
  // The INF into the driver store on a worker thread while the caller's
  // window messages are handled.
  bool RegisterDriverOnDriverStore();
  static int StartUpRegisteringDriverOnDriverStore(void* engine);
  bool InstallDriverFromPackage();
  // The model's colour profile file name, empty for none; 0 on failure.
  int ProfileName(WCHAR* out);
  // ---- end of registry values and printers ----

  // ---- The driver INF model (infmodel.cpp) ----
  // Three parallel lists: source name, target folder, installed name. A file
  // name holding a separator or ".." fails the list (exit code 2, text 3).
  // The install section of the model (its line before the first comma).
  int GetInstallSection(const WCHAR* inf, const WCHAR* model, WCHAR* out, DWORD size);
  int GetCopyFiles(const WCHAR* inf, const WCHAR* model, CStringList& sources, CStringList& folders,
                   CStringList& installed);
  int GetCoreDriverSectionList(const WCHAR* inf, const WCHAR* model, CStringList& sections);
  // The staged core INF ("NTPRINT.INF") of the driver store.
  int GetCoreDrvInfFile(WCHAR* out);
  int GetSourceDisksPath(const WCHAR* file, WCHAR* out, const WCHAR* inf);
  int GetCoreDriverFiles(const WCHAR* inf, const WCHAR* model, const WCHAR* staging, CStringList& sources,
                         CStringList& installed, CStringList& folders);
  int IsUseCoreDriverInf(const WCHAR* model, const WCHAR* inf);
  int GetCoreDriverDataSectionName(const WCHAR* inf, const WCHAR* model, WCHAR* out);
  int GetDataSection(const WCHAR* inf, const WCHAR* model, _TZPRTINS_INFO* info);
  int GetAddRegistry(const WCHAR* inf, const WCHAR* model, CStringList& lines);
  static int SplitAddRegistry(const WCHAR* line, HKEY* root, WCHAR* subkey, WCHAR* name, WCHAR* value);
  void GetInfDrvKind(const WCHAR* inf, int* kind);
  int GetColorProfile(WCHAR* out);
  int GetColorProfile_iVqr(WCHAR* out);
  void GetCatalogFile(WCHAR* inout);
  void GetDefineString(const WCHAR* text, WCHAR* out);
  void GetManufacturer(WCHAR* out);
  void GetOemUrl(const WCHAR* manufacturer, WCHAR* out);
  bool GetDriverType(const WCHAR* inf, int* type);
  // The driver file an iVqr model's data INI names, as installed and as it
  // lies on the medium; a VPDL model's driver file as it lies there.
  int GetInstallDriverFileName_iVqr(const WCHAR* inf, const WCHAR* model, WCHAR* out);
  int GetSourceDriverFileName_iVqr(const WCHAR* inf, const WCHAR* model, WCHAR* out);
  int GetSourceDriverFileName_VPDL(const WCHAR* inf, const WCHAR* model, WCHAR* out);
  // ---- end of the driver INF model ----

  // ---- The INF catalogue and model selection (infcatalog.cpp) ----
  // The usable INFs of the driver folders (PATH.INI's unless `ignorePathIni`);
  // *used is 1 when PATH.INI gave them. 1 when any was found.
  int SetDriverPath(DWORD ignorePathIni, DWORD* used);
  bool GetDrvInfList(CStringList& list);
  // Every "*.inf" below the folder, each folder (device, inode) once.
  void GetTargetDirectoryInfFiles(const WCHAR* folder, CStringList& list);
  void GetFileInDirectory(const WCHAR* folder, const WCHAR* pattern, CStringList& list);
  void GetDirectoryInDirectory(const WCHAR* folder, CStringList& list);
  CStringList* GetModelNameList();
  int GetModelNameListFromINF(const WCHAR* inf, CStringList& list);
  int SelectModelName(const WCHAR* name);
  int GetInfByModelName(const WCHAR* name, WCHAR* inf, WCHAR* dir, WCHAR* file);
  // The process-wide INF list, model names and their INFs.
  static CStringList* InfList();
  static CStringList* ModelNameList();
  static CStringList* ModelInfList();
  static void ClearInfCatalog();
  // ---- end of the INF catalogue ----

  // ---- The printer settings store (settingstore.cpp, devmodestore.cpp,
  // printerdatastore.cpp, stampstore.cpp, formstore.cpp) ----
  // A settings folder holds one file a saved item under its fixed name; the
  // byte counts in FileSizeInfo (and the caller's record) are its directory.
  // Every save creates its files anew, and a step that fails leaves neither
  // its file nor a count. A load reads an item whole before it writes
  // anything, and refuses a count beyond its file or above 64 MiB.
  int SaveProperties(const WCHAR* printer, const WCHAR* folder, _TZLU_FILESIZE_INFO* out);
  // 0 when the printer's device mode does not fit the saved one.
  int LoadProperties(const WCHAR* printer, const WCHAR* folder, const _TZLU_FILESIZE_INFO* in);
  int SaveProperties_PF(const WCHAR* printer, const WCHAR* folder);
  int LoadProperties_PF(const WCHAR* printer, const WCHAR* folder);
  void SetDataFilesInfo();
  void SetFavoriteFilesInfo(int n);
  void SetUserFilesInfo(int n);
  static void GetDataFilesInfo(CStringList** names, std::vector<DWORD>** kib);
  static void GetFavoriteFilesInfo(CStringList** names, std::vector<DWORD>** kib);
  static void GetUserFilesInfo(CStringList** names, std::vector<DWORD>** kib);

  // Device modes: the standard part S (dmSize), the core driver's part U and
  // the plug-in part O of the printer's level-2 device mode.
  int GetDevModeSize(const WCHAR* printer, DWORD* s, DWORD* u, DWORD* o);
  int SaveDefaultDevMode(const WCHAR* printer, const WCHAR* folder);
  int SaveDevModeUser(const WCHAR* printer, const WCHAR* folder);
  // Captures the target's level-2 and level-8 records; loads write through them.
  int SaveCurrentLocalDevMode(const WCHAR* printer);
  int CheckDevmodeSize(const WCHAR* printer, DWORD savedCount);
  int LoadDefaultDevMode(const WCHAR* printer, const WCHAR* folder);
  int LoadDevModeUser(const WCHAR* printer, const WCHAR* folder);
  int GetBackupKey(const WCHAR* printer, WORD* key);
  int SetBackupKey(const WCHAR* printer, WORD key);

  // Printer data, font substitution tables, non-device data.
  int SavePrinterData(const WCHAR* printer, const WCHAR* folder);
  int LoadPrinterData(const WCHAR* printer, const WCHAR* folder);
  int SavePrinterData_95(const WCHAR* printer, const WCHAR* folder);
  int LoadPrinterData_95(const WCHAR* printer, const WCHAR* folder);
  int SaveFontSubTable_NT(const WCHAR* printer, const WCHAR* folder);
  int LoadFontSubTable_NT(const WCHAR* printer, const WCHAR* folder);
  int SaveFontSubTable_95(const WCHAR* printer, const WCHAR* folder);
  int LoadFontSubTable_95(const WCHAR* printer, const WCHAR* folder);
  int SaveNoDevData(const WCHAR* printer, const WCHAR* folder);
  int LoadNoDevData(const WCHAR* printer, const WCHAR* folder);
  int SaveNoDevUser(const WCHAR* printer, const WCHAR* folder);
  int LoadNoDevUser(const WCHAR* printer, const WCHAR* folder);
  // The Qrl2 user forms held in restored printer data.
  int LoadDefinePaper_NT(const WCHAR* printer, const BYTE* data, DWORD size);

  // Stamps, paper margins, special pages, TMB information.
  int SaveStampsQKV(const WCHAR* printer, const WCHAR* folder);
  int LoadStampsQKV(const WCHAR* printer, const WCHAR* folder);
  int SaveStampsPCL(const WCHAR* printer, const WCHAR* folder);
  int LoadStampsPCL(const WCHAR* printer, const WCHAR* folder);
  int SaveStampsQrl2(const WCHAR* folder);
  int LoadStampsQrl2(const WCHAR* folder);
  int SavePaperMargin(const WCHAR* printer, const WCHAR* folder);
  int LoadPaperMargin(const WCHAR* printer, const WCHAR* folder);
  int SavePaperMarginArray(const WCHAR* printer, const WCHAR* folder);
  int LoadPaperMarginArray(const WCHAR* printer, const WCHAR* folder);
  int SaveSpecialPage(const WCHAR* printer, const WCHAR* folder);
  int LoadSpecialPage(const WCHAR* printer, const WCHAR* folder);
  int SaveSpecialPageUser(const WCHAR* printer, const WCHAR* folder);
  int LoadSpecialPageUser(const WCHAR* printer, const WCHAR* folder);
  int SaveTMBInfo(const WCHAR* printer, const WCHAR* folder);
  int LoadTMBInfo(const WCHAR* printer, const WCHAR* folder);
  int SaveTMBInfo_IVQR(const WCHAR* printer, const WCHAR* folder);
  int LoadTMBInfo_IVQR(const WCHAR* printer, const WCHAR* folder);
  int SaveTMBInfoUser(const WCHAR* printer, const WCHAR* folder);
  int LoadTMBInfoUser(const WCHAR* printer, const WCHAR* folder);
  int SaveTMBInfoUser_IVQR(const WCHAR* printer, const WCHAR* folder);
  int LoadTMBInfoUser_IVQR(const WCHAR* printer, const WCHAR* folder);

  // The favourite selection, the QKV group's user forms, the custom sizes.
  int SaveFavoriteQKV(const WCHAR* printer, const WCHAR* folder);
  int LoadFavoriteQKV(const WCHAR* printer, const WCHAR* folder);
  int SaveFavoriteFile(const WCHAR* printer, const WCHAR* folder);
  int LoadFavoriteFile(const WCHAR* printer, const WCHAR* folder);
  int SaveDefinePaperQKV_NT(const WCHAR* printer, const WCHAR* folder);
  int LoadDefinePaperQKV_NT(const WCHAR* printer, const WCHAR* folder);
  int SaveCustomPaperSize(const WCHAR* printer, const WCHAR* folder);
  int LoadCustomPaperSize(const WCHAR* printer, const WCHAR* folder);
  // Custom size name n (1 to 20) and the QKV group's user form name n.
  std::u16string CustomSizeName(int n);
  std::u16string UserFormName(int n);
  int UserFormCount();

  // Favourites and per-user settings (favoritestore.cpp): four numbered
  // files each. The Qrl2 user settings are those of the selected model's
  // installed driver version; GetUserSettingNum fills the list that
  // SaveUserSetting numbers by.
  int GetFavoriteNum(const WCHAR* printer, DWORD* count);
  int SaveFavorite(const WCHAR* printer, int n, const WCHAR* folder, TZLU_FAVORITE_INFO* out);
  int LoadFavorite(const WCHAR* printer, int n, const WCHAR* folder, const TZLU_FAVORITE_INFO* in);
  int GetUserSettingNum(DWORD* count);
  int SaveUserSetting(int n, const WCHAR* folder, TZLU_USERSETTING_INFO* out);
  int LoadUserSetting(int n, const WCHAR* folder, const TZLU_USERSETTING_INFO* in);
  int SaveFavoriteSettingQKV(HKEY favorite, int n, const WCHAR* folder);
  int LoadFavoriteSettingQKV(HKEY favorite, int n, const WCHAR* folder);
  int SaveFavoriteDevModeQKV(HKEY favorite, int n, const WCHAR* folder);
  int LoadFavoriteDevModeQKV(HKEY favorite, int n, const WCHAR* folder);
  int SaveFavoritePaperMarginQKV(HKEY favorite, int n, const WCHAR* folder);
  int LoadFavoritePaperMarginQKV(HKEY favorite, int n, const WCHAR* folder);
  int SaveFavoriteSpecialPage(HKEY favorite, int n, const WCHAR* folder);
  int LoadFavoriteSpecialPage(HKEY favorite, int n, const WCHAR* folder);
  int SaveUserSettingQrl2(HKEY setting, int n, const WCHAR* folder);
  int LoadUserSettingQrl2(HKEY setting, int n, const WCHAR* folder);
  int SaveUserDefaultDevModeQrl2(HKEY setting, int n, const WCHAR* folder);
  int LoadUserDefaultDevModeQrl2(HKEY setting, int n, const WCHAR* folder);
  int SaveUserPrinterDataQrl2_NT(HKEY setting, int n, const WCHAR* folder);
  int LoadUserPrinterDataQrl2_NT(HKEY setting, int n, const WCHAR* folder);
  int SaveUserFontSubTableQrl2_95(HKEY setting, int n, const WCHAR* folder);
  int LoadUserFontSubTableQrl2_95(HKEY setting, int n, const WCHAR* folder);
  int SaveUserSettingInfo(const WCHAR* printer, const WCHAR* folder);
  int LoadUserSettingInfo(const WCHAR* printer, const WCHAR* folder);

  // Colour profiles (profilestore.cpp): not part of SaveProperties. The
  // paths are ANSI texts of 260 bytes; the settings kind is 0 for the
  // printer's defaults, 1 for the user's preferences (later NT kinds only).
  int GetProfileName(int kind, const WCHAR* printer, char* monitor, char* image);
  int SetProfileName(int kind, const WCHAR* printer, const char* monitor, const char* image);
  int SaveProfile(const WCHAR* printer, const WCHAR* folder, _TZLU_PROFILE_INFO* out);
  // Only plain file names of the record are taken.
  int SetProfile(const WCHAR* printer, const WCHAR* folder, const _TZLU_PROFILE_INFO* in);
  int MakeProfileDirectory(const WCHAR* path);
  // A target newer than the source is kept.
  int CopyToProfileDirectory(const WCHAR* source, const WCHAR* target);

  // The iVqr family (ivqrstore.cpp): registry subtrees as text files, with
  // the values that hold credentials or account data left out; its custom
  // forms. The VPDL family carries its device modes only.
  int SaveRegKey(HKEY key, const WCHAR* path, const WCHAR* subkey, DWORD* count, const WCHAR* const* names,
                 int number);
  // 0 for a count of 0, or a file of another size than its count.
  int LoadRegKey(HKEY key, const WCHAR* path, const WCHAR* subkey, DWORD count);
  int SaveProperties_iVqr(const WCHAR* printer, const WCHAR* folder);
  int LoadProperties_iVqr(const WCHAR* printer, const WCHAR* folder);
  int SaveCommonCustomForms(const WCHAR* printer, const WCHAR* folder);
  int LoadCommonCustomForms(const WCHAR* printer, const WCHAR* folder);
  int SaveProperties_VPDL(const WCHAR* printer, const WCHAR* folder);
  int LoadProperties_VPDL(const WCHAR* printer, const WCHAR* folder);
  int SavePrinterData_VPDL_PS(const WCHAR* printer, const WCHAR* folder);
  int SaveMopying(const WCHAR* printer, const WCHAR* folder);
  int SaveStampsVPDL(const WCHAR* printer, const WCHAR* folder);
  int SavePresetDataVPDL(const WCHAR* printer, const WCHAR* folder);
  int LoadPrinterData_VPDL_PS(const WCHAR* printer, const WCHAR* folder);
  int LoadMopying(const WCHAR* printer, const WCHAR* folder);
  int LoadStampsVPDL(const WCHAR* printer, const WCHAR* folder);
  int LoadPresetDataVPDL(const WCHAR* printer, const WCHAR* folder);
  // ---- end of the printer settings store ----

  int DrvKind = -1;
  int SilentMode = 0;
  WCHAR ModelName[TZLU_MAX_PATH] = {};
  WCHAR InfPath[TZLU_MAX_PATH] = {};
  WCHAR InfDir[TZLU_MAX_PATH] = {};
  WCHAR InfFileName[TZLU_MAX_PATH] = {};
  WCHAR StoreInfPath[TZLU_MAX_PATH] = {};
  int OS = TZLU_OS_UNKNOWN;
  DWORD FileSizeInfo[36] = {};
  DWORD FavoriteInfo[4] = {};
  DWORD UserSettingInfo[4] = {};
  WCHAR FormName[32] = {};
  BYTE* PrinterInfo2 = nullptr;
  BYTE* PrinterInfo8 = nullptr;
  HMODULE ResHandle = nullptr;
  WORD ResLangID = 1033;
  WORD UserLangID = 1033;
  ITzLuINIData* INIData = nullptr;

 protected:
  // Reads `key` (null: all key names) from the models section of the INF
  // whose decoration fits this system best; the characters read, 0 for none.
  int GetModelSectionName(const WCHAR* inf, const WCHAR* key, WCHAR* out, DWORD size);

 private:
  // Asks `ask` of the catalogue's family; `absent` when there is none.
  int AskFamily(int family, int (ITzLuModelFamily::*ask)(), int absent);
};
