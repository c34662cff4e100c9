// Version resources. A module's VS_VERSIONINFO block (the Windows layout:
// 16-bit lengths, UTF-16 keys, 32-bit alignment) lies in the ELF section
// ".pelversion", which pelrc makes from a VERSIONINFO script and the build
// adds to every module; copies of the file keep it. Files without that
// section have no version resource.
#pragma once
#include <string>

#include "platform/wintypes.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "VS_FIXEDFILEINFO is 52 bytes");
constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;

// The block's size in bytes, 0 when the file has none (ERROR_RESOURCE_TYPE_NOT_FOUND),
// is missing (ERROR_FILE_NOT_FOUND) or is damaged (ERROR_BAD_FORMAT). A name
// "NAME.dll" that does not exist is read as "NAME.so". `handle` is set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR path, DWORD* handle);
// Copies the block; `size` must hold it whole (else ERROR_INSUFFICIENT_BUFFER).
BOOL GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, void* data);
// "\" gives the VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the language and
// code-page pairs, "\StringFileInfo\040904B0\FileVersion" a text (its length
// in characters with the terminator). Keys compare without case. FALSE when
// the path names nothing or the block is damaged.
BOOL VerQueryValueW(const void* block, LPCWSTR subBlock, void** buffer, UINT* length);

namespace pel {

// The ".pelversion" section of an ELF file's bytes, checked as a whole
// VS_VERSIONINFO block; false with the reason.
bool read_version_section(const unsigned char* file, size_t size, std::string& block, std::string* why);

}  // namespace pel
