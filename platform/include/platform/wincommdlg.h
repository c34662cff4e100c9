// The common choosers: files to open or save and colours. They go through the
// presenter (real GTK dialogs with PEL_UI=gtk); headless they take the answer
// of the test script (pel_set_chooser_script) or fail at once.
#pragma once
#include "platform/winmem.h"
#include "platform/winuser.h"

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // pairs of name and patterns ("*.tif;*.tiff"), ends with an empty name
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based
  LPWSTR lpstrFile;    // in: the initial name; out: the chosen path
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
static_assert(sizeof(OPENFILENAMEW) == 152, "OPENFILENAMEW keeps the 64-bit Windows layout");

struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // sixteen entries
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
static_assert(sizeof(CHOOSECOLORW) == 72, "CHOOSECOLORW keeps the 64-bit Windows layout");

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
                OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000,
                OFN_NONETWORKBUTTON = 0x20000, OFN_EXPLORER = 0x80000;
constexpr DWORD CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_PREVENTFULLOPEN = 0x4, CC_ANYCOLOR = 0x100,
                CC_SOLIDCOLOR = 0x80;
// The print dialog: the spooler's printers, copies and the printer's own
// "Properties..." sheet. hDevMode and hDevNames are global blocks the caller
// frees.
typedef UINT_PTR (*LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
struct PRINTDLGW {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCWSTR lpPrintTemplateName;
  LPCWSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
static_assert(sizeof(PRINTDLGW) == 120, "PRINTDLGW has the 64-bit Windows layout");
// Offsets in characters from the start of the block to three strings.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
static_assert(sizeof(DEVNAMES) == 8, "DEVNAMES is 8 bytes");
constexpr DWORD PD_ALLPAGES = 0x0, PD_NOSELECTION = 0x4, PD_NOPAGENUMS = 0x8, PD_RETURNDC = 0x100,
                PD_RETURNDEFAULT = 0x400, PD_USEDEVMODECOPIESANDCOLLATE = 0x40000;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008, PDERR_PRINTERNOTFOUND = 0x100B, PDERR_CREATEICFAILURE = 0x100A;

// CommDlgExtendedError codes.
constexpr DWORD CDERR_STRUCTSIZE = 0x1, CDERR_INITIALIZATION = 0x2, CDERR_DIALOGFAILURE = 0xFFFF,
                FNERR_BUFFERTOOSMALL = 0x3003;

extern "C" {
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
BOOL ChooseColorW(CHOOSECOLORW* cc);
// Modal unless PD_RETURNDEFAULT; TRUE after OK (with PD_RETURNDC, hDC a
// printer DC), FALSE after Cancel or a failure (CommDlgExtendedError).
BOOL PrintDlgW(PRINTDLGW* pd);
// Why the last chooser of this thread answered FALSE; 0 after a cancel.
DWORD CommDlgExtendedError();
}
