// pelplat cp FROM TO: converts stdin from one code page to another.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pelplat.h"
#include "platform/codepage.h"

namespace {

// A number, or ACP, OEMCP, UTF8 / UTF-8.
bool code_page(const char* s, UINT& cp) {
  if (!strcasecmp(s, "ACP") || !strcasecmp(s, "ANSI")) return cp = GetACP(), true;
  if (!strcasecmp(s, "OEMCP") || !strcasecmp(s, "OEM")) return cp = GetOEMCP(), true;
  if (!strcasecmp(s, "UTF8") || !strcasecmp(s, "UTF-8")) return cp = CP_UTF8, true;
  char* end = nullptr;
  unsigned long n = std::strtoul(s, &end, 10);
  // Refuses empty text, trailing characters as in "932x", and 0, which Windows uses for the ANSI
  // code page and which has the name ACP here. A negative number wraps to a huge one and fails the
  // upper limit.
  if (!s[0] || *end || n == 0 || n > 65535) return false;
  CPINFO info;
  cp = static_cast<UINT>(n);
  return GetCPInfo(cp, &info) != FALSE;
}

}  // namespace

int pelplat_cp(int argc, char** argv) {
  UINT from = 0, to = 0;
  if (argc != 3) {
    std::fputs("usage: pelplat cp FROM TO   (numbers, ACP, OEMCP or UTF8)\n", stderr);
    return 64;
  }
  if (!code_page(argv[1], from) || !code_page(argv[2], to)) {
    std::fputs("pelplat: cp: unknown code page\n", stderr);
    return 64;
  }
  // The whole input is gathered before converting, so a multi-byte character split between two
  // reads stays in one piece.
  std::string in;
  char buf[65536];
  for (ssize_t n; (n = read(0, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      std::perror("pelplat: cp: stdin");
      return 1;
    }
    in.append(buf, static_cast<size_t>(n));
  }
  std::u16string wide;
  std::string out;
  bool usedDefault = false;
  // A strict pass that only measures: with MB_ERR_INVALID_CHARS it answers 0 on a bad byte. Empty
  // input also gives 0 and is therefore excluded.
  bool invalid = !in.empty() && MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(),
                                                    static_cast<int>(in.size()), nullptr, 0) == 0;
  pel::multibyte_to_wide(from, in, wide);
  pel::wide_to_multibyte(to, wide, out, &usedDefault);
  // The converted text is written even when characters were lost; the checks below then only turn
  // the status into 1.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::perror("pelplat: cp: stdout");
    return 1;
  }
  if (invalid) {
    std::fprintf(stderr, "pelplat: cp: the input has bytes that are no characters of code page %u\n", from);
    return 1;
  }
  if (usedDefault) {
    std::fprintf(stderr, "pelplat: cp: some characters have no equivalent in code page %u and became '?'\n", to);
    return 1;
  }
  return 0;
}
