// Paper margins per paper id, kept per user under the printer's "Paper
// Margin" key and seeded from the machine-wide defaults of the model.
// Status: 1 success; -1 the user's key cannot be made; -4 a value cannot be
// written (or the machine key may not be); -5 no memory; -7 a bad layout
// kind or the machine key cannot be opened; -100 a key path cannot be built.
#pragma once
#include "platform/winreg.h"
#include "platform/wintypes.h"

constexpr DWORD TZ_MARGIN_RECORD_BYTES = 20;  // paper id, 2 spare, 4 margins
constexpr LONG TZ_MARGIN_DEFAULT = 46;

int PpMgnReg_OpenUserKey(HANDLE printer, const WCHAR* machineBase, HKEY* key, WCHAR** path);
// margins: 4 values in stored order.
int PpMgnReg_ReadMargins(HANDLE printer, const WCHAR* machineBase, WORD paperId, LONG* margins);
int PpMgnReg_WriteMargins(HANDLE printer, const WCHAR* machineBase, WORD paperId, const LONG* margins);
// The same without writing anything: a user without a key reads the
// machine's defaults, a missing value the default margins.
int PpMgnReg_PeekMargins(HANDLE printer, const WCHAR* machineBase, WORD paperId, LONG* margins);
// In the caller's order of layout kind 1 or 2.
int PpMgnReg_LoadMargins(HANDLE printer, WORD paperId, LONG* margins, const WCHAR* machineBase, int kind);
int PpMgnReg_PeekLoadMargins(HANDLE printer, WORD paperId, LONG* margins, const WCHAR* machineBase, int kind);
int PpMgnReg_StoreMargins(HANDLE printer, WORD paperId, const LONG* margins, const WCHAR* machineBase, int kind);
int PpMgnReg_GetDefaultMargins(LONG* margins, int kind);
// Caller's order to stored order and back: kind 1 swaps the last two, kind 2
// the two halves, so each order undoes itself.
int PpMgnReg_ReorderMargins(const LONG* in, LONG* out, int kind);
int PpMgnReg_ResetUserMargins(HANDLE printer, const WCHAR* machineBase);
// May this user change machine-wide settings: asked of the registry, never
// tried with a write. 1 yes, -4 no, -7 the machine hive cannot be asked.
int PpMgnReg_CanWriteMachineKey();
// machineBase + "Paper Margin" as a tracked allocation.
int PpMgnReg_BuildMachineKeyPath(const WCHAR* machineBase, WCHAR** path);
// The value name of a paper: its id in decimal.
int PpMgnReg_PaperValueName(WORD paperId, WCHAR* out, size_t maximum);
int PpMgnReg_WriteRecord(HKEY key, const BYTE* record);
