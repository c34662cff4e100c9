// Temporary folders and files for the .pgs tests.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../tests/common/temp_folder.h"

using pel_test::TempFolder;

inline void write_file(const std::string& path, const std::string& bytes) { pel_test::write_all(path, bytes); }

inline std::string read_file(const std::string& path) { return pel_test::read_all(path); }

// Gives the shell's exit status, 0 to 255, or -1 when it did not exit normally, such as after a
// signal.
inline int run(const std::string& command) {
  int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Follows Linux's link to the running binary, so the working directory does not matter.
inline std::string program_folder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}
