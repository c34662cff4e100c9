// The silent run's decisions on the discovery page and the add-printer page,
// each row a pelsetup process with the stand-in as its plug-in: the exit
// status, the page the run went on to (its stand-in names itself in the
// log), the printers chosen for the installation, and that no window was
// ever visible.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "apptest.h"
#include "spawnwizard.h"
#include "testdir.h"

extern char** environ;

namespace discoverysilent {

const char kIni[] =
    "[General Setting]\nSUPPORT_MANUFACTURER=PEL\nSUPPORT_NUM=1\nSUPPORT_0=Wide 7905\n"
    "SUPPORT_UTIL_LANG_NUM=1\nUTIL_LANG_0=1033\nMUTEX_NAME=\nVERSION=2\n"
    "[Logging]\nLogEnabled=ON\nLogFile=log\\pelsetupx.log\n[Wide 7905]\nPDL=TIFF\n";

struct Outcome {
  int status = -1;
  std::string seen, log, targets;
};

// Builds a complete medium in a temporary folder, runs the program there with "s" ahead of the
// row's arguments, and reads the results into strings before the folder object goes out of scope.
// Each run has its own settings, log and output files, so rows cannot affect one another.
Outcome RunSilent(const std::vector<std::string>& args) {
  TestDir dir;
  const std::string program = dir.path() + "/medium/setup";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(dir.path() + "/root");
  std::filesystem::copy_file(PEL_WIZ_PROBE, program + "/pelsetup");
  std::filesystem::copy_file(PEL_WIZ_FULL_RES, program + "/pelsetup.res");
  std::filesystem::copy_file(std::string(PEL_WIZARD_MEDIUM) + "/pelsetup.xml", program + "/pelsetup.xml");
  std::filesystem::copy_file(PEL_WIZ_STANDIN, program + "/pelhub.so");
  std::ofstream(program + "/pelsetup.ini") << kIni;
  // Scripts an answer for the model list request alone.
  std::ofstream(program + "/standin.script") << "Get|Model List|result=1\n";
  const std::string seen = dir.path() + "/seen.txt", targets = dir.path() + "/targets.txt";
  std::vector<std::string> env = {"PEL_ROOT=" + dir.path() + "/root", "TMPDIR=" + dir.path(), "PEL_WIZ_SEEN=" + seen,
                                  "PEL_WIZ_TARGETS=" + targets,
                                  "PEL_FAKE_TIME=1700000000", "LANG=en_US.UTF-8"};
  std::vector<std::string> argv = {program + "/pelsetup", "s"};
  argv.insert(argv.end(), args.begin(), args.end());
  Outcome o;
  o.status = spawnwizard::Run(argv, env);
  o.seen = ReadFile(seen);
  o.targets = ReadFile(targets);
  o.log = Unstamped(ReadFile(program + "/log/pelsetupx.log"));
  return o;
}

TEST(DiscoverySilent, DecidesFromTheCommandLine) {
  // An exit status keeps only its low eight bits, so 1603 arrives as 1603 - 6 * 256 = 67, while 87
  // fits unchanged. The rows show that exactly one of address, network path and port picks a page;
  // a pair of them, or none, is refused with 87.
  struct Row {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* next;  // what the run reached, or null
  } rows[] = {
      {"an address alone: the add-printer page", {"ip", "10.1.2.3"}, 1603 % 256, "Start OnEnChangeEditPrintername()"},
      {"an address and a network path", {"ip", "10.1.2.3", "un", "\\\\srv\\w"}, 87, nullptr},
      {"a network path alone: the add-printer page", {"un", "\\\\srv\\w"}, 1603 % 256, "Start OnEnChangeEditPrintername()"},
      {"a network path and a port", {"un", "\\\\srv\\w", "pn", "USB001"}, 87, nullptr},
      {"a port alone: the USB page", {"pn", "USB001"}, 1603 % 256, "CUSBInstallDlg::OnMessageRunAsSilentMode end"},
      {"none of them", {"mn", "Wide 7905"}, 87, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Outcome o = RunSilent(row.args);
    EXPECT_EQ(o.status, row.status);
    // Empty means that no window was reported visible.
    EXPECT_EQ(o.seen, "");
    if (row.next) {
      EXPECT_NE(o.log.find(row.next), std::string::npos) << o.log;
    } else {
      EXPECT_NE(o.log.find("Invalid parameter: 87"), std::string::npos) << o.log;
      EXPECT_EQ(o.log.find("not built"), std::string::npos) << o.log;
    }
    // Expected for accepted and refused rows alike: the handler runs to its end either way.
    EXPECT_NE(o.log.find("CPrinterDiscoveryDlg::OnMessageRunAsSilentMode end"), std::string::npos) << o.log;
  }
}

TEST(DiscoverySilent, AddsThePrinterTheCommandLineNames) {
  // The model is matched without regard to case: "pel wide 7905" is recorded as "PEL Wide 7905". A
  // network path without a model gets the one configured. Refused are a model not in the settings,
  // an address with a prefix length such as "/24", and a path with a server but no share.
  struct Row {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* targets;  // what the install took, or null for a refusal
  } rows[] = {
      {"a model and an address", {"ip", "192.0.2.10", "mn", "pel wide 7905"}, 1603 % 256,
       "PEL Wide 7905|192.0.2.10/Manual/Qpu|192.0.2.10|\n"},
      {"a network path", {"un", "\\\\srv\\q"}, 1603 % 256,
       "PEL Wide 7905|\\\\srv\\q/Manual/UNC||\\\\srv\\q/Manual/UNC\n"},
      {"an unknown model", {"ip", "192.0.2.10", "mn", "Wide 1"}, 87, nullptr},
      {"a bad address", {"ip", "192.0.2.10/24", "mn", "PEL Wide 7905"}, 87, nullptr},
      {"a bad network path", {"un", "\\\\srv"}, 87, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Outcome o = RunSilent(row.args);
    EXPECT_EQ(o.status, row.status);
    EXPECT_EQ(o.seen, "");
    EXPECT_NE(o.log.find("CAddPrinterTemplateDlg::OnMessageRunAsSilentMode end"), std::string::npos) << o.log;
    if (row.targets) {
      // On from the discovery page's Install to the printer names.
      EXPECT_EQ(o.targets, row.targets);
      EXPECT_NE(o.log.find("Start OnEnChangeEditPrintername()"), std::string::npos) << o.log;
    } else {
      // A refusal comes before anything is chosen for installation, so no target is recorded.
      EXPECT_EQ(o.targets, "");
      EXPECT_NE(o.log.find("Invalid parameter: 87"), std::string::npos) << o.log;
      EXPECT_EQ(o.log.find("not built"), std::string::npos) << o.log;
    }
  }
}

}  // namespace discoverysilent
