#include "app/commandline.h"

#include <gtest/gtest.h>

#include <vector>

#include "testdir.h"

namespace {

WizardCommandLine Parse(const std::vector<const char*>& args) {
  std::vector<const char*> argv = {"pelsetup"};
  argv.insert(argv.end(), args.begin(), args.end());
  WizardCommandLine values;
  CCommandLineInfoEx(values).ParseArguments(static_cast<int>(argv.size()), argv.data());
  return values;
}

TEST(CommandLine, ParsesEachArgumentByTheTable) {
  struct Case {
    std::vector<const char*> args;
    int startDlg, flow;
    BOOL silent;
    const char* model;
    const char* ip;
    const char* log;
  } cases[] = {
      {{}, 8, 0, FALSE, "", "", ""},
      {{"s", "mn", "X", "ip", "Y"}, 39, 8, TRUE, "X", "Y", ""},
      {{"mn", "s", "M"}, 39, 8, TRUE, "M", "", ""},  // a keyword is never a value
      {{"ip", "mn", "value"}, 8, 0, FALSE, "value", "", ""},  // the earlier row takes it
      {{"s", "word"}, 8, 8, TRUE, "", "", ""},
      {{"S"}, 8, 0, FALSE, "", "", ""},
      {{"mn"}, 8, 0, FALSE, "", "", ""},
      {{"mn", "A", "mn", "B"}, 8, 0, FALSE, "B", "", ""},
      {{"l", "/var/tmp/x.log"}, 8, 0, FALSE, "", "", "/var/tmp/x.log"},
      {{"-l", "-x.log"}, 8, 0, FALSE, "", "", "-x.log"},
      {{"-s"}, 39, 8, TRUE, "", "", ""},
      {{"/s", "/mn", "/ip"}, 39, 8, TRUE, "/ip", "", ""},
      {{"REQUEST_DLG_LICENSE_AGREEMENT_DRIVER"}, 3, 14, FALSE, "", "", ""},
      {{"/REQUEST_DLG_CHANGE_IP_SUPPORT_TOOLS"}, 10, 10, FALSE, "", "", ""},
      {{"s", "REQUEST_DLG_LICENSE_AGREEMENT_NONE"}, 3, 0, TRUE, "", "", ""},
      {{"mn", "\xff\xfe", "X"}, 8, 0, FALSE, "X", "", ""},
      {{"//s"}, 8, 0, FALSE, "", "", ""},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const char* a : c.args) trace += std::string(a) + " ";
    SCOPED_TRACE(trace);
    WizardCommandLine v = Parse(c.args);
    EXPECT_EQ(v.startDlg, c.startDlg);
    EXPECT_EQ(v.flow, c.flow);
    EXPECT_EQ(v.silentMode, c.silent);
    EXPECT_EQ(v.modelName, Wide(c.model));
    EXPECT_EQ(v.ipAddress, Wide(c.ip));
    EXPECT_EQ(v.logPath, Wide(c.log));
  }
}

TEST(CommandLine, EverySwitchFillsItsOwnValue) {
  WizardCommandLine v = Parse({"pn", "P", "un", "\\\\srv\\q", "dp", "dt", "D", "cm", "C", "na", "N",
                               "REQUEST_DLG_CHANGE_WIRELESS_SUPPORT_TOOLS"});
  EXPECT_EQ(v.portName, u"P");
  EXPECT_EQ(v.uncPath, u"\\\\srv\\q");
  EXPECT_TRUE(v.defaultPrinter);
  EXPECT_EQ(v.driverType, u"D");
  EXPECT_EQ(v.communityName, u"C");
  EXPECT_EQ(v.printerName, u"N");
  EXPECT_TRUE(v.supportToolsRequest);
  EXPECT_EQ(v.startDlg, 10);
  EXPECT_EQ(v.flow, 12);
}

}  // namespace
