// The management library is loaded only from a place nobody else can change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "device/tvq_dll.h"
#include "platform/utf.h"
#include "temp_dir.h"

namespace {

TEST(TvqDllTrust, LoadsOnlyFromAFolderOthersCannotChange) {
  struct Case {
    const char* what;
    mode_t folderMode, fileMode;
    bool loads;
  } cases[] = {
      {"private folder", 0755, 0755, true},
      {"group-writable file", 0755, 0775, false},
      {"group-writable folder", 0775, 0755, false},
      // Others cannot remove the file, but they may plant its neighbours.
      {"world-writable folder with sticky bit", 01777, 0755, false},
  };
  const std::string library = std::string(PEL_PROBE_MODULE_DIR) + "/SubDLL/pelmgmt.so";
  ASSERT_TRUE(std::filesystem::exists(library)) << library;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string folder = dir / "SubDLL";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(library, folder + "/pelmgmt.so");
    ASSERT_EQ(::chmod((folder + "/pelmgmt.so").c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    std::u16string path;
    pel::utf8_to_utf16(folder + "/pelmgmt.dll", path);
    probe::CTvqDll binding(path);
    EXPECT_EQ(binding.Load(), c.loads);
    ::chmod(folder.c_str(), 0755);
  }
}

}  // namespace
