#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TraceLog.h"
#include "psmem.h"
#include "test_env.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string LogPath(const TestRoot& r) { return r.root() + "/DEBUG_LOG/VELLGDI/DDI_RM_TRACE_LOG.txt"; }

TEST(TraceLog, LengthLimit) {
  TestRoot root;
  TraceLog_Reset();
  struct {
    size_t chars;
    int written;
  } rows[] = {{0, 1}, {1, 1}, {513, 1}, {514, 0}, {600, 0}};
  std::string expect;
  for (auto& r : rows) {
    std::u16string line(r.chars, u'x');
    EXPECT_EQ(TraceLog_WriteLine(line.c_str()), r.written) << r.chars;
    if (r.written) expect += std::string(r.chars, 'x') + "\n";
  }
  EXPECT_EQ(ReadAll(LogPath(root)), expect);
  struct stat st {};
  ASSERT_EQ(stat(LogPath(root).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  TraceLog_Reset();
}

TEST(TraceLog, LinesAppendAndNest) {
  TestRoot root;
  TraceLog_Reset();
  std::filesystem::create_directories(root.root() + "/DEBUG_LOG/VELLGDI");
  std::ofstream(LogPath(root)) << "old\n";
  EXPECT_EQ(TraceLog_Printf(u"Memory Leak Count = %ld", 3L), 1);
  EXPECT_EQ(TraceLog_WriteLine(u"second"), 1);
  ASSERT_EQ(TraceLog_Open(), 1);
  ASSERT_EQ(TraceLog_Open(), 1);
  EXPECT_EQ(TraceLog_WriteLine(u"held"), 1);
  EXPECT_EQ(TraceLog_Close(), 1);
  EXPECT_EQ(TraceLog_Close(), 1);
  EXPECT_EQ(TraceLog_Close(), 1);  // nothing open
  psmem_memfree(nullptr, "where.cpp", 42);
  EXPECT_EQ(ReadAll(LogPath(root)),
            "old\nMemory Leak Count = 3\nsecond\nheld\npsmem_memfree error: Free NULL memory.!!\n[where.cpp](42)\n");
  TraceLog_Reset();
}

TEST(TraceLog, RefusesLinkAndMissingFolder) {
  {
    TestRoot root(false);  // the root itself is missing: no folder can be made
    TraceLog_Reset();
    EXPECT_EQ(TraceLog_WriteLine(u"lost"), 0);
    EXPECT_FALSE(std::filesystem::exists(root.root()));
    TraceLog_Reset();
  }
  {
    TestRoot root;
    TraceLog_Reset();
    std::filesystem::create_directories(root.root() + "/DEBUG_LOG/VELLGDI");
    const std::string target = root.root() + "/elsewhere.txt";
    ASSERT_EQ(symlink(target.c_str(), LogPath(root).c_str()), 0);
    EXPECT_EQ(TraceLog_WriteLine(u"diverted"), 0);
    EXPECT_FALSE(std::filesystem::exists(target));
    TraceLog_Reset();
  }
}

}  // namespace
