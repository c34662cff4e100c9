// The SetupAPI calls that install driver packages: INF files (over
// platform/inf_file.h) and the driver store. Handles are this library's own.
#pragma once
#include "platform/inf_file.h"
#include "platform/wintypes.h"

typedef void* HINF;

struct INFCONTEXT {
  void* Inf;
  void* CurrentInf;
  UINT Section;
  UINT Line;
};
static_assert(sizeof(INFCONTEXT) == 24, "INFCONTEXT is 24 bytes");

constexpr DWORD INF_STYLE_OLDNT = 0x1;
constexpr DWORD INF_STYLE_WIN4 = 0x2;

constexpr DWORD SPOST_NONE = 0;
constexpr DWORD SPOST_PATH = 1;
constexpr DWORD SPOST_URL = 2;

constexpr DWORD SP_COPY_NOOVERWRITE = 0x0008;
constexpr DWORD SP_COPY_REPLACEONLY = 0x0002;
constexpr DWORD SP_COPY_OEMINF_CATALOG_ONLY = 0x00040000;

using pel::setup::ERROR_CLASS_MISMATCH;
using pel::setup::ERROR_EXPECTED_SECTION_NAME;
using pel::setup::ERROR_GENERAL_SYNTAX;
using pel::setup::ERROR_LINE_NOT_FOUND;
using pel::setup::ERROR_SECTION_NOT_FOUND;

// INVALID_HANDLE_VALUE on failure, the syntax error's line in *ErrorLine.
HINF SetupOpenInfFileW(LPCWSTR FileName, LPCWSTR InfClass, DWORD InfStyle, UINT* ErrorLine);
void SetupCloseInfFile(HINF InfHandle);
BOOL SetupFindFirstLineW(HINF InfHandle, LPCWSTR Section, LPCWSTR Key, INFCONTEXT* Context);
BOOL SetupFindNextLine(const INFCONTEXT* ContextIn, INFCONTEXT* ContextOut);
BOOL SetupFindNextMatchLineW(const INFCONTEXT* ContextIn, LPCWSTR Key, INFCONTEXT* ContextOut);
LONG SetupGetLineCountW(HINF InfHandle, LPCWSTR Section);
// The line's fields joined by commas; by context, or by section and key.
BOOL SetupGetLineTextW(const INFCONTEXT* Context, HINF InfHandle, LPCWSTR Section, LPCWSTR Key,
                       WCHAR* ReturnBuffer, DWORD ReturnBufferSize, DWORD* RequiredSize);
DWORD SetupGetFieldCount(const INFCONTEXT* Context);
// Field 0 is the key.
BOOL SetupGetStringFieldW(const INFCONTEXT* Context, DWORD FieldIndex, WCHAR* ReturnBuffer,
                          DWORD ReturnBufferSize, DWORD* RequiredSize);
BOOL SetupGetIntField(const INFCONTEXT* Context, DWORD FieldIndex, INT* IntegerValue);
// The fields from FieldIndex on, each with its NUL, then one more.
BOOL SetupGetMultiSzFieldW(const INFCONTEXT* Context, DWORD FieldIndex, WCHAR* ReturnBuffer,
                           DWORD ReturnBufferSize, DWORD* RequiredSize);

// Stages the INF and every file its printer install sections name in the
// driver store (<root>/spool/driverstore/) and copies the INF to
// <root>/inf/oemN.inf; the same INF again keeps its oemN name. Only
// SPOST_PATH or SPOST_NONE media; SP_COPY_NOOVERWRITE fails with
// ERROR_FILE_EXISTS when the package is there already.
BOOL SetupCopyOEMInfW(LPCWSTR SourceInfFileName, LPCWSTR OEMSourceMediaLocation, DWORD OEMSourceMediaType,
                      DWORD CopyStyle, WCHAR* DestinationInfFileName, DWORD DestinationInfFileNameSize,
                      DWORD* RequiredSize, WCHAR** DestinationInfFileNameComponent);

// Removes the staged package whose INF folder copy is InfFileName (an
// oemN.inf name, or its path): the copy and the store's files.
BOOL SetupUninstallOEMInfW(LPCWSTR InfFileName, DWORD Flags, void* Reserved);

// The driver store's copy of a staged INF named like FileName (its file name
// without case; the most recently staged one). No platform or locale may be
// asked for. ERROR_FILE_NOT_FOUND when none is staged,
// ERROR_INSUFFICIENT_BUFFER with *RequiredSize when the path does not fit.
BOOL SetupGetInfDriverStoreLocationW(LPCWSTR FileName, const void* AlternatePlatformInfo, LPCWSTR LocaleName,
                                     WCHAR* ReturnBuffer, DWORD ReturnBufferSize, DWORD* RequiredSize);
