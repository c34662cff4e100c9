// The resource reader and the resource-script compiler on arbitrary bytes:
// they must answer an error, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resitems.h"
#include "../tools/pelrc/rcparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  pel::ResourceFile file;
  if (file.parse(text)) {
    for (UINT id = 0; id < 8; ++id) {
      if (const std::string* d = file.find(pel::ResType::Dialog, id)) {
        pel::DialogTemplate t;
        pel::decode_dialog(*d, t);
      }
      if (const std::string* m = file.find(pel::ResType::Menu, id)) {
        std::vector<pel::MenuItem> items;
        pel::decode_menu(*m, items);
      }
      if (const std::string* a = file.find(pel::ResType::Accelerators, id)) {
        std::vector<pel::Accelerator> items;
        pel::decode_accelerators(*a, items);
      }
    }
  }
  // The same bytes as records and as a script.
  pel::DialogTemplate t;
  pel::decode_dialog(text, t);
  std::vector<pel::MenuItem> menu;
  pel::decode_menu(text, menu);
  std::string res;
  pel::rc::compile(text, [](const std::string&, std::string&) { return false; }, res, nullptr);
  return 0;
}
