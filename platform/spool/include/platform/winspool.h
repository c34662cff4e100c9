// The spooler calls drivers and programs print through: printers, drivers,
// forms, printer data and jobs. Records have the 64-bit Windows layout; the
// strings a call returns lie in the caller's buffer behind the fixed parts.
#pragma once
#include "platform/devmode.h"
#include "platform/regtypes.h"
#include "platform/winerror.h"
#include "platform/wintime.h"
#include "platform/wintypes.h"

#define PEL_SPOOL_API extern "C" __attribute__((visibility("default")))

// Codes the spooler reports beyond the platform's own. When the platform's
// winerror.h gains one of them, it leaves this list.

typedef WCHAR* LPWSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  DEVMODEW* pDevMode;
  DWORD DesiredAccess;
};

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};

struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  DEVMODEW* pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};

struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};

struct PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};

// The printer's default device mode, which only its administrators change.
struct PRINTER_INFO_8W {
  DEVMODEW* pDevMode;
};

// The calling user's own device mode of a printer (null: none set).
struct PRINTER_INFO_9W {
  DEVMODEW* pDevMode;
};

struct PORT_INFO_1W {
  LPWSTR pName;
};

struct PORT_INFO_2W {
  LPWSTR pPortName;
  LPWSTR pMonitorName;
  LPWSTR pDescription;
  DWORD fPortType;
  DWORD Reserved;
};

struct MONITOR_INFO_1W {
  LPWSTR pName;
};

struct MONITOR_INFO_2W {
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDLLName;
};

struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};

struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // names separated by NULs, ending with two
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};

// Sizes in thousandths of a millimetre.
struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;
  RECTL ImageableArea;
};

struct DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
};

struct JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
};

static_assert(sizeof(void*) == 8, "the spooler records have the 64-bit layout");
static_assert(sizeof(PRINTER_DEFAULTSW) == 24 && sizeof(PRINTER_INFO_1W) == 32 &&
                  sizeof(PRINTER_INFO_2W) == 136 && sizeof(PRINTER_INFO_4W) == 24 &&
                  sizeof(PRINTER_INFO_5W) == 32,
              "printer records");
struct DRIVER_INFO_6W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
  LPWSTR pszzPreviousNames;
  FILETIME ftDriverDate;
  uint64_t dwlDriverVersion;  // four 16-bit parts, the first at the top
  LPWSTR pszMfgName;
  LPWSTR pszOEMUrl;
  LPWSTR pszHardwareID;
  LPWSTR pszProvider;
};

static_assert(sizeof(DRIVER_INFO_2W) == 48 && sizeof(DRIVER_INFO_3W) == 80 && sizeof(DRIVER_INFO_6W) == 136,
              "driver records");
static_assert(sizeof(FORM_INFO_1W) == 40 && sizeof(DOC_INFO_1W) == 24 && sizeof(SYSTEMTIME) == 16 &&
                  sizeof(JOB_INFO_1W) == 96,
              "form, document and job records");

static_assert(sizeof(PORT_INFO_1W) == 8 && sizeof(PORT_INFO_2W) == 32, "port records");
static_assert(sizeof(MONITOR_INFO_1W) == 8 && sizeof(MONITOR_INFO_2W) == 24, "monitor records");

constexpr DWORD PORT_TYPE_WRITE = 0x0001;
constexpr DWORD PORT_TYPE_READ = 0x0002;

// EnumPrintersW flags.
constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
constexpr DWORD PRINTER_ENUM_NAME = 0x00000008;
constexpr DWORD PRINTER_ENUM_ICON8 = 0x00800000;

constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;

constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x00000004;
constexpr DWORD PRINTER_ACCESS_USE = 0x00000008;
constexpr DWORD PRINTER_ALL_ACCESS = 0x000F000C;
constexpr DWORD SERVER_ACCESS_ADMINISTER = 0x00000001;
// Standard rights that change who may use the printer, or remove it.
constexpr DWORD PEL_PRINTER_OWNER_RIGHTS = 0x00010000 /* DELETE */ | 0x00040000 /* WRITE_DAC */ |
                                           0x00080000 /* WRITE_OWNER */;

constexpr DWORD FORM_USER = 0x00000000;
constexpr DWORD FORM_BUILTIN = 0x00000001;

constexpr DWORD JOB_STATUS_PAUSED = 0x00000001;
constexpr DWORD JOB_STATUS_ERROR = 0x00000002;
constexpr DWORD JOB_STATUS_DELETING = 0x00000004;
constexpr DWORD JOB_STATUS_SPOOLING = 0x00000008;
constexpr DWORD JOB_STATUS_PRINTING = 0x00000010;
constexpr DWORD JOB_STATUS_OFFLINE = 0x00000020;
constexpr DWORD JOB_STATUS_PRINTED = 0x00000080;
constexpr DWORD JOB_STATUS_DELETED = 0x00000100;
constexpr DWORD JOB_STATUS_COMPLETE = 0x00001000;

#ifndef PEL_HRESULT_DEFINED
#define PEL_HRESULT_DEFINED
typedef LONG HRESULT;
constexpr HRESULT S_OK = 0;
constexpr HRESULT HRESULT_FROM_WIN32(DWORD code) {
  return code == 0 ? 0 : static_cast<HRESULT>((code & 0xFFFFu) | 0x80070000u);
}
#endif

constexpr DWORD ERROR_INVALID_ENVIRONMENT = 1805;
constexpr DWORD UPDP_SILENT_UPLOAD = 0x00000001;
constexpr DWORD UPDP_UPLOAD_ALWAYS = 0x00000002;
constexpr DWORD UPDP_CHECK_DRIVERSTORE = 0x00000004;
constexpr DWORD IPDFP_COPY_ALL_FILES = 0x00000001;

// The key of the driver's own printer data (GetPrinterDataW and SetPrinterDataW).
#define PEL_PRINTER_DRIVER_DATA_KEY u"PrinterDriverData"

PEL_SPOOL_API BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter, PRINTER_DEFAULTSW* pDefault);
PEL_SPOOL_API BOOL ClosePrinter(HANDLE hPrinter);
PEL_SPOOL_API BOOL EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                 LPDWORD pcbNeeded, LPDWORD pcReturned);
PEL_SPOOL_API BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 9 only: sets (or, with a null pDevMode, removes) the caller's own
// device mode, kept in the user's hive; Command must be 0.
PEL_SPOOL_API BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
// This machine's ports (a server name finds none): levels 1 and 2.
PEL_SPOOL_API BOOL EnumPortsW(LPWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded,
                              LPDWORD pcReturned);
constexpr DWORD DPD_DELETE_UNUSED_FILES = 1;
constexpr DWORD DPD_DELETE_SPECIFIC_VERSION = 2;
constexpr DWORD DPD_DELETE_ALL_FILES = 4;
// Removes a driver of an environment (null: "Windows x64"); with
// DPD_DELETE_UNUSED_FILES or _ALL_FILES its files too (each driver's files
// are its own). ERROR_PRINTER_DRIVER_IN_USE while a printer uses it.
PEL_SPOOL_API BOOL DeletePrinterDriverExW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName, DWORD dwDeleteFlag,
                                          DWORD dwVersionFlag);
// The record only; the files stay.
PEL_SPOOL_API BOOL DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName);
// Removes a connection (\\server\printer) with its printer data; any other
// name: FALSE with ERROR_INVALID_PRINTER_NAME.
PEL_SPOOL_API BOOL DeletePrinterConnectionW(LPWSTR pName);
// The port monitors ("Local Port", "Standard TCP/IP Port", "LPR Port"), then
// the monitors added, by name: levels 1 and 2.
PEL_SPOOL_API BOOL EnumMonitorsW(LPWSTR pName, DWORD Level, LPBYTE pMonitor, DWORD cbBuf, LPDWORD pcbNeeded,
                                 LPDWORD pcReturned);
// Level 2: records a monitor with its file name (never loaded: a language
// monitor's status is not asked). ERROR_PRINT_MONITOR_ALREADY_INSTALLED when
// there; an environment the spooler keeps no drivers of: ERROR_INVALID_ENVIRONMENT.
PEL_SPOOL_API BOOL AddMonitorW(LPWSTR pName, DWORD Level, LPBYTE pMonitors);
// A port monitor cannot be deleted (ERROR_PRINT_MONITOR_IN_USE).
PEL_SPOOL_API BOOL DeleteMonitorW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pMonitorName);
// The add-port dialog of a built-in port monitor ("Local Port", "Standard
// TCP/IP Port", "LPR Port"), owned by hWnd: TRUE once it added a port;
// ERROR_CANCELLED when the user cancelled, ERROR_INVALID_WINDOW_HANDLE
// without a window, ERROR_UNKNOWN_PRINT_MONITOR for any other monitor
// (whose files are never loaded), ERROR_MOD_NOT_FOUND when the dialogs'
// module (pelportui.so, beside this library) is missing.
PEL_SPOOL_API BOOL AddPortW(LPWSTR pName, HWND hWnd, LPWSTR pMonitorName);
PEL_SPOOL_API BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                     DWORD cbBuf, LPDWORD pcbNeeded);

// Drivers of an environment (null: "Windows x64"; "all": every one): levels 2 and 3.
PEL_SPOOL_API BOOL EnumPrinterDriversW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                       DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
// Level 1: the folder of an environment's drivers.
PEL_SPOOL_API BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                              LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded);
// Stages a driver package in the driver store and answers the store's INF
// path in pszDestInfPath (*pcchDestInfPath characters, set to the length needed).
PEL_SPOOL_API HRESULT UploadPrinterDriverPackageW(LPCWSTR pszServer, LPCWSTR pszInfPath, LPCWSTR pszEnvironment,
                                                  DWORD dwFlags, HWND hwnd, LPWSTR pszDestInfPath,
                                                  ULONG* pcchDestInfPath);
// Installs a named driver for an environment (null: "Windows x64") from a
// package's INF, or with no INF from the most recently staged package that
// offers it. The files go to a staging folder and land with one rename.
PEL_SPOOL_API HRESULT InstallPrinterDriverFromPackageW(LPCWSTR pszServer, LPCWSTR pszInfPath, LPCWSTR pszDriverName,
                                                       LPCWSTR pszEnvironment, DWORD dwFlags);

PEL_SPOOL_API BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                              LPDWORD pcReturned);
PEL_SPOOL_API BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                            LPDWORD pcbNeeded);
PEL_SPOOL_API BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
PEL_SPOOL_API BOOL SetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm);
PEL_SPOOL_API BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName);

// Printer data answer with an error code, not a BOOL, as on Windows.
PEL_SPOOL_API DWORD GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                    LPDWORD pcbNeeded);
PEL_SPOOL_API DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                      LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
PEL_SPOOL_API DWORD SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
PEL_SPOOL_API DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                      LPBYTE pData, DWORD cbData);
PEL_SPOOL_API DWORD DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName);
PEL_SPOOL_API DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName);
// Values of the driver's key by index 0, 1, ...: ERROR_NO_MORE_ITEMS past the last.
PEL_SPOOL_API DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                     LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                     LPDWORD pcbData);

// Jobs: one per StartDocPrinterW; the bytes reach the port at EndDocPrinter.
PEL_SPOOL_API DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
PEL_SPOOL_API BOOL StartPagePrinter(HANDLE hPrinter);
PEL_SPOOL_API BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
PEL_SPOOL_API BOOL EndPagePrinter(HANDLE hPrinter);
PEL_SPOOL_API BOOL EndDocPrinter(HANDLE hPrinter);
PEL_SPOOL_API BOOL AbortPrinter(HANDLE hPrinter);
PEL_SPOOL_API BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded);
// Not a Windows call: whether EndDocPrinter waits while the job goes to its
// port (the default; the outcome is then in GetJobW: a delivered job is gone,
// a failed one stays in error) or hands it to a sender process of its own
// and returns once the job is spooled.
PEL_SPOOL_API void PelSpoolWaitForDelivery(BOOL wait);

// Calls into the printer's configuration module (its driver's config file),
// as an application or the printing system makes them (driver_ui.cpp).

PEL_SPOOL_API LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                                       DEVMODEW* pDevModeInput, DWORD fMode);
PEL_SPOOL_API LONG AdvancedDocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                               DEVMODEW* pDevModeOutput, DEVMODEW* pDevModeInput);
PEL_SPOOL_API BOOL PrinterPropertiesW(HWND hWnd, HANDLE hPrinter);
PEL_SPOOL_API int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                      const DEVMODEW* pDevMode);
// The printing system's side of a document event (DOCUMENTEVENT_* of
// winddiui.h): the module's DrvDocumentEvent, loaded from CREATEDCPRE to
// DELETEDC of the DC. A module without it answers DOCUMENTEVENT_UNSUPPORTED.
struct PelGdiDc;
PEL_SPOOL_API int DocumentEvent(HANDLE hPrinter, PelGdiDc* hdc, int iEsc, ULONG cbIn, void* pvIn, ULONG cbOut,
                                void* pvOut);
// Level 2; the module hears PRINTER_EVENT_INITIALIZE and may refuse the printer.
// A port nobody has: ERROR_UNKNOWN_PORT.
PEL_SPOOL_API HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
// Tests: the next AddPrinterW of this process fails with `error` (0: none).
PEL_SPOOL_API void pel_fail_next_add_printer(DWORD error);
// The module hears PRINTER_EVENT_DELETE first.
PEL_SPOOL_API BOOL DeletePrinter(HANDLE hPrinter);
// Levels 3 and 6. Files named by full paths lie in one folder, whose files
// are all taken; plain names are taken from the printer-driver folder of the
// environment (a name leading out of it is refused). The files land by a
// new folder and one rename, never written in place, so a process that has
// a module mapped keeps the old file. Level 6 keeps dwlDriverVersion as
// "DriverVersion", a REG_QWORD as on Windows (the record shows it as
// "a.b.c.d", as a package's DriverVer). A driver replaced
// this way upgrades each of its printers through the new module's
// DrvUpgradePrinter.
PEL_SPOOL_API BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo);
// As AddPrinterDriverW; the copy flags are not needed by the stand-in.
PEL_SPOOL_API BOOL AddPrinterDriverExW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo, DWORD dwFileCopyFlags);
