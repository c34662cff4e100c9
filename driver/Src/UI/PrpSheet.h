// The property-sheet entry points and the door to the common sheet host:
// the sheet data shared by a sheet's pages, the sheet reasons, and the
// write-back of what the sheet edited.
#pragma once
#include "CdddFInf.h"
#include "uiCom.h"
#include "uiLParam.h"
#include "platform/devmode.h"
#include "platform/prsht.h"
#include "platform/winddiui.h"
#include "platform/wintypes.h"

struct UIDATAACCESS;
struct CONTROLDATANODE;

// Sheet kinds.
constexpr WORD UI_SHEET_PREFERENCES = 17, UI_SHEET_DOCUMENT = 33, UI_SHEET_DEVICE = 18;

struct SHEETDATA {
  WCHAR* printerName;  // owned
  WCHAR* driverName;   // owned
  HANDLE printer;      // not owned
  DWORD jobMonitor;
  void* checkFonts[2];  // the header dialog's bold and italic check boxes (HFONT)
  void* workArea;       // the favourites dialogs' records (FAVWORKAREA), owned
  const FONTTABLE* fontTable;       // the page's installed fonts, not owned
  const LOGFONTW* defaultFont;      // the font a page falls back to, not owned
  CDDDFINFO* dataFile;
  DWORD result;  // set when the pages committed their settings
  PFNCOMPROPSHEET callback;
  HANDLE host;
  HPROPSHEETPAGE* pages;  // owned
  DWORD pageCount;
  DWORD mayChange;
  UIWARNINGS* warnings;  // owned
  DWORD changeGuard;
  WORD kind;
  DWORD capabilities;  // model data table 26, element 0
  WCHAR* marginBase;   // owned
  SHORT inch;
  WCHAR helpPath[260];
  DWORD applyFlag;
  UIDATAACCESS* access;  // owned
  INT currentTab;
  CONTROLDATANODE* controlNodes;  // owned
  SHORT editWord;
  DWORD showExtra;  // the model has the extra tab 16
  DWORD warningsPosted;  // the queued warnings were posted to a page
  // The pictures: the static controls' own procedure (shared by all of
  // them), the one that replaces it, and the colour sample of one paint.
  WNDPROC picturePrevProc;
  WNDPROC pictureProc;
  void* colourSample;
  // The stamp previews: the statics' own procedure and the one that replaces
  // it, each set once; stampErases once control 1451 has erased itself.
  WNDPROC stampPrevProc;
  WNDPROC stampProc;
  DWORD stampErases;
  // The stamp page's installed fonts (fontTable points here while it is
  // active; the array is owned) and the stamp editor's first name of a new
  // stamp (set 1 while a new stamp's name may still follow its text).
  FONTTABLE stampFonts;
  WCHAR stampStartName[33];
  DWORD stampStartSet;
};

constexpr LONG UI_DEVMODE_SIZE = 2932;

// The extern "C" entry points of the module.
#pragma GCC visibility push(default)
extern "C" {
LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
LONG DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in, DWORD mode);
LONG DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in);
BOOL PrinterProperties(HWND window, HANDLE printer);
}
#pragma GCC visibility pop

// CommonPropertySheetUIW of "compstui.dll"; -1 when it cannot be loaded.
LONG PrpSheet_CallCommonUI(HWND owner, PFNPROPSHEETUI function, LPARAM lParam, DWORD* result);
// type 1 device, 2 document.
LONG PrpSheet_HandleReason(int type, PROPSHEETUI_INFO* info, LPARAM lParam, void* header);
LONG PrpSheet_DocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in,
                                 DWORD mode);
LONG PrpSheet_DocumentPropertiesNoUI(DOCUMENTPROPERTYHEADER* header);
// A new empty "TZF" file in the temporary folder; 0 when none can be made
// or its name does not fit `chars` (the file is then removed).
int PrpSheet_MakeTempFileName(WCHAR* out, size_t chars, int mode);
// The module the page templates and texts come from.
HMODULE PrpSheet_Resources();
