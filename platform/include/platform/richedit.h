// The rich edit control ("RichEdit20W"): styled text shown read-only or
// edited, loaded from rich text or plain text through a caller's callback.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/logfont.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the message numbers, flag words and records a caller exchanges with a rich edit window.
// Text goes in through EM_STREAMIN, whose EDITSTREAM names a callback that supplies the bytes
// piece by piece; styling goes through a CHARFORMATW or CHARFORMAT2W, whose dwMask picks the
// fields that count. The records are shared binary layouts, so field order, widths and packing are
// fixed, and the assertions at the end stop the build when a checked one drifts.
inline constexpr const WCHAR* RICHEDIT_CLASSW = u"RichEdit20W";
inline constexpr const WCHAR* MSFTEDIT_CLASS = u"RICHEDIT50W";

// Edit messages the rich edit shares with the edit control.
constexpr UINT EM_LINESCROLL = 0xB6, EM_SCROLLCARET = 0xB7, EM_GETFIRSTVISIBLELINE = 0xCE;

constexpr UINT EM_EXLIMITTEXT = WM_USER + 53, EM_EXGETSEL = WM_USER + 52, EM_EXSETSEL = WM_USER + 55,
               EM_GETCHARFORMAT = WM_USER + 58, EM_GETEVENTMASK = WM_USER + 59, EM_HIDESELECTION = WM_USER + 63,
               EM_SETBKGNDCOLOR = WM_USER + 67, EM_SETCHARFORMAT = WM_USER + 68, EM_SETEVENTMASK = WM_USER + 69,
               EM_SETTARGETDEVICE = WM_USER + 72, EM_STREAMIN = WM_USER + 73, EM_SETOPTIONS = WM_USER + 77,
               EM_GETOPTIONS = WM_USER + 78, EM_GETTEXTLENGTHEX = WM_USER + 95;

// EM_STREAMIN formats and flags.
constexpr WPARAM SF_TEXT = 0x1, SF_RTF = 0x2, SF_UNICODE = 0x10, SF_USECODEPAGE = 0x20, SFF_SELECTION = 0x8000;
// EM_SETCHARFORMAT / EM_GETCHARFORMAT targets.
constexpr WPARAM SCF_DEFAULT = 0x0, SCF_SELECTION = 0x1, SCF_WORD = 0x2, SCF_ALL = 0x4;

constexpr DWORD CFM_BOLD = 0x1, CFM_ITALIC = 0x2, CFM_UNDERLINE = 0x4, CFM_STRIKEOUT = 0x8, CFM_PROTECTED = 0x10,
                CFM_LINK = 0x20, CFM_WEIGHT = 0x400000, CFM_CHARSET = 0x8000000, CFM_OFFSET = 0x10000000,
                CFM_FACE = 0x20000000, CFM_COLOR = 0x40000000, CFM_SIZE = 0x80000000;
// An effect bit counts only when its CFM_ twin is in dwMask: mask 0x3 with effects 0x1 turns bold
// on and italic off and leaves underline alone. CFE_AUTOCOLOR has the value of CFM_COLOR and so is
// governed by that mask bit.
constexpr DWORD CFE_BOLD = 0x1, CFE_ITALIC = 0x2, CFE_UNDERLINE = 0x4, CFE_STRIKEOUT = 0x8, CFE_PROTECTED = 0x10,
                CFE_LINK = 0x20, CFE_AUTOCOLOR = 0x40000000;

// Event mask bits (EM_SETEVENTMASK).
constexpr DWORD ENM_NONE = 0x0, ENM_CHANGE = 0x1, ENM_UPDATE = 0x2, ENM_SCROLL = 0x4, ENM_KEYEVENTS = 0x10000,
                ENM_MOUSEEVENTS = 0x20000, ENM_SELCHANGE = 0x80000, ENM_LINK = 0x4000000;
// EM_SETOPTIONS.
constexpr WPARAM ECOOP_SET = 0x1, ECOOP_OR = 0x2, ECOOP_AND = 0x3, ECOOP_XOR = 0x4;
// These travel in lParam while the ECOOP_ operation travels in wParam, hence the two types.
constexpr LPARAM ECO_AUTOVSCROLL = 0x40, ECO_AUTOHSCROLL = 0x80, ECO_NOHIDESEL = 0x100, ECO_READONLY = 0x800,
                 ECO_WANTRETURN = 0x1000, ECO_SELECTIONBAR = 0x1000000;
// EM_GETTEXTLENGTHEX.
constexpr DWORD GTL_DEFAULT = 0x0, GTL_USECRLF = 0x1, GTL_PRECISE = 0x2, GTL_CLOSE = 0x4, GTL_NUMCHARS = 0x8,
                GTL_NUMBYTES = 0x10;

// The records are laid out with 4-byte packing, on 64-bit systems too.
#pragma pack(push, 4)

typedef uintptr_t DWORD_PTR;
typedef DWORD LCID;
// By the Windows contract it writes at most cb bytes to pbBuff, stores the number written in *pcb
// and returns 0; a nonzero return ends the transfer and comes back in dwError.
typedef DWORD (*EDITSTREAMCALLBACK)(DWORD_PTR dwCookie, BYTE* pbBuff, LONG cb, LONG* pcb);

struct EDITSTREAM {
  DWORD_PTR dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
};

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};

struct CHARFORMATW {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  // A twentieth of a point, so 12 points are 240.
  LONG yHeight;  // twips
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  WCHAR szFaceName[LF_FACESIZE];
};

// CHARFORMATW's fields, then more; wWeight follows the face name directly.
struct CHARFORMAT2W {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  WCHAR szFaceName[LF_FACESIZE];
  // Embedding CHARFORMATW instead of repeating its fields would move this from 90 to 92, behind
  // that record's tail padding, yet leave the total at 116; only the offset assertion would
  // notice.
  WORD wWeight;
  SHORT sSpacing;
  COLORREF crBackColor;
  LCID lcid;
  DWORD dwReserved;
  SHORT sStyle;
  WORD wKerning;
  BYTE bUnderlineType;
  BYTE bAnimation;
  BYTE bRevAuthor;
  BYTE bReserved1;
};

struct GETTEXTLENGTHEX {
  DWORD flags;
  UINT codepage;
};

#pragma pack(pop)

// 8 + 4 + 8 bytes; natural alignment would pad dwError and give 24.
static_assert(sizeof(EDITSTREAM) == 20, "EDITSTREAM is 20 bytes");
static_assert(sizeof(CHARRANGE) == 8, "CHARRANGE is 8 bytes");
static_assert(sizeof(CHARFORMATW) == 92, "CHARFORMATW is 92 bytes");
static_assert(sizeof(CHARFORMAT2W) == 116, "CHARFORMAT2W is 116 bytes");
static_assert(offsetof(CHARFORMAT2W, wWeight) == 90, "wWeight at 90");
static_assert(offsetof(CHARFORMAT2W, crBackColor) == 96, "crBackColor at 96");
static_assert(sizeof(GETTEXTLENGTHEX) == 8, "GETTEXTLENGTHEX is 8 bytes");

#ifdef __cplusplus
}
#endif
