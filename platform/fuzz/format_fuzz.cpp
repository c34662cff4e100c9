// Arbitrary format strings against a fixed argument list: never a crash,
// never more than the buffer, always terminated.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/wsprintf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks how many arguments the format gets; none for an empty input.
  const size_t count = size > 0 ? data[0] % 5 : 0;
  std::u16string format;
  for (size_t i = 1; i + 1 < size; i += 2) format += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  static const std::u16string wide = u"wide";
  static const std::string narrow = "narrow";
  const pel::FormatArg all[] = {pel::FormatArg(-7), pel::FormatArg(wide), pel::FormatArg(0xFFFFFFFFu),
                                pel::FormatArg(narrow), pel::FormatArg(nullptr)};
  WCHAR out[64];
  int n = wvnsprintfW(out, 64, format.c_str(), pel::FormatArgs{all, count});
  if (n < 0 || n > 63 || out[n] != 0) std::abort();
  char outA[16];
  std::string formatA(format.begin(), format.end());
  int m = wvnsprintfA(outA, 16, formatA.c_str(), pel::FormatArgs{all, count});
  if (m < 0 || m > 15 || outA[m] != 0) std::abort();
  return 0;
}
