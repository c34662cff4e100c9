/*
 * Drives the registry calls against hives kept as text files under a per-test root, then checks
 * each result by a second route: the bytes of the hive file, a fresh handle, the file's owner and
 * mode, or another process. A test that touches a hive makes a RootEnv first and finds the files
 * below its root, so the tests share no registry state. The small helpers turn text into stored
 * bytes, create keys, set values and list names, and the handles they return are closed by the
 * caller. Later tests fork children to show what survives a killed writer, two writers at once and
 * a user who does not own the machine hive.
 */
#include "platform/winreg.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "root_env.h"

namespace {

// Spells out UTF-16 low byte first, as the registry stores text: U+65E5 becomes e5 65. With
// terminator set, two zero bytes follow, so "ab" gives 4 bytes without it and 6 with it.
std::string bytes(std::u16string_view w, bool terminator) {
  std::string out;
  for (char16_t c : w) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  if (terminator) out.append(2, '\0');
  return out;
}

// Records a failure with EXPECT and carries on, because ASSERT can't be used in a function that
// returns a value. The caller owns the handle and has to close it.
HKEY create(HKEY parent, const char16_t* path) {
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
  return k;
}

// Passes exactly data.size() bytes and adds no terminator, which lets tests store unterminated
// text, odd lengths and empty data. The result code is returned unchecked, since several callers
// expect an error.
LONG set(HKEY k, const char16_t* name, DWORD type, const std::string& data) {
  return RegSetValueExW(k, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
}

// Walks the indexes from 0 until ERROR_NO_MORE_ITEMS, so the result shows the order of enumeration
// as well as the names.
std::vector<std::u16string> value_names(HKEY k) {
  std::vector<std::u16string> out;
  for (DWORD i = 0;; ++i) {
    WCHAR name[300];
    // Has to be set again in each round: the call replaces the buffer size with the length of the
    // name it found, not counting the terminator, and that length builds the string below.
    DWORD n = 300;
    LONG r = RegEnumValueW(k, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(r, ERROR_SUCCESS);
    out.emplace_back(name, n);
  }
  return out;
}

// The same walk over the direct subkeys. It yields single key names rather than paths, so a name
// that contains slashes comes back as one entry.
std::vector<std::u16string> key_names(HKEY k) {
  std::vector<std::u16string> out;
  for (DWORD i = 0;; ++i) {
    WCHAR name[300];
    DWORD n = 300;
    LONG r = RegEnumKeyExW(k, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(r, ERROR_SUCCESS);
    out.emplace_back(name, n);
  }
  return out;
}

// All values are stored before the file is read, so one snapshot has to hold every line. Each
// value is then read back three ways: size alone, a buffer one byte short, and a buffer with room
// to spare.
TEST(Registry, ValuesKeepTypeAndExactBytes) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  struct Case {
    const char16_t* name;
    DWORD type;
    std::string data;
    const char* line;  // how the hive file writes it
  };
  // The readable forms are used just where they lose nothing. Terminated REG_SZ becomes quoted
  // text, but a missing terminator or a line break turns it into hex(1). Four REG_DWORD bytes 2a
  // 00 00 80 become dword:8000002a, lowest byte first, while two bytes become hex(4). Other types
  // carry their number in hex, so type 11 is hex(b), and plain hex: stands for REG_BINARY.
  // Literals with zero bytes need the explicit length, or the string would end at the first zero.
  const Case cases[] = {
      {u"Text", REG_SZ, bytes(u"Hello", true), "\"Text\"=\"Hello\""},
      {u"Quoted", REG_SZ, bytes(u"C:\\a \"b\" \u00e9\u65e5", true), "\"Quoted\"=\"C:\\\\a \\\"b\\\" \u00e9\u65e5\""},
      {u"NoTerminator", REG_SZ, bytes(u"ab", false), "\"NoTerminator\"=hex(1):61,00,62,00"},
      {u"Line", REG_SZ, bytes(u"a\nb", true), "\"Line\"=hex(1):61,00,0a,00,62,00,00,00"},
      {u"Number", REG_DWORD, std::string("\x2a\x00\x00\x80", 4), "\"Number\"=dword:8000002a"},
      {u"ShortNumber", REG_DWORD, std::string("\x01\x02", 2), "\"ShortNumber\"=hex(4):01,02"},
      {u"Blob", REG_BINARY, std::string("\x00\xff\x10", 3), "\"Blob\"=hex:00,ff,10"},
      {u"Empty", REG_BINARY, "", "\"Empty\"=hex:"},
      {u"Multi", REG_MULTI_SZ, bytes(std::u16string(u"a\0b\0", 4), true), "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00"},
      {u"Expand", REG_EXPAND_SZ, bytes(u"%X%", true), "\"Expand\"=hex(2):25,00,58,00,25,00,00,00"},
      {u"Quad", REG_QWORD, std::string("\x01\0\0\0\0\0\0\x02", 8), "\"Quad\"=hex(b):01,00,00,00,00,00,00,02"},
      {u"Odd", 0x12345, "x", "\"Odd\"=hex(12345):78"},
      {u"Back\\slash \"name\"", REG_NONE, "", "\"Back\\\\slash \\\"name\\\"\"=hex(0):"},
  };
  HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Test");
  for (const Case& c : cases) ASSERT_EQ(set(k, c.name, c.type, c.data), ERROR_SUCCESS);
  const std::string file = read_file(env.root() + "/registry/HKLM.reg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The line breaks on both sides make this match a whole line, so a longer line that merely
    // contains the expected text does not pass.
    EXPECT_NE(file.find(std::string("\n") + c.line + "\n"), std::string::npos) << file;
    // 99 is the type of no case, so a call that leaves the type unwritten shows up in the
    // comparison.
    DWORD type = 99, size = 0;
    ASSERT_EQ(RegQueryValueExW(k, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.data.size());
    // An empty value has no buffer that is one byte too small; size - 1 would wrap around.
    if (size) {
      std::string small(size - 1, '\x55');
      DWORD smallSize = size - 1;
      EXPECT_EQ(RegQueryValueExW(k, c.name, nullptr, nullptr, reinterpret_cast<BYTE*>(small.data()), &smallSize),
                ERROR_MORE_DATA);
      // A refused read still reports the full size, so the caller can allocate that much and ask
      // again.
      EXPECT_EQ(smallSize, size);
    }
    // Four bytes of 0x55 past the value act as a guard. For the three bytes of "Blob" the buffer
    // holds 7, gotSize comes back as 3, and the last four must be unchanged.
    std::string got(size + 4, '\x55');
    DWORD gotSize = static_cast<DWORD>(got.size());
    ASSERT_EQ(RegQueryValueExW(k, c.name, nullptr, &type, reinterpret_cast<BYTE*>(got.data()), &gotSize),
              ERROR_SUCCESS);
    EXPECT_EQ(got.substr(0, gotSize), c.data);
    EXPECT_EQ(got.substr(gotSize), "\x55\x55\x55\x55");
  }
  // Searching backwards from position 0 can match at the very start alone, so this tests that the
  // file begins with the header.
  EXPECT_EQ(file.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
  EXPECT_NE(file.find("\n[HKEY_LOCAL_MACHINE\\Software\\Test]\n"), std::string::npos);
  RegCloseKey(k);
}

// A root name holding bytes that continue no character, or a character cut
// short, is compared byte by byte: refused, and the reading ends.
TEST(Registry, StrayBytesInTheRootNameAreRefused) {
  const std::string head = "Windows Registry Editor Version 5.00\n\n";
  std::string out;
  // Covers a stray byte in the middle, at the end and alone, a two-byte character cut after its
  // first byte, and a complete character in place of the M. The last literal is split because a
  // hex escape would otherwise swallow the A and C that follow it.
  for (const char* root : {"HKEY_LOCAL_MAC\xabINE", "HKEY_LOCAL_MACHINE\xab", "\xab", "HKEY_LOCAL_MACHIN\xc3",
                           "HKEY_LOCAL_\xc3\xa9" "ACHINE"}) {
    SCOPED_TRACE(root);
    EXPECT_FALSE(pel::registry_check_text(head + "[" + root + "\\Software]\n\"A\"=dword:00000001\n", out));
  }
  // The counterpart that must pass: the root is matched without regard to case, and the text
  // handed back spells it in capitals.
  ASSERT_TRUE(pel::registry_check_text(head + "[hkey_local_machine\\Software]\n\"A\"=dword:00000001\n", out));
  EXPECT_NE(out.find("[HKEY_LOCAL_MACHINE\\Software]\n\"A\"=dword:00000001"), std::string::npos);
}

// Lookup ignores case, while enumeration shows the spelling a name was first created with. This
// has to hold for letters outside ASCII too, in values and in keys.
TEST(Registry, NamesIgnoreCaseAndKeepTheirSpelling) {
  RootEnv env;
  HKEY k = create(HKEY_CURRENT_USER, u"Software\\MixedCase\\\u00c9t\u00e9");
  ASSERT_EQ(set(k, u"ValueName", REG_DWORD, std::string(4, '\1')), ERROR_SUCCESS);
  // Finds the value made just above and replaces its data, so four bytes of 2 are read back later
  // as 0x02020202 under the name "ValueName".
  ASSERT_EQ(set(k, u"VALUENAME", REG_DWORD, std::string(4, '\2')), ERROR_SUCCESS);
  // Names that share their first characters and differ in the last byte of one.
  ASSERT_EQ(set(k, u"\u8868\u793a\u00e9", REG_DWORD, std::string(4, '\3')), ERROR_SUCCESS);
  // U+00C9 is the capital of U+00E9, so this overwrites the value before it. U+00EA in the next
  // call is a different letter and gets a value of its own, which leaves three names in the list,
  // not four.
  ASSERT_EQ(set(k, u"\u8868\u793a\u00c9", REG_DWORD, std::string(4, '\4')), ERROR_SUCCESS);
  ASSERT_EQ(set(k, u"\u8868\u793a\u00ea", REG_DWORD, std::string(4, '\5')), ERROR_SUCCESS);
  EXPECT_EQ(value_names(k), (std::vector<std::u16string>{u"ValueName", u"\u8868\u793a\u00e9", u"\u8868\u793a\u00ea"}));
  ASSERT_EQ(RegDeleteValueW(k, u"\u8868\u793a\u00e9"), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValueW(k, u"\u8868\u793a\u00ea"), ERROR_SUCCESS);
  RegCloseKey(k);
  HKEY again = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\mixedcase\\\u00c9T\u00c9", 0, KEY_READ, &again), ERROR_SUCCESS);
  EXPECT_EQ(value_names(again), std::vector<std::u16string>{u"ValueName"});
  DWORD v = 0, size = 4;
  ASSERT_EQ(RegQueryValueExW(again, u"valuename", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 0x02020202u);
  RegCloseKey(again);
  HKEY parent = nullptr;
  DWORD how = 0;
  // Creating a path that exists in another spelling opens it and says so through the last
  // argument. The listing below proves that no second key was added beside the first.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\MIXEDCASE", 0, nullptr, 0, KEY_READ, nullptr, &parent, &how),
            ERROR_SUCCESS);
  EXPECT_EQ(how, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(key_names(parent), std::vector<std::u16string>{u"\u00c9t\u00e9"});
  RegCloseKey(parent);
  struct stat st;
  ASSERT_EQ(stat(pel::registry_hive_path(HKEY_CURRENT_USER).c_str(), &st), 0);
  // A user's hive may be read and written by its owner alone, whatever the umask of the process.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());
}

// Just the backslash separates keys. A Unix path after the last backslash is therefore one key
// name, not a chain of keys.
TEST(Registry, SlashesBelongToKeyNames) {
  RootEnv env;
  HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Vendor\\TempFile\\/tmp/job 1/x.tmp");
  ASSERT_NE(k, nullptr);
  RegCloseKey(k);
  HKEY t = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vendor\\TempFile", 0, KEY_READ, &t), ERROR_SUCCESS);
  EXPECT_EQ(key_names(t), std::vector<std::u16string>{u"/tmp/job 1/x.tmp"});
  // The delete finds the key despite the other case, and it works through a handle opened with
  // KEY_READ. Setting a value through such a handle is refused, as a later test shows.
  EXPECT_EQ(RegDeleteKeyW(t, u"/TMP/job 1/X.tmp"), ERROR_SUCCESS);
  EXPECT_TRUE(key_names(t).empty());
  EXPECT_EQ(RegDeleteKeyW(t, u"/tmp/job 1/x.tmp"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(t);
}

// A null name and an empty name mean the same value: it is set with one, queried with the other,
// listed as an empty name and deleted with null.
TEST(Registry, UnnamedValueIsTheDefault) {
  RootEnv env;
  HKEY k = create(HKEY_LOCAL_MACHINE, u"K");
  ASSERT_EQ(set(k, nullptr, REG_SZ, bytes(u"[2026,12/17,05:30:00]", true)), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(k, u"", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  // The text has 21 characters; with the terminator that is 22 units of 2 bytes.
  EXPECT_EQ(size, 44u);
  EXPECT_EQ(value_names(k), std::vector<std::u16string>{u""});
  // The hive file writes the unnamed value as @ without quotes. Its text starts with a bracket, as
  // a key line does, but stands inside quotes here.
  EXPECT_NE(read_file(env.root() + "/registry/HKLM.reg").find("\n@=\"[2026,12/17,05:30:00]\"\n"), std::string::npos);
  EXPECT_EQ(RegDeleteValueW(k, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(k, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST(Registry, EnumerationKeepsCreationOrderAndReportsSizes) {
  RootEnv env;
  HKEY k = create(HKEY_LOCAL_MACHINE, u"Order");
  for (const char16_t* n : {u"zeta", u"Alpha", u"mid"}) ASSERT_EQ(set(k, n, REG_BINARY, "12345"), ERROR_SUCCESS);
  for (const char16_t* n : {u"Z", u"b", u"A"}) RegCloseKey(create(k, n));
  // Deleting gives up the place in the order. The value set next under the same letters goes to
  // the end and takes the new spelling, so the list reads zeta, mid, alpha.
  ASSERT_EQ(RegDeleteValueW(k, u"ALPHA"), ERROR_SUCCESS);
  ASSERT_EQ(set(k, u"alpha", REG_BINARY, "123456789"), ERROR_SUCCESS);
  EXPECT_EQ(value_names(k), (std::vector<std::u16string>{u"zeta", u"mid", u"alpha"}));
  EXPECT_EQ(key_names(k), (std::vector<std::u16string>{u"Z", u"b", u"A"}));

  WCHAR name[8];
  DWORD n = 4;  // "zeta" needs 5 with its terminator
  EXPECT_EQ(RegEnumValueW(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // Five units are just enough for "zeta" and its terminator, so the refusal that follows comes
  // from the data buffer, 4 bytes for a value of 5. The name is delivered all the same, and both
  // sizes are reported.
  n = 5;
  BYTE data[4];
  DWORD size = sizeof data;
  EXPECT_EQ(RegEnumValueW(k, 0, name, &n, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(std::u16string(name), u"zeta");
  // The subkey "Z" needs 2 units with its terminator.
  n = 1;
  EXPECT_EQ(RegEnumKeyExW(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  // The maxima count characters without a terminator: 1 for the subkeys, 5 for "alpha", and 9
  // bytes for its data. The old "Alpha" with 5 bytes no longer counts.
  DWORD subKeys = 0, maxKey = 0, values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subKeys, &maxKey, nullptr, &values, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(maxKey, 1u);
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxData, 9u);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Order"), ERROR_ACCESS_DENIED);  // has subkeys
  RegCloseKey(k);
}

// A handle outlives its key. Work through it answers ERROR_KEY_DELETED, but it still has to be
// closed once, and a second close finds no handle.
TEST(Registry, HandlesOfDeletedKeysAndBadHandles) {
  RootEnv env;
  HKEY k = create(HKEY_LOCAL_MACHINE, u"Gone");
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"gone"), ERROR_SUCCESS);
  EXPECT_EQ(set(k, u"v", REG_BINARY, "1"), ERROR_KEY_DELETED);
  EXPECT_EQ(RegQueryValueExW(k, u"v", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  HKEY out;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Missing", 0, KEY_READ, &out), ERROR_FILE_NOT_FOUND);
  // This root has no hive here, so it is refused as a bad handle before the path matters. In the
  // next call the root is fine and the missing result pointer is the error.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"x", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  HKEY r = nullptr;
  // A null path opens the root key itself, as a new handle with the access asked for. That is why
  // the write through it is denied although the root was named.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &r), ERROR_SUCCESS);
  EXPECT_EQ(set(r, u"v", REG_BINARY, "1"), ERROR_ACCESS_DENIED);  // opened for reading only
  RegCloseKey(r);
}

TEST(Registry, CorruptHiveAnswersBadDbAndStaysUntouched) {
  const std::string head = "Windows Registry Editor Version 5.00\n\n";
  // Each text breaks one rule: no header, a key of another root, a value before any key, a dword
  // without eight digits, a byte of one digit, a character that is no hex digit, a comma at the
  // end, two commas in a row, a byte of three digits, an unclosed quote, a name repeated in
  // another case, an empty part in a path, and bytes that are no UTF-8.
  const std::string texts[] = {
      "garbage\n",
      head + "[HKEY_CURRENT_USER\\Other]\n",
      head + "\"v\"=dword:00000001\n",
      head + "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=dword:12\n",
      head + "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex:1,2\n",
      head + "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex:0g\n",
      head + "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex:01,\n",
      head + "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex:01,,02\n",
      head + "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex(3):012\n",
      head + "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=\"open\n",
      head + "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex:01\n\"V\"=hex:02\n",
      head + "[HKEY_LOCAL_MACHINE\\\\K]\n",
      std::string("\xff\xfe\x00\x00", 4),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    RootEnv env;
    // Creating a key first makes the folder and a good hive, which is then overwritten. The calls
    // below must notice the change on disk and not answer from what was read earlier.
    HKEY tmp = create(HKEY_LOCAL_MACHINE, u"K");
    RegCloseKey(tmp);
    const std::string file = env.root() + "/registry/HKLM.reg";
    write_file(file, text);
    HKEY k;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"K", 0, KEY_READ, &k), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_BADDB);
    EXPECT_EQ(set(HKEY_LOCAL_MACHINE, u"v", REG_BINARY, "1"), ERROR_BADDB);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"K"), ERROR_BADDB);
    // Neither the reads nor the refused changes may rewrite the file, so whatever it still holds
    // is kept as it was.
    EXPECT_EQ(read_file(file), text);
  }
}

// A hive written by hand: hex digits in either case read as the same bytes.
TEST(Registry, HandWrittenHexReadsInEitherCase) {
  RootEnv env;
  RegCloseKey(create(HKEY_LOCAL_MACHINE, u"K"));
  write_file(env.root() + "/registry/HKLM.reg",
             "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex:AB,cd,0F,f0,00\n");
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"K", 0, KEY_READ, &k), ERROR_SUCCESS);
  BYTE data[8] = {};
  DWORD type = 0, size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(k, u"v", nullptr, &type, data, &size), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  // The explicit length 5 keeps the last byte, a zero, in the comparison.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("\xab\xcd\x0f\xf0\x00", 5));
}

std::string hive_text(const std::string& root) { return read_file(root + "/registry/HKLM.reg"); }

// A child is killed at a chosen point of a write. Whatever the point, the parent must find a
// complete hive, with either the old value or the new one.
TEST(Registry, WriterKilledMidWriteLeavesOldOrNew) {
  struct Case {
    int point;
    bool newState;
  };
  // Up to point 2 the old state must survive; at point 3 the new one is already in place.
  for (Case c : {Case{1, false}, Case{2, false}, Case{3, true}}) {
    SCOPED_TRACE(c.point);
    RootEnv env;
    HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Crash");
    ASSERT_EQ(set(k, u"v", REG_BINARY, "old"), ERROR_SUCCESS);
    const std::string before = hive_text(env.root());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Set after the fork, so it affects the child's copy of the process and the parent can go on
      // writing normally.
      pel::registry_crash_point_for_tests(c.point);
      set(k, u"v", REG_BINARY, std::string(100000, 'n'));
      // Reached just when the kill did not happen; the parent then fails on the missing SIGKILL.
      // _exit leaves without running the exit handlers copied from the test program.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    DWORD size = 0;
    // The handle dates from before the fork, and the parent made no change since. The new size can
    // reach it through the file alone: 3 bytes for "old", 100000 for the child's data.
    ASSERT_EQ(RegQueryValueExW(k, u"v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, c.newState ? 100000u : 3u);
    if (!c.newState) {
      EXPECT_EQ(hive_text(env.root()), before);
    }
    // The next writer clears what the dead one left behind.
    ASSERT_EQ(set(k, u"w", REG_BINARY, "1"), ERROR_SUCCESS);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(env.root() + "/registry"))
      left.push_back(e.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"HKCU", "HKLM.reg"}));
    RegCloseKey(k);
  }
}

// Starts args[0], which must be a path because execv does not search PATH, and returns the child's
// id or -1; the caller waits for it. outFd becomes standard output unless it is negative. Groups
// are dropped before the user, since after setuid the process may no longer change them. Exit code
// 70 means the switch of user failed, 71 that the program could not be started.
pid_t spawn_child(const std::vector<std::string>& args, int outFd, const passwd* asUser) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (outFd >= 0) dup2(outFd, 1);
  if (asUser && (setgroups(0, nullptr) != 0 || setgid(asUser->pw_gid) != 0 || setuid(asUser->pw_uid) != 0)) _exit(70);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(71);
}

// Both children change the same hive file, each under its own value name. If one wrote back a
// state read before the other's change, that addition would vanish and a count would end below
// 500.
TEST(Registry, TwoProcessesAddingToOneHiveLoseNothing) {
  RootEnv env;
  const std::string child = program_folder() + "/platform_child";
  pid_t a = spawn_child({child, "add", "Software\\Counter", "First", "500"}, -1, nullptr);
  pid_t b = spawn_child({child, "add", "Software\\Counter", "Second", "500"}, -1, nullptr);
  int sa = -1, sb = -1;
  ASSERT_EQ(waitpid(a, &sa, 0), a);
  ASSERT_EQ(waitpid(b, &sb, 0), b);
  ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0) << sa;
  ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0) << sb;
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Counter", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD total = 0;
  for (const char16_t* n : {u"First", u"Second"}) {
    DWORD v = 0, size = 4;
    ASSERT_EQ(RegQueryValueExW(k, n, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 500u);
    total += v;
  }
  EXPECT_EQ(total, 1000u);
  RegCloseKey(k);
}

// Puts something else in place of the user's hive: a pipe, a link, or a file of another owner.
// Reading and creating must both be refused, and opening the pipe must not block, or the test
// would hang.
TEST(Registry, AUserHiveThatIsNoPlainFileOfTheUserIsRefused) {
  struct Case {
    const char* what;
    bool needsRoot;
  };
  for (Case c : {Case{"fifo", false}, Case{"link", false}, Case{"foreign", true}}) {
    SCOPED_TRACE(c.what);
    // Giving a file to another user takes root, so that case is passed over for others and the
    // remaining ones still run.
    if (c.needsRoot && geteuid() != 0) continue;
    RootEnv env;
    RegCloseKey(create(HKEY_CURRENT_USER, u"Made"));  // makes the folders
    const std::string hive = pel::registry_hive_path(HKEY_CURRENT_USER);
    const std::string target = env.dir() / "target";
    write_file(target, "not a hive");
    // The name has to be free, as mkfifo and symlink fail on one that exists.
    ASSERT_EQ(unlink(hive.c_str()), 0);
    if (std::string(c.what) == "fifo") {
      ASSERT_EQ(mkfifo(hive.c_str(), 0600), 0);
    } else if (std::string(c.what) == "link") {
      ASSERT_EQ(symlink(target.c_str(), hive.c_str()), 0);
    } else {
      // The content is a valid empty hive, so the owner alone can be the ground for refusing it.
      write_file(hive, "Windows Registry Editor Version 5.00\n");
      ASSERT_EQ(chown(hive.c_str(), 65534, 65534), 0);
    }
    HKEY k;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Made", 0, KEY_READ, &k), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_ACCESS_DENIED);
    // Shows that nothing was written through the link. Had it been followed for reading, the text
    // would have counted as a corrupt hive, with a different error.
    EXPECT_EQ(read_file(target), "not a hive");
  }
}

TEST(Registry, OthersThanTheOwnerMayNotChangeTheMachineHive) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  RootEnv env;
  // The child runs as another user and must be able to pass through this folder to reach the hive.
  chmod(env.dir().path().c_str(), 0755);
  HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Probe");
  DWORD v = 7;
  ASSERT_EQ(set(k, u"Value", REG_DWORD, std::string(reinterpret_cast<char*>(&v), 4)), ERROR_SUCCESS);
  RegCloseKey(k);
  const std::string before = hive_text(env.root());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = spawn_child({program_folder() + "/platform_child", "probe", "Software\\Probe"}, fds[1], nobody);
  // The parent's copy of the writing end has to go, or the read loop would wait forever for the
  // end of the output.
  close(fds[1]);
  std::string out;
  char buf[512];
  // Reads to the end before waiting for the child, so a full pipe can't leave both sides stuck.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string denied = std::to_string(ERROR_ACCESS_DENIED);
  // The other user may open and query the machine hive, but opening for writing, creating, setting
  // and deleting are denied. The last two lines show that the same process can still write its own
  // user hive.
  EXPECT_EQ(out, "open_read=0\nquery=0\nset_read_handle=" + denied + "\nopen_write=" + denied + "\ncreate=" + denied +
                     "\nset_root=" + denied + "\ndelete=" + denied + "\nuser_create=0\nuser_set=0\n");
  EXPECT_EQ(hive_text(env.root()), before);
  struct stat st;
  // User hives are named by user id. This one must belong to the child's user, not to root, who
  // made the machine hive.
  const std::string userHive = env.root() + "/registry/HKCU/" + std::to_string(nobody->pw_uid) + ".reg";
  ASSERT_EQ(stat(userHive.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, nobody->pw_uid);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace

namespace {

// Names and texts go in as code page bytes and are stored as UTF-16: 96 7b is found again as
// U+672C by the wide call. Sizes are given in the units of the form that was called.
TEST(Registry, AnsiFormsPassNamesAndTextsThroughTheAnsiCodePage) {
  RootEnv env;  // ANSI code page 932
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\\x93\xfa", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr),
            ERROR_SUCCESS);
  const char text[] = "\x93\xfa\x96\x7b";
  ASSERT_EQ(RegSetValueExA(k, "\x96\x7b", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  // Has the same two bytes as the first character of the text, but as REG_BINARY they must come
  // back unconverted.
  ASSERT_EQ(RegSetValueExA(k, "Bin", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\x93\xfa"), 2), ERROR_SUCCESS);
  DWORD size = 0;
  ASSERT_EQ(RegQueryValueExW(k, u"\u672c", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);  // UTF-16 with its terminator
  char data[16];
  size = 4;
  // The text takes 5 bytes in this form, two characters of 2 bytes and a terminator, so 4 are too
  // few. The size reported is 5, not the 6 of the stored UTF-16.
  EXPECT_EQ(RegQueryValueExA(k, "\x96\x7b", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  size = sizeof data;
  DWORD type = 0;
  ASSERT_EQ(RegQueryValueExA(k, "\x96\x7b", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(data, size), std::string(text, sizeof text));
  char name[8];
  DWORD n = sizeof name;
  size = sizeof data;
  ASSERT_EQ(RegEnumValueA(k, 0, name, &n, nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(name, n), "\x96\x7b");
  EXPECT_EQ(std::string(data, size), std::string(text, sizeof text));
  n = sizeof name;
  size = sizeof data;
  ASSERT_EQ(RegEnumValueA(k, 1, name, &n, nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(data, size), "\x93\xfa");  // bytes are no text
  RegCloseKey(k);
  HKEY soft = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE", &soft), ERROR_SUCCESS);
  // The key name is one character but 2 bytes, and the terminator makes it 3, so room for 2 is
  // refused.
  n = 2;
  EXPECT_EQ(RegEnumKeyExA(soft, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  n = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(soft, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::string(name, n), "\x93\xfa");
  // Starts at 9 so that the 0 expected below must have been written by the call.
  DWORD subKeys = 0, values = 9;
  ASSERT_EQ(RegQueryInfoKeyA(soft, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 1u);
  EXPECT_EQ(values, 0u);
  EXPECT_EQ(RegDeleteKeyA(soft, "\x93\xfa"), ERROR_SUCCESS);
  RegCloseKey(soft);
}

}  // namespace
