// The tree view control ("SysTreeView32"): items in levels under expandable
// parents, with lines, buttons, a caret moved by keys, and scrolling.
#pragma once
#include "platform/winuser.h"

#ifdef __cplusplus
extern "C" {
#endif

// Defines the vocabulary for driving a tree view: a caller sends TVM_ messages carrying item
// records, and the control answers its parent with WM_NOTIFY records that start with an NMHDR.
// Items are named by opaque HTREEITEM handles, and the mask in an item record says which of its
// fields take part. The same TVITEMW is embedded in the insert, display-info and change records,
// so altering it shifts all of them.
inline constexpr const WCHAR* WC_TREEVIEWW = u"SysTreeView32";

// Left incomplete here, so a handle can be passed and compared but not looked into, and other
// handle types do not convert to it.
struct _TREEITEM;
typedef struct _TREEITEM* HTREEITEM;

// The negative number is sign-extended to pointer width, giving 0xFFFFFFFFFFFF0000 on 64-bit
// systems. These are macros because a reinterpret_cast cannot initialise a constexpr.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(-0x0FFFD)))

constexpr DWORD TVS_HASBUTTONS = 0x1, TVS_HASLINES = 0x2, TVS_LINESATROOT = 0x4, TVS_EDITLABELS = 0x8,
                TVS_SHOWSELALWAYS = 0x20, TVS_CHECKBOXES = 0x100, TVS_SINGLEEXPAND = 0x400,
                TVS_FULLROWSELECT = 0x1000;

constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1, TVM_EXPAND = TV_FIRST + 2, TVM_GETITEMRECT = TV_FIRST + 4,
               TVM_GETCOUNT = TV_FIRST + 5, TVM_GETINDENT = TV_FIRST + 6, TVM_SETINDENT = TV_FIRST + 7,
               TVM_GETIMAGELIST = TV_FIRST + 8, TVM_SETIMAGELIST = TV_FIRST + 9, TVM_GETNEXTITEM = TV_FIRST + 10, TVM_SELECTITEM = TV_FIRST + 11,
               TVM_GETVISIBLECOUNT = TV_FIRST + 16, TVM_HITTEST = TV_FIRST + 17,
               TVM_SORTCHILDREN = TV_FIRST + 19, TVM_ENSUREVISIBLE = TV_FIRST + 20,
               TVM_SORTCHILDRENCB = TV_FIRST + 21, TVM_GETITEMHEIGHT = TV_FIRST + 28,
               TVM_GETITEMSTATE = TV_FIRST + 39,
               TVM_INSERTITEMW = TV_FIRST + 50, TVM_GETITEMW = TV_FIRST + 62, TVM_SETITEMW = TV_FIRST + 63;

constexpr UINT TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8, TVIF_HANDLE = 0x10,
               TVIF_SELECTEDIMAGE = 0x20, TVIF_CHILDREN = 0x40;
// The two masks cover 4-bit indexes rather than flags: the overlay index sits in bits 8-11 and the
// state image index in bits 12-15, so state image 2 is stored as 0x2000 and 15 is the highest.
constexpr UINT TVIS_SELECTED = 0x2, TVIS_BOLD = 0x10, TVIS_EXPANDED = 0x20, TVIS_EXPANDEDONCE = 0x40,
               TVIS_OVERLAYMASK = 0xF00, TVIS_STATEIMAGEMASK = 0xF000;
// cChildren asked of the parent with TVN_GETDISPINFOW.
constexpr int I_CHILDRENCALLBACK = -1;
constexpr int TVSIL_NORMAL = 0, TVSIL_STATE = 2;
// TVE_TOGGLE equals TVE_COLLAPSE | TVE_EXPAND, so test the action by equality after masking with
// 0x3, not bit by bit. TVE_COLLAPSERESET is a modifier added to TVE_COLLAPSE, making 0x8001.
constexpr UINT TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3, TVE_COLLAPSERESET = 0x8000;
constexpr UINT TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_PREVIOUS = 0x2, TVGN_PARENT = 0x3, TVGN_CHILD = 0x4,
               TVGN_FIRSTVISIBLE = 0x5, TVGN_NEXTVISIBLE = 0x6, TVGN_PREVIOUSVISIBLE = 0x7,
               TVGN_DROPHILITE = 0x8, TVGN_CARET = 0x9, TVGN_LASTVISIBLE = 0xA;
// Single bits, so several places can be tested at once: icon, label or state icon is 0x46.
constexpr UINT TVHT_NOWHERE = 0x1, TVHT_ONITEMICON = 0x2, TVHT_ONITEMLABEL = 0x4, TVHT_ONITEMINDENT = 0x8,
               TVHT_ONITEMBUTTON = 0x10, TVHT_ONITEMRIGHT = 0x20,
               TVHT_ONITEMSTATEICON = 0x40;
// How a selection changed (NMTREEVIEWW.action).
constexpr UINT TVC_UNKNOWN = 0x0, TVC_BYMOUSE = 0x1, TVC_BYKEYBOARD = 0x2;

// WM_NOTIFY codes: a nonzero answer to SELCHANGING or ITEMEXPANDING refuses.
constexpr UINT TVN_FIRST = 0u - 400u;
constexpr UINT TVN_SELCHANGINGW = TVN_FIRST - 50, TVN_SELCHANGEDW = TVN_FIRST - 51,
               TVN_GETDISPINFOW = TVN_FIRST - 52, TVN_ITEMEXPANDINGW = TVN_FIRST - 54, TVN_ITEMEXPANDEDW = TVN_FIRST - 55,
               TVN_DELETEITEMW = TVN_FIRST - 58;

struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  // Selects which bits of state apply: state 0 with stateMask TVIS_BOLD clears bold and leaves the
  // other bits as they were.
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
static_assert(sizeof(TVITEMW) == 56, "TVITEMW has the 64-bit Windows layout");

// Repeats TVITEMW field for field up to lParam, then adds more from offset 56. Keep the two in
// step, since TVINSERTSTRUCTW overlays them.
struct TVITEMEXW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
  int iIntegral;
  UINT uStateEx;
  HWND hwnd;
  int iExpandedImage;
  int iReserved;
};
static_assert(sizeof(TVITEMEXW) == 80, "TVITEMEXW has the 64-bit Windows layout");

struct TVINSERTSTRUCTW {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  // Both members share their first 56 bytes, so the common fields sit at the same offsets through
  // either; the longer one sets the size, 16 + 80 = 96.
  union {
    TVITEMEXW itemex;
    TVITEMW item;
  };
};
static_assert(sizeof(TVINSERTSTRUCTW) == 96, "TVINSERTSTRUCTW has the 64-bit Windows layout");

// Orders two items by their lParams, as strcmp does.
typedef int (*PFNTVCOMPARE)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
struct TVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  // Handed to lpfnCompare as its third argument, lParamSort; it is not an item's own lParam.
  LPARAM lParam;
};
static_assert(sizeof(TVSORTCB) == 24, "TVSORTCB has the 64-bit Windows layout");

struct NMTVDISPINFOW {
  NMHDR hdr;
  // Travels both ways: mask tells the parent which fields are wanted, and the parent writes the
  // answers here.
  TVITEMW item;
};
static_assert(sizeof(NMTVDISPINFOW) == 80, "NMTVDISPINFOW has the 64-bit Windows layout");

struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};
static_assert(sizeof(TVHITTESTINFO) == 24, "TVHITTESTINFO has the 64-bit Windows layout");

struct NMTREEVIEWW {
  NMHDR hdr;
  UINT action;
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};
static_assert(sizeof(NMTREEVIEWW) == 152, "NMTREEVIEWW has the 64-bit Windows layout");

#ifdef __cplusplus
}
#endif
