// The WSD programs' arguments: "/name", "/wait" and "/filename" for a
// search, "/uuid" and "/wait" for an installation, each value right behind
// its switch (in double quotes or not).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wsd {

// A wait beyond this is refused: the caller waits the wait and 30 s.
inline constexpr uint32_t kMaxWaitMs = 3600000;

struct Arguments {
  bool install = false;
  std::string name;      // the manufacturer filter
  uint32_t waitMs = 0;
  std::string filename;  // the result file (a bare name lies in the temporary folder)
  std::string uuid;      // "urn:uuid:..." to install
};

// False, with the reason, for an unknown switch, a repeated one, a wait that
// is no decimal number within kMaxWaitMs, an identifier that is no
// "urn:uuid:" and UUID, a filter that is not printable without quotes, or a
// search without a result file.
bool ParseArguments(const std::vector<std::string>& args, Arguments* out, std::string* why);
// Where a result file of that name lies.
std::string ResultPath(const std::string& filename);

}  // namespace wsd
