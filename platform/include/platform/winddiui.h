// What the printing system and a printer driver's configuration module hand
// each other: the common sheet host's records, the property-sheet headers,
// printer and document events and the document-properties modes, in their
// 64-bit Windows layouts (a driver module reads them by offset).
#pragma once
#include <cstdint>

#include "platform/devmode.h"
#include "platform/winmodule.h"
#include "platform/wintypes.h"

// The spooler uses these records without the window and graphics layers, so
// the few handle types they need are declared here as those layers do.
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef UINT_PTR ULONG_PTR;
typedef HMODULE HINSTANCE;
typedef struct HICON__* HICON;
typedef WCHAR* LPWSTR;
struct PelGdiDc;
typedef PelGdiDc* HDC;

// The common sheet host (compstui.so).
typedef LONG_PTR (*PFNCOMPROPSHEET)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
static_assert(sizeof(PROPSHEETUI_INFO) == 48, "PROPSHEETUI_INFO has the 64-bit Windows layout");
typedef LONG (*PFNPROPSHEETUI)(PROPSHEETUI_INFO* info, LPARAM lParam);

constexpr WORD PROPSHEETUI_INFO_VERSION = 0x0100;
constexpr WORD PSUIINFO_UNICODE = 0x0001;
constexpr WORD PROPSHEETUI_REASON_INIT = 0, PROPSHEETUI_REASON_GET_INFO_HEADER = 1, PROPSHEETUI_REASON_DESTROY = 2,
               PROPSHEETUI_REASON_SET_RESULT = 3;

struct PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
};
static_assert(sizeof(PROPSHEETUI_INFO_HEADER) == 40, "PROPSHEETUI_INFO_HEADER has the 64-bit Windows layout");
constexpr WORD PSUIHDRF_NOAPPLYNOW = 0x0002, PSUIHDRF_PROPTITLE = 0x0004, PSUIHDRF_USEHICON = 0x0008,
               PSUIHDRF_DEFTITLE = 0x0010, PSUIHDRF_EXACT_PTITLE = 0x0020;

struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
};
static_assert(sizeof(SETRESULT_INFO) == 24, "SETRESULT_INFO has the 64-bit Windows layout");

constexpr UINT CPSFUNC_ADD_HPROPSHEETPAGE = 0, CPSFUNC_ADD_PROPSHEETPAGEW = 1, CPSFUNC_GET_PAGECOUNT = 8,
               CPSFUNC_SET_RESULT = 9;
constexpr LONG CPSUI_CANCEL = 0, CPSUI_OK = 1;
constexpr LONG ERR_CPSUI_GETLASTERROR = -1;

extern "C" {
// Runs a sheet whose pages the function adds; answers > 0 when shown, with
// CPSUI_OK or CPSUI_CANCEL in *result, or a negative ERR_CPSUI_ code.
typedef LONG (*PFNCOMMONPROPERTYSHEETUIW)(HWND owner, PFNPROPSHEETUI function, LPARAM lParam, DWORD* result);
}

// The configuration module's sheets.
struct DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  DEVMODEW* pdmIn;
  DEVMODEW* pdmOut;
  DWORD cbOut;
  DWORD fMode;
};
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48, "DOCUMENTPROPERTYHEADER has the 64-bit Windows layout");

struct DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};
static_assert(sizeof(DEVICEPROPERTYHEADER) == 24, "DEVICEPROPERTYHEADER has the 64-bit Windows layout");
constexpr WORD DPS_NOPERMISSION = 0x0001;

struct DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
};
static_assert(sizeof(DEVQUERYPRINT_INFO) == 40, "DEVQUERYPRINT_INFO has the 64-bit Windows layout");

struct DRIVER_UPGRADE_INFO_1 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
};
static_assert(sizeof(DRIVER_UPGRADE_INFO_1) == 16, "DRIVER_UPGRADE_INFO_1 has the 64-bit Windows layout");

// DocumentPropertiesW modes.
constexpr DWORD DM_UPDATE = 1, DM_COPY = 2, DM_PROMPT = 4, DM_MODIFY = 8;
constexpr DWORD DM_OUT_DEFAULT = DM_UPDATE, DM_OUT_BUFFER = DM_COPY, DM_IN_PROMPT = DM_PROMPT,
                DM_IN_BUFFER = DM_MODIFY, DM_ADVANCED = 0x10, DM_NOPERMISSION = 0x20, DM_USER_DEFAULT = 0x40;

// DrvPrinterEvent.
constexpr int PRINTER_EVENT_CONFIGURATION_CHANGE = 0, PRINTER_EVENT_ADD_CONNECTION = 1,
              PRINTER_EVENT_DELETE_CONNECTION = 2, PRINTER_EVENT_INITIALIZE = 3, PRINTER_EVENT_DELETE = 4,
              PRINTER_EVENT_CACHE_REFRESH = 5, PRINTER_EVENT_CACHE_DELETE = 6,
              PRINTER_EVENT_ATTRIBUTES_CHANGED = 7;
constexpr DWORD PRINTER_EVENT_FLAG_NO_UI = 0x1;

// DrvConvertDevMode modes.
constexpr DWORD CDM_CONVERT = 0x01, CDM_CONVERT351 = 0x02, CDM_DRIVER_DEFAULT = 0x04;

// DrvDocumentEvent.
constexpr int DOCUMENTEVENT_CREATEDCPRE = 1, DOCUMENTEVENT_CREATEDCPOST = 2, DOCUMENTEVENT_RESETDCPRE = 3,
              DOCUMENTEVENT_RESETDCPOST = 4, DOCUMENTEVENT_STARTDOC = 5, DOCUMENTEVENT_STARTPAGE = 6,
              DOCUMENTEVENT_ENDPAGE = 7, DOCUMENTEVENT_ENDDOC = 8, DOCUMENTEVENT_ABORTDOC = 9,
              DOCUMENTEVENT_DELETEDC = 10, DOCUMENTEVENT_ESCAPE = 11, DOCUMENTEVENT_ENDDOCPOST = 12,
              DOCUMENTEVENT_STARTDOCPOST = 13;
constexpr int DOCUMENTEVENT_STARTDOCPRE = DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_ENDDOCPRE = DOCUMENTEVENT_ENDDOC;
constexpr int DOCUMENTEVENT_FAILURE = -1, DOCUMENTEVENT_UNSUPPORTED = 0, DOCUMENTEVENT_SUCCESS = 1;

// CREATEDCPRE's input; its output is a DEVMODEW* the module may set to a
// device mode of its own, which the DC then uses. CREATEDCPOST's and
// RESETDCPOST's input points to that pointer, so the module can free it.
struct DOCEVENT_CREATEDCPRE {
  LPWSTR pszDriver;
  LPWSTR pszDevice;
  DEVMODEW* pdm;
  BOOL bIC;
};
static_assert(sizeof(DOCEVENT_CREATEDCPRE) == 32, "DOCEVENT_CREATEDCPRE has the 64-bit Windows layout");

// The configuration module's exports, as the printing system calls them.
extern "C" {
typedef LONG (*PFN_DrvDocumentPropertySheets)(PROPSHEETUI_INFO* info, LPARAM lParam);
typedef LONG (*PFN_DrvDevicePropertySheets)(PROPSHEETUI_INFO* info, LPARAM lParam);
typedef BOOL (*PFN_DrvPrinterEvent)(LPWSTR printerName, int event, DWORD flags, LPARAM lParam);
typedef BOOL (*PFN_DrvUpgradePrinter)(DWORD level, BYTE* info);
typedef DWORD (*PFN_DrvDeviceCapabilities)(HANDLE printer, LPWSTR deviceName, WORD capability, void* output,
                                           DEVMODEW* devMode);
typedef int (*PFN_DrvDocumentEvent)(HANDLE printer, HDC dc, int escape, ULONG cbIn, void* in, ULONG cbOut, void* out);
typedef BOOL (*PFN_DrvConvertDevMode)(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode);
}
