// Property sheets: modal sheets of dialog pages behind a tab control, with
// OK, Cancel, Apply and Help, in the 64-bit Windows layouts drivers fill in.
#pragma once
#include "platform/winuser.h"

typedef struct _PSP* HPROPSHEETPAGE;
struct PROPSHEETPAGEW;
typedef UINT (*LPFNPSPCALLBACKW)(HWND, UINT, PROPSHEETPAGEW*);
typedef int (*PFNPROPSHEETCALLBACK)(HWND, UINT, LPARAM);

struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCWSTR pszTemplate;
    const void* pResource;
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
  LPCWSTR pszHeaderTitle;
  LPCWSTR pszHeaderSubTitle;
  HANDLE hActCtx;
  union {
    HBITMAP hbmHeader;
    LPCWSTR pszbmHeader;
  };
};
static_assert(sizeof(PROPSHEETPAGEW) == 104, "PROPSHEETPAGEW has the 64-bit Windows layout");
// The first records had no header fields; they are still taken.
constexpr DWORD PROPSHEETPAGEW_V1_SIZE = 72;

struct PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  union {
    const PROPSHEETPAGEW* ppsp;
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
};
static_assert(sizeof(PROPSHEETHEADERW) == 72, "PROPSHEETHEADERW (first layout) is 72 bytes");

constexpr DWORD PSP_DEFAULT = 0x0, PSP_DLGINDIRECT = 0x1, PSP_USEHICON = 0x2, PSP_USEICONID = 0x4,
                PSP_USETITLE = 0x8, PSP_RTLREADING = 0x10, PSP_HASHELP = 0x20, PSP_USEREFPARENT = 0x40,
                PSP_USECALLBACK = 0x80, PSP_PREMATURE = 0x400;
constexpr UINT PSPCB_ADDREF = 0, PSPCB_RELEASE = 1, PSPCB_CREATE = 2;

constexpr DWORD PSH_DEFAULT = 0x0, PSH_PROPTITLE = 0x1, PSH_USEHICON = 0x2, PSH_USEICONID = 0x4,
                PSH_PROPSHEETPAGE = 0x8, PSH_WIZARD = 0x20, PSH_USEPSTARTPAGE = 0x40, PSH_NOAPPLYNOW = 0x80,
                PSH_USECALLBACK = 0x100, PSH_HASHELP = 0x200, PSH_MODELESS = 0x400;
constexpr UINT PSCB_INITIALIZED = 1, PSCB_PRECREATE = 2;

// Notifications to the pages (WM_NOTIFY, lParam a PSHNOTIFY).
constexpr UINT PSN_FIRST = 0u - 200u;
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0, PSN_KILLACTIVE = PSN_FIRST - 1, PSN_APPLY = PSN_FIRST - 2,
               PSN_RESET = PSN_FIRST - 3, PSN_HELP = PSN_FIRST - 5, PSN_QUERYCANCEL = PSN_FIRST - 9;
constexpr LONG_PTR PSNRET_NOERROR = 0, PSNRET_INVALID = 1, PSNRET_INVALID_NOCHANGEPAGE = 2;

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};

// Messages to the sheet.
constexpr UINT PSM_SETCURSEL = WM_USER + 101, PSM_REMOVEPAGE = WM_USER + 102, PSM_ADDPAGE = WM_USER + 103,
               PSM_CHANGED = WM_USER + 104, PSM_CANCELTOCLOSE = WM_USER + 107, PSM_QUERYSIBLINGS = WM_USER + 108,
               PSM_UNCHANGED = WM_USER + 109, PSM_APPLY = WM_USER + 110, PSM_PRESSBUTTON = WM_USER + 113,
               PSM_GETTABCONTROL = WM_USER + 116, PSM_GETCURRENTPAGEHWND = WM_USER + 118,
               PSM_SETTITLEW = WM_USER + 120;
constexpr int PSBTN_OK = 3, PSBTN_APPLYNOW = 4, PSBTN_CANCEL = 5, PSBTN_HELP = 6;

// The sheet's own controls (Help is IDHELP, 9).
constexpr int ID_APPLY_NOW = 0x3021, IDC_PSHEET_TAB = 0x3020;

extern "C" {
HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW* page);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Modal: 1 when OK (or an earlier Apply) took the pages' values, 0 when
// cancelled before any, -1 on error.
INT_PTR PropertySheetW(const PROPSHEETHEADERW* header);
}
