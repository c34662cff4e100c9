// Version resources: the build puts one into every module, copies keep it,
// and other files have none. objcopy, reading the section on its own, checks
// that the calls hand over exactly the section's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winver.h"
#include "root_env.h"

namespace {

// Converts real UTF-8, so paths outside ASCII keep their meaning.
std::u16string wide(const std::string& s) {
  std::u16string w;
  pel::utf8_to_utf16(s, w);
  return w;
}

// The pointer is valid only while the string lives. A temporary lasts until the end of the full
// expression, which is enough for use inside a single call.
const WCHAR* w(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

// The block of a file, empty with the error when it has none.
std::string block_of(const std::string& path, DWORD& error) {
  const std::u16string p = wide(path);
  // Starts at a value other than 0, so the check below proves that the call wrote the handle.
  DWORD handle = 7;
  SetLastError(0);
  DWORD size = GetFileVersionInfoSizeW(w(p), &handle);
  // Read straight after the size call, before any later call can change the last error.
  error = GetLastError();
  EXPECT_EQ(handle, 0u);
  if (!size) return {};
  std::string data(size, '\0');
  EXPECT_TRUE(GetFileVersionInfoW(w(p), 0, size, data.data()));
  return data;
}

std::string text_of(const std::string& block, const char16_t* path) {
  void* p = nullptr;
  UINT n = 0;
  // A length of 0 is turned away here, because the n - 1 below would wrap round to a huge count.
  if (!VerQueryValueW(block.data(), reinterpret_cast<LPCWSTR>(path), &p, &n) || !n) return "(none)";
  std::string s;
  // The length from VerQueryValueW includes the terminator for text values, so one character is
  // taken off.
  pel::utf16_to_utf8(std::u16string(static_cast<const char16_t*>(p), n - 1), s);
  return s;
}

// Returns the status from std::system, which is 0 only when the command ran and succeeded.
int run(const std::string& command) { return std::system(command.c_str()); }

TEST(VersionResource, ModulesCarryItAndCopiesKeepIt) {
  TempDir dir;
  const std::string module = program_folder() + "/pel_testmod.so";
  std::filesystem::copy_file(module, dir / "copy.so");
  // This name ends in neither .so nor .dll, so the resource has to be found by the file's content.
  std::filesystem::copy_file(module, dir / "$$$12AB.tmp");
  // The output goes to a scratch file because objcopy would otherwise rewrite the module itself.
  ASSERT_EQ(run("objcopy --dump-section .pelversion='" + (dir / "section.bin") + "' '" + module + "' '" + (dir / "scratch.so") + "'"), 0);
  const std::string section = read_file(dir / "section.bin");
  ASSERT_FALSE(section.empty());
  for (const std::string& path : {program_folder() + "/pel_testmod.dll", dir / "copy.so", dir / "$$$12AB.tmp"}) {
    SCOPED_TRACE(path);
    DWORD error = 0;
    const std::string block = block_of(path, error);
    EXPECT_EQ(block, section);
    EXPECT_EQ(text_of(block, u"\\StringFileInfo\\040904B0\\FileVersion"), PEL_PRODUCT_VERSION);
    EXPECT_EQ(text_of(block, u"\\StringFileInfo\\040904B0\\OriginalFilename"), "pel_testmod.dll");
    void* p = nullptr;
    UINT n = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), reinterpret_cast<LPCWSTR>(u"\\VarFileInfo\\Translation"), &p, &n));
    // One translation entry is two 16-bit numbers, language and code page, hence 4 bytes.
    EXPECT_EQ(n, 4u);
  }
  // One byte less than the section, the nearest size that must still be refused.
  std::string small(section.size() - 1, '\0');
  EXPECT_FALSE(GetFileVersionInfoW(w(wide(dir / "copy.so")), 0, static_cast<DWORD>(small.size()), small.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(VersionResource, OtherFilesHaveNone) {
  TempDir dir;
  const std::string module = program_folder() + "/pel_testmod.so";
  const std::string bytes = read_file(module);
  write_file(dir / "text.ini", "[Version]\nDriverVer=04/01/2013,1.10.0.0\n");
  // The start of the module is intact, so looking at the first bytes alone would not reveal the
  // damage.
  write_file(dir / "cut.so", bytes.substr(0, bytes.size() / 2));
  write_file(dir / "garbage.bin", std::string(300, '\x55'));
  std::filesystem::copy_file(module, dir / "damaged.so");
  // The file stays a well-formed module with the section in place; only the section's content is
  // nonsense.
  ASSERT_EQ(run("objcopy --update-section .pelversion='" + (dir / "garbage.bin") + "' '" + (dir / "damaged.so") + "'"),
            0);
  std::filesystem::create_directory(dir / "folder.dll");
  // The error tells the cases apart: a readable program without the resource, something that
  // cannot be read as a module or has a broken block, and a path that does not exist.
  struct Case {
    std::string path;
    DWORD error;
  } cases[] = {
      {program_folder() + "/platform_tests", ERROR_RESOURCE_TYPE_NOT_FOUND},  // a program, not a module
      {dir / "text.ini", ERROR_BAD_FORMAT},
      {dir / "cut.so", ERROR_BAD_FORMAT},
      {dir / "damaged.so", ERROR_BAD_FORMAT},
      {dir / "folder.dll", ERROR_BAD_FORMAT},
      {dir / "missing.dll", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DWORD error = 0;
    // An empty block means the size call returned 0; block_of also checks that the handle was set
    // to 0 on these failures.
    EXPECT_EQ(block_of(c.path, error), "");
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
