// CRegFile::LoadKey over a fuzzed registry text file, into a key the run
// empties each time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_folder.h"
#include "lu/regfile.h"
#include "lu/registry.h"
#include "platform/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_folder() + "/export";
  fuzz_write(path, data, size);
  std::u16string wpath;
  pel::utf8_to_utf16(path, wpath);
  TzLu_DelRegKey(HKEY_CURRENT_USER, u"Software\\RegFileFuzz");
  CRegFile file;
  file.LoadKey(HKEY_CURRENT_USER, u"Software\\RegFileFuzz", wpath.c_str());
  return 0;
}
