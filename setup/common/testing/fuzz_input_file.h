// The fuzz input as a file: the installer's readers take their data from
// disk, so each run writes the bytes under NAME in a folder of its own.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/utf.h"

namespace setupfuzz {

// One private folder for the whole run, gone when the run ends; empty when
// none could be made.
inline const std::string& folder() {
  // Never destroyed: the exit handler still reads it.
  static const std::string* dir = [] {
    const char* base = getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/setup-fuzz-XXXXXX";
    if (!mkdtemp(templ.data())) return new std::string();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder(), ec);
    });
    return new std::string(templ);
  }();
  return *dir;
}

// The file's path, or an empty text when it could not be written.
inline std::u16string writeInput(const char* name, const uint8_t* data, size_t size) {
  if (folder().empty()) return {};
  const std::string path = folder() + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return {};
  fwrite(data, 1, size, f);
  fclose(f);
  std::u16string wide;
  pel::utf8_to_utf16(path, wide);
  return wide;
}

}  // namespace setupfuzz
