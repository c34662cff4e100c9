// Small helpers of the plug-in's tests: files in a test's own folder and
// texts between UTF-8 and UTF-16.
#pragma once
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "platform/utf.h"

namespace probe::testutil {

inline std::u16string u16(const std::string& s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

inline std::string u8(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

inline void writeFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << data;
}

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
