// What the driver copy and version tests share: a root and a temporary
// folder of the test's own, and driver files with a version of our choosing.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lu_test.h"
#include "platform/winfile.h"

// PEL_ROOT and TMPDIR inside one fresh folder, so the engine's temporary
// files and the pending operations are the test's alone.
class DriverLab {
 public:
  DriverLab() {
    const char* old = std::getenv("TMPDIR");
    hadTmp_ = old != nullptr;
    if (old) oldTmp_ = old;
    std::filesystem::create_directories(env_.dir() / "tmp");
    setenv("TMPDIR", (env_.dir() / "tmp").c_str(), 1);
    std::filesystem::create_directories(env_.root());
  }
  ~DriverLab() {
    if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  DriverLab(const DriverLab&) = delete;
  DriverLab& operator=(const DriverLab&) = delete;

  std::string dir() const { return env_.dir().path(); }
  std::string root() const { return env_.root(); }
  // The per-user temporary folder the platform answers, inside this test's
  // own TMPDIR.
  std::string temp() const {
    WCHAR buf[1024] = {};
    const DWORD n = GetTempPathW(1024, buf);
    std::string path;
    for (DWORD i = 0; i < n && i < 1024; ++i) path.push_back(static_cast<char>(buf[i]));
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }

 private:
  RootEnv env_;
  bool hadTmp_ = false;
  std::string oldTmp_;
};

// A copy of a real module of ours whose version resource pelrc compiled from
// a VERSIONINFO with this FileVersion, put in by objcopy.
inline void versioned_module(const std::string& path, const std::string& fileVersion) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::string rc = path + ".rc", bin = path + ".bin";
  put_file(rc, "1 VERSIONINFO\nFILEVERSION 1,0,0,0\nBEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n"
               "    BLOCK \"040904B0\"\n    BEGIN\n      VALUE \"FileVersion\", \"" +
                   fileVersion +
                   "\"\n    END\n  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n"
                   "    VALUE \"Translation\", 0x409, 1200\n  END\nEND\n");
  std::filesystem::copy_file(bin_folder() + "/Pelrecover32.so", path,
                             std::filesystem::copy_options::overwrite_existing);
  int status = -1;
  run(quoted(PEL_PELRC) + " --version-block " + quoted(rc) + " " + quoted(bin) +
          " && objcopy --update-section .pelversion=" + quoted(bin) + " " + quoted(path),
      &status);
  ASSERT_EQ(status, 0) << path;
  std::filesystem::remove(rc);
  std::filesystem::remove(bin);
}

// mscompress's SZDD form of `plain` at `packed`, the plain file kept.
inline void ms_compress(const std::string& plain, const std::string& packed) {
  int status = -1;
  run("mscompress " + quoted(plain) + " && mv " + quoted(plain + "_") + " " + quoted(packed), &status);
  ASSERT_EQ(status, 0) << plain;
}

// The entries of a folder; 0 when there is none.
inline size_t entries(const std::string& folder) {
  size_t count = 0;
  if (!std::filesystem::is_directory(folder)) return 0;
  for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it)
    ++count;
  return count;
}
