// Help pages open through the launcher with the page as one argument, and
// only pages inside the help folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launch_recorder.h"
#include "platform/htmlhelp.h"
#include "platform/winerror.h"
#include "root_env.h"
#include "temp_dir.h"

namespace {

std::u16string w(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Hands over the string's own buffer as the integer parameter, so the string must outlive the
// call; a temporary would leave a dangling pointer.
uintptr_t topic(const std::u16string& s) { return reinterpret_cast<uintptr_t>(s.c_str()); }

// The page name holds blanks, both kinds of quote, a semicolon and $(x), which a shell would split
// or expand. Comparing with a one-element vector shows that the name arrived whole.
TEST(HtmlHelp, PageWithBlanksAndQuotesReachesTheLauncherAsOneArgument) {
  TempDir d;
  LaunchRecorder launcher;
  const std::string page = "it's a \"quoted\" page; $(x).html";
  std::filesystem::create_directories(d / "help");
  write_file(d / "help" + "/" + page, "<html></html>");
  write_file(d / "help/42.html", "<html></html>");
  const std::u16string folder = w(d / "help");
  const std::u16string name = w(page);

  // The call returns null even when it succeeds, so the last error is the only sign of the
  // outcome. It is set to a failure first, so that ERROR_SUCCESS must come from the call.
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_EQ(HtmlHelpW(nullptr, folder.c_str(), HH_DISPLAY_TOPIC, topic(name)), nullptr);
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(launcher.next(), std::vector<std::string>{d / "help" + "/" + page});

  SetLastError(ERROR_INVALID_DATA);
  // A context number names its page directly: 42 opens 42.html in the help folder.
  HtmlHelpW(nullptr, folder.c_str(), HH_HELP_CONTEXT, 42);
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(launcher.next(), std::vector<std::string>{d / "help/42.html"});
}

// Refusals cover both ways to name a page, by number and by topic. The launcher is read once, at
// the very end, so that a start made by an earlier case would show up there.
TEST(HtmlHelp, PagesOutsideTheFolderMissingOrNotFilesAreRefusedAndNothingStarts) {
  TempDir d;
  LaunchRecorder launcher;
  std::filesystem::create_directories(d / "help/7.html");  // a folder, not a page
  write_file(d / "secret.html", "outside");
  write_file(d / "help/index.html", "<html></html>");
  ASSERT_EQ(::symlink((d / "secret.html").c_str(), (d / "help/9.html").c_str()), 0);
  ASSERT_EQ(::symlink("../secret.html", (d / "help/up.html").c_str()), 0);
  const std::u16string folder = w(d / "help");
  // Named variables rather than literals in the table, because the cases keep only raw addresses
  // of these strings.
  const std::u16string up = u"../secret.html", absolute = w(d / "secret.html"), link = u"up.html",
                       missing = u"missing.html";
  struct Case {
    const char* what;
    UINT command;
    uintptr_t data;
    DWORD error;
  } cases[] = {
      {"context linked outside", HH_HELP_CONTEXT, 9, ERROR_ACCESS_DENIED},
      {"missing context page", HH_HELP_CONTEXT, 8, ERROR_FILE_NOT_FOUND},
      {"context page is a folder", HH_HELP_CONTEXT, 7, ERROR_ACCESS_DENIED},
      {"topic climbing out", HH_DISPLAY_TOPIC, topic(up), ERROR_ACCESS_DENIED},
      {"absolute topic", HH_DISPLAY_TOPIC, topic(absolute), ERROR_ACCESS_DENIED},
      {"topic linked outside", HH_DISPLAY_TOPIC, topic(link), ERROR_ACCESS_DENIED},
      {"missing topic", HH_DISPLAY_TOPIC, topic(missing), ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Starts from success, so the expected error cannot be left over from the case before.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(HtmlHelpW(nullptr, folder.c_str(), c.command, c.data), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_EQ(HtmlHelpW(nullptr, folder.c_str(), HH_GET_WIN_HANDLE, 0), nullptr);
  HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The first start the launcher saw is this one: none of the above started it.
  HtmlHelpW(nullptr, folder.c_str(), HH_DISPLAY_TOPIC, 0);
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  // Topic data of 0 opens index.html, the folder's default page.
  EXPECT_EQ(launcher.next(), std::vector<std::string>{d / "help/index.html"});
}

}  // namespace
