/*
 * Runs the built command-line program through the shell and compares its exit status and standard
 * output. One test feeds it replies, command lines and names; the other runs a copy in a directory
 * without string tables, to see the resource file answer alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testdir.h"

namespace {

struct ToolRun {
  // The raw wait status from pclose, so exit code 2 reads as 512; -1 means the program was not
  // started.
  int status;
  std::string out;
};

// The tool text goes to a shell, so it may begin with an environment assignment, as the second
// test needs. Error output is dropped and cannot disturb the comparison.
ToolRun Pelwizcat(const std::string& args, const std::string& tool = PEL_PELWIZCAT) {
  ToolRun r{-1, {}};
  FILE* p = popen((tool + " " + args + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return r;
  char buffer[1024];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  r.status = pclose(p);
  return r;
}

TEST(Pelwizcat, ShowsRepliesAndCommandLines) {
  TestDir dir;
  std::string reply = dir.Write("reply.xml", "\xFF\xFE" + Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                                  u"<root><data_1 a=\"1\"><string>A &amp; B</string>"
                                                                  u"</data_1></root>"));
  std::string bad = dir.Write("bad.xml", "not xml");
  struct Case {
    std::string args;
    int exit;
    std::string out;
  } cases[] = {
      {"xpath " + reply + " root/data_1/string", 0, "name: string\ntext: A & B\nxml: <string>A &amp; B</string>\n"},
      {"xpath " + reply + " root/data_1", 0,
       "name: data_1\ntext: A & B\nxml: <data_1 a=\"1\"><string>A &amp; B</string></data_1>\nattribute: a=1\n"},
      {"xpath " + reply + " root/none", 3, ""},
      {"xpath " + bad + " root", 1, ""},
      {"args -s mn M l /var/tmp/x.log", 0,
       "start=39\nflow=8\nsilent=1\nsupport_tools=0\ndp=0\nmn=M\nip=\npn=\nun=\ndt=\ncm=\nna=\nl=/var/tmp/x.log\n"},
      {"text IDS_X", 2 << 8, ""},
      // The shipped table beside the program.
      {"text IDS_BTN_OK 518 1041", 0, "OK(&O)\n"},
      {"text IDS_BTN_OK 518 1033", 0, "&OK\n"},
      {"text IDS_BTN_OK 518 1036", 0, "&OK\n"},
      {"text MSG_START_ERROR 406 1041", 0, "\xE8\xA8\xAD\xE5\xAE\x9A\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B"
                                           "\xE3\x82\x93\xE3\x80\x82\xE6\x83\x85\xE5\xA0\xB1\xE3\x81\x8C\xE6\xAD\xA3\xE3\x81\x97"
                                           "\xE3\x81\x8F\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82\n"},
      {"text IDS_NOT_A_NAME 9999 1033", 1 << 8, ""},
      {"", 2 << 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun r = Pelwizcat(c.args);
    // The table holds either a plain exit code or one already shifted: 3 becomes 768, while 2 << 8
    // is taken as it is.
    EXPECT_EQ(r.status, c.exit > 255 ? c.exit : c.exit << 8);
    EXPECT_EQ(r.out, c.out);
  }
}

// Without the string tables the built English resources answer, each with
// the text the main table gives in English, escapes and all.
TEST(Pelwizcat, ResourcesStandInForMissingTables) {
  namespace fs = std::filesystem;
  const fs::path bin = fs::path(PEL_PELWIZCAT).parent_path();
  TestDir dir;
  ASSERT_TRUE(fs::exists(bin / "pelsetup.res"));
  fs::copy_file(PEL_PELWIZCAT, dir.path() + "/pelwizcat");
  fs::copy_file(bin / "pelsetup.res", dir.path() + "/pelsetup.res");
  // The copy no longer sits beside its shared libraries, so the loader is told where they are.
  const std::string alone = "LD_LIBRARY_PATH=" + bin.string() + " " + dir.path() + "/pelwizcat";
  for (const char* name_id : {"MSG_START_ERROR 406", "IDS_BTN_OK 518", "IDS_TITLE_APP 796"}) {
    SCOPED_TRACE(name_id);
    const ToolRun english = Pelwizcat(std::string("text ") + name_id + " 1033");
    // Asks the copy for Japanese. It has no table to take it from, so the answer must equal the
    // English one from the full installation.
    const ToolRun fallback = Pelwizcat(std::string("text ") + name_id + " 1041", alone);
    EXPECT_EQ(english.status, 0);
    EXPECT_EQ(fallback.status, 0);
    EXPECT_EQ(fallback.out, english.out);
  }
  // A table's text with a tab, a line break and a backslash survives the file.
  const std::string table = dir.Write("pelsetup.xml",
                                      "<t><lan><code>1033</code><item><name>MSG_START_ERROR</name>"
                                      "<localizeString>a&#9;b&#10;c\\d</localizeString></item></lan></t>");
  // Builds a resource file from the table just written beside the copy.
  ASSERT_EQ(Pelwizcat("resources " + dir.path() + "/made.res", alone).status, 0);
  // The table must go before the last lookup, or it would answer and the resource file would not
  // be tested.
  fs::remove(table);
  fs::rename(dir.path() + "/made.res", dir.path() + "/pelsetup.res");
  EXPECT_EQ(Pelwizcat("text MSG_START_ERROR 406 1033", alone).out, "a\tb\nc\\d\n");
}

}  // namespace
