// The wizard's start-up, run as a program in a test program folder with the
// scripted stand-in as its dispatcher and a state root of its own: each row
// checks the exit status, what the windows showed, the log and what the
// stand-in was asked.
#include <gtest/gtest.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "apptest.h"
#include "spawnwizard.h"
#include "testdir.h"

// Starts the wizard as a child process in a program folder built for the test and compares what it
// leaves behind: exit status, windows shown, log and plug-in calls. A StartUp object lays out the
// folder and owns it; Run starts the program and waits, while Start just launches it and leaves
// the waiting to the caller. Scripted steps, the state root and the clock reach the child through
// its environment, and the plug-in's answers through standin.script. An exit status has eight
// bits, so 1603 arrives as 67 and 1618 as 82, while 87 stays 87.
extern char** environ;

namespace {

// A template: the constructor fills in @MUTEX@ and @LOG@. The three language lines must stay
// exactly as the constructor searches for them, since a text that is not found is left as it is
// without any error.
const char kIni[] =
    "[General Setting]\n"
    "SUPPORT_MANUFACTURER=PEL\n"
    "SUPPORT_NUM=2\n"
    "SUPPORT_0=Wide 7905\n"
    "SUPPORT_1=Wide 2817\n"
    "SUPPORT_UTIL_LANG_NUM=2\n"
    "UTIL_LANG_0=1033\n"
    "UTIL_LANG_1=1041\n"
    "MUTEX_NAME=@MUTEX@\n"
    "VERSION=2\n"
    "[Logging]\n"
    "LogEnabled=@LOG@\n"
    "LogFile=log\\pelsetupx.log\n"
    "[Wide 7905]\n"
    "PDL=TIFF\n"
    "[Wide 2817]\n"
    "PDL=TIFF\n";

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  // The search goes on behind the inserted text, so a replacement that contains the searched word
  // cannot loop. The searched word must not be empty, as it would match at every position.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

struct Outcome {
  // Stays -1 when the program did not start or was ended by a signal, which no row expects.
  int status = -1;
  std::string seen, log, calls;
};

// A program folder: the wizard (with its script hook) as "pelsetup", its
// resources and tables, the stand-in as "pelhub.so".
class StartUp {
 public:
  explicit StartUp(const std::string& script = "", const std::string& mutex = "PelStartUpTest",
                   const std::string& log = "ON", const std::string& languages = "") {
    program_ = dir.path() + "/medium/setup";
    std::filesystem::create_directories(program_);
    std::filesystem::create_directories(dir.path() + "/root");
    std::filesystem::create_directories(dir.path() + "/tmp");
    std::filesystem::copy_file(PEL_WIZ_PROBE, program_ + "/pelsetup");
    std::filesystem::copy_file(PEL_WIZ_FULL_RES, program_ + "/pelsetup.res");
    std::filesystem::copy_file(std::string(PEL_WIZARD_MEDIUM) + "/pelsetup.xml", program_ + "/pelsetup.xml");
    std::filesystem::copy_file(PEL_WIZ_STANDIN, program_ + "/pelhub.so");
    std::string ini = Replace(Replace(kIni, "@MUTEX@", mutex), "@LOG@", log);
    // The whole language block is exchanged, count included, so a caller passes a complete one;
    // empty keeps English and Japanese.
    if (!languages.empty()) ini = Replace(ini, "SUPPORT_UTIL_LANG_NUM=2\nUTIL_LANG_0=1033\nUTIL_LANG_1=1041\n", languages);
    Write("pelsetup.ini", ini);
    Write("standin.script", script);
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(program_ + "/" + name, std::ios::binary) << text;
  }
  const std::string& Program() const { return program_; }
  std::string Root() const { return dir.path() + "/root"; }

  // Returns at once with the process id, or -1; the caller has to wait for the child before this
  // object and its folder go away.
  pid_t Start(const std::vector<std::string>& args, const std::string& steps, const std::string& seenFile,
              const std::vector<std::string>& extraEnv = {}) const {
    // The child gets this list and the few variables that Spawn adds, not the tester's whole
    // environment, so a locale set on the machine does not reach it.
    std::vector<std::string> env = {"PEL_ROOT=" + Root(), "TMPDIR=" + dir.path() + "/tmp", "PEL_WIZ_SCRIPT=" + steps,
                                    "PEL_WIZ_SEEN=" + seenFile, "PEL_FAKE_TIME=1700000000", "LANG=en_US.UTF-8"};
    for (const std::string& e : extraEnv) env.push_back(e);
    // The full path is needed because posix_spawn does not search PATH.
    std::vector<std::string> argv = {program_ + "/pelsetup"};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawnwizard::Spawn(argv, env);
  }
  Outcome Run(const std::vector<std::string>& args, const std::string& steps = "",
              const std::vector<std::string>& extraEnv = {}) const {
    const std::string seen = dir.path() + "/seen.txt";
    // A second Run on the same object must not read the windows of the first. The log and the call
    // record are not removed here.
    std::filesystem::remove(seen);
    Outcome o;
    int status = 0;
    const pid_t pid = Start(args, steps, seen, extraEnv);
    // The status counts only after a normal exit; if a step of this chain fails, it stays -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) o.status = WEXITSTATUS(status);
    o.seen = ReadFile(seen);
    o.log = Unstamped(ReadFile(program_ + "/log/pelsetupx.log"));
    o.calls = Calls();
    return o;
  }
  std::string Calls() const { return ReadFile(program_ + "/standin.calls"); }

  TestDir dir;

 private:
  std::string program_;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The functions the stand-in was called with, in order.
std::string Functions(const std::string& calls) {
  std::string out;
  std::istringstream in(calls);
  for (std::string line; std::getline(in, line);) {
    // Lines with " end=" are left out, so that a call is counted once.
    if (line.find(" end=") != std::string::npos) continue;
    // Takes the name before the first '|' and marks the two list queries: a Get line that mentions
    // "PDL List" becomes "Get(PDL) ".
    out += line.substr(0, line.find('|')) + (line.find("PDL List") != std::string::npos      ? "(PDL)"
                                             : line.find("Model List") != std::string::npos ? "(Models)"
                                                                                            : "") + " ";
  }
  return out;
}

// Names the same two models as SUPPORT_0 and SUPPORT_1 in the INI text, so both are candidates.
const char kModels[] =
    "Get|Model List|answer=<root><info_type>info</info_type><info_number>2</info_number>"
    "<data_0><string>PEL Wide 7905</string></data_0><data_1><string>PEL Wide 2817</string></data_1></root>\n";
const char kPage8[] = "page SetupUtility.class.Dialog Printer Setup\n";
const char kStartError[] = "box Cannot configure settings. Information incorrect.\n";

// A list is fetched with two calls, first for the size and then for the data, hence the doubled
// Get(Models) and Get(PDL). When the size query already returns TRUE or gives size 0, the second
// call is not made. A model whose SetTarget answers 2 is kept without a PDL query. When all models
// are rejected the start ends before Terminate, with a message box in the interactive run and with
// 1603 in the silent one.
TEST(StartUp, ModelReconciliationWithThePlugIn) {
  struct Row {
    const char* what;
    std::string script;
    std::vector<std::string> args;
    int status;
    std::string seen, functions;
  } rows[] = {
      {"no arguments: page 8 first", std::string(kModels) + "SetTarget|*|result=1\nGet|PDL List|answer=<root><info_type>info"
                                     "</info_type><info_number>1</info_number><data_0><string>TIFF</string></data_0></root>\n",
       {}, 0, kPage8,
       "Initialize Set Get(Models) Get(Models) SetTarget Get(PDL) Get(PDL) SetTarget Get(PDL) Get(PDL) Terminate "},
      {"Model List TRUE at the size query", "Get|Model List|result=1\n", {}, 0, kPage8, "Initialize Set Get(Models) Terminate "},
      {"Model List of size 0", "Get|Model List|result=0;needed=0\n", {}, 0, kPage8, "Initialize Set Get(Models) Terminate "},
      {"one of two models listed, its SetTarget 2: kept untested",
       "Get|Model List|answer=<root><info_type>info</info_type><info_number>1</info_number>"
       "<data_0><string>PEL Wide 7905</string></data_0></root>\nSetTarget|*|result=2\n",
       {}, 0, kPage8, "Initialize Set Get(Models) Get(Models) SetTarget Terminate "},
      {"PDL List lacks the PDL: rejected, the other kept untested",
       std::string(kModels) + "SetTarget|Wide 2817|result=2\nSetTarget|*|result=1\n"
                              "Get|PDL List|answer=<root><info_type>info</info_type><info_number>1</info_number>"
                              "<data_0><string>PCL</string></data_0></root>\n",
       {}, 0, kPage8, "Initialize Set Get(Models) Get(Models) SetTarget SetTarget Get(PDL) Get(PDL) Terminate "},
      {"every model rejected, interactive", std::string(kModels) + "SetTarget|*|result=1\n", {}, 0, kStartError,
       "Initialize Set Get(Models) Get(Models) SetTarget Get(PDL) SetTarget Get(PDL) "},
      {"every model rejected, silent", std::string(kModels) + "SetTarget|*|result=1\n", {"s"}, 1603 % 256, "",
       "Initialize Set Get(Models) Get(Models) SetTarget Get(PDL) SetTarget Get(PDL) "},
  };
  for (const Row& row : rows) {
    // A new folder per row, so the call record holds this row's calls alone.
    StartUp program(row.script);
    const Outcome o = program.Run(row.args);
    EXPECT_EQ(o.status, row.status) << row.what;
    EXPECT_EQ(o.seen, row.seen) << row.what;
    EXPECT_EQ(Functions(o.calls), row.functions) << row.what << "\n" << o.calls;
    // The plug-in learns the UI language first.
    EXPECT_TRUE(Has(o.calls, "Installation Language") && Has(o.calls, "<id>0x0409</id>")) << row.what << "\n" << o.calls;
    // 67 is 1603 - 6 * 256; the log holds the full code that the exit status cannot carry.
    if (row.status == 67) {
      EXPECT_TRUE(Has(o.log, "Install fail: 1603")) << o.log;
    }
    if (row.seen == kPage8) {
      EXPECT_TRUE(Has(o.log, "On Main Menu page")) << row.what << "\n" << o.log;
    }
  }
}

TEST(StartUp, ConfigurationThatCannotBeLoaded) {
  StartUp program;
  // The constructor wrote the file, so it has to be removed afterwards.
  std::filesystem::remove(program.Program() + "/pelsetup.ini");
  const Outcome silent = program.Run({"s"});
  EXPECT_EQ(silent.status, 67);
  EXPECT_EQ(silent.seen, "");  // nothing shown
  // The configuration is read before the plug-in is used, so a failed load leaves no calls at all.
  EXPECT_EQ(silent.calls, "");
  const Outcome shown = program.Run({});
  // The interactive run reports the error in its message box and still exits with 0; the silent
  // run has just the status to tell it.
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.seen, kStartError);
}

TEST(StartUp, SilentRunWithoutAPrinterEndsOnTheDiscoveryPage) {
  StartUp program("Get|Model List|result=1\n");
  const Outcome o = program.Run({"s", "mn", "Wide 7905", "cm", "pr1vate", "l", program.Program() + "/given/run.log"});
  // Neither address, network path nor port: a bad command line.
  EXPECT_EQ(o.status, 87);
  EXPECT_EQ(o.seen, "");
  // The folder "given" does not exist beforehand; the wizard makes it for the log.
  const std::string log = Unstamped(ReadFile(program.Program() + "/given/run.log"));
  EXPECT_TRUE(Has(log, "Invalid parameter: 87")) << log;
  EXPECT_TRUE(Has(log, "Community Name : \r\n")) << log;
  EXPECT_TRUE(Has(log, "Command line: ")) << log;
  // The two spaces after cm mark the place where the community name was taken out of the logged
  // command line.
  EXPECT_TRUE(Has(log, " mn Wide 7905 cm  l ")) << log;
  EXPECT_FALSE(Has(log, "pr1vate")) << log;
}

TEST(StartUp, LicenceRequestNeedsAnAdministrator) {
  StartUp program("Get|Model List|result=1\n");
  const Outcome o = program.Run({"REQUEST_DLG_LICENSE_AGREEMENT_NONE"});
  EXPECT_EQ(o.status, 0);
  if (::geteuid() == 0) {
    // An administrator: the request starts the licence page.
    EXPECT_EQ(o.seen, kPage8);
    EXPECT_TRUE(Has(o.log, "On License Agreement page")) << o.log;
  } else {
    // Nobody else owns this state root's hive: the message, then page 8.
    EXPECT_EQ(o.seen, std::string("box Operation failed. Administrator rights is required.\n") + kPage8);
    EXPECT_TRUE(Has(o.log, "On Main Menu page")) << o.log;
  }
}

TEST(StartUp, OneInstanceUnlessTheNameIsEmpty) {
  for (const std::string& mutex : {std::string("PelStartUpTest"), std::string()}) {
    // The first instance sits in the plug-in's Initialize, lock held, until
    // it is ended.
    StartUp program("Initialize|*|result=1;sleep=30000\nGet|Model List|result=1\n", mutex);
    // A file of its own, because Run removes and rereads seen.txt while this process is still
    // alive.
    const std::string firstSeen = program.dir.path() + "/first.txt";
    const pid_t first = program.Start({}, "", firstSeen);
    // Also guards the kill below: a process id of -1 would signal every process this user may
    // signal.
    ASSERT_GT(first, 0);
    // Waits up to 200 * 20 ms = 4 s for the first instance to reach Initialize. Started earlier,
    // the second one could take the lock itself and turn the result around.
    for (int i = 0; i < 200 && !Has(program.Calls(), "Initialize"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Has(program.Calls(), "Initialize|"));
    const Outcome second = program.Run({"s"});
    if (mutex.empty()) {
      EXPECT_EQ(second.status, 87) << "runs to the discovery page, which has no printer to take";
      EXPECT_TRUE(Has(second.log, "Invalid parameter: 87")) << second.log;
    } else {
      // 1618 - 6 * 256 = 82, the code for an installation that is already running.
      EXPECT_EQ(second.status, 82);
      EXPECT_EQ(second.seen, "");
      EXPECT_TRUE(Has(second.log, "Install already running: 1618")) << second.log;
      const Outcome shown = program.Run({});
      EXPECT_EQ(shown.status, 0);
      EXPECT_EQ(shown.seen, "box This application is already running.\n");
    }
    // The first instance has served its purpose.
    ::kill(first, SIGKILL);
    int status = 0;
    // Collects the ended child, so that it is gone before the program folder is removed.
    ASSERT_EQ(waitpid(first, &status, 0), first);
  }
}

// A given path wins while the switch is on. With the switch off the marker folder comes before the
// path, and with none of the three no log is written.
TEST(StartUp, LogPlaceAndMarkerFolder) {
  struct Row {
    const char* what;
    std::string logSwitch;
    bool givePath, marker;
    const char* where;  // the file that holds the log, "" for none
  } rows[] = {
      {"switch on, l given: the l path, its folder made", "ON", true, false, "given/run.log"},
      {"switch off, l given, marker present: the marker", "OFF", true, true, "marker"},
      {"switch off, l given, no marker: the l path", "OFF", true, false, "given/run.log"},
      {"switch off, no l, no marker: nothing", "OFF", false, false, ""},
      {"switch on, no l: below the program", "ON", false, false, "log/pelsetupx.log"},
  };
  for (const Row& row : rows) {
    StartUp program("Get|Model List|result=1\n", "PelStartUpTest", row.logSwitch);
    // The marker is looked for below the test's state root, so a folder of that name on the
    // machine has no influence.
    const std::string markerFolder = program.Root() + "/users/Public/Documents/pelsetup.logging";
    if (row.marker) {
      std::filesystem::create_directories(markerFolder);
      ::chmod(markerFolder.c_str(), 0755);
    }
    std::vector<std::string> args;
    if (row.givePath) args = {"l", program.Program() + "/given/run.log"};
    program.Run(args);
    // An empty place gives an empty expected path, which equals none of the candidates, so all
    // three must then be without the log.
    const std::string expected = std::string(row.where) == "marker" ? markerFolder + "/pelsetup.log"
                                 : *row.where                        ? program.Program() + "/" + row.where
                                                                     : "";
    // All three places are read, which also catches a log written to a second place.
    for (const std::string& candidate :
         {program.Program() + "/given/run.log", markerFolder + "/pelsetup.log", program.Program() + "/log/pelsetupx.log"}) {
      const std::string log = ReadFile(candidate);
      if (candidate == expected) {
        EXPECT_TRUE(Has(log, "On Main Menu page")) << row.what << ": " << candidate << "\n" << log;
      } else {
        EXPECT_FALSE(Has(log, "On Main Menu page")) << row.what << ": " << candidate;
      }
    }
  }
}

// A language outside the list gives English when English is listed, even in second place, and
// otherwise the language that is there: German with 1041 and 1033 shows the English title, with
// 1041 alone the Japanese one. A listed language is taken wherever it stands.
TEST(StartUp, UiLanguageOutsideTheList) {
  struct Row {
    const char* lang;
    std::string languages;
    const char* title;
  } rows[] = {
      {"de_DE.UTF-8", "SUPPORT_UTIL_LANG_NUM=2\nUTIL_LANG_0=1041\nUTIL_LANG_1=1033\n", "Printer Setup"},
      {"de_DE.UTF-8", "SUPPORT_UTIL_LANG_NUM=1\nUTIL_LANG_0=1041\n", "プリンターセットアップ"},
      {"ja_JP.UTF-8", "SUPPORT_UTIL_LANG_NUM=2\nUTIL_LANG_0=1033\nUTIL_LANG_1=1041\n", "プリンターセットアップ"},
  };
  for (const Row& row : rows) {
    StartUp program("Get|Model List|result=1\n", "PelStartUpTest", "ON", row.languages);
    // LC_ALL takes precedence over the LANG=en_US.UTF-8 that Start sets, so the row's language
    // applies without removing the default.
    const Outcome o = program.Run({}, "", {std::string("LC_ALL=") + row.lang});
    EXPECT_EQ(o.seen, std::string("page SetupUtility.class.Dialog ") + row.title + "\n") << row.lang << row.languages;
  }
}

}  // namespace
