// The resource-script compiler on arbitrary scripts: every input compiles or
// answers "line N: why"; deep nesting, huge numbers and long texts included.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tools/pelrc/rcparser.h"
#include "platform/resitems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string script(reinterpret_cast<const char*>(data), size);
  // Any #include finds one small header.
  auto reader = [](const std::string&, std::string& out) {
    out = "#define IDC_FUZZ 1001\n#define IDD_FUZZ 100\n";
    return true;
  };
  std::string res, error;
  if (pel::rc::compile(script, reader, res, &error)) {
    // What it wrote reads back.
    pel::ResourceFile file;
    if (!file.parse(res)) __builtin_trap();
  } else if (error.rfind("line ", 0) != 0) {
    __builtin_trap();  // every refusal names its line
  }
  return 0;
}
