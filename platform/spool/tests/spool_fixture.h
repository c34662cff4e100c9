// A spooler root of its own per test, with a driver and two printers on FILE:.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../tests/common/temp_folder.h"
#include "platform/spool_store.h"
#include "platform/winspool.h"

using pel_test::read_all;
using pel_test::TempFolder;
using pel_test::write_all;

// Gives each test a spooler root of its own: SetUp makes the folders, points PEL_ROOT at the root,
// then registers a driver and two printers through pel::SpoolStore. PEL_ROOT must be set before
// the first store call, and it stays in the environment for forked children until TearDown clears
// it. The free helpers find the test program's folder, run shell commands, convert text and make
// test bytes.
inline std::string folder_of_program() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// Runs a shell command line; its exit status.
inline int run(const std::string& command) {
  int rc = std::system(command.c_str());
  // -1 stands for a command that did not exit by itself, for example one ended by a signal.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class SpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    root_ = dir_ / "root";
    std::filesystem::create_directories(root_);
    setenv("PEL_ROOT", root_.c_str(), 1);
    const std::string src = dir_ / "driver-src";
    std::filesystem::create_directories(src);
    // Plain text is enough here: the driver is added from these files without their being loadable
    // modules.
    write_all(src + "/pelrm.so", "render module");
    write_all(src + "/pelui.so", "interface module");
    write_all(src + "/model.dat", "data file");
    write_all(src + "/pelres.so", "resources");
    pel::SpoolDriver d;
    d.name = "PEL Wide";
    d.driver_path = "pelrm.so";
    d.data_file = "model.dat";
    d.config_file = "pelui.so";
    d.dependent_files = {"pelres.so", "model.dat"};
    std::string error;
    // Added before the printers, which refer to the driver by name.
    ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
    for (const char* name : {"Plotter A", "Plotter B"}) {
      pel::SpoolPrinter p;
      p.name = name;
      p.driver = "PEL Wide";
      p.port = "FILE:";
      p.comment = std::string("comment of ") + name;
      p.location = "room 7";
      ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
    }
  }
  void TearDown() override { unsetenv("PEL_ROOT"); }

  HANDLE open(const char16_t* name = u"Plotter A") {
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name, &h, nullptr));
    return h;
  }

  // One job with the given bytes; its id.
  static DWORD print(HANDLE h, const std::string& bytes, const char16_t* output, size_t piece = 1000) {
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), const_cast<LPWSTR>(output), const_cast<LPWSTR>(u"RAW")};
    DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    if (id == 0) return 0;
    StartPagePrinter(h);
    // Sends the bytes in pieces: 2500 bytes at 1000 a piece go as 1000, 1000 and 500. An empty job
    // writes nothing but still has its page.
    for (size_t at = 0; at < bytes.size(); at += piece) {
      DWORD n = static_cast<DWORD>(std::min(piece, bytes.size() - at)), written = 0;
      // A short write counts as a failure, and the caller gets 0 instead of an id.
      if (!WritePrinter(h, const_cast<char*>(bytes.data() + at), n, &written) || written != n) return 0;
    }
    EndPagePrinter(h);
    if (!EndDocPrinter(h)) return 0;
    return id;
  }

  TempFolder dir_;
  std::string root_;
};

// Widens char by char without decoding, so it suits ASCII text only.
inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Null gives an empty string. Each unit is cut to one char, so only ASCII comes through unchanged.
inline std::string narrow(const WCHAR* w) {
  std::string s;
  while (w && *w) s.push_back(static_cast<char>(*w++));
  return s;
}

// Deterministic bytes that are not text.
inline std::string pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    // Takes the top byte, because the low bits of such a generator repeat after short periods.
    c = static_cast<char>(x >> 24);
  }
  return s;
}
