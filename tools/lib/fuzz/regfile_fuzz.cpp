// CRegFile::LoadKey over a fuzzed registry text file, into a key the run
// empties each time. A file that loads saves to a text that loads into an
// empty key and saves to that same text again.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "pel_fuzz_folder.h"
#include "lu/regfile.h"
#include "lu/registry.h"
#include "platform/utf.h"

namespace {

std::u16string wide(const std::string& path) {
  std::u16string w;
  pel::utf8_to_utf16(path, w);
  return w;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The key's dump; false when the save is refused.
bool saved(const char16_t* key, const std::string& path, std::string& text) {
  CRegFile file;
  if (file.SaveKey(HKEY_CURRENT_USER, key, wide(path).c_str()) != 1) return false;
  text = contents(path);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char16_t* const key = u"Software\\RegFileFuzz";
  const std::string path = pel_fuzz::folder() + "/export", once_path = pel_fuzz::folder() + "/once",
                    twice_path = pel_fuzz::folder() + "/twice";
  pel_fuzz::put(path, data, size);
  TzLu_DelRegKey(HKEY_CURRENT_USER, key);
  CRegFile file;
  if (file.LoadKey(HKEY_CURRENT_USER, key, wide(path).c_str()) != 1) return 0;
  std::string once, twice;
  if (!saved(key, once_path, once)) return 0;
  TzLu_DelRegKey(HKEY_CURRENT_USER, key);
  CRegFile again;
  if (again.LoadKey(HKEY_CURRENT_USER, key, wide(once_path).c_str()) != 1) __builtin_trap();
  if (!saved(key, twice_path, twice) || twice != once) __builtin_trap();
  return 0;
}
