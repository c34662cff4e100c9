// The pelplat tool, run as a program the way an administrator would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "pelplat_run.h"
#include "root_env.h"

namespace {

TEST(Pelplat, RegistryCommandsRoundTrip) {
  RootEnv env;
  struct Step {
    std::string args;
    int status;
    std::string out;
  };
  // The steps build on each other and must stay in this order: each runs a new process, so values
  // pass from one to the next through the files under PEL_ROOT. Count goes in as 0x2a, reads back
  // as 42 and is exported as 0000002a. In the exported list each string ends with a 16-bit zero,
  // and one more closes the list. Status 1 is a request that could not be met, 64 an argument that
  // was rejected.
  const Step steps[] = {
      {"reg set 'HKLM\\Software\\T/x' Name REG_SZ 'h\xc3\xa9llo'", 0, ""},
      {"reg set 'HKLM\\Software\\T/x' Count REG_DWORD 0x2a", 0, ""},
      {"reg set 'HKLM\\Software\\T/x' List REG_MULTI_SZ 'a\\0b'", 0, ""},
      {"reg set 'HKLM\\Software\\T/x' '' REG_BINARY '01,ff'", 0, ""},
      {"reg get 'hklm\\SOFTWARE\\t/X' name", 0, "h\xc3\xa9llo\n"},
      {"reg get 'HKLM\\Software\\T/x' Count", 0, "42\n"},
      {"reg get 'HKLM\\Software\\T/x'", 0, "01,ff\n"},
      {"reg list 'HKLM\\Software'", 0, "T/x\\\n"},
      {"reg list 'HKLM\\Software\\T/x'", 0,
       "Name\tREG_SZ\th\xc3\xa9llo\nCount\tREG_DWORD\t42\nList\tREG_MULTI_SZ\ta\\0b\n\tREG_BINARY\t01,ff\n"},
      {"reg export 'HKLM\\Software\\T/x'", 0,
       "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\T/x]\n\"Name\"=\"h\xc3\xa9llo\"\n"
       "\"Count\"=dword:0000002a\n\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\n@=hex:01,ff\n"},
      {"reg delete 'HKLM\\Software\\T/x' Count", 0, ""},
      {"reg get 'HKLM\\Software\\T/x' Count", 1, ""},
      {"reg delete 'HKLM\\Software'", 1, ""},  // has a subkey
      {"reg set HKLM v REG_DWORD -1", 64, ""},
      {"reg set HKLM v REG_WHATEVER 1", 64, ""},
      {"reg get HKXX\\a v", 64, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.args);
    ToolRun r = pelplat(env, s.args);
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(r.out, s.out);
  }
}

TEST(Pelplat, StringsAndCodePageFilter) {
  RootEnv env;
  EXPECT_EQ(pelplat(env, "strings pelres.dll 12").out, "Custom Size\n");
  EXPECT_EQ(pelplat(env, "strings pelres.dll 99").status, 1);
  EXPECT_EQ(pelplat(env, "strings pelres.dll x").status, 64);
  const std::string sjis = "\x93\xfa\x96\x7b\x8c\xea abc";
  ToolRun r = pelplat(env, "cp 932 UTF8", sjis);
  EXPECT_EQ(r.status, 0);
  write_file(env.dir() / "sjis", sjis);
  // iconv gives the expected text, so the tool is not measured against its own conversion.
  ASSERT_EQ(std::system(("iconv -f CP932 -t UTF-8 '" + (env.dir() / "sjis") + "' > '" + (env.dir() / "utf8") + "'").c_str()), 0);
  EXPECT_EQ(r.out, read_file(env.dir() / "utf8"));
  // Feeds the converted text back; ACP must yield the original code page 932 bytes.
  EXPECT_EQ(pelplat(env, "cp utf8 ACP", r.out).out, sjis);
  // The first three bytes are one UTF-8 character that 1252 lacks, so it becomes a single "?". The
  // rest is still written, and status 1 reports the loss.
  ToolRun lossy = pelplat(env, "cp utf8 1252", "\xe6\x97\xa5x");
  EXPECT_EQ(lossy.status, 1);
  EXPECT_EQ(lossy.out, "?x");
  EXPECT_EQ(pelplat(env, "cp 99999 utf8").status, 64);
}

}  // namespace
