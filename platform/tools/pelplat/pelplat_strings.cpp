// pelplat strings MODULE ID: one string of a resource module, as UTF-8.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pelplat.h"
#include "platform/utf.h"
#include "platform/winmodule.h"

int pelplat_strings(int argc, char** argv) {
  // argc counts the subcommand itself, so a correct call has three entries: the subcommand, MODULE
  // and ID.
  if (argc != 3) {
    std::fputs("usage: pelplat strings MODULE ID\n", stderr);
    return 64;
  }
  char* end = nullptr;
  unsigned long id = std::strtoul(argv[2], &end, 10);
  // strtoul reads an empty argument as 0 without complaint, so emptiness is tested on its own;
  // *end refuses trailing characters, as in "12a".
  if (!argv[2][0] || *end || id > 65535) {
    std::fputs("pelplat: strings: ID must be a number from 0 to 65535\n", stderr);
    return 64;
  }
  HMODULE m = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return pelplat_fail(argv[1], GetLastError());
  const WCHAR* text = nullptr;
  // With a size of 0, LoadStringW stores a pointer to the resource's own text instead of copying
  // it. That text need not be terminated, so n alone bounds it.
  int n = LoadStringW(m, static_cast<UINT>(id), reinterpret_cast<WCHAR*>(&text), 0);
  if (n == 0 && GetLastError() != ERROR_SUCCESS) {
    // The code is saved first because FreeLibrary may change the last error.
    DWORD code = GetLastError();
    FreeLibrary(m);
    return pelplat_fail(("string " + std::string(argv[2])).c_str(), code);
  }
  std::string utf8;
  pel::utf16_to_utf8(std::u16string_view(text, static_cast<size_t>(n)), utf8);
  // text points into the module, so the module can go only after the conversion.
  FreeLibrary(m);
  std::printf("%s\n", utf8.c_str());
  return 0;
}
