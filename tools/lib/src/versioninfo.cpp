// Version texts of a program file, from its version resource.
#include <cstdio>
#include <string>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "platform/winver.h"
#include "wide.h"

namespace {

// The text at `path` in the block; false when there is none.
bool query(const std::vector<unsigned char>& block, const std::u16string& path, std::u16string& value) {
  void* p = nullptr;
  UINT n = 0;
  if (!VerQueryValueW(block.data(), reinterpret_cast<LPCWSTR>(path.c_str()), &p, &n) || !p) return false;
  const auto* text = static_cast<const char16_t*>(p);
  // The length may count the closing zero, which is dropped so that texts can be joined: 6 units
  // holding "1.2.3" and a zero give 5.
  value.assign(text, n && !text[n - 1] ? n - 1 : n);
  return true;
}

}  // namespace

// The outputs are filled one after another, so a 0 for a missing later text can leave the earlier
// ones already written. All three pointers must be given, and description must hold a valid text
// on entry because the file's text is added to it.
int TzLu_GetVersionInfo(const WCHAR* base, WCHAR* description, WCHAR* version, WCHAR* legal, HMODULE module,
                        WORD lang) {
  if (!base || !description || !version || !legal) return 0;
  const std::u16string file = TzLu_MapFileName(std::u16string(lu::view(base)) + u".exe");
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(reinterpret_cast<LPCWSTR>(file.c_str()), &handle);
  if (!size) return 0;
  std::vector<unsigned char> block(size, 0);
  if (!GetFileVersionInfoW(reinterpret_cast<LPCWSTR>(file.c_str()), handle, size, block.data())) return 0;
  void* p = nullptr;
  UINT n = 0;
  if (!VerQueryValueW(block.data(), reinterpret_cast<LPCWSTR>(u"\\VarFileInfo\\Translation"), &p, &n) || !p || n < 4)
    return 0;
  const auto* pair = static_cast<const WORD*>(p);
  char id[9];
  // The string block is named by language and code page in hex: 0x0411 and 0x04B0 give 041104B0.
  // Nine bytes hold the eight digits and the closing zero.
  std::snprintf(id, sizeof id, "%04X%04X", static_cast<unsigned>(pair[0]), static_cast<unsigned>(pair[1]));
  const std::u16string block_path = u"\\StringFileInfo\\" + std::u16string(id, id + 8) + u"\\";
  std::u16string value;
  if (!query(block, block_path + u"FileDescription", value)) return 0;
  // Appended to the caller's text, but never past the buffer's 259 characters.
  lu::copy(description, std::u16string(lu::view(description)) + value);
  if (!query(block, block_path + u"FileVersion", value)) return 0;
  // Unlike the description, the version replaces the caller's text, with the resource label in
  // front of the number.
  lu::copy(version, std::u16string(lu::view(TzLu_GetResString(module, lang, 287))) + value);
  if (!query(block, block_path + u"LegalCopyright", value)) return 0;
  lu::copy(legal, value);
  return 1;
}
