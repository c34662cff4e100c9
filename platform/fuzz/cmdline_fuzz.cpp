// The command-line splitter takes any bytes: no crash, words never longer
// than the line, and a line without quotes or backslashes splits on blanks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/winprocess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words = pel_split_command_line(line);
  if (words.empty()) std::abort();
  size_t total = 0;
  for (const auto& w : words) total += w.size();
  if (total > size) std::abort();
  if (line.find_first_of("\"\\") == std::string::npos) {
    for (size_t i = 0; i < words.size(); ++i) {
      if (i && words[i].empty()) std::abort();
      if (words[i].find_first_of(" \t") != std::string::npos) std::abort();
    }
  }
  return 0;
}
