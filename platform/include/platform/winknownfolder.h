// The shell's known folders. Only the all-users Documents folder exists
// here: <root>/users/Public/Documents, made 0755 by the first caller that
// asks for it to be created (the installer, as root).
#pragma once
#include "platform/wintypes.h"

// The same block as the spooler header's, so that both may be included.
#ifndef PEL_HRESULT_DEFINED
#define PEL_HRESULT_DEFINED
typedef LONG HRESULT;
constexpr HRESULT S_OK = 0;
constexpr HRESULT HRESULT_FROM_WIN32(DWORD code) {
  return code == 0 ? 0 : static_cast<HRESULT>((code & 0xFFFFu) | 0x80070000u);
}
#endif
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
constexpr HRESULT PEL_E_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);

#ifndef PEL_GUID_DEFINED
#define PEL_GUID_DEFINED
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");
#endif
typedef GUID KNOWNFOLDERID;
typedef const KNOWNFOLDERID& REFKNOWNFOLDERID;

// {ED4824AF-DCE4-45A8-81E2-FC7965083634}
constexpr KNOWNFOLDERID FOLDERID_PublicDocuments = {
    0xED4824AF, 0xDCE4, 0x45A8, {0x81, 0xE2, 0xFC, 0x79, 0x65, 0x08, 0x36, 0x34}};

// {905E63B6-C1BF-494E-B29C-65B732D3D21A}: "<root>/Program Files".
constexpr KNOWNFOLDERID FOLDERID_ProgramFiles = {
    0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}};

constexpr DWORD KF_FLAG_CREATE = 0x00008000;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr int CSIDL_FLAG_MASK = 0xFF00;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

extern "C" {
// The folder's path ('/' separated, no trailing '/') in *path, freed with
// CoTaskMemFree (null on failure). Unknown folder: E_INVALIDARG. Without
// KF_FLAG_CREATE a missing folder is PEL_E_FILE_NOT_FOUND; with it the
// missing levels are made 0755. `token` must be null.
HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, WCHAR** path);
// The same folder by its CSIDL into a buffer of MAX_PATH (260) characters;
// CSIDL_FLAG_CREATE makes it. A path that does not fit: E_FAIL.
HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, WCHAR* path);
void CoTaskMemFree(void* block);
}
