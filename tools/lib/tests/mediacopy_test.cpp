// Copies of a model's or family's driver files to a setup folder and their
// sizes, checked against stat and sha256sum.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "lu/tzluinst.h"
#include "lu_test.h"
#include "media_test.h"

namespace {

namespace fs = std::filesystem;

TEST(MediaCopy, ByteToKiroRoundsUp) {
  struct {
    DWORD bytes, kib;
  } rows[] = {{0, 0}, {1, 1}, {1024, 1}, {1025, 2}, {0xFFFFFFFFu, 4194304}};
  for (const auto& r : rows) EXPECT_EQ(CTzLuInst::ByteToKiro(r.bytes), r.kib) << r.bytes;
}

// The KiB `stat` gives the folder's files, each rounded up, the catalog
// file left out as the sizes leave it out.
unsigned long stat_kib(const std::string& folder) {
  unsigned long sum = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() == ".cat") continue;
    struct stat st {};
    if (::stat(e.path().c_str(), &st) == 0) sum += (static_cast<unsigned long>(st.st_size) + 1023) / 1024;
  }
  return sum;
}

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

std::string pellu(const std::string& args, int* status) {
  return run(quoted(bin_folder() + "/pellu") + " " + args + " 2>/dev/null", status);
}

TEST(MediaCopy, AModelAndItsFamilyAsTheyLieOnTheMedium) {
  LuMedia media;
  const std::string disk = media.generate("m", "mixed");
  ASSERT_FALSE(disk.empty());
  const std::string model = quoted("PEL Wide 7905"), medium = quoted(disk);
  struct Case {
    const char* what;
    const char* flag;
    size_t files;
  } cases[] = {{"the model", "", 8}, {"the family", " --family", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = media.folder(std::string("target") + c.flag);
    int status = -1;
    pellu("media-copy " + medium + " " + model + " " + quoted(target) + c.flag, &status);
    ASSERT_EQ(status, 0);
    const std::set<std::string> copied = names_in(target);
    EXPECT_EQ(copied.size(), c.files);
    // Compressed files keep their media form; each shared file is there once.
    for (const auto& name : copied) EXPECT_TRUE(fs::exists(disk + "/" + name)) << name;
    EXPECT_TRUE(copied.count("PW7905.SU_"));
    EXPECT_FALSE(copied.count("PW7905.SUB"));
    const std::string kib = pellu("media-size " + medium + " " + model + c.flag, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kib, std::to_string(stat_kib(target)) + "\n");
  }
  // The catalog goes with the family's files and holds for them.
  int status = -1;
  run("cd " + quoted(media.folder("target --family")) + " && sha256sum --quiet -c pelwide0.cat", &status);
  EXPECT_EQ(status, 0);
}

TEST(MediaCopy, AFileInNeitherFormIsLeftOutOfTheSizeAndFailsTheCopy) {
  LuMedia media;
  const std::string disk = media.generate("m", "mixed");
  ASSERT_FALSE(disk.empty());
  const std::string model = quoted("PEL Wide 7905"), medium = quoted(disk);
  int status = -1;
  const std::string before = pellu("media-size " + medium + " " + model + " --family", &status);
  ASSERT_EQ(status, 0);
  // The second model's colour profile, in whichever form it lies.
  std::string gone;
  for (const char* name : {"pw2817.icm", "pw2817.ic_"})
    if (fs::exists(disk + "/" + name)) gone = disk + "/" + name;
  ASSERT_FALSE(gone.empty());
  const unsigned long goneKib = (fs::file_size(gone) + 1023) / 1024;
  fs::remove(gone);
  const std::string after = pellu("media-size " + medium + " " + model + " --family", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::stoul(after), std::stoul(before) - goneKib);
  pellu("media-copy " + medium + " " + model + " " + quoted(media.folder("t")) + " --family", &status);
  EXPECT_EQ(status, 2);
}

// An INF without "CatalogFile": the family's copy fails before any file, with
// exit code 2; the model's own copy needs no catalog.
TEST(MediaCopy, NoCatalogFileFailsTheFamilysCopyAtOnce) {
  LuMedia media;
  const std::string disk = media.generate("m", "mixed");
  ASSERT_FALSE(disk.empty());
  const std::string inf = disk + "/pelwide.inf";
  std::string text = read_file(inf);
  const size_t at = text.find("CatalogFile=");
  ASSERT_NE(at, std::string::npos);
  text.erase(at, text.find('\n', at) + 1 - at);
  put_file(inf, text);
  const std::string model = quoted("PEL Wide 7905"), medium = quoted(disk);
  const std::string family = media.folder("family"), one = media.folder("one");
  int status = -1;
  pellu("media-copy " + medium + " " + model + " " + quoted(family) + " --family", &status);
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(names_in(family).empty());
  pellu("media-copy " + medium + " " + model + " " + quoted(one), &status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(names_in(one).empty());
}

}  // namespace
