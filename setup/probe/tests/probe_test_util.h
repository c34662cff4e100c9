// Small helpers of the plug-in's tests: files in a test's own folder and
// texts between UTF-8 and UTF-16.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "testing/test_text.h"

namespace probe::testutil {

using setuptest::u16;
using setuptest::u8;
using setuptest::writeFile;

// The standard output of a command; `ok` false when it did not exit 0.
inline std::string run(const std::string& command, bool* ok) {
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!p) {
    *ok = false;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p.get())) > 0) out.append(buf, n);
  *ok = pclose(p.release()) == 0;
  return out;
}

// A text as one shell word.
inline std::string shellWord(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace probe::testutil
