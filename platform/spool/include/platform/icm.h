// The colour-management calls printer installers make (MSCMS): the colour
// folder is <root>/spool/drivers/color; a profile associated with a printer is kept
// in its printer data (key "ColorProfiles", REG_MULTI_SZ value "Associated").
#pragma once
#include "platform/winspool.h"

// The colour folder into `buffer`; *size in bytes (too small: FALSE with
// ERROR_INSUFFICIENT_BUFFER and the size needed). Only the local machine.
PEL_SPOOL_API BOOL GetColorDirectoryW(LPCWSTR machine, WCHAR* buffer, DWORD* size);
// Copies the profile file into the colour folder under its own name (an
// installed one of that name is replaced). Not a regular file: FALSE with
// ERROR_FILE_NOT_FOUND; not a profile Little CMS opens: ERROR_INVALID_DATA.
PEL_SPOOL_API BOOL InstallColorProfileW(LPCWSTR machine, LPCWSTR profile);
// A name in the colour folder, deleted from it when `remove` is set.
PEL_SPOOL_API BOOL UninstallColorProfileW(LPCWSTR machine, LPCWSTR profile, BOOL remove);
// `profile` is an installed profile's name (or a path whose name is taken).
PEL_SPOOL_API BOOL AssociateColorProfileWithDeviceW(LPCWSTR machine, LPCWSTR profile, LPCWSTR device);
PEL_SPOOL_API BOOL DisassociateColorProfileFromDeviceW(LPCWSTR machine, LPCWSTR profile, LPCWSTR device);

// A profile opened for reading: dwType PROFILE_FILENAME with pProfileData
// the file's path (a wide text), access PROFILE_READ, creation
// OPEN_EXISTING. Only a regular file that Little CMS opens as a profile
// opens (else null: ERROR_FILE_NOT_FOUND or ERROR_INVALID_DATA); other
// kinds and modes answer ERROR_NOT_SUPPORTED.
struct PROFILE {
  DWORD dwType;
  void* pProfileData;
  DWORD cbDataSize;
};
typedef HANDLE HPROFILE;
constexpr DWORD PROFILE_FILENAME = 1;
constexpr DWORD PROFILE_MEMBUFFER = 2;
constexpr DWORD PROFILE_READ = 1;
constexpr DWORD PROFILE_READWRITE = 2;
PEL_SPOOL_API HPROFILE OpenColorProfileW(PROFILE* profile, DWORD access, DWORD share, DWORD creation);
PEL_SPOOL_API BOOL CloseColorProfile(HPROFILE profile);
