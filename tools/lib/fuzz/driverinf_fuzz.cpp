// Any bytes as a driver INF of a setup medium, through the engine's INF
// readers: the models-section lookup for all names and for each model.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_folder.h"
#include "lu/tzluinst.h"
#include "platform/utf.h"

namespace {

class Engine : public CTzLuInst {
 public:
  using CTzLuInst::GetModelSectionName;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string inf = fuzz_folder() + "/media/driver.inf";
  static const std::u16string infW = [] {
    std::u16string w;
    pel::utf8_to_utf16(inf, w);
    return w;
  }();
  fuzz_write(inf, data, size);
  Engine engine;
  WCHAR names[4096] = {};
  const int n = engine.GetModelSectionName(infW.c_str(), nullptr, names, 4096);
  int models = 0;
  for (const WCHAR* p = names; n > 0 && *p && p < names + 4096 && models < 64; p += pel::wide_length(p) + 1, ++models) {
    WCHAR line[260] = {};
    engine.GetModelSectionName(infW.c_str(), p, line, 260);
  }
  return 0;
}
