// A folder of the fuzz run's own, made once and removed at exit.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Held through a pointer so that it outlives the exit handler that removes it.
inline const std::string& fuzz_folder() {
  static const std::string* folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string t = std::string(base && *base ? base : "/tmp") + "/lu-fuzz-XXXXXX";
    if (!mkdtemp(t.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(fuzz_folder(), ec);
    });
    // The platform's registry and settings stay inside the run's folder too.
    setenv("PEL_ROOT", (t + "/root").c_str(), 1);
    return new std::string(t);
  }();
  return *folder;
}

inline void fuzz_write(const std::string& path, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
}
