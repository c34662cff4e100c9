#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testdir.h"

namespace {

struct ToolRun {
  int status;
  std::string out;
};

ToolRun Pelwizcat(const std::string& args) {
  ToolRun r{-1, {}};
  FILE* p = popen((std::string(PEL_PELWIZCAT) + " " + args + " 2>/dev/null").c_str(), "r");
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
      {"", 2 << 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun r = Pelwizcat(c.args);
    EXPECT_EQ(r.status, c.exit > 255 ? c.exit : c.exit << 8);
    EXPECT_EQ(r.out, c.out);
  }
}

}  // namespace
