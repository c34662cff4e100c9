/*
 * Reads the version resource into memory, takes its first translation pair and looks up the text
 * stored under that pair.
 */
#include "system/file_version.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/winver.h"
#include "platform/wsprintf.h"

namespace setupcore {

std::u16string FileVersionText(const std::u16string& path) {
  const auto* file = reinterpret_cast<LPCWSTR>(path.c_str());
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &handle);
  if (size == 0) return {};
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(file, handle, size, block.data())) return {};
  // The queries below make this point into `block`, which must outlive its use.
  void* data = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), reinterpret_cast<LPCWSTR>(u"\\VarFileInfo\\Translation"), &data, &length) ||
      length < 4)
    return {};
  // Language in the low 16 bits, code page in the high.
  uint16_t pair[2];
  std::memcpy(pair, data, sizeof pair);
  WCHAR key[64];
  // The pair 0x0409, 0x04B0 gives the key "\StringFileInfo\040904B0\FileVersion".
  wsprintfW(key, u"\\StringFileInfo\\%04X%04X\\FileVersion", pair[0], pair[1]);
  if (!VerQueryValueW(block.data(), key, &data, &length) || length == 0) return {};
  const auto* text = static_cast<const char16_t*>(data);
  // The length can count the terminating null, hence the trimming below.
  std::u16string out(text, length);
  while (!out.empty() && out.back() == u'\0') out.pop_back();
  return out;
}

}  // namespace setupcore
