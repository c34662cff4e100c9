// Starting programs as the administrator, and who counts as one.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "child_process.h"
#include "platform/winerror.h"
#include "platform/winprocess.h"
#include "platform/winsecurity.h"
#include "platform/winsync.h"
#include "root_env.h"
#include "shell_run.h"

namespace {

// Widens byte by byte, which holds for ASCII text only.
std::u16string w(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A root folder that another user may read, with the given platform settings.
struct SettingsEnv {
  RootEnv env;
  // Stays false if the folders could not be made or the mode not set; each test asserts it before
  // going on.
  bool made = false;
  explicit SettingsEnv(const std::string& settings) {
    std::error_code ec;
    std::filesystem::create_directories(env.root() + "/config", ec);
    write_file(env.root() + "/config/platform.ini", settings);
    // The child may run as another user and must be able to pass through the temporary folder to
    // reach the settings below it.
    made = !ec && ::chmod(env.dir().path().c_str(), 0755) == 0;
  }
};

// The calls of a user who is not root: root's tests run them as nobody.
const passwd* plain_user() {
  // Null has two meanings: the test is not run by root, or there is no such account. The record
  // belongs to the C library and a later lookup may overwrite it, so it should be used soon.
  if (geteuid() != 0) return nullptr;
  return getpwnam("nobody");
}

TEST(Elevation, TheRecordingElevatorWritesEachRequestAndStartsNothing) {
  // The log name is relative and lands under the root folder, where the test reads it back.
  SettingsEnv s("[System]\nElevator = record:requests.log\n");
  ASSERT_TRUE(s.made);
  const std::string child = program_folder() + "/pel_child";
  const std::string ran = s.env.dir() / "ran";
  struct Case {
    const char* verbCall;
    // A bare "pel_child.exe" has to be recorded as the full path of pel_child in the program's
    // folder, without the extension.
    std::u16string file, params;
    // One request is one line with tabs between the arguments. A tab inside an argument is
    // therefore written as \t and each backslash is doubled, so the two backslashes in
    // "back\\slash" become four. Quotes that group words are gone, and "c;$(x)" stays a single
    // argument that no shell has touched.
    std::string line;
  } cases[] = {
      {"ex", w(child), w("args " + ran + " \"a b\" c;$(x)"), "runas\t" + child + "\targs\t" + ran + "\ta b\tc;$(x)"},
      {"ex", w(child), u"args x \"tab\there\" back\\\\slash", "runas\t" + child + "\targs\tx\ttab\\there\tback\\\\\\\\slash"},
      {"plain", u"pel_child.exe", u"exit 3", "runas\t" + child + "\texit\t3"},
  };
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (std::string(c.verbCall) == "ex") {
      SHELLEXECUTEINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = SEE_MASK_NOCLOSEPROCESS;
      info.lpVerb = u"runas";
      info.lpFile = c.file.c_str();
      info.lpParameters = c.params.c_str();
      ASSERT_TRUE(ShellExecuteExW(&info));
      // The mask asks for a process handle, but nothing was started, so there is none to give
      // although the call succeeds.
      EXPECT_EQ(info.hProcess, nullptr);
      // ShellExecute reports success by a value above 32; smaller ones are error codes.
      EXPECT_GT(reinterpret_cast<intptr_t>(info.hInstApp), 32);
    } else {
      EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, u"runas", c.file.c_str(), c.params.c_str(), nullptr, 1)),
                32);
    }
    expected += c.line + "\n";
  }
  EXPECT_EQ(read_file(s.env.root() + "/requests.log"), expected);
  // The child would have created this file had it been run.
  EXPECT_FALSE(std::filesystem::exists(ran));
  // A program that is not there is not asked for.
  SHELLEXECUTEINFOW missing{};
  missing.cbSize = sizeof missing;
  missing.lpVerb = u"runas";
  missing.lpFile = u"/no/such/program.exe";
  EXPECT_FALSE(ShellExecuteExW(&missing));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The program is looked for before the request is recorded, so the log has not grown.
  EXPECT_EQ(read_file(s.env.root() + "/requests.log"), expected);
}

TEST(Elevation, RootRunsTheProgramItselfWithTheArgumentsAsGiven) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  // This pkexec does not exist. The start can succeed only because root does not go through the
  // elevator.
  SettingsEnv s("[System]\nElevator = pkexec:/no/such/pkexec\n");
  ASSERT_TRUE(s.made);
  const std::string out = s.env.dir() / "args";
  const std::u16string file = w(program_folder() + "/pel_child.exe"), params = w("args " + out + " \"a b\" $(id)");
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"runas";
  info.lpFile = file.c_str();
  info.lpParameters = params.c_str();
  ASSERT_TRUE(ShellExecuteExW(&info));
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_GT(GetProcessId(info.hProcess), 0u);
  // The child writes its arguments to a file, which is complete only after it has ended.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(info.hProcess);
  // Each argument is followed by a null: "a b" takes 4 bytes and "$(id)" 6. The length 10 is given
  // because a plain literal would stop at the first null.
  EXPECT_EQ(read_file(out), std::string("a b\0$(id)\0", 10));
}

TEST(Elevation, AUserGoesThroughPkexecAndACancelOrNoPkexecIsErrorCancelled) {
  TempDir tools;
  ASSERT_TRUE(tools.ok());
  // The child of another user has to run the scripts in this folder and create its argument file
  // there.
  ASSERT_EQ(::chmod(tools.path().c_str(), 0777), 0);
  // Stand-ins for pkexec: one that refuses as a dismissed dialog does, one
  // that authorises and runs its arguments as they came.
  write_file(tools / "refuse", "#!/bin/sh\nexit 126\n");
  write_file(tools / "grant", "#!/bin/sh\nexec \"$@\"\n");
  ::chmod((tools / "refuse").c_str(), 0755);
  ::chmod((tools / "grant").c_str(), 0755);
  const std::string out = tools / "args";
  const std::string child = program_folder() + "/pel_child";
  struct Case {
    std::string elevator;
    // The number 1223 is ERROR_CANCELLED. An absent pkexec, a relative path to it, a refusal and
    // an unknown elevator all have to give the same answer.
    std::string answer;
    // Empty also stands for a program that never ran, since read_file returns nothing for a
    // missing file.
    std::string args;  // what the program was started with
  } cases[] = {
      {"pkexec:/no/such/pkexec", "0 1223 0", ""},
      {"pkexec:relative/pkexec", "0 1223 0", ""},
      {"pkexec:" + (tools / "refuse"), "0 1223 0", ""},
      {"unknown-elevator", "0 1223 0", ""},
      {"pkexec:" + (tools / "grant"), "1 0 1", std::string("a b\0c\0", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elevator);
    // The settings, and PEL_ROOT with them, are in place before the child starts, so that it
    // inherits them.
    SettingsEnv s("[System]\nElevator=" + c.elevator + "\n");
    ASSERT_TRUE(s.made);
    ::unlink(out.c_str());
    ChildProcess user(plain_user());
    ASSERT_TRUE(user.ok());
    EXPECT_EQ(user.ask("runas " + child + " args " + out + " \"a b\" c"), c.answer);
    // The file was removed at the start of the round, so what an earlier case left cannot be taken
    // for this one's result.
    EXPECT_EQ(read_file(out), c.args);
  }
}

TEST(Shell, OpenOfAProgramStartsItDirectlyWithItsParameters) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string out = dir / "args";
  const std::u16string file = w(program_folder() + "/pel_child"), params = w("args " + out + " x;y \"$(id) `id`\"");
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"open";
  info.lpFile = file.c_str();
  info.lpParameters = params.c_str();
  ASSERT_TRUE(ShellExecuteExW(&info));
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  CloseHandle(info.hProcess);
  // "x;y" and its null take 4 bytes, the quoted argument and its null 11. The semicolon, the
  // dollar form and the backquotes arrive as typed, which shows that no shell stood in between.
  EXPECT_EQ(read_file(out), std::string("x;y\0$(id) `id`\0", 15));
  SHELLEXECUTEINFOW small = info;
  // The call checks the stated size of the structure before it uses the rest.
  small.cbSize = 60;
  EXPECT_FALSE(ShellExecuteExW(&small));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Elevation, ThePolicyFileNamesEachProgramByItsAbsolutePath) {
  const std::string policy = PEL_POLKIT_POLICY;
  ToolResult wellFormed = run_tool("xmllint --noout '" + policy + "' 2>&1");
  ASSERT_EQ(wellFormed.status, 0) << wellFormed.out;
  ToolResult actions = run_tool("xmllint --xpath 'count(/policyconfig/action)' '" + policy + "'");
  // The command ends in echo, so its exit status says nothing about the query. A path that is not
  // found shows up in the count at the end instead.
  ToolResult paths = run_tool(
      "xmllint --xpath \"/policyconfig/action/annotate[@key='org.freedesktop.policykit.exec.path']/text()\" '" +
      policy + "' ; echo");
  ASSERT_EQ(actions.status, 0);
  const int count = std::stoi(actions.out);
  EXPECT_GE(count, 1);
  // Exactly one program per action, each an absolute path of our own folder.
  std::istringstream lines(paths.out);
  std::string line;
  int seen = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    ++seen;
    // rfind with position 0 matches at the start only, so this is a test for the prefix.
    EXPECT_EQ(line.rfind("/usr/lib/pelprint/bin/", 0), 0u) << line;
    // The prefix alone would still let ".." lead out of the folder.
    EXPECT_EQ(line.find(".."), std::string::npos) << line;
  }
  EXPECT_EQ(seen, count);
}

TEST(Administrator, IsTheOwnerOfTheMachineHiveAndTheSpoolRootOrRoot) {
  const passwd* nobody = plain_user();
  // Changing owners and running a child as another user both take root.
  if (!nobody) GTEST_SKIP() << "needs root to run a child as another user";
  EXPECT_TRUE(IsUserAnAdmin());
  struct Case {
    const char* what;
    bool hiveMine, spoolMine;  // of the user
    const char* answer;
  } cases[] = {
      {"owns both", true, true, "1 1"},
      {"owns the hive only", true, false, "0 0"},
      {"owns the spool only", false, true, "0 0"},
      {"owns neither", false, false, "0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RootEnv env;
    // The other user must be able to enter the folder to see who owns what is inside.
    ASSERT_EQ(::chmod(env.dir().path().c_str(), 0755), 0);
    ASSERT_TRUE(std::filesystem::create_directories(env.root() + "/registry"));
    ASSERT_TRUE(std::filesystem::create_directories(env.root() + "/spool"));
    write_file(env.root() + "/registry/HKLM.reg", "Windows Registry Editor Version 5.00\n");
    // What is not handed over stays with root, who created it. Owning just one of the two must not
    // be enough.
    if (c.hiveMine) {
      ASSERT_EQ(::chown((env.root() + "/registry/HKLM.reg").c_str(), nobody->pw_uid, 0), 0);
    }
    if (c.spoolMine) {
      ASSERT_EQ(::chown((env.root() + "/spool").c_str(), nobody->pw_uid, 0), 0);
    }
    const std::string before = read_file(env.root() + "/registry/HKLM.reg");
    ChildProcess user(nobody);
    EXPECT_EQ(user.ask("admin"), c.answer);
    // Asked without writing anything.
    EXPECT_EQ(read_file(env.root() + "/registry/HKLM.reg"), before);
    // Two directory iterators are equal here only when the first is already at its end, so this
    // says that the spool folder is still empty.
    EXPECT_EQ(std::filesystem::directory_iterator(env.root() + "/spool"), std::filesystem::directory_iterator());
  }
}

}  // namespace
