// What the installer's test suites share: texts between UTF-8 and UTF-16
// and files written in a test's own folder.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/utf.h"

namespace setuptest {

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

// The folders on the way are made, so a fixture names only the file.
inline void writeFile(const std::string& path, const std::string& data) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << data;
}

}  // namespace setuptest
