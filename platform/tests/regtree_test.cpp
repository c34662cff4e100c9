/*
 * Checks the registry tree behind the Reg* calls: edits through registry_edit, reads through
 * registry_read, and the hive file they end up in. An edit runs a callback on a RegTree, and the
 * callback's answer decides whether its changes are kept. Results are looked at from several
 * sides, by the tree, by plain Reg* calls and by the text of HKLM.reg, because the parsed hive
 * held in memory and the file must not drift apart. Each test has its own RootEnv, so no keys
 * carry over between tests.
 */
#include "platform/regtree.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "root_env.h"

namespace {

// set_value takes its data as raw bytes in a string. The length 4 is given because the bytes may
// hold zeros: on a little-endian machine 7 is 07 00 00 00.
std::string dword(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// The DWORD value NAME of HKLM\Test as the plain Reg* calls answer it; -1 when missing.
long long query(const char16_t* name) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Test", 0, KEY_READ, &k) != ERROR_SUCCESS) return -1;
  uint32_t v = 0;
  // size goes in as the room in v and type comes back, so that a value of another type is not
  // taken for a number.
  DWORD size = 4, type = 0;
  LONG r = RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size);
  RegCloseKey(k);
  return r == ERROR_SUCCESS && type == REG_DWORD ? v : -1;
}

// Sets HKLM\Test "N" in a process of its own, so this process's parsed copy
// of the hive is not the one that changed.
void set_in_child(uint32_t v) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    HKEY k = nullptr;
    bool ok = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) ==
                  ERROR_SUCCESS &&
              RegSetValueExW(k, u"N", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) == ERROR_SUCCESS;
    // _exit skips the exit handlers and buffered output inherited from the test process, which
    // would otherwise run or appear twice.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  // Waiting here means the child's write is finished before the caller queries. A child killed by
  // a signal fails the next check, as does one that exits with 1.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RegTree, AnEditLandsWholeOrNotAtAll) {
  struct Case {
    const char* what;
    LONG answer;          // what the edit answers after its changes
    bool bad_name;        // one of its values has a name the hive refuses
    bool expect_written;  // both values are there afterwards
  };
  const Case cases[] = {
      {"accepted", ERROR_SUCCESS, false, true},
      {"refused by the caller after two sets", ERROR_INVALID_PARAMETER, false, false},
      {"a bad name refused, the caller gives up", ERROR_INVALID_PARAMETER, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RootEnv env;
    ASSERT_TRUE(env.ok());
    // This first edit makes sure the hive file exists with known content, so the later comparison
    // with it means something.
    ASSERT_EQ(pel::registry_edit(HKEY_LOCAL_MACHINE,
                                 [](pel::RegTree& t) {
                                   return t.set_value("Test", "Before", REG_DWORD, dword(7)) ? ERROR_SUCCESS
                                                                                             : ERROR_INVALID_PARAMETER;
                                 }),
              ERROR_SUCCESS);
    const std::string before = read_file(env.root() + "/registry/HKLM.reg");
    // A and Test\Deeper are already set when the edit is refused, so the refusal has to undo work.
    // In the bad name case the callback leaves before c.answer, but with the same code, so the
    // check on r fits all three cases.
    LONG r = pel::registry_edit(HKEY_LOCAL_MACHINE, [&](pel::RegTree& t) -> LONG {
      if (!t.set_value("Test", "A", REG_DWORD, dword(1))) return ERROR_INVALID_PARAMETER;
      if (!t.set_value("Test\\Deeper", "B", REG_DWORD, dword(2))) return ERROR_INVALID_PARAMETER;
      if (c.bad_name && !t.set_value("Test", "bad\nname", REG_DWORD, dword(3))) return ERROR_INVALID_PARAMETER;
      return c.answer;
    });
    EXPECT_EQ(r, c.answer);
    EXPECT_EQ(query(u"A") == 1, c.expect_written);
    const std::string after = read_file(env.root() + "/registry/HKLM.reg");
    EXPECT_EQ(after.find("\"B\"=dword:00000002") != std::string::npos, c.expect_written) << after;
    if (!c.expect_written) {
      // The whole text is compared, so even a rewrite that merely reorders or reformats the file
      // would show.
      EXPECT_EQ(after, before);
    }
    // A refused edit leaves nothing behind in this process either.
    EXPECT_EQ(pel::registry_read(HKEY_LOCAL_MACHINE,
                                 [&](const pel::RegTree& t) {
                                   // The lambda turns a wrong finding into ERROR_BADDB, which
                                   // fails the assertion around the call. The lower-case path also
                                   // shows that lookup ignores case.
                                   return t.has_key("test\\deeper") == c.expect_written ? ERROR_SUCCESS
                                                                                        : ERROR_BADDB;
                                 }),
              ERROR_SUCCESS);
  }
}

TEST(RegTree, TreeCallsSeeKeysAndValuesInOrder) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  ASSERT_EQ(pel::registry_edit(HKEY_CURRENT_USER,
                               [](pel::RegTree& t) -> LONG {
                                 // The chain stops at the first call that answers wrongly.
                                 // Deleting a missing tree must answer false, and "Z" must delete
                                 // "z". What remains is P\One with the value y, and the empty key
                                 // P\Three.
                                 bool ok = t.set_value("P\\Two", "x", REG_SZ, "a") &&
                                           t.set_value("P\\One", "y", REG_BINARY, std::string("\0\1", 2)) &&
                                           t.set_value("P\\One", "z", REG_DWORD, dword(5)) &&
                                           t.create_key("P\\Three") && t.delete_tree("P\\Two") &&
                                           !t.delete_tree("P\\Missing") && t.delete_value("P\\One", "Z");
                                 return ok ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
                               }),
            ERROR_SUCCESS);
  std::vector<std::string> keys;
  std::vector<pel::RegValue> values;
  ASSERT_EQ(pel::registry_read(HKEY_CURRENT_USER,
                               [&](const pel::RegTree& t) {
                                 // The lookups use another case than the writes, while the names
                                 // that come back must keep the case they were written in.
                                 keys = t.subkeys("p");
                                 values = t.values("P\\ONE");
                                 return ERROR_SUCCESS;
                               }),
            ERROR_SUCCESS);
  EXPECT_EQ(keys, (std::vector<std::string>{"One", "Three"}));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, "y");
  EXPECT_EQ(values[0].type, REG_BINARY);
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(values[0].data, std::string("\0\1", 2));
}

TEST(RegTree, AKeyDeletedAndWrittenAgainInOneEditStartsEmpty) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  ASSERT_EQ(pel::registry_edit(HKEY_CURRENT_USER,
                               [](pel::RegTree& t) -> LONG {
                                 // The delete hits the parent Q, so the last call has to create
                                 // both Q and K again. If the deletion were merely noted and then
                                 // cancelled by the new write, x and y would come back beside z.
                                 bool ok = t.set_value("Q\\K", "x", REG_DWORD, dword(1)) &&
                                           t.set_value("Q\\K", "y", REG_DWORD, dword(2)) && t.delete_tree("Q") &&
                                           t.set_value("Q\\K", "z", REG_DWORD, dword(3));
                                 return ok ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
                               }),
            ERROR_SUCCESS);
  std::vector<pel::RegValue> values;
  ASSERT_EQ(pel::registry_read(HKEY_CURRENT_USER,
                               [&](const pel::RegTree& t) {
                                 values = t.values("Q\\K");
                                 return ERROR_SUCCESS;
                               }),
            ERROR_SUCCESS);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, "z");
}

TEST(RegTree, AnOpenKeyNamesItsHiveAndPath) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  HKEY k = nullptr, sub = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  // Opened relative to k, so the path must be joined from both opens: Software\A and B\C.
  ASSERT_EQ(RegCreateKeyExW(k, u"B\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
  HKEY hive = nullptr;
  std::string path;
  ASSERT_TRUE(pel::registry_key_path(sub, hive, path));
  EXPECT_EQ(hive, HKEY_CURRENT_USER);
  EXPECT_EQ(path, "Software\\A\\B\\C");
  // path still holds the text of the previous call, so a root key has to clear it.
  ASSERT_TRUE(pel::registry_key_path(HKEY_LOCAL_MACHINE, hive, path));
  EXPECT_EQ(hive, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(path, "");
  RegCloseKey(sub);
  RegCloseKey(k);
  // After closing, the old handle must no longer resolve, although its variable still holds the
  // same value.
  EXPECT_FALSE(pel::registry_key_path(sub, hive, path));
}

// The parsed hive is kept between calls: a change by another process must
// still be seen by the next call, even one that leaves the file's size as it was.
TEST(RegTree, ChangesOfOtherProcessesAreSeenByTheNextCall) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  set_in_child(0);
  // Each number is stored as eight hex digits, so the file keeps its size from round to round, and
  // the rounds follow each other quickly. A query that went by the size alone would return the
  // previous number.
  for (uint32_t v = 1; v <= 40; ++v) {
    ASSERT_NO_FATAL_FAILURE(set_in_child(v));
    ASSERT_EQ(query(u"N"), v);
  }
  // A program that writes the hive file itself, by a new file and a rename.
  const std::string hive = env.root() + "/registry/HKLM.reg";
  std::string text = read_file(hive);
  // 0x28 is 40, the last number the loop wrote. The replacement is just as long, so again the size
  // gives no hint, but the rename puts a different file under the name.
  const std::string from = "\"N\"=dword:00000028", to = "\"N\"=dword:00000063";
  ASSERT_NE(text.find(from), std::string::npos) << text;
  text.replace(text.find(from), from.size(), to);
  {
    // The inner block closes the stream, so the text is fully written before the rename.
    std::ofstream out(hive + ".edit", std::ios::binary);
    out << text;
  }
  ASSERT_EQ(std::rename((hive + ".edit").c_str(), hive.c_str()), 0);
  EXPECT_EQ(query(u"N"), 0x63);
  // One that rewrites it in place (same file, another size).
  text.replace(text.find("\"N\"=dword:00000063"), 18, "\"N\"=dword:00000007\n\"M\"=dword:00000001");
  {
    // Truncating keeps the same file under the name, and the added M line makes it longer. The
    // block must end before the query, as closing the stream flushes the text.
    std::ofstream out(hive, std::ios::binary | std::ios::trunc);
    out << text;
  }
  EXPECT_EQ(query(u"N"), 7);
}

}  // namespace
