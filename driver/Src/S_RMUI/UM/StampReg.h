// The user's stamps: named texts with font, colour and placement, kept as
// REG_BINARY values of the printer's "Stamps" key and made from six
// built-in stamps (or the machine-wide copy) on first use.
#pragma once
#include <cstddef>

#include "CrUsrReg.h"
#include "platform/logfont.h"
#include "platform/wintypes.h"

struct STAMPINFO {
  WCHAR name[32];
  WORD reserved1;
  WCHAR text[64];
  WORD reserved2;
  DWORD colour;  // COLORREF
  DWORD layout1;
  DWORD layout2;
  WORD layout3;
  WORD position;
  DWORD layout4;
  LONG height, width, escapement, orientation, weight;
  BYTE italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily;
  WCHAR face[32];
};
static_assert(sizeof(STAMPINFO) == 308, "a stored stamp is 308 bytes");
static_assert(offsetof(STAMPINFO, colour) == 196 && offsetof(STAMPINFO, height) == 216 &&
                  offsetof(STAMPINFO, face) == 244,
              "stamp layout");

constexpr int STAMPREG_BUILTIN_COUNT = 6;
constexpr DWORD STAMPREG_MAX_STAMPS = 32;

// The machine-wide registry path text of the model (table 31), into out.
// The model data reader installs it; without it there is no machine-wide copy.
typedef int (*StampReg_RegistryPathLookup)(HANDLE printer, WCHAR* out, DWORD maxChars);
void StampReg_SetRegistryPathLookup(StampReg_RegistryPathLookup lookup);

int StampReg_OpenStampKey(HKEY* out, HANDLE printer);
int StampReg_CreateDefaults(HKEY* out, HANDLE printer);
// variant 0 "Stamps", 1 "Stamps\Others"; *path is a new tracked text.
int StampReg_GetStampKeyPath(int variant, HANDLE printer, WCHAR** path);
// row 1-6; 1, or 0 for a bad row or a missing resource text.
int StampReg_LoadDefaultStamp(STAMPINFO* out, int row);
int StampReg_IsDefaultStampName(const WCHAR* name);
int StampReg_HasStamp(HANDLE printer, const WCHAR* name);
int StampReg_CountStamps(HANDLE printer, DWORD* count);
int StampReg_CheckNewStampName(HANDLE printer, const WCHAR* name);
