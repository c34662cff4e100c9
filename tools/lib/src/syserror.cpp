#include "syserror.h"

#include <string>

namespace lu {

// The platform has no message texts of its error codes yet, so the box
// names the code; the texts come with the platform's message formatter.
std::u16string system_error_text(DWORD code) {
  std::string s = "System error " + std::to_string(code) + ".";
  return std::u16string(s.begin(), s.end());
}

}  // namespace lu
