// The shell's folder chooser. The item list it returns holds the chosen path;
// SHGetPathFromIDListW reads it back and ILFree frees it.
#pragma once
#include "platform/winfile.h"
#include "platform/winuser.h"

struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef int (*BFFCALLBACK)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFOW {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPWSTR pszDisplayName;  // MAX_PATH characters: the chosen item's name
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
static_assert(sizeof(BROWSEINFOW) == 64, "BROWSEINFOW keeps the 64-bit Windows layout");

constexpr UINT BIF_RETURNONLYFSDIRS = 0x1, BIF_DONTGOBELOWDOMAIN = 0x2, BIF_EDITBOX = 0x10, BIF_NEWDIALOGSTYLE = 0x40,
               BIF_BROWSEFORCOMPUTER = 0x1000, BIF_BROWSEFORPRINTER = 0x2000;
constexpr UINT BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2;

extern "C" {
// Null when cancelled or when nothing can answer; with BIF_BROWSEFORPRINTER
// always (there is no network neighbourhood of printers to browse).
LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* bi);
// False (and an empty path) for a list this layer did not make or a path
// longer than MAX_PATH - 1.
BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path);
void ILFree(LPITEMIDLIST pidl);
}
