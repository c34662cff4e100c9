/*
 * Starts real child processes and compares what reached them, or came back, with what was handed
 * over. The helper pel_child writes its arguments or open descriptors to a file, which slurp reads
 * and split_nul cuts up. CreateProcess does not wait, so a test waits on the process handle before
 * it trusts the file or the exit code. ShellExecute gives no handle, so its test watches for a
 * result file instead.
 */
#include "platform/winprocess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winsync.h"
#include "shell_run.h"
#include "common/wait_until.h"
#include "temp_dir.h"

namespace {

// A file that cannot be opened gives empty text, so the caller's comparison fails instead of an
// exception being thrown.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Each word has to end in a zero byte. Two in a row give an empty word, which keeps empty
// arguments visible, and text after the last one is dropped.
std::vector<std::string> split_nul(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == 0) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// Starts a command line, waits for it, answers its exit code (or -1).
long run_line(const std::string& line) {
  // CreateProcess takes a writable command line, so it gets a copy of the caller's.
  std::string buf = line;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // -1 lies outside the exit codes 0 to 255 that a child can return, so it marks a failed start.
  if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  return code;
}

TEST(WinProcess, CommandLinesSplitByTheWindowsRules) {
  // Backslashes are plain unless a quote follows: then each pair gives one, and an odd one left
  // over makes the quote literal. Inside quotes a doubled quote gives one quote. A missing closing
  // quote runs to the end of the line, shell characters mean nothing, and an empty line still
  // gives one empty word.
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\v.exe\" x", {"C:\\Program Files\\v.exe", "x"}},
      {"p \"a b\"  \t c", {"p", "a b", "c"}},
      {"p a\\\\b", {"p", "a\\\\b"}},
      {"p a\\\"b", {"p", "a\"b"}},
      {"p \"a\\\\\" b", {"p", "a\\", "b"}},
      {"p \"a\\\\\\\"b\"", {"p", "a\\\"b"}},
      {"p \"a\"\"b\"", {"p", "a\"b"}},
      {"p \"\"", {"p", ""}},
      {"p \"unterminated x", {"p", "unterminated x"}},
      {"p ;ls $(id) `id` |x", {"p", ";ls", "$(id)", "`id`", "|x"}},
      {"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(pel_split_command_line(c.line), c.words) << c.line;
}

TEST(WinProcess, ArgumentsReachTheChildLiterallyWithoutAShell) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string out = dir / "args";
  // The temporary paths go in without quotes and so must hold no blanks. A shell would run the
  // touch commands and leave the files pwned and pwned2 behind.
  std::string line = "pel_child.exe args " + out +
                     " \"two words\" ;touch\\ " + (dir / "pwned") + " \"$(touch " + (dir / "pwned2") +
                     ")\" `id` \"quote\\\"inside\" 'single' &&x";
  EXPECT_EQ(run_line(line), 0);
  std::vector<std::string> expected = {"two words", ";touch\\", dir / "pwned", "$(touch " + (dir / "pwned2") + ")",
                                       "`id`",      "quote\"inside", "'single'", "&&x"};
  EXPECT_EQ(split_nul(slurp(out)), expected);
  struct stat st;
  // Neither file exists, so nothing on the line was run as a command.
  EXPECT_NE(stat((dir / "pwned").c_str(), &st), 0);
  EXPECT_NE(stat((dir / "pwned2").c_str(), &st), 0);
}

TEST(WinProcess, WideCommandLinesArriveAsUtf8) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string out = dir / "args";
  std::u16string line = u"pel_child.exe args ";
  // Widening byte by byte is right for ASCII only, which the temporary path is taken to be.
  for (char c : out) line += static_cast<char16_t>(c);
  line += u" \"Gr\u00FC\u00DFe \u65E5\u672C\" plain";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  // Starts at 1, so a value that was never filled in cannot pass for success.
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // The literal is split before "e" because e is a hex digit and would be read as part of \x9F.
  EXPECT_EQ(split_nul(slurp(out)), (std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC", "plain"}));
}

TEST(WinProcess, ExitCodesComeBack) {
  for (int code : {0, 1, 255}) EXPECT_EQ(run_line("pel_child exit " + std::to_string(code)), code);
  // Clears the error so that the one checked below must come from the failed start.
  SetLastError(0);
  EXPECT_EQ(run_line("no-such-program-pel.exe"), -1);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(WinProcess, OnlyTheStandardDescriptorsReachTheChild) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // Left inheritable on purpose, as careless code would.
  int leaked = ::open((dir / "leak").c_str(), O_WRONLY | O_CREAT, 0600);
  // Below 3 it would be a standard descriptor, which the child may have, and the test would show
  // nothing.
  ASSERT_GE(leaked, 3);
  EXPECT_EQ(run_line("pel_child fds " + (dir / "fds")), 0);
  ::close(leaked);
  std::string fds = slurp(dir / "fds");
  // Descriptors the test runner itself lacks are simply absent.
  for (const std::string& line : split_nul([&] {
         // The child writes one descriptor number per line. Turning line feeds into zero bytes
         // lets split_nul cut them: "0\n1\n2\n" gives three words.
         std::string s = fds;
         for (char& c : s)
           if (c == '\n') c = 0;
         return s;
       }()))
    EXPECT_LE(std::stoi(line), 2) << fds;
}

TEST(WinProcess, WaitTimesOutWhileTheChildRunsThenSeesItEnd) {
  char line[] = "pel_child block";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // A timeout of 0 only looks at the state. The child blocks until it is killed, so the result
  // does not depend on timing.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 1), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  // Asking for the code of a running process succeeds and gives this marker, so a caller has to
  // wait first to get the real one.
  EXPECT_EQ(code, STILL_ACTIVE);
  // dwProcessId is the system's own process number, which kill can use directly.
  ASSERT_EQ(::kill(static_cast<pid_t>(pi.dwProcessId), SIGKILL), 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  // The thread handle reports the end together with the process handle.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  // Death by a signal is reported as 128 plus its number, here 128 + 9 = 137.
  EXPECT_EQ(code, 128u + SIGKILL);
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_FALSE(CloseHandle(pi.hProcess));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(WinProcess, StandardHandlesAndEnvironmentAreHandedOver) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::u16string outName;
  for (char c : dir / "out") outName += static_cast<char16_t>(c);
  HANDLE out = CreateFileW(outName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  // Without this flag the handle fields do not count. Only the output is given here; the other two
  // stay null.
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out;
  PROCESS_INFORMATION pi{};
  // Each entry ends in a zero byte and an empty entry ends the block. The written \0 and the
  // literal's own terminator together make that end.
  char env[] = "PEL_CHILD_VALUE=a b;c\0PATH=/usr/bin:/bin\0";
  std::string line = "/usr/bin/env";
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, env, dir.path().c_str(), &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(out);
  // Exactly the two given entries, in order: nothing of this process's own environment is mixed
  // in.
  EXPECT_EQ(slurp(dir / "out"), "PEL_CHILD_VALUE=a b;c\nPATH=/usr/bin:/bin\n");
}

// Temporary paths are ASCII.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(WinProcess, ShellExecuteOpensThroughXdgOpenOnly) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const char* oldPath = std::getenv("PATH");
  std::string saved = oldPath ? oldPath : "";
  // A document that is not there: not found, nothing run.
  ::setenv("PATH", dir.path().c_str(), 1);
  // PATH now names only the temporary folder, so a real opener on the machine cannot be started by
  // the test.
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, u"open", u"/x/manual.pdf", nullptr, nullptr, SW_SHOWNORMAL)),
            SE_ERR_FNF);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // No xdg-open on PATH: no association, nothing run.
  std::ofstream(dir / "manual.pdf") << "%PDF-1.4\n";
  const std::u16string manual = u16(dir / "manual.pdf");
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, u"open", manual.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
            SE_ERR_NOASSOC);
  // A stand-in xdg-open records its arguments; it is started, not waited for.
  std::string script = dir / "xdg-open";
  // The script writes to another name and then renames it, so once "opened" exists its text is
  // complete.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << (dir / "opened.tmp") << " && mv "
                        << (dir / "opened.tmp") << " " << (dir / "opened") << "\n";
  ::chmod(script.c_str(), 0700);
  ::setenv("PATH", (dir.path() + ":/usr/bin:/bin").c_str(), 1);
  // The opener is in place now, so this refusal comes from the verb "print" and not from a missing
  // program.
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, u"print", manual.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
            SE_ERR_NOASSOC);
  // Backslashes become '/', and blanks, ';' and "$(x)" reach the opener as they are.
  std::filesystem::create_directories(dir / "docs");
  std::ofstream(dir / "docs/a b;$(x).pdf") << "%PDF-1.4\n";
  const std::u16string odd = u16(dir.path()) + u"\\docs\\a b;$(x).pdf";
  // ShellExecute reports success as any value above 32; the SE_ERR codes lie below that.
  EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, u"open", odd.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
            32);
  ::setenv("PATH", saved.c_str(), 1);
  // Waits for the stand-in by its result file, not by time.
  const pel_test::Waited opened = pel_test::wait_until("the opener's result file", 60, [&] {
    struct stat st;
    return ::stat((dir / "opened").c_str(), &st) == 0;
  });
  EXPECT_TRUE(opened) << opened.why;
  EXPECT_EQ(slurp(dir / "opened"), dir.path() + "/docs/a b;$(x).pdf\n");
}

}  // namespace
