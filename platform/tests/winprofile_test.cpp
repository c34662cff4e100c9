/*
 * Checks the Windows profile calls that read and write INI files. A test prepares a file byte by
 * byte, writes with put and reads with get, then compares the values or the exact bytes. The
 * programs crudini and iconv act as outside judges, so an error that our reader and writer share
 * would still show. Parsed files are kept between reads, so a file changed by other means also
 * tests whether the kept copy is renewed.
 */
#include "platform/winprofile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/utf.h"
#include "platform/winerror.h"
#include "root_env.h"

namespace {

std::u16string w(const std::string& utf8) {
  std::u16string out;
  pel::utf8_to_utf16(utf8, out);
  return out;
}

std::string get(const std::string& file, const char16_t* section, const char16_t* key, const char16_t* def = u"<none>") {
  WCHAR buf[256];
  DWORD n = GetPrivateProfileStringW(section, key, def, buf, 256, w(file).c_str());
  std::string out;
  pel::utf16_to_utf8(std::u16string(buf, n), out);
  return out;
}

// A null value removes the key, and a null key removes the whole section.
bool put(const std::string& file, const char16_t* section, const char16_t* key, const char16_t* value) {
  return WritePrivateProfileStringW(section, key, value, w(file).c_str()) != FALSE;
}

// crudini's answer for one key, or "<missing>".
std::string crudini_get(const std::string& file, const std::string& section, const std::string& key) {
  // The names stand in single quotes for the shell, so they must not contain one themselves.
  std::string cmd = "crudini --get '" + file + "' '" + section + "' '" + key + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "<popen>";
  std::string out;
  char buf[256];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // Any failure of the command counts as missing, so "<missing>" also comes back when crudini
  // cannot be run.
  if (pclose(p) != 0) return "<missing>";
  // Takes off only the line feed that crudini adds, so other white space in the value still
  // counts.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(Profile, OurWritesReadByCrudiniWithCommentsKept) {
  TempDir dir;
  const std::string file = dir / "settings.ini";
  write_file(file, "; top comment\n[Main]\n; inside Main\nA = 1\n\n; about Other\n[Other]\nX=y\nKeep=me\n");
  // Section and key names match without regard to case, and blanks around a key are dropped:
  // "MAIN" and " a " change A in [Main], and the section keeps its own spelling.
  ASSERT_TRUE(put(file, u"main", u"B", u"two words"));
  ASSERT_TRUE(put(file, u"MAIN", u" a ", u"3"));
  ASSERT_TRUE(put(file, u"New", u"Key", u"v"));
  ASSERT_TRUE(put(file, u"Other", u"x", nullptr));
  EXPECT_EQ(crudini_get(file, "Main", "A"), "3");
  EXPECT_EQ(crudini_get(file, "Main", "B"), "two words");
  EXPECT_EQ(crudini_get(file, "New", "Key"), "v");
  EXPECT_EQ(crudini_get(file, "Other", "X"), "<missing>");
  EXPECT_EQ(crudini_get(file, "Other", "Keep"), "me");
  // The changed line loses the blanks around '=', B lands after the last entry and before the
  // empty line, and the new section is set off by an empty line. The comments stay where they
  // were.
  EXPECT_EQ(read_file(file),
            "; top comment\n[Main]\n; inside Main\nA=3\nB=two words\n\n; about Other\n[Other]\nKeep=me\n\n[New]\nKey=v\n");
  ASSERT_TRUE(put(file, u"Main", nullptr, nullptr));
  EXPECT_EQ(crudini_get(file, "Main", "A"), "<missing>");
  // A section reaches to the next header, so "; about Other", which stood above [Other], goes
  // together with [Main].
  EXPECT_EQ(read_file(file), "; top comment\n[Other]\nKeep=me\n\n[New]\nKey=v\n");
}

TEST(Profile, CrudiniWritesReadByUs) {
  TempDir dir;
  const std::string file = dir / "c.ini";
  write_file(file, "[Sec]\nold = 1\n");
  const std::string cmd = "crudini --set '" + file + "' Sec Key 'value with spaces' && crudini --set '" + file +
                          "' Second Number 42 && crudini --del '" + file + "' Sec old";
  // The commands are joined with &&, so a failure of any one of them makes the result non-zero.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(get(file, u"sec", u"KEY"), "value with spaces");
  EXPECT_EQ(GetPrivateProfileIntW(u"Second", u"Number", -5, w(file).c_str()), 42u);
  EXPECT_EQ(get(file, u"Sec", u"old"), "<none>");
  // The default alone does not say why it was used; the last error does, here because the key is
  // gone.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Profile, IntegersTakeASignAndStopAtOtherCharacters) {
  TempDir dir;
  const std::string file = dir / "n.ini";
  struct Case {
    const char* text;
    UINT expected;
  };
  // Reading stops at the first character that is no digit: "12ab" gives 12 and "abc" gives 0. The
  // default 777 stands for an empty value and for one too large for 32 bits. A negative number
  // wraps to unsigned, so -1 becomes 0xFFFFFFFF.
  const Case cases[] = {
      {"28", 28},  {" -1", 0xFFFFFFFFu}, {"129", 129}, {"", 777},  {"12ab", 12},
      {"abc", 0},  {"+7", 7},            {"99999999999", 777},     {"-2147483648", 0x80000000u},
      {"4294967295", 0xFFFFFFFFu},
  };
  std::string text = "[S]\n";
  // Keys are numbered k0, k1 and so on by table position; the loop below builds the same names to
  // find them.
  for (size_t i = 0; i < std::size(cases); ++i) text.append("k").append(std::to_string(i)).append("=").append(cases[i].text).append("\n");
  write_file(file, text);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    const std::string name = std::string("k").append(std::to_string(i));
    std::u16string key = w(name);
    EXPECT_EQ(GetPrivateProfileIntW(u"S", key.c_str(), 777, w(file).c_str()), cases[i].expected);
    // The byte version must agree with the wide one in each case.
    EXPECT_EQ(GetPrivateProfileIntA("S", name.c_str(), 777, file.c_str()), cases[i].expected);
  }
  EXPECT_EQ(GetPrivateProfileIntW(u"S", u"missing", 19620909, w(file).c_str()), 19620909u);
  EXPECT_EQ(GetPrivateProfileIntW(u"S", u"k0", 5, w(dir / "absent.ini").c_str()), 5u);
}

TEST(Profile, ValuesAreTrimmedAndUnquoted) {
  TempDir dir;
  const std::string file = dir / "q.ini";
  // Blanks around the section name, key and value are dropped, and so is a matching pair of
  // quotes. A single opening quote stays part of the value.
  write_file(file, "  [ Spaced ]  \r\n  key one  =  \"quoted value\"  \r\nsingle='x y'\r\nodd=\"open\r\nempty=\r\n");
  EXPECT_EQ(get(file, u"spaced", u"KEY ONE"), "quoted value");
  EXPECT_EQ(get(file, u"Spaced", u"single"), "x y");
  EXPECT_EQ(get(file, u"Spaced", u"odd"), "\"open");
  EXPECT_EQ(get(file, u"Spaced", u"empty"), "");
  // Trailing blanks are cut from the default as well, and a null default counts as empty text.
  EXPECT_EQ(get(file, u"Spaced", u"missing", u"default  "), "default");
  EXPECT_EQ(get(file, u"Spaced", u"missing", nullptr), "");
  // Line ends of the file are kept for new lines.
  ASSERT_TRUE(put(file, u"Spaced", u"added", u"1"));
  // The file ends its lines in \r\n, so the added line must do the same.
  EXPECT_NE(read_file(file).find("empty=\r\nadded=1\r\n"), std::string::npos);
}

TEST(Profile, ListsEndInTwoTerminatorsAndCutToFit) {
  TempDir dir;
  const std::string file = dir / "l.ini";
  write_file(file, "[One]\na=1\nbb=2\n[Two]\n[one]\nc=3\n");
  WCHAR buf[64];
  DWORD n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 64, w(file).c_str());
  // The length counts each name with its terminator but not the final one: "One" and "Two" make 4
  // + 4 = 8, so n + 1 covers the whole list. [one] repeats the name [One] and is not listed again.
  EXPECT_EQ(std::u16string(buf, n + 1), std::u16string(u"One\0Two\0\0", 9));
  n = GetPrivateProfileStringW(u"ONE", nullptr, nullptr, buf, 64, w(file).c_str());
  // Only the first of two sections with the same name answers, so key c of the later [one] is
  // absent.
  EXPECT_EQ(std::u16string(buf, n + 1), std::u16string(u"a\0bb\0\0", 6));
  n = GetPrivateProfileStringW(u"One", nullptr, nullptr, buf, 4, w(file).c_str());
  // A list that is cut still ends in two terminators, so 4 places leave 2 for text: "a" and its
  // own terminator.
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(std::u16string(buf, 4), std::u16string(u"a\0\0\0", 4));
  n = GetPrivateProfileStringW(u"One", u"bb", nullptr, buf, 1, w(file).c_str());
  // The single place goes to the terminator.
  EXPECT_EQ(n, 0u);
  write_file(file, "[S]\nlong=abcdef\n");
  n = GetPrivateProfileStringW(u"S", u"long", nullptr, buf, 4, w(file).c_str());
  // A single value needs one terminator, not two, so 4 places hold 3 characters.
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::u16string(buf), u"abc");
}

TEST(Profile, EncodingFollowsTheFileAndIsKept) {
  TempDir dir;
  // UTF-16 with its mark.
  const std::string u16 = dir / "u16.ini";
  std::u16string text = u"[\u65e5\u672c]\r\nname=\u5024\r\n";
  // The bytes FF FE mark UTF-16 with the low byte first. The text's memory is copied as it lies,
  // which matches that mark on a little-endian machine.
  write_file(u16, "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  EXPECT_EQ(get(u16, u"\u65e5\u672c", u"name"), "\u5024");
  ASSERT_TRUE(put(u16, u"\u65e5\u672c", u"more", u"\u00e9"));
  // iconv picks the byte order from the mark, so this also shows that the mark is still there
  // after the write.
  ASSERT_EQ(std::system(("iconv -f UTF-16 -t UTF-8 '" + u16 + "' > '" + (dir / "u16.txt") + "'").c_str()), 0);
  EXPECT_EQ(read_file(dir / "u16.txt"), "[\u65e5\u672c]\r\nname=\u5024\r\nmore=\u00e9\r\n");
  // Not UTF-8: the ANSI code page (932 by default).
  RootEnv env;
  const std::string ansi = dir / "ansi.ini";
  write_file(ansi, "[S]\nk=\x93\xfa\x96\x7b\n");
  // 0x93 cannot begin a UTF-8 character, so the file is read by the code page, where the four
  // bytes are two characters.
  EXPECT_EQ(get(ansi, u"S", u"k"), "\u65e5\u672c");
  ASSERT_TRUE(put(ansi, u"S", u"k2", u"\u5024"));
  ASSERT_EQ(std::system(("iconv -f CP932 -t UTF-8 '" + ansi + "' > '" + (dir / "ansi.txt") + "'").c_str()), 0);
  EXPECT_EQ(read_file(dir / "ansi.txt"), "[S]\nk=\u65e5\u672c\nk2=\u5024\n");
  char a[16];
  DWORD n = GetPrivateProfileStringA("S", "k", "", a, sizeof a, ansi.c_str());
  // The byte version answers in the code page, giving the file's own bytes back.
  EXPECT_EQ(std::string(a, n), "\x93\xfa\x96\x7b");
  // A size of 4 leaves 3 bytes for text. The second character needs bytes 3 and 4, so it is left
  // out whole and 2 bytes come back.
  n = GetPrivateProfileStringA("S", "k", "", a, 4, ansi.c_str());  // no half character
  EXPECT_EQ(std::string(a, n), "\x93\xfa");
}

TEST(Profile, WritesKeepEveryByteTheyDoNotSet) {
  TempDir dir;
  RootEnv env;  // ANSI code page 932
  auto le16 = [](std::u16string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  };
  // Each file holds bytes that its encoding cannot read. Decoding the whole file and encoding it
  // again would change them, so a write may touch only its own line. In the UTF-16 case with an
  // odd last byte, the new line goes in before that byte, which stays last.
  struct Case {
    const char* name;
    std::string before;
    const char16_t* key;
    const char16_t* value;
    std::string after;
  } cases[] = {
      // Not UTF-8, and C9 80 then a lead byte alone is no CP932 either.
      {"cut code page 932", "\x5B\xC9\x80\x99", u"K", u"V", "\x5B\xC9\x80\x99\n\n[S]\nK=V\n"},
      {"lone lead byte on another line", "[S]\r\nk=\x93\xfa\x99\r\nj=1\r\n", u"j", u"\u5024",
       "[S]\r\nk=\x93\xfa\x99\r\nj=\x92\x6c\r\n"},
      {"invalid UTF-8 after the mark", "\xEF\xBB\xBF[S]\nbad=\xFF\xFE\x41\nj=1\n", u"j", u"\u00e9",
       "\xEF\xBB\xBF[S]\nbad=\xFF\xFE\x41\nj=\xC3\xA9\n"},
      {"UTF-16 with a lone surrogate", "\xFF\xFE" + le16(u"[S]\nx=\xD800\n"), u"k", u"v",
       "\xFF\xFE" + le16(u"[S]\nx=\xD800\nk=v\n")},
      {"UTF-16 with an odd last byte", "\xFF\xFE" + le16(u"[S]\nx=1") + "\x41", u"k", u"v",
       "\xFF\xFE" + le16(u"[S]\nx=1\nk=v\n") + "\x41"},
      {"lead byte before a line feed", "[S]\nk=\x93\nj=1\n", u"j", u"2", "[S]\nk=\x93\nj=2\n"},
  };
  // All cases reuse one file name, so each round also needs the parsed copy of the round before to
  // be dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir / "keep.ini";
    write_file(file, c.before);
    ASSERT_TRUE(put(file, u"S", c.key, c.value));
    EXPECT_EQ(read_file(file), c.after);
    std::u16string want = c.value;
    std::string utf8;
    pel::utf16_to_utf8(want, utf8);
    // The value must also read back through the file's own encoding, next to the bytes that cannot
    // be read.
    EXPECT_EQ(get(file, u"S", c.key), utf8);
  }
  // A value the file's code page has no bytes for is refused, file untouched.
  const std::string ansi = dir / "ansi.ini";
  write_file(ansi, "[S]\nk=\x93\xfa\x99\n");
  // The writes above may leave any error behind; clearing it ties the next check to the refused
  // write.
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(put(ansi, u"S", u"k", u"\u0100"));
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(read_file(ansi), "[S]\nk=\x93\xfa\x99\n");
}

TEST(Profile, EntriesThatWouldChangeOtherLinesAreRefused) {
  TempDir dir;
  const std::string file = dir / "r.ini";
  write_file(file, "[S]\nk=1\n");
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  };
  // Each entry would read back as something else: a line break in the value starts a new section,
  // '=' moves the place where the key ends, ']' ends the section name early, and \r breaks the
  // line. A null section names no place to write to.
  const Case cases[] = {{u"S", u"k", u"1\n[Evil]\nx=y"}, {u"S", u"a=b", u"1"}, {u"S]x", u"k", u"1"},
                        {u"S", u"k\r", u"1"}, {nullptr, u"k", u"1"}};
  for (const Case& c : cases) {
    EXPECT_FALSE(put(file, c.section, c.key, c.value));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(read_file(file), "[S]\nk=1\n");
  // Missing folders are reported and not created.
  EXPECT_FALSE(put(dir / "no/such/folder.ini", u"S", u"k", u"1"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Removing a key from a file that does not exist succeeds, as there is nothing to remove, and
  // must not create the file.
  EXPECT_TRUE(put(dir / "absent.ini", u"S", u"k", nullptr));
  struct stat st;
  EXPECT_NE(stat((dir / "absent.ini").c_str(), &st), 0);
}

TEST(Profile, LinksOfOthersAndSpecialFilesAreRefused) {
  TempDir dir;
  const std::string target = dir / "target.ini";
  write_file(target, "[S]\nk=1\n");
  // Our own link is written through and stays a link.
  const std::string own = dir / "own.ini";
  ASSERT_EQ(symlink(target.c_str(), own.c_str()), 0);
  ASSERT_TRUE(put(own, u"S", u"k", u"2"));
  EXPECT_EQ(read_file(target), "[S]\nk=2\n");
  struct stat st;
  ASSERT_EQ(lstat(own.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // Only root may give a link to another user, so other users skip this part.
  if (geteuid() == 0) {
    const std::string foreign = dir / "foreign.ini";
    ASSERT_EQ(symlink(target.c_str(), foreign.c_str()), 0);
    // lchown changes the link itself; chown would follow it and change the target.
    ASSERT_EQ(lchown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(put(foreign, u"S", u"k", u"3"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(read_file(target), "[S]\nk=2\n");
  }
  const std::string fifo = dir / "fifo.ini";
  // Opening a pipe for reading normally blocks until a writer comes, so without the refusal the
  // reads below could hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(get(fifo, u"S", u"k"), "<none>");
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(put(fifo, u"S", u"k", u"1"));
}

TEST(Profile, BareNamesLiveInTheRootFolder) {
  RootEnv env;
  // The root folder may not exist yet; if it does, this call changes nothing.
  mkdir(env.root().c_str(), 0755);
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"bare.ini"));
  EXPECT_EQ(read_file(env.root() + "/bare.ini"), "[S]\nk=v\n");
  EXPECT_EQ(get("sub\\..\\bare.ini", u"S", u"k"), "<none>");  // has a folder part: relative to the working folder
  // A name without any folder part is looked up in the root folder, for reading as for writing.
  EXPECT_EQ(get("bare.ini", u"s", u"K"), "v");
}

}  // namespace

// Parsed files are kept between reads: every way a file changes under its
// name is seen by the next read, also changes closer together than the
// kernel's time stamps can tell apart.
TEST(Profile, KeptFilesAreReadAgainWhenTheyChange) {
  RootEnv env;
  const std::string file = env.dir() / "kept.ini";
  // Opening with "wb" empties and refills the same file, so the file behind the name stays the
  // same one.
  auto write = [&](const std::string& text) {
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  write("[s]\nk=one\n");
  EXPECT_EQ(get(file, u"s", u"k"), "one");
  // Same size, in place, with the old modification time put back.
  struct stat before;
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  write("[s]\nk=two\n");
  // With "one" and "two" equal in length, the size, the modification time and the file itself now
  // match what was kept. Those three alone would not reveal the change.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(get(file, u"s", u"k"), "two");
  // Replaced by another file of the same size.
  const std::string other = env.dir() / "other.ini";
  {
    FILE* f = std::fopen(other.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("[s]\nk=six\n", f);
    std::fclose(f);
  }
  // The name now leads to a different file of the same size.
  ASSERT_EQ(std::rename(other.c_str(), file.c_str()), 0);
  EXPECT_EQ(get(file, u"s", u"k"), "six");
  // Our own write, then a section read and a key list.
  ASSERT_TRUE(put(file, u"s", u"k2", u"ten"));
  // The kept copy dates from before our own write, so that write has to renew it too.
  EXPECT_EQ(get(file, u"s", u"k2"), "ten");
  WCHAR section[64] = {};
  ASSERT_GT(GetPrivateProfileSectionW(u"s", section, 64, w(file).c_str()), 0u);
  std::string first;
  // The section comes as a list of "key=value" texts. Building a string from the bare pointer
  // stops at the first terminator, so only the first entry is compared.
  pel::utf16_to_utf8(std::u16string(section), first);
  EXPECT_EQ(first, "k=six");
  // Gone: nothing is answered from what was kept.
  ASSERT_EQ(std::remove(file.c_str()), 0);
  EXPECT_EQ(get(file, u"s", u"k"), "<none>");
}

// A batch: the thread reads its own writes at once, the file changes only
// at Commit and then holds the same bytes as the writes made one by one;
// without Commit nothing lands; a second batch on the thread holds nothing.
TEST(Profile, ABatchLandsWholeAtCommitOrNotAtAll) {
  TempDir dir;
  const std::string one = dir / "one.ini", batched = dir / "batched.ini", dropped = dir / "dropped.ini";
  // The byte mark, the comment and the \r\n line ends are there so that the byte comparison below
  // covers them too.
  const std::string start = "\xEF\xBB\xBF; kept\r\n[Info]\r\nOld=1\r\n";
  struct Write {
    const char16_t *section, *key, *value;
  };
  // Changes a value, adds one, and then adds and removes both a key and a whole section, so later
  // writes depend on earlier ones in the same batch.
  const Write writes[] = {{u"Info", u"Old", u"2"},   {u"Info", u"New", u"x y"}, {u"Second", u"A", u"1"},
                          {u"Second", u"A", nullptr}, {u"Third", u"B", u"b"},   {u"Third", nullptr, nullptr}};
  for (const std::string& f : {one, batched, dropped}) write_file(f, start);
  // These single writes make the file that the batch result is measured against.
  for (const Write& e : writes) ASSERT_TRUE(put(one, e.section, e.key, e.value));
  {
    PelProfileBatch batch(w(batched).c_str());
    for (const Write& e : writes) ASSERT_TRUE(put(batched, e.section, e.key, e.value));
    EXPECT_EQ(get(batched, u"Info", u"New"), "x y");  // read back in the batch
    EXPECT_EQ(get(batched, u"Third", u"B"), "<none>");
    EXPECT_EQ(read_file(batched), start);             // the file untouched so far
    // Opened while the first batch is still alive on this thread. Its Commit must fail, and the
    // first batch must still be able to commit afterwards.
    PelProfileBatch second(w(dropped).c_str());
    EXPECT_FALSE(second.Commit());
    ASSERT_TRUE(batch.Commit());
  }
  // Compares bytes, not values, so differences in spacing, order or line ends would show as well.
  EXPECT_EQ(read_file(batched), read_file(one));
  {
    PelProfileBatch batch(w(dropped).c_str());
    // The write reports success, yet it lives only in the batch and is dropped when the block ends
    // without Commit.
    ASSERT_TRUE(put(dropped, u"Info", u"Old", u"9"));
  }
  EXPECT_EQ(read_file(dropped), start);
  // The thread must see the file again and not the 9 it wrote in the dropped batch.
  EXPECT_EQ(get(dropped, u"Info", u"Old"), "1");
}
