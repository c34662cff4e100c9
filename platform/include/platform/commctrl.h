// Common controls of a frame window: toolbar, status bar, tooltips and image
// lists, with the 64-bit Windows layouts of their records.
#pragma once
#include <cstddef>

#include "platform/winuser.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uintptr_t DWORD_PTR;
typedef struct HIMAGELIST__* HIMAGELIST;

constexpr LONG MAKELONG(WORD lo, WORD hi) { return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }

// Notifications every common control may send, and custom draw.
constexpr UINT NM_FIRST = 0u;
constexpr UINT NM_CLICK = NM_FIRST - 2, NM_DBLCLK = NM_FIRST - 3, NM_RETURN = NM_FIRST - 4,
               NM_RCLICK = NM_FIRST - 5, NM_SETFOCUS = NM_FIRST - 7, NM_KILLFOCUS = NM_FIRST - 8,
               NM_CUSTOMDRAW = NM_FIRST - 12;
constexpr DWORD CDDS_PREPAINT = 0x1, CDDS_POSTPAINT = 0x2, CDDS_PREERASE = 0x3, CDDS_POSTERASE = 0x4,
                CDDS_ITEM = 0x10000, CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT,
                CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT, CDDS_SUBITEM = 0x20000;
constexpr LRESULT CDRF_DODEFAULT = 0x0, CDRF_NEWFONT = 0x2, CDRF_SKIPDEFAULT = 0x4, CDRF_DOERASE = 0x8,
                  CDRF_NOTIFYPOSTPAINT = 0x10, CDRF_NOTIFYITEMDRAW = 0x20, CDRF_NOTIFYSUBITEMDRAW = 0x20,
                  CDRF_NOTIFYPOSTERASE = 0x40, CDRF_SKIPPOSTPAINT = 0x100;
constexpr UINT CDIS_SELECTED = 0x1, CDIS_GRAYED = 0x2, CDIS_DISABLED = 0x4, CDIS_CHECKED = 0x8, CDIS_FOCUS = 0x10,
               CDIS_DEFAULT = 0x20, CDIS_HOT = 0x40;
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu, CLR_DEFAULT = 0xFF000000u;
struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage;
  HDC hdc;
  RECT rc;
  DWORD_PTR dwItemSpec;
  UINT uItemState;
  LPARAM lItemlParam;
};
static_assert(sizeof(NMCUSTOMDRAW) == 80 && offsetof(NMCUSTOMDRAW, rc) == 40, "NMCUSTOMDRAW layout");
constexpr UINT CCM_FIRST = 0x2000;
constexpr UINT CCM_SETBKCOLOR = CCM_FIRST + 1;

// Image lists: images of one size cut from strips, a mask colour making
// pixels transparent.
constexpr UINT ILC_MASK = 0x1, ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20;
constexpr UINT ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1;
// A selected or focused look: the image's pixels mixed half and half (a
// quarter for ILD_BLEND25) with the highlight colour.
constexpr UINT ILD_BLEND25 = 0x2, ILD_BLEND50 = 0x4, ILD_FOCUS = ILD_BLEND25, ILD_SELECTED = ILD_BLEND50;
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Adds each cx-wide image of the strip; answers the index of the first, -1 on failure.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP strip, COLORREF mask);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// Toolbar ("ToolbarWindow32"): buttons with images and separators, docked at
// the top of its parent.
#define TOOLBARCLASSNAMEW u"ToolbarWindow32"
struct TBBUTTON {
  int iBitmap;  // image, or a separator's width
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  BYTE bReserved[6];
  DWORD_PTR dwData;
  INT_PTR iString;
};
static_assert(sizeof(TBBUTTON) == 32, "TBBUTTON is 32 bytes on 64-bit Windows");
struct TBBUTTONINFOW {
  UINT cbSize;
  DWORD dwMask;
  int idCommand;
  int iImage;
  BYTE fsState;
  BYTE fsStyle;
  WORD cx;
  DWORD_PTR lParam;
  LPWSTR pszText;
  int cchText;
};
static_assert(sizeof(TBBUTTONINFOW) == 48 && offsetof(TBBUTTONINFOW, cx) == 18, "TBBUTTONINFOW layout");
constexpr BYTE TBSTATE_CHECKED = 0x1, TBSTATE_PRESSED = 0x2, TBSTATE_ENABLED = 0x4, TBSTATE_HIDDEN = 0x8;
constexpr BYTE TBSTYLE_BUTTON = 0x0, TBSTYLE_SEP = 0x1, TBSTYLE_CHECK = 0x2;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x100, TBSTYLE_FLAT = 0x800, CCS_TOP = 0x1, CCS_NODIVIDER = 0x40;
constexpr DWORD TBIF_IMAGE = 0x1, TBIF_STATE = 0x4, TBIF_STYLE = 0x8, TBIF_COMMAND = 0x20, TBIF_SIZE = 0x40,
                TBIF_BYINDEX = 0x80000000;
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1, TB_CHECKBUTTON = WM_USER + 2, TB_ISBUTTONENABLED = WM_USER + 9,
               TB_ISBUTTONCHECKED = WM_USER + 10, TB_BUTTONCOUNT = WM_USER + 24, TB_COMMANDTOINDEX = WM_USER + 25,
               TB_GETITEMRECT = WM_USER + 29, TB_BUTTONSTRUCTSIZE = WM_USER + 30, TB_SETBUTTONSIZE = WM_USER + 31,
               TB_SETBITMAPSIZE = WM_USER + 32, TB_AUTOSIZE = WM_USER + 33, TB_GETTOOLTIPS = WM_USER + 35,
               TB_SETTOOLTIPS = WM_USER + 36, TB_SETIMAGELIST = WM_USER + 48, TB_GETIMAGELIST = WM_USER + 49,
               TB_SETBUTTONINFOW = WM_USER + 64, TB_ADDBUTTONSW = WM_USER + 68;

// Status bar ("msctls_statusbar32"): panes along the bottom of its parent.
#define STATUSCLASSNAMEW u"msctls_statusbar32"
constexpr DWORD SBARS_SIZEGRIP = 0x100;
constexpr UINT SB_SIMPLEID = 0xFF;
constexpr UINT SB_SETTEXTW = WM_USER + 11, SB_GETTEXTW = WM_USER + 13, SB_GETTEXTLENGTHW = WM_USER + 12,
               SB_SETPARTS = WM_USER + 4, SB_GETPARTS = WM_USER + 6, SB_GETRECT = WM_USER + 10,
               SB_SIMPLE = WM_USER + 9, SB_ISSIMPLE = WM_USER + 14;

// Tooltips ("tooltips_class32"): a top-level pop-up that shows a tool's text
// when the mouse rests on it.
#define TOOLTIPS_CLASSW u"tooltips_class32"
struct TOOLINFOW {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPWSTR lpszText;
  LPARAM lParam;
  void* lpReserved;
};
static_assert(sizeof(TOOLINFOW) == 72, "TOOLINFOW is 72 bytes on 64-bit Windows");
struct NMTTDISPINFOW {
  NMHDR hdr;
  LPWSTR lpszText;
  WCHAR szText[80];
  HINSTANCE hinst;
  int uFlags;
  LPARAM lParam;
};
static_assert(sizeof(NMTTDISPINFOW) == 216, "NMTTDISPINFOW layout");
#define LPSTR_TEXTCALLBACKW (reinterpret_cast<LPWSTR>(static_cast<intptr_t>(-1)))
constexpr UINT TTF_IDISHWND = 0x1, TTF_SUBCLASS = 0x10;
constexpr DWORD TTS_ALWAYSTIP = 0x1, TTS_NOPREFIX = 0x2;
constexpr int TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3;
constexpr UINT TTN_FIRST = static_cast<UINT>(-520), TTN_GETDISPINFOW = TTN_FIRST - 10, TTN_SHOW = TTN_FIRST - 1,
               TTN_POP = TTN_FIRST - 2;
constexpr UINT TTM_ACTIVATE = WM_USER + 1, TTM_SETDELAYTIME = WM_USER + 3, TTM_RELAYEVENT = WM_USER + 7,
               TTM_GETTOOLCOUNT = WM_USER + 13, TTM_POP = WM_USER + 28, TTM_ADDTOOLW = WM_USER + 50,
               TTM_DELTOOLW = WM_USER + 51, TTM_NEWTOOLRECTW = WM_USER + 52;

// Progress bar ("msctls_progress32"): a position inside a range, drawn as a
// filled part of the bar.
// Animation controls play the square frames of a bitmap strip (a resource
// of the module ACM_OPENW names), one every 100 ms; no AVI clips.
#define ANIMATE_CLASSW u"SysAnimate32"
constexpr DWORD ACS_CENTER = 0x0001, ACS_TRANSPARENT = 0x0002, ACS_AUTOPLAY = 0x0004;
// ACM_OPENW: wParam the module, lParam the bitmap's resource (0 closes);
// ACM_PLAY: wParam the repeats (-1 without end), lParam MAKELONG(from, to)
// (to -1: the last frame).
constexpr UINT ACM_PLAY = WM_USER + 101, ACM_STOP = WM_USER + 102, ACM_OPENW = WM_USER + 103,
               ACM_ISPLAYING = WM_USER + 104;

// IP address control: four fields of 0 to 255, each filled or blank.
// IPM_SETADDRESS fills all four from lParam (the first field in the top
// byte); IPM_GETADDRESS writes the address to the DWORD lParam points at
// (blank fields as 0) and answers how many fields are filled.
#define WC_IPADDRESSW u"SysIPAddress32"
constexpr UINT IPM_CLEARADDRESS = WM_USER + 100, IPM_SETADDRESS = WM_USER + 101, IPM_GETADDRESS = WM_USER + 102,
               IPM_ISBLANK = WM_USER + 105;
constexpr DWORD MAKEIPADDRESS(DWORD b1, DWORD b2, DWORD b3, DWORD b4) {
  return ((b1 & 255) << 24) | ((b2 & 255) << 16) | ((b3 & 255) << 8) | (b4 & 255);
}
constexpr int FIRST_IPADDRESS(DWORD x) { return static_cast<int>((x >> 24) & 255); }
constexpr int SECOND_IPADDRESS(DWORD x) { return static_cast<int>((x >> 16) & 255); }
constexpr int THIRD_IPADDRESS(DWORD x) { return static_cast<int>((x >> 8) & 255); }
constexpr int FOURTH_IPADDRESS(DWORD x) { return static_cast<int>(x & 255); }

#define PROGRESS_CLASSW u"msctls_progress32"
constexpr DWORD PBS_SMOOTH = 0x1, PBS_VERTICAL = 0x4, PBS_MARQUEE = 0x8;
constexpr UINT PBM_SETRANGE = WM_USER + 1, PBM_SETPOS = WM_USER + 2, PBM_DELTAPOS = WM_USER + 3,
               PBM_SETSTEP = WM_USER + 4, PBM_STEPIT = WM_USER + 5, PBM_SETRANGE32 = WM_USER + 6,
               PBM_GETRANGE = WM_USER + 7, PBM_GETPOS = WM_USER + 8, PBM_SETBARCOLOR = WM_USER + 9,
               PBM_SETMARQUEE = WM_USER + 10, PBM_GETSTEP = WM_USER + 13, PBM_GETBKCOLOR = WM_USER + 14,
               PBM_GETBARCOLOR = WM_USER + 15, PBM_SETSTATE = WM_USER + 16, PBM_GETSTATE = WM_USER + 17,
               PBM_SETBKCOLOR = CCM_SETBKCOLOR;
constexpr int PBST_NORMAL = 1, PBST_ERROR = 2, PBST_PAUSED = 3;
struct PBRANGE {
  int iLow;
  int iHigh;
};
static_assert(sizeof(PBRANGE) == 8, "PBRANGE layout");

// Link control ("SysLink"): text with <a> mark-up whose links tell the
// parent NM_CLICK when clicked or activated by Enter; it runs nothing itself.
#define WC_LINK u"SysLink"
constexpr DWORD LWS_TRANSPARENT = 0x1, LWS_IGNORERETURN = 0x2, LWS_NOPREFIX = 0x4, LWS_USEVISUALSTYLE = 0x8,
                LWS_USECUSTOMTEXT = 0x10, LWS_RIGHT = 0x20;
constexpr UINT LIF_ITEMINDEX = 0x1, LIF_STATE = 0x2, LIF_ITEMID = 0x4, LIF_URL = 0x8;
constexpr UINT LIS_FOCUSED = 0x1, LIS_ENABLED = 0x2, LIS_VISITED = 0x4, LIS_HOTTRACK = 0x8,
               LIS_DEFAULTCOLORS = 0x10;
constexpr int MAX_LINKID_TEXT = 48, L_MAX_URL_LENGTH = 2048 + 32 + 4;
constexpr UINT LM_HITTEST = WM_USER + 0x300, LM_GETIDEALHEIGHT = WM_USER + 0x301, LM_SETITEM = WM_USER + 0x302,
               LM_GETITEM = WM_USER + 0x303, LM_GETIDEALSIZE = LM_GETIDEALHEIGHT;
struct LITEM {
  UINT mask;
  int iLink;
  UINT state;
  UINT stateMask;
  WCHAR szID[MAX_LINKID_TEXT];
  WCHAR szUrl[L_MAX_URL_LENGTH];
};
static_assert(sizeof(LITEM) == 4280, "LITEM layout");
struct LHITTESTINFO {
  POINT pt;
  LITEM item;
};
static_assert(sizeof(LHITTESTINFO) == 4288, "LHITTESTINFO layout");
struct NMLINK {
  NMHDR hdr;
  LITEM item;
};
static_assert(sizeof(NMLINK) == 4304 && offsetof(NMLINK, item) == 24, "NMLINK layout");

#ifdef __cplusplus
}
#endif
