// The page record every page and dialog keeps in its DWLP_USER slot: the
// sheet's shared data, the settings being edited (current, saved at
// creation, saved at the last Apply) and the lists its controls keep.
#pragma once
#include "uiCom.h"
#include "uiSetDat.h"
#include "platform/winuser.h"

struct SHEETDATA;

struct UILISTPAIR {
  UIKEYEDLIST* controlStates;
  UIKEYEDLIST* itemStates;
};
static_assert(sizeof(UILISTPAIR) == 16, "the list pair is 16 bytes");

struct PAGERECORD {
  SHEETDATA* sheet;  // not owned
  UISETDAT current;
  UISETDAT saved;
  UISETDAT third;  // absent until the first Apply unless given
  HWND dataWindow;
  UIKEYEDLIST* kept[3];
  UILISTPAIR* lists;
};

PAGERECORD* uiLParam_Create(HWND dataWindow, SHEETDATA* sheet, const UISETDAT* pair, const UISETDAT* third);
int uiLParam_Destroy(PAGERECORD** record);
PAGERECORD* uiLParam_GetRecord(HWND window);
SHEETDATA* uiLParam_GetPageData(HWND window);
int uiLParam_GetSettings(HWND window, void** devmode, void** printerData);
int uiLParam_GetSavedSettings(HWND window, void** devmode, void** printerData);
int uiLParam_RestoreSettings(PAGERECORD* record, int fromSaved);
int uiLParam_SaveCurrentSettings(PAGERECORD* record);
void uiLParam_FreeSettings(PAGERECORD* record);
