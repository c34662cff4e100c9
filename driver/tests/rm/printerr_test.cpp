/*
 * Runs the transfer error log from noted error bits to the text and mode of the file on disk. Each
 * document goes through PrintErr_Begin, PrintErr_NoteError, PrintErr_WriteAtEnd and PrintErr_Reset
 * in that order, and the log is read back after the last one. A symbolic link then takes the log's
 * place, and appending through it has to fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Enable.h"
#include "PrintErr.h"
#include "TzDmItem.h"
#include "cCom.h"
#include "platform/winfile.h"
#include "rm_env.h"

namespace {

std::string Log() {
  char path[MAX_PATH + 16];
  if (!PrintErr_GetLogPath(path, sizeof path)) return "?";
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(PrintErr, OneLinePerDocumentWithFailedTransfers) {
  RmEnv env;
  auto pdev = std::make_unique<PDEV>();
  PRINTERDATA pd{};
  pdev->printerData = &pd;
  // 18 bytes are the 8 characters of the name plus the terminator, at two bytes each.
  std::memcpy(pdev->docName, u"plan.dwg", 18);
  const uint64_t on = 1;
  ASSERT_EQ(TzDM_SetItem(1326, &pdev->settings, &pd, 1, 4, &on), 0);

  struct Case {
    bool tzmmr;
    DWORD bits;
    bool line;
  } cases[] = {{true, 0, false}, {true, PRINTERR_IMAGE_TRANSFER, true}, {false, PRINTERR_IMAGE_TRANSFER, false}};
  size_t lines = 0;
  for (const Case& c : cases) {
    const uint64_t flag = c.tzmmr;
    TzDM_SetItem(1326, &pdev->settings, &pd, 1, 4, &flag);
    PrintErr_Begin(pdev.get());
    PrintErr_NoteError(c.bits);
    // The result is 1 even when no line is due, so the log's line count is what tells the cases
    // apart.
    EXPECT_EQ(PrintErr_WriteAtEnd(pdev.get()), 1);
    PrintErr_Reset();
    if (c.line) ++lines;
  }
  const std::string log = Log();
  EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), lines);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
  ASSERT_EQ(std::sscanf(log.c_str(), "%4d/%2d/%2d %2d:%2d:%2d %n", &y, &mo, &d, &h, &mi, &sec, &used), 6) << log;
  // "YYYY/MM/DD HH:MM:SS " is 10 + 1 + 8 + 1 = 20 characters; %n stores that offset and is not
  // counted among the 6 conversions.
  EXPECT_EQ(used, 20);
  EXPECT_EQ(log.substr(4, 1) + log.substr(7, 1) + log.substr(13, 1), "//:");
  EXPECT_EQ(log.substr(static_cast<size_t>(used)), "plan.dwg E00001\n");
  char path[MAX_PATH + 16];
  ASSERT_TRUE(PrintErr_GetLogPath(path, sizeof path));
  struct stat st {};
  ASSERT_EQ(stat(path, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A link in place of the log is not written through.
  const std::string target = env.outside() + "/elsewhere.log";
  unlink(path);
  ASSERT_EQ(symlink(target.c_str(), path), 0);
  EXPECT_EQ(PrintErr_AppendLine(path, "x\n"), 0);
  EXPECT_NE(access(target.c_str(), F_OK), 0);
}

}  // namespace
