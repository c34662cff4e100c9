#include "trace.h"

#include <cstdio>
#include <string>

#include "wide.h"

namespace lu {

void trace(std::string_view what, std::u16string_view subject) {
  const std::string line = "LuDll: " + std::string(what) + ": \"" + utf8(subject) + "\"\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace lu
