// Arbitrary INI files: reading names and values never crashes, and a value
// written into the file reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pel_fuzz_folder.h"
#include "platform/utf.h"
#include "platform/winprofile.h"

namespace {

std::u16string file_name() {
  static std::u16string name;
  if (name.empty()) pel::utf8_to_utf16(pel_fuzz::folder() + "/f.ini", name);
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string file = file_name();
  std::string path;
  pel::utf16_to_utf8(file, path);
  pel_fuzz::put(path, data, size);
  WCHAR buf[512];
  DWORD n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 512, file.c_str());
  if (n > 510) std::abort();
  // The first section found, if any, gets a new key.
  std::u16string section = n ? std::u16string(buf) : u"Fuzz";
  GetPrivateProfileStringW(section.c_str(), nullptr, nullptr, buf, 512, file.c_str());
  GetPrivateProfileIntW(section.c_str(), u"k", 5, file.c_str());
  if (section.find_first_of(u"\r\n]") != std::u16string::npos || section.empty()) return 0;
  if (!WritePrivateProfileStringW(section.c_str(), u"pel_fuzz_key", u"some value", file.c_str())) return 0;
  n = GetPrivateProfileStringW(section.c_str(), u"pel_fuzz_key", u"", buf, 512, file.c_str());
  if (std::u16string(buf, n) != u"some value") std::abort();
  return 0;
}
