// Printing scripts end to end: a spooler root of its own per test, printers
// set up with pelspool on the test rendering modules, pelprint as the
// application, the port FILE: or the job queue as the result.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../../spool/tests/tcp_peer.h"
#include "../../../tests/common/wait_until.h"
#include "../pgs_pages.h"
#include "platform/gdispool.h"
#include "platform/pgs_script.h"
#include "platform/printadmin.h"
#include "platform/wingdi.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_all(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int run(const std::string& command) {
  int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

using pgs_pages::Page;
using pgs_pages::read_pbm;

class PelPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/pelprint-XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    fs::create_directories(dir_ + "/root");
    setenv("PEL_ROOT", (dir_ + "/root").c_str(), 1);
    // The engine starts on the spooler itself; a test elsewhere may not have changed it.
    GdiSetSpoolHooks(GdiDefaultSpoolHooks());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A printer on the port FILE: with `module` as its rendering module and
  // `config` (or `module`) as its configuration module.
  void add_printer(const std::string& name, const std::string& module, const std::string& config = "") {
    const std::string src = dir_ + "/driver-" + name;
    fs::create_directories(src);
    fs::copy_file(module, src + "/" + fs::path(module).filename().string());
    if (!config.empty()) fs::copy_file(config, src + "/" + fs::path(config).filename().string());
    write_all(src + "/model.dat", "data");
    const std::string file = fs::path(module).filename().string();
    const std::string config_file = config.empty() ? file : fs::path(config).filename().string();
    ASSERT_EQ(run(std::string(PELSPOOL) + " add-driver " + quoted(name) + " " + quoted(src) + " --driver " + file +
                  " --data model.dat --config " + config_file),
              0);
    ASSERT_EQ(run(std::string(PELSPOOL) + " add-printer " + quoted(name) + " --driver " + quoted(name) +
                  " --port FILE:"),
              0);
  }

  // pelprint's exit status; its error output in *err.
  int pelprint(const std::string& args, std::string* err = nullptr) { return pelprint_env("", args, err); }
  // The same with `env` (assignments ending in a space) before the command.
  int pelprint_env(const std::string& env, const std::string& args, std::string* err) {
    const std::string e = dir_ + "/stderr.txt";
    int rc = run(env + PELPRINT + " " + args + " 2> " + quoted(e));
    if (err) *err = read_all(e);
    return rc;
  }

  // A printer on a raw TCP port of the loopback with `module` as its
  // rendering module; `timeout` bounds each wait of the sender.
  void add_tcp_printer(const std::string& name, const std::string& module, int port, int timeout) {
    add_printer(name, module);
    const std::string port_name = "IP_" + std::to_string(port);
    ASSERT_EQ(run(std::string(PELSPOOL) + " add-port " + port_name + " 127.0.0.1:" + std::to_string(port) +
                  " --timeout " + std::to_string(timeout)),
              0);
    ASSERT_EQ(run(std::string(PELSPOOL) + " add-printer " + quoted(name) + " --driver " + quoted(name) +
                  " --port " + port_name),
              0);
  }

  // pelprint's exit status; its output and error output.
  int pelprint(const std::string& args, std::string* out, std::string* err) {
    const std::string o = dir_ + "/stdout.txt";
    const int rc = pelprint(args + " > " + quoted(o), err);
    *out = read_all(o);
    return rc;
  }

  std::string jobs() {
    const std::string out = dir_ + "/jobs.txt";
    EXPECT_EQ(run(std::string(PELSPOOL) + " list jobs > " + quoted(out)), 0);
    return read_all(out);
  }

  std::string dir_;
};

constexpr char kSmall[] =
    "paper 40 30\n"
    "startdoc \"small\"\n"
    "startpage\n"
    "pen solid 0.5 0 0 0\n"
    "brush hatch cross 0 0 0\n"
    "rectangle 5 5 35 25\n"
    "font \"DejaVu Sans\" 4\n"
    "text 8 10 \"Job\"\n"
    "endpage\n"
    "enddoc\n";

TEST_F(PelPrint, TwoJobsToFileAreByteExact) {
  add_printer("Ref", REFDRV);
  write_all(dir_ + "/small.pgs", kSmall);
  for (const char* out : {"one.pbm", "two.pbm"})
    ASSERT_EQ(pelprint("--printer Ref --output " + quoted(dir_ + "/" + out) + " " + quoted(dir_ + "/small.pgs")), 0);
  EXPECT_EQ(run("cmp -s " + quoted(dir_ + "/one.pbm") + " " + quoted(dir_ + "/two.pbm")), 0);
  EXPECT_EQ(jobs(), "");
  // Without an output path the job stays spooled; resent, it brings the same bytes.
  ASSERT_EQ(pelprint("--printer Ref " + quoted(dir_ + "/small.pgs")), 0);
  const std::string listed = jobs();
  ASSERT_NE(listed.find("\tRef\tsmall\t"), std::string::npos) << listed;
  const std::string id = listed.substr(0, listed.find('\t'));
  ASSERT_EQ(run(std::string(PELSPOOL) + " resend " + id + " --output " + quoted(dir_ + "/three.pbm")), 0);
  EXPECT_EQ(run("cmp -s " + quoted(dir_ + "/one.pbm") + " " + quoted(dir_ + "/three.pbm")), 0);
  // The page is 40 x 30 mm at 300 dpi with ink on it.
  Page page;
  size_t pos = 0;
  ASSERT_TRUE(read_pbm(read_all(dir_ + "/one.pbm"), &pos, &page));
  EXPECT_EQ(page.width, 472);
  EXPECT_EQ(page.height, 354);
  EXPECT_EQ(page.at(59, 100), 1);  // the rectangle's left edge at 5 mm
  EXPECT_EQ(page.at(30, 100), 0);
}

// Without --printer the job goes to the default printer; with none, nothing
// is printed and pelprint says why.
TEST_F(PelPrint, WithoutAPrinterNamedTheDefaultPrinterPrints) {
  add_printer("Ref", REFDRV);
  add_printer("Other", REFDRV);
  write_all(dir_ + "/small.pgs", kSmall);
  const std::string script = quoted(dir_ + "/small.pgs");
  std::string err;
  EXPECT_EQ(pelprint(script, &err), 1);
  EXPECT_NE(err.find("there is no default printer"), std::string::npos) << err;
  EXPECT_EQ(jobs(), "");
  ASSERT_TRUE(SetDefaultPrinterW(u"Other"));
  ASSERT_EQ(pelprint(script), 0);
  const std::string listed = jobs();
  EXPECT_NE(listed.find("\tOther\tsmall\t"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("\tRef\t"), std::string::npos) << listed;
}

// Pages reach the spooler through the engine: a spooled job of a two-page
// script counts two pages, in pelspool's list and in GetJobW.
TEST_F(PelPrint, SpooledJobCountsItsPages) {
  add_printer("Ref", REFDRV);
  write_all(dir_ + "/two.pgs", std::string("paper 20 10\nstartdoc \"two\"\n") +
                                   "startpage\nrectangle 1 1 5 5\nendpage\n" +
                                   "startpage\nrectangle 2 2 6 6\nendpage\nenddoc\n");
  ASSERT_EQ(pelprint("--printer Ref " + quoted(dir_ + "/two.pgs")), 0);
  const std::string listed = jobs();
  // id, printer, document, bytes, pages, status
  std::vector<std::string> fields;
  std::istringstream row(listed.substr(0, listed.find('\n')));
  for (std::string f; std::getline(row, f, '\t');) fields.push_back(f);
  ASSERT_EQ(fields.size(), 6u) << listed;
  EXPECT_EQ(fields[2], "two");
  EXPECT_EQ(fields[4], "2");
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Ref", &printer, nullptr));
  JOB_INFO_1W info[4];
  DWORD needed = 0;
  ASSERT_TRUE(GetJobW(printer, DWORD(std::stoul(fields[0])), 1, reinterpret_cast<LPBYTE>(info), sizeof info, &needed));
  EXPECT_EQ(info[0].TotalPages, 2u);
  ClosePrinter(printer);
}

// The configuration module hears a two-page job's document events in
// Windows' order; refusing the document's start leaves no job behind.
TEST_F(PelPrint, ConfigurationModuleHearsTheDocumentEvents) {
  add_printer("Ref", REFDRV, FAKEUI);
  write_all(dir_ + "/two.pgs", std::string("paper 20 10\nstartdoc \"two\"\n") +
                                   "startpage\nrectangle 1 1 5 5\nendpage\n" +
                                   "startpage\nrectangle 2 2 6 6\nendpage\nenddoc\n");
  const std::string trace = dir_ + "/events.txt";
  // The module's window libraries are beside the programs, not in the driver folder.
  const std::string env = "LD_LIBRARY_PATH=" + quoted(fs::path(PELPRINT).parent_path().string()) +
                          " PEL_FAKEUI_TRACE=" + quoted(trace) + " ";
  auto events = [&] {
    std::istringstream in(read_all(trace));
    std::string out;
    for (std::string l; std::getline(in, l);)
      if (l.rfind("DrvDocumentEvent ", 0) == 0) out += l.substr(17) + "\n";
    fs::remove(trace);
    return out;
  };
  ASSERT_EQ(run(env + PELPRINT + " --printer Ref --output " + quoted(dir_ + "/out.pbm") + " " +
                quoted(dir_ + "/two.pgs")),
            0);
  EXPECT_EQ(events(),
            "CREATEDCPRE no dc in=32 out=8\n"
            "CREATEDCPOST dc in=8 out=0\n"
            "STARTDOC dc in=8 out=0\n"
            "STARTDOCPOST dc in=4 out=0\n"
            "STARTPAGE dc in=0 out=0\n"
            "ENDPAGE dc in=0 out=0\n"
            "STARTPAGE dc in=0 out=0\n"
            "ENDPAGE dc in=0 out=0\n"
            "ENDDOC dc in=0 out=0\n"
            "ENDDOCPOST dc in=0 out=0\n"
            "DELETEDC dc in=0 out=0\n");
  EXPECT_TRUE(fs::exists(dir_ + "/out.pbm"));

  fs::remove(dir_ + "/out.pbm");
  std::string err;
  EXPECT_EQ(pelprint_env(env + "PEL_FAKEUI_FAIL_EVENT=STARTDOC ",
                         "--printer Ref --output " + quoted(dir_ + "/out.pbm") + " " + quoted(dir_ + "/two.pgs"), &err),
            1);
  EXPECT_NE(err.find("startdoc failed"), std::string::npos) << err;
  EXPECT_EQ(events(),
            "CREATEDCPRE no dc in=32 out=8\n"
            "CREATEDCPOST dc in=8 out=0\n"
            "STARTDOC dc in=8 out=0\n"
            "DELETEDC dc in=0 out=0\n");
  EXPECT_FALSE(fs::exists(dir_ + "/out.pbm"));
  EXPECT_EQ(jobs(), "");
}

TEST_F(PelPrint, BadScriptNamesItsLineAndLeavesNoJob) {
  add_printer("Ref", REFDRV);
  struct Case {
    const char* script;
    const char* line;
  };
  const Case cases[] = {
      {"startdoc \"a\"\nstartpage\nrectangle 1 2 3\nendpage\nenddoc\n", "line 3:"},
      {"startdoc \"a\"\nstartpage\nendpage\nenddoc\nbogus\n", "line 5:"},
      {"startdoc \"a\"\nstartpage\nimage 1 1 5 5 \"missing.pgm\"\nendpage\nenddoc\n", "line 3:"},
  };
  for (const Case& c : cases) {
    write_all(dir_ + "/bad.pgs", c.script);
    std::string err;
    EXPECT_EQ(pelprint("--printer Ref --output " + quoted(dir_ + "/out.pbm") + " " + quoted(dir_ + "/bad.pgs"), &err), 1);
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir_ + "/out.pbm"));
  }
  EXPECT_EQ(jobs(), "");
}

TEST_F(PelPrint, UsageAndSettingsErrorsLeaveNoJob) {
  add_printer("Ref", REFDRV);
  write_all(dir_ + "/small.pgs", kSmall);
  const std::string script = quoted(dir_ + "/small.pgs");
  std::string err;
  // Items the settings access library refuses, or that lie outside the
  // printer's device mode, stop the job before it starts.
  EXPECT_EQ(pelprint("--printer Ref --set 263=1 " + script, &err), 1);
  EXPECT_NE(err.find("--set 263=1: no such library number"), std::string::npos) << err;
  EXPECT_EQ(pelprint("--printer Ref --set 1=1 " + script, &err), 1);
  EXPECT_NE(err.find("--set 1=1: a text item"), std::string::npos) << err;
  EXPECT_EQ(pelprint("--printer Ref --set 264=1 " + script, &err), 1);
  EXPECT_NE(err.find("--set 264=1: not a field of this printer's device mode"), std::string::npos) << err;
  EXPECT_EQ(pelprint("--printer Ref --set 12 " + script), 2);
  EXPECT_EQ(pelprint("--printer Ref"), 2);
  EXPECT_EQ(pelprint("--printer 'No Such Printer' " + script, &err), 1);
  EXPECT_NE(err.find("\"No Such Printer\""), std::string::npos) << err;
  EXPECT_EQ(jobs(), "");
}

// With the spooler stopped, pelprint names it, not the printer's device
// context, and fails; nothing was queued meanwhile.
TEST_F(PelPrint, AStoppedSpoolerIsNamed) {
  add_printer("Ref", REFDRV);
  write_all(dir_ + "/small.pgs", kSmall);
  fs::create_directories(dir_ + "/root/services");
  write_all(dir_ + "/root/services/Spooler", "DisplayName=Print Spooler\nState=Stopped\n");
  std::string err;
  EXPECT_EQ(pelprint("--printer Ref " + quoted(dir_ + "/small.pgs"), &err), 1);
  EXPECT_NE(err.find("the print spooler is not running (error 1722, RPC_S_SERVER_UNAVAILABLE)"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("device context"), std::string::npos) << err;
  write_all(dir_ + "/root/services/Spooler", "DisplayName=Print Spooler\nState=Running\n");
  EXPECT_EQ(jobs(), "");
}

// The job was written whole and the printer took it, but the spooler
// stopped before pelprint could see the delivery: that is said, and the job
// is no failure.
TEST_F(PelPrint, AJobWrittenWholeBeforeTheSpoolerStoppedIsNoFailure) {
  write_all(dir_ + "/small.pgs", kSmall);
  fs::create_directories(dir_ + "/root/services");
  const std::string state = dir_ + "/root/services/Spooler";
  TcpPeer peer(Peer::ReadsAll, [&] {
    write_all(state + ".new", "DisplayName=Print Spooler\nState=Stopped\n");
    fs::rename(state + ".new", state);
  });
  ASSERT_NE(peer.port(), 0);
  add_tcp_printer("Net", REFDRV, peer.port(), 20);
  std::string out, err;
  EXPECT_EQ(pelprint("--printer Net " + quoted(dir_ + "/small.pgs"), &out, &err), 0) << err;
  peer.finish();
  EXPECT_NE(out.find("written whole for \"Net\"; the print spooler stopped before its delivery could be seen (error "
                     "1722"),
            std::string::npos)
      << out << err;
  EXPECT_GT(peer.got(), 0u);
  write_all(state, "DisplayName=Print Spooler\nState=Running\n");
  EXPECT_EQ(jobs(), "");
}

// A port that refuses, resets or stalls: pelprint waits for the delivery,
// says in one line that the job was not printed and how to resend it, and
// fails; the job waits in error. A printer that takes the job: one line,
// success, no job left.
TEST_F(PelPrint, WaitsForTheDeliveryAndReportsItsOutcome) {
  write_all(dir_ + "/small.pgs", kSmall);
  struct Case {
    const char* what;
    bool listening;
    Peer how;
    int status;
    const char* says;
  } cases[] = {
      {"refused", false, Peer::ReadsAll, 1, "cannot connect"},
      {"reset", true, Peer::ResetsAtOnce, 1, "not printed"},
      {"stalled", true, Peer::NeverReads, 1, "timed out"},
      {"taken", true, Peer::ReadsAll, 0, "delivered"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A refusing port: bound, never listening.
    int held = -1;
    std::unique_ptr<TcpPeer> peer;
    int port = 0;
    if (c.listening) {
      peer = std::make_unique<TcpPeer>(c.how);
      port = peer->port();
    } else {
      held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t len = sizeof a;
      ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
      ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&a), &len), 0);
      port = ntohs(a.sin_port);
    }
    ASSERT_NE(port, 0);
    const std::string name = "Net " + std::to_string(++n);
    add_tcp_printer(name, REFDRV, port, 1);
    std::string out, err;
    EXPECT_EQ(pelprint("--printer " + quoted(name) + " " + quoted(dir_ + "/small.pgs"), &out, &err), c.status);
    if (peer) peer->finish();
    if (held >= 0) ::close(held);
    const std::string said = c.status ? err : out;
    // One line of ours (the sanitizer may add its own report).
    int lines = 0;
    for (size_t at = said.find("pelprint: "); at != std::string::npos; at = said.find("pelprint: ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    const std::string listed = jobs();
    if (c.status == 0) {
      EXPECT_EQ(listed, "");
      EXPECT_GT(peer->got(), 0u);
      continue;
    }
    ASSERT_NE(listed.find("\t" + name + "\tsmall\t"), std::string::npos) << listed;
    EXPECT_NE(listed.find("error"), std::string::npos) << listed;
    const std::string id = listed.substr(0, listed.find('\t'));
    EXPECT_NE(said.find("job " + id + " not printed"), std::string::npos) << said;
    EXPECT_NE(said.find("pelspool resend " + id), std::string::npos) << said;
    EXPECT_EQ(run(std::string(PELSPOOL) + " delete-job " + id), 0);
  }
}

// --no-wait returns once the job is spooled: the printer still holds the
// connection unread (its sender waits up to 20 s), yet pelprint has
// answered and the job is still on its way; when the printer goes away
// without reading, the job ends in error, kept for a resend.
TEST_F(PelPrint, NoWaitReturnsWhileTheJobIsSent) {
  write_all(dir_ + "/small.pgs", kSmall);
  TcpPeer peer(Peer::NeverReads);
  ASSERT_NE(peer.port(), 0);
  add_tcp_printer("Net", REFDRV, peer.port(), 20);
  std::string out, err;
  ASSERT_EQ(pelprint("--printer Net --no-wait " + quoted(dir_ + "/small.pgs"), &out, &err), 0) << err;
  EXPECT_NE(out.find("spooled"), std::string::npos) << out;
  std::string listed = jobs();
  ASSERT_NE(listed.find("\tNet\tsmall\t"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("error"), std::string::npos) << "not sent yet: " << listed;
  peer.finish();
  // The background sender sees the printer go; wait for that, not for a time.
  const pel_test::Waited noted = pel_test::wait_until("the job's error", 60, [&] {
    listed = jobs();
    return listed.find("error") != std::string::npos;
  });
  EXPECT_TRUE(noted) << noted.why << ": " << listed;
}

// --set reaches the device mode through the settings access library: the
// paper width (library number 10, tenths of a millimetre) sets the page.
TEST_F(PelPrint, SetChangesTheDeviceModeBeforePrinting) {
  add_printer("Ref", REFDRV);
  write_all(dir_ + "/small.pgs", kSmall);
  ASSERT_EQ(pelprint("--printer Ref --set 10=600 --set 12=2 --output " + quoted(dir_ + "/wide.pbm") + " " +
                     quoted(dir_ + "/small.pgs")),
            0);
  Page page;
  size_t pos = 0;
  ASSERT_TRUE(read_pbm(read_all(dir_ + "/wide.pbm"), &pos, &page));
  EXPECT_EQ(page.width, 709);  // 60 mm at 300 dpi
  EXPECT_EQ(page.height, 354);
  EXPECT_EQ(jobs(), "");
}

// Without the settings access library beside it, pelprint says so and
// prints nothing: a copy of it with only the libraries it links.
TEST_F(PelPrint, SetWithoutTheLibraryKeepsItsError) {
  add_printer("Ref", REFDRV);
  write_all(dir_ + "/small.pgs", kSmall);
  const fs::path bin = fs::path(PELPRINT).parent_path(), alone = dir_ + "/alone";
  fs::create_directories(alone);
  for (const char* f : {"pelprint", "libpelgdi.so", "libpelplatform.so", "libpelspooler.so"})
    fs::copy_file(bin / f, alone / f);
  const std::string e = dir_ + "/stderr.txt";
  EXPECT_EQ(run(quoted((alone / "pelprint").string()) + " --printer Ref --set 12=3 " + quoted(dir_ + "/small.pgs") +
                " 2> " + quoted(e)),
            1);
  EXPECT_NE(read_all(e).find("--set 12=3: settings access library not installed"), std::string::npos)
      << read_all(e);
  EXPECT_EQ(jobs(), "");
}

// In this process: the engine's default hooks reach the spooler, and the
// driver's DrvStartDoc gets the job id the spooler gave.
TEST_F(PelPrint, RecordingDriverGetsTheSpoolersJobId) {
  add_printer("Rec", RECDRV);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Rec", &printer, nullptr));
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<unsigned long long> buf(needed / 8 + 1);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, reinterpret_cast<LPBYTE>(buf.data()), needed, &needed));
  std::string module;
  for (const WCHAR* p = reinterpret_cast<DRIVER_INFO_2W*>(buf.data())->pDriverPath; *p; ++p) module += char(*p);
  HMODULE held = LoadLibraryA(module.c_str());
  ASSERT_NE(held, nullptr) << module;
  auto clear = reinterpret_cast<void (*)()>(GetProcAddress(held, "TestDrv_Clear"));
  auto count = reinterpret_cast<int (*)()>(GetProcAddress(held, "TestDrv_LogCount"));
  auto line = reinterpret_cast<const char* (*)(int)>(GetProcAddress(held, "TestDrv_LogLine"));
  ASSERT_TRUE(clear && count && line);
  clear();

  HDC dc = CreateDCW(nullptr, u"Rec", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  std::vector<int> ids;
  for (int i = 0; i < 2; ++i) {
    // No output path: the jobs stay spooled, to be looked up below.
    DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
    int job = StartDocW(dc, &di);
    ASSERT_GT(job, 0);
    ids.push_back(job);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
  }
  DeleteDC(dc);
  EXPECT_NE(ids[0], ids[1]);
  std::vector<std::string> starts;
  for (int i = 0; i < count(); ++i)
    if (std::string(line(i)).rfind("DrvStartDoc", 0) == 0) starts.push_back(line(i));
  ASSERT_EQ(starts.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(starts[i], "DrvStartDoc job=" + std::to_string(ids[i]));
    JOB_INFO_1W info[4];
    ASSERT_TRUE(GetJobW(printer, DWORD(ids[i]), 1, reinterpret_cast<LPBYTE>(info), sizeof info, &needed));
    EXPECT_EQ(info[0].JobId, DWORD(ids[i]));
    EXPECT_EQ(std::u16string(info[0].pDocument), u"doc");
    EXPECT_EQ(info[0].TotalPages, 1u);
  }
  ClosePrinter(printer);
  FreeLibrary(held);
}

// The reference driver's pages of the sample script against Ghostscript's
// rendering of its PostScript twin: they differ only on pixels within one
// pixel of an edge in both pages. Text lines are held to their ink boxes,
// within 2 pixels on each side. The halftoned image is compared by ink share
// (overall and per 12-pixel column group), since the engine scales it
// smoothly before its dither and Ghostscript takes the nearest sample.
TEST_F(PelPrint, SampleOnTheReferenceDriverMatchesGhostscript) {
  if (run("command -v gs > /dev/null") != 0) GTEST_SKIP() << "Ghostscript is missing (scripts/deps.sh)";
  add_printer("Ref", REFDRV);
  const std::string sample = std::string(PGS_SAMPLES) + "/sample.pgs";
  std::string err;
  ASSERT_EQ(pelprint("--printer Ref --output " + quoted(dir_ + "/ours.pbm") + " " + quoted(sample), &err), 0) << err;
  ASSERT_EQ(pelprint("--to-ps " + quoted(dir_ + "/twin.ps") + " " + quoted(sample), &err), 0) << err;
  ASSERT_EQ(run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r300 -sOutputFile=" + quoted(dir_ + "/gs-%d.pbm") +
                " " + quoted(dir_ + "/twin.ps") + " > /dev/null 2>&1"),
            0);
  std::vector<Page> ours(2), gs(2);
  size_t pos = 0;
  const std::string our_bytes = read_all(dir_ + "/ours.pbm");
  ASSERT_TRUE(read_pbm(our_bytes, &pos, &ours[0]));
  ASSERT_TRUE(read_pbm(our_bytes, &pos, &ours[1])) << "the sample has two pages";
  EXPECT_EQ(pos, our_bytes.size());  // nothing of the abandoned document
  EXPECT_EQ(jobs(), "");
  for (size_t i = 0; i < 2; ++i) {
    size_t gpos = 0;
    ASSERT_TRUE(read_pbm(read_all(dir_ + "/gs-" + std::to_string(i + 1) + ".pbm"), &gpos, &gs[i]));
    ASSERT_EQ(ours[i].width, gs[i].width);
    ASSERT_EQ(ours[i].height, gs[i].height);
  }

  pel::pgs::Script script;
  ASSERT_TRUE(pel::pgs::parse_script_file(sample, &script, &err)) << err;
  auto px = [](double mm) { return int(mm * 300 / 25.4 + 0.5); };
  using pgs_pages::Box;
  // Per printed page: text cells (1 mm around) and halftoned images.
  std::vector<Box> texts[2], halftoned[2];
  double font = 0;
  int stretch = pel::pgs::kBlackOnWhite, page = -2;  // the abandoned document's page comes first
  for (const auto& c : script.commands) {
    if (c.op == pel::pgs::Op::StartPage) ++page;
    if (c.op == pel::pgs::Op::Font) font = c.size;
    if (c.op == pel::pgs::Op::StretchMode) stretch = c.code;
    if (page < 0) continue;
    if (c.op == pel::pgs::Op::Text)
      texts[page].push_back(Box{px(c.points[0].x - 1), px(c.points[0].y - 1),
                                px(c.points[0].x + 0.62 * font * double(c.wide_text.size()) + 1),
                                px(c.points[0].y + 1.4 * font)});
    if (c.op == pel::pgs::Op::Image && stretch == pel::pgs::kHalftone)
      halftoned[page].push_back(Box{px(c.points[0].x), px(c.points[0].y), px(c.points[0].x + c.points[1].x),
                                    px(c.points[0].y + c.points[1].y)});
  }
  ASSERT_EQ(page, 1);
  ASSERT_EQ(texts[0].size(), 4u);
  ASSERT_EQ(texts[1].size(), 1u);
  ASSERT_EQ(halftoned[0].size(), 1u);

  for (int i = 0; i < 2; ++i) {
    const Page &a = ours[i], &g = gs[i];
    std::vector<Box> skip = texts[i];
    skip.insert(skip.end(), halftoned[i].begin(), halftoned[i].end());
    std::string first;
    const long bad = pgs_pages::edge_differences(a, g, skip, &first);
    const long inked = a.inked();
    EXPECT_GT(inked, 10000) << "page " << i + 1;
    EXPECT_EQ(bad, 0) << "page " << i + 1 << ", first at pixels" << first;

    for (const Box& b : texts[i]) {
      const Box ka = pgs_pages::ink_box(a, b), kg = pgs_pages::ink_box(g, b);
      ASSERT_LT(ka.l, ka.r) << "no text at " << b.l << "," << b.t;
      EXPECT_LE(std::abs(ka.l - kg.l), 2) << "text at " << b.l << "," << b.t;
      EXPECT_LE(std::abs(ka.t - kg.t), 2) << "text at " << b.l << "," << b.t;
      EXPECT_LE(std::abs(ka.r - kg.r), 2) << "text at " << b.l << "," << b.t;
      EXPECT_LE(std::abs(ka.b - kg.b), 2) << "text at " << b.l << "," << b.t;
    }
    for (const Box& b : halftoned[i]) {
      constexpr int kGroup = 12;
      double ia = 0, ig = 0;
      for (int x0 = b.l; x0 < b.r; x0 += kGroup) {
        double ca = 0, cg = 0, n = 0;
        for (int y = b.t; y < b.b; ++y)
          for (int x = x0; x < std::min(b.r, x0 + kGroup); ++x) {
            ca += a.at(x, y);
            cg += g.at(x, y);
            ++n;
          }
        EXPECT_NEAR(ca / n, cg / n, 0.03) << "ink share of columns " << x0 << "+" << kGroup;
        ia += ca;
        ig += cg;
      }
      const double area = double(b.r - b.l) * (b.b - b.t);
      EXPECT_GT(ia / area, 0.3);
      EXPECT_NEAR(ia / area, ig / area, 0.01) << "ink share of the halftoned image";
    }
  }
}

}  // namespace
