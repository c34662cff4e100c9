// The help button opens the page of the control's context in the help file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launch_recorder.h"
#include "lu/state.h"
#include "lu_test.h"
#include "platform/winerror.h"

namespace {

TEST(TzLuHtmlHelp, OpensThePageOfTheEntrysContext) {
  TempDir d;
  LaunchRecorder launcher;
  put_file(d / "help dir/2001.html", "<html></html>");
  put_file(d / "help dir/1000.html", "<html></html>");
  const TZLU_HELPID_INFO table[] = {{1000, 2000}, {1001, 2001}, {1002, 2002}};
  TzLu_SetHelpFilePath(w(d / "help dir").c_str());
  HWND owner = nullptr;

  SetLastError(ERROR_INVALID_DATA);
  TzLu_HtmlHelp(table, 1, &owner);
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(launcher.next(), std::vector<std::string>{d / "help dir/2001.html"});

  // Entry 2's page is missing: nothing is opened.
  TzLu_HtmlHelp(table, 2, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  TzLu_SetHelpFilePath(u"");
}

}  // namespace
