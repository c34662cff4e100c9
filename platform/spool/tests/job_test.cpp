// Jobs from StartDocPrinterW to the port: FILE: outputs, raw TCP peers,
// failures kept for a resend, and several processes printing at once.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

#include "../../tests/common/wait_until.h"
#include "spool_fixture.h"

namespace {

// A loopback port held bound but not listening: connecting to it is refused,
// and no other program can take it until release().
class ReservedPort {
 public:
  // The zeroed sin_port lets the kernel choose a free port, and getsockname then reads back the
  // number it chose. Without that read the port would stay 0 and nobody could connect to it.
  ReservedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~ReservedPort() { release(); }
  // May be called more than once. Setting fd_ to -1 keeps the destructor from closing a descriptor
  // number that something else has been given since.
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Reads the kernel's socket table instead of trying a connection, because socat accepts just one
// and a probe would use it up. The state 0A in a row means listening.
bool listening(int port) {
  std::ifstream in("/proc/net/tcp");
  std::string line;
  char want[32];
  std::snprintf(want, sizeof want, "0100007F:%04X", port);
  while (std::getline(in, line))
    if (line.find(want) != std::string::npos && line.find(" 0A ") != std::string::npos) return true;
  return false;
}

// socat receiving one connection into a file, as a printer would.
class Listener {
 public:
  Listener(int port, const std::string& file) {
    pid_ = ::fork();
    // The child only builds its arguments and becomes socat. If that fails it leaves through _exit
    // with 127, the shell's status for a missing command, and so never runs the rest of the test a
    // second time.
    if (pid_ == 0) {
      std::string listen = "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr";
      std::string out = "OPEN:" + file + ",creat";
      ::execlp("socat", "socat", "-u", listen.c_str(), out.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Waits for the socket to appear, not for a time.
    const pel_test::Waited up = pel_test::wait_until("socat on port " + std::to_string(port), 60,
                                                     [port] { return listening(port); }, pid_);
    // A constructor has no result to give, so a failed wait is printed and the object exists all
    // the same.
    if (!up) std::fprintf(stderr, "%s\n", up.why.c_str());
  }
  // socat ends by itself once the sender has closed.
  int wait() {
    // Gives socat's exit status, or -1 if a signal ended it. Clearing pid_ afterwards keeps the
    // destructor from signalling a process that is already reaped.
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Matters when a test ends before wait(): socat may still be waiting for its connection, so it
  // is terminated and reaped here.
  ~Listener() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

// sha256sum prints 64 hexadecimal digits and then the file name; only the digits are kept, so
// files with different names can be compared. The result is empty if the command cannot be started
// or prints nothing.
std::string sha256(const std::string& path) {
  std::string cmd = "sha256sum '" + path + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return {};
  char buf[128] = {};
  std::string out = std::fgets(buf, sizeof buf, p) ? std::string(buf, 64) : std::string();
  ::pclose(p);
  return out;
}

// The first call passes no buffer and has to fail with ERROR_INSUFFICIENT_BUFFER, which yields the
// size; another error, as for a job that has left the queue, gives nullptr. The result and its
// strings point into buf, so a later call with the same buf makes the earlier pointer stale.
JOB_INFO_1W* get_job(HANDLE h, DWORD id, std::vector<BYTE>& buf) {
  DWORD needed = 0;
  if (GetJobW(h, id, 1, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return nullptr;
  buf.resize(needed);
  if (!GetJobW(h, id, 1, buf.data(), needed, &needed)) return nullptr;
  return reinterpret_cast<JOB_INFO_1W*>(buf.data());
}

// Stores the port first because the printer refers to it by name. The helper returns void, as
// ASSERT_TRUE requires, and a failed assertion ends only this helper, not the test that called it.
void add_tcp_printer(const std::string& name, int port) {
  pel::SpoolPort p;
  p.name = "IP_127.0.0.1_" + std::to_string(port);
  p.kind = "tcp";
  p.host = "127.0.0.1";
  p.port = port;
  p.timeout_seconds = 20;
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_port(p, &error)) << error;
  pel::SpoolPrinter pr;
  pr.name = name;
  pr.driver = "PEL Wide";
  pr.port = p.name;
  ASSERT_TRUE(pel::SpoolStore::add_printer(pr, &error)) << error;
}

TEST_F(SpoolTest, TwoJobsToFileArriveByteExact) {
  HANDLE h = open();
  struct Case {
    std::string bytes;
    // Neither size is a multiple of its piece: 300000 is 73 pieces of 4096 and 992 bytes more,
    // 70001 is 10000 pieces of 7 and one byte more. Both documents thus end in a short piece.
    size_t piece;
  } cases[] = {{pattern(300000, 1), 4096}, {pattern(70001, 2), 7}};
  std::vector<DWORD> ids;
  for (size_t i = 0; i < 2; ++i) {
    const std::string expected = dir_ / ("expected" + std::to_string(i));
    const std::string got = dir_ / ("job" + std::to_string(i) + ".prn");
    write_all(expected, cases[i].bytes);
    std::u16string out = wide(got);
    DWORD id = print(h, cases[i].bytes, out.c_str(), cases[i].piece);
    ASSERT_NE(id, 0u);
    ids.push_back(id);
    // cmp returns 0 only for files equal in content and length, so a lost tail would show as well
    // as a changed byte.
    EXPECT_EQ(run("cmp -s '" + expected + "' '" + got + "'"), 0) << got;
    // Delivered jobs leave the queue.
    std::vector<BYTE> buf;
    EXPECT_EQ(get_job(h, id, buf), nullptr);
  }
  // Ids grow in the order in which the documents were started.
  EXPECT_LT(ids[0], ids[1]);
  EXPECT_TRUE(pel::SpoolStore::jobs().empty());
  ClosePrinter(h);
}

TEST_F(SpoolTest, JobShowsItsStateAndFileWithoutOutputStaysSpooled) {
  HANDLE h = open();
  // The second member, the output file, is null and the printer is on FILE:, so there is nowhere
  // to send the job once it ends.
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Drawing 1"), nullptr, nullptr};
  DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(id, 0u);
  std::string bytes = pattern(5000, 3);
  DWORD written = 0;
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(StartPagePrinter(h));
    // Page 0 takes bytes 0 to 2499 and page 1 bytes 2500 to 4999, so the two pages together make
    // up the whole of bytes. The two start and end pairs are what TotalPages counts below.
    ASSERT_TRUE(WritePrinter(h, bytes.data() + page * 2500, 2500, &written));
    ASSERT_TRUE(EndPagePrinter(h));
  }
  std::vector<BYTE> buf;
  JOB_INFO_1W* j = get_job(h, id, buf);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->JobId, id);
  EXPECT_EQ(narrow(j->pDocument), "Drawing 1");
  EXPECT_EQ(narrow(j->pPrinterName), "Plotter A");
  EXPECT_EQ(narrow(j->pDatatype), "RAW");
  EXPECT_TRUE(j->Status & JOB_STATUS_SPOOLING);
  EXPECT_EQ(j->TotalPages, 2u);
  EXPECT_GE(j->Submitted.wYear, 2024);
  // Nobody sends a job whose document is still open.
  std::string error;
  // Delivery is refused before the output is opened, which is why the file must not exist
  // afterwards either.
  EXPECT_FALSE(pel::SpoolStore::deliver_job(id, dir_ / "early.prn", &error));
  EXPECT_EQ(error, "the job is still being written");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "early.prn"));
  // A second document on the same handle waits for the first to end.
  EXPECT_EQ(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
  ASSERT_TRUE(EndDocPrinter(h));

  j = get_job(h, id, buf);
  ASSERT_NE(j, nullptr);
  // A missing output file is not an error: the job is paused and its bytes wait for someone to
  // name a file.
  EXPECT_EQ(j->Status, JOB_STATUS_PAUSED);
  EXPECT_EQ(read_all(pel::SpoolStore::job_bytes_path(id)), bytes);

  // pelspool lists it and resends it into a file.
  const std::string tool = folder_of_program() + "/pelspool";
  const std::string listing = dir_ / "jobs.txt";
  ASSERT_EQ(run("'" + tool + "' list jobs > '" + listing + "'"), 0);
  // The columns are id, printer, document, size in bytes, pages and status text, separated by
  // tabs.
  EXPECT_EQ(read_all(listing), std::to_string(id) + "\tPlotter A\tDrawing 1\t5000\t2\tspooled: no output file\n");
  const std::string out = dir_ / "resent.prn";
  ASSERT_EQ(run("'" + tool + "' resend " + std::to_string(id) + " --output '" + out + "'"), 0);
  EXPECT_EQ(read_all(out), bytes);
  // A delivery that succeeds removes both the record and the stored bytes, whether it came from
  // the tool or from the print call.
  EXPECT_EQ(get_job(h, id, buf), nullptr);
  EXPECT_FALSE(std::filesystem::exists(pel::SpoolStore::job_bytes_path(id)));
  ClosePrinter(h);
}

TEST_F(SpoolTest, UnwritableOutputKeepsTheJobAndOneSenderAtATime) {
  HANDLE h = open();
  const std::string bytes = pattern(10000, 6);
  // The folder does not exist, so the output cannot be created. The print still returns an id, and
  // the failure appears in the job's status instead.
  std::u16string bad = wide(dir_ / "no-such-folder/out.prn");
  DWORD id = print(h, bytes, bad.c_str());
  ASSERT_NE(id, 0u);
  std::vector<BYTE> buf;
  JOB_INFO_1W* j = get_job(h, id, buf);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->Status, JOB_STATUS_ERROR);
  EXPECT_NE(narrow(j->pStatus).find("cannot write"), std::string::npos) << narrow(j->pStatus);
  EXPECT_EQ(read_all(pel::SpoolStore::job_bytes_path(id)), bytes);

  // While another process sends the job, a resend refuses instead of sending it twice.
  std::string error;
  const std::string good = dir_ / "out.prn";
  {
    // A sender holds an exclusive flock on the stored bytes. Such a lock belongs to the open file
    // and not to the process, so a second open in this same process conflicts with it just as
    // another process would. Closing held gives the lock up, and the same delivery then succeeds.
    int held = ::open(pel::SpoolStore::job_bytes_path(id).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_FALSE(pel::SpoolStore::deliver_job(id, good, &error));
    EXPECT_EQ(error, "the job is being sent");
    ::close(held);
  }
  EXPECT_FALSE(std::filesystem::exists(good));
  ASSERT_TRUE(pel::SpoolStore::deliver_job(id, good, &error)) << error;
  EXPECT_EQ(read_all(good), bytes);
  // The job left the queue with the delivery before, so a repeated one finds no record and cannot
  // send the bytes twice.
  EXPECT_FALSE(pel::SpoolStore::deliver_job(id, good, &error));
  EXPECT_EQ(error, "no job " + std::to_string(id));
  ClosePrinter(h);
}

TEST_F(SpoolTest, AbortAndCloseDropTheOpenJob) {
  HANDLE h = open();
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"dropped"), nullptr, nullptr};
  // The first round aborts and goes on with the same handle, which shows that AbortPrinter ends
  // the document but not the handle. The second closes the handle while the document is open.
  for (bool by_abort : {true, false}) {
    DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(id, 0u);
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(h, const_cast<char*>("abc"), 3, &written));
    if (by_abort) {
      EXPECT_TRUE(AbortPrinter(h));
    } else {
      EXPECT_TRUE(ClosePrinter(h));
      // The old handle is gone, so a new one is opened for the ClosePrinter after the loop.
      h = open();
    }
    EXPECT_FALSE(pel::SpoolStore::job(id).has_value());
    EXPECT_FALSE(std::filesystem::exists(pel::SpoolStore::job_bytes_path(id)));
  }
  ClosePrinter(h);
}

TEST_F(SpoolTest, TcpPortDeliversEqualBytes) {
  ReservedPort reserved;
  const int port = reserved.port();
  add_tcp_printer("Net Plotter", port);
  const std::string got = dir_ / "got.prn";
  // The port is held while the printer is set up and given up only now, just before socat binds
  // it, so that another program has little time to take it.
  reserved.release();
  Listener listener(port, got);
  HANDLE h = open(u"Net Plotter");
  // This is 1048576 bytes, or 16 pieces of 65536.
  const std::string bytes = pattern(1 << 20, 4);
  const std::string expected = dir_ / "expected";
  write_all(expected, bytes);
  DWORD id = print(h, bytes, nullptr, 65536);
  ASSERT_NE(id, 0u);
  // Waiting for socat to exit comes before the hash, since until then the file may be incomplete.
  EXPECT_EQ(listener.wait(), 0);
  EXPECT_EQ(sha256(got), sha256(expected));
  // sha256() returns an empty string on failure, and two empty strings would compare equal. The
  // length shows that a real hash was compared.
  EXPECT_EQ(sha256(got).size(), 64u);
  EXPECT_FALSE(pel::SpoolStore::job(id).has_value());
  ClosePrinter(h);
}

TEST_F(SpoolTest, RefusedTcpJobStaysInErrorAndResendDelivers) {
  ReservedPort reserved;
  const int port = reserved.port();
  add_tcp_printer("Net Plotter", port);
  HANDLE h = open(u"Net Plotter");
  const std::string bytes = pattern(200000, 5);
  // The port is still reserved, so the connection is refused. As with a bad output file, the id
  // comes back and the job stays with its bytes.
  DWORD id = print(h, bytes, nullptr);
  ASSERT_NE(id, 0u);
  std::vector<BYTE> buf;
  JOB_INFO_1W* j = get_job(h, id, buf);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->Status, JOB_STATUS_ERROR);
  EXPECT_NE(narrow(j->pStatus).find("connect"), std::string::npos) << narrow(j->pStatus);
  EXPECT_EQ(read_all(pel::SpoolStore::job_bytes_path(id)), bytes);

  // Still down: the resend fails and keeps the job.
  const std::string tool = folder_of_program() + "/pelspool";
  // The tool reports the failed delivery by exit status 1; its message is discarded here.
  EXPECT_EQ(run("'" + tool + "' resend " + std::to_string(id) + " 2>/dev/null"), 1);
  EXPECT_TRUE(pel::SpoolStore::job(id).has_value());

  const std::string got = dir_ / "got.prn";
  // The order counts: the port must be free before socat can bind it, and socat must listen before
  // the resend connects.
  reserved.release();
  Listener listener(port, got);
  ASSERT_EQ(run("'" + tool + "' resend " + std::to_string(id)), 0);
  EXPECT_EQ(listener.wait(), 0);
  const std::string expected = dir_ / "expected";
  write_all(expected, bytes);
  EXPECT_EQ(sha256(got), sha256(expected));
  EXPECT_FALSE(pel::SpoolStore::job(id).has_value());
  ClosePrinter(h);
}

TEST_F(SpoolTest, ConcurrentProcessesGetDistinctJobsWithTheirOwnBytes) {
  constexpr int kProcesses = 6, kJobs = 5;
  std::vector<pid_t> children;
  for (int c = 0; c < kProcesses; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each round adds at most one failure, so the count is at most 5 and fits in the exit status
      // through which the parent learns of it.
      int failures = 0;
      for (int k = 0; k < kJobs; ++k) {
        // Every child opens its own handles after the fork, so what the processes share is the
        // spool folder and not a handle.
        HANDLE h = nullptr;
        if (!OpenPrinterW(c % 2 ? u"Plotter B" : u"Plotter A", &h, nullptr)) {
          ++failures;
          continue;
        }
        std::string name = std::to_string(c) + "-" + std::to_string(k);
        std::u16string doc_name = wide(name);
        DOC_INFO_1W doc{doc_name.data(), nullptr, nullptr};
        // Text, length and pattern all depend on c and k. Child 5, job 4 writes "5-4" and then
        // pattern(3504, 54), so bytes that landed in another job's file would be noticed.
        std::string bytes = name + pattern(3000 + c * 100 + k, c * 10 + k);
        DWORD written = 0;
        if (StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)) == 0 ||
            !WritePrinter(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written) || !EndDocPrinter(h))
          ++failures;
        ClosePrinter(h);
      }
      ::_exit(failures);
    }
    // All children are started before the first is waited for, so that they print at the same
    // time.
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto jobs = pel::SpoolStore::jobs();
  // The documents name no output file, so all 30 jobs stay in the queue and can be examined.
  ASSERT_EQ(jobs.size(), static_cast<size_t>(kProcesses * kJobs));
  std::set<uint32_t> ids;
  std::set<std::string> docs;
  for (const auto& j : jobs) {
    ids.insert(j.id);
    docs.insert(j.document);
    // Takes the numbers back out of the document name: "5-4" gives c = 5 and k = 4, from which the
    // expected bytes and printer are worked out again.
    int c = std::stoi(j.document.substr(0, j.document.find('-')));
    int k = std::stoi(j.document.substr(j.document.find('-') + 1));
    EXPECT_EQ(read_all(pel::SpoolStore::job_bytes_path(j.id)), j.document + pattern(3000 + c * 100 + k, c * 10 + k));
    EXPECT_EQ(j.printer, c % 2 ? "Plotter B" : "Plotter A");
  }
  // A set drops repeats, so equal sizes mean that no id and no document name came twice.
  EXPECT_EQ(ids.size(), jobs.size());
  EXPECT_EQ(docs.size(), jobs.size());
}

TEST_F(SpoolTest, PelspoolSetsUpPortsPrintersAndForms) {
  const std::string tool = "'" + folder_of_program() + "/pelspool' ";
  // A default device mode with 8 bytes of the driver's own behind it, and one whose sizes disagree.
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmDriverExtra = 8;
  dm.dmFields = DM_PAPERSIZE;
  dm.dmPaperSize = 9;
  std::string devmode(reinterpret_cast<const char*>(&dm), sizeof dm);
  devmode += "DRIVER!!";
  write_all(dir_ / "good.dm", devmode);
  // A DEVMODEW is 220 bytes and 8 follow it, 228 in all. Cutting at 224 leaves half of the
  // driver's bytes, while dmDriverExtra still says 8.
  write_all(dir_ / "bad.dm", devmode.substr(0, 224));
  // The length is given because the first byte is zero, at which a plain C string would end.
  write_all(dir_ / "blob", std::string("\0\1\2\3\xff", 5));
  struct Case {
    std::string args;
    // The tool's exit status. In this table 2 goes with arguments it cannot read, such as port
    // 99999, width 0 or an unknown word, and 1 with requests it understands but refuses, such as a
    // name already taken or a driver that does not exist.
    int status;
  } cases[] = {
      {"add-port IP_10 127.0.0.1", 0},
      {"add-port LAN2 [::1]:9101 --timeout 5", 0},
      {"add-port LAN6 [fd00:2::1:3]:515 --lpr lp", 0},
      {"add-port ../evil 127.0.0.1", 1},
      {"add-port P 127.0.0.1:99999", 2},
      {"add-printer 'Net 1' --driver 'PEL Wide' --port IP_10", 0},
      {"add-printer '../x' --driver 'PEL Wide' --port IP_10", 1},
      {"add-printer 'Net 2' --driver 'No driver' --port IP_10", 1},
      {"add-form 'Roll 610' 610 1000", 0},
      {"add-form 'Roll 610' 610 1000", 1},
      {"add-form Bad 0 1000", 2},
      {"frobnicate", 2},
      {"add-printer 'Net 3' --driver 'PEL Wide' --port IP_10 --devmode '" + (dir_ / "good.dm") + "'", 0},
      {"add-printer 'Net 4' --driver 'PEL Wide' --port IP_10 --devmode '" + (dir_ / "bad.dm") + "'", 1},
      {"set-data 'Net 3' MODE dword 305419896", 0},
      {"set-data 'Net 3' Name sz plotter --key DsSpooler", 0},
      {"set-data 'Net 3' Blob binary '" + (dir_ / "blob") + "'", 0},
      {"set-data 'No printer' MODE dword 1", 1},
      {"set-data 'Net 3' MODE qword 1", 2},
  };
  // The rows run in order and build on one another: the printers need port IP_10, the second 'Roll
  // 610' fails because of the first, and set-data needs 'Net 3'.
  for (const auto& c : cases) EXPECT_EQ(run(tool + c.args + " 2>/dev/null"), c.status) << c.args;
  const std::string listing = dir_ / "list.txt";
  ASSERT_EQ(run(tool + "list ports > '" + listing + "'"), 0);
  // An IPv6 address in brackets, as it is written with a port.
  EXPECT_EQ(read_all(listing), "FILE:\tfile\nIP_10\ttcp\t127.0.0.1:9100\nLAN2\ttcp\t[::1]:9101\n"
                               "LAN6\tlpr\t[fd00:2::1:3]:515\tlp\tbyte-counting off\n");
  ASSERT_EQ(run(tool + "list printers > '" + listing + "'"), 0);
  EXPECT_EQ(read_all(listing),
            "Net 1\tPEL Wide\tIP_10\nNet 3\tPEL Wide\tIP_10\nPlotter A\tPEL Wide\tFILE:\nPlotter B\tPEL Wide\tFILE:\n");
  ASSERT_EQ(run(tool + "list drivers > '" + listing + "'"), 0);
  const std::string drivers = pel::SpoolStore::folder() + "/drivers/x64/3/PEL Wide/";
  EXPECT_EQ(read_all(listing), "PEL Wide\t" + drivers + "pelrm.so\t" + drivers + "model.dat\n");

  // What the tool stored is what the calls answer.
  HANDLE h = open(u"Net 3");
  DWORD needed = 0, type = 0;
  // Called without a buffer just to learn the size, so its result is ignored.
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed));
  const DEVMODEW* got = reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode;
  // Compares all 228 bytes, so the driver's own 8 behind the structure must have been kept too.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), devmode.size()), devmode);
  // What GetPrinterDataExW should answer. 305419896 is 0x12345678, stored low byte first as 78 56
  // 34 12. The text "plotter" becomes UTF-16 with its ending zero, (7 + 1) * 2 = 16 bytes. Values
  // set without --key are found under PrinterDriverData.
  struct Data {
    const char16_t* key;
    const char16_t* name;
    DWORD type;
    std::string bytes;
  } data[] = {{u"PrinterDriverData", u"MODE", REG_DWORD, std::string("\x78\x56\x34\x12", 4)},
              {u"DsSpooler", u"Name", REG_SZ, std::string("p\0l\0o\0t\0t\0e\0r\0\0\0", 16)},
              {u"PrinterDriverData", u"Blob", REG_BINARY, std::string("\0\1\2\3\xff", 5)}};
  for (const auto& d : data) {
    std::string value(64, '\0');
    ASSERT_EQ(GetPrinterDataExW(h, d.key, d.name, &type, reinterpret_cast<LPBYTE>(value.data()), 64, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(type, d.type);
    EXPECT_EQ(value.substr(0, needed), d.bytes);
  }
  ClosePrinter(h);
  ASSERT_EQ(run(tool + "list forms > '" + listing + "'"), 0);
  // Only single rows are looked for, as the list also holds the other built-in forms.
  EXPECT_NE(read_all(listing).find("9\tA4\t210.000\t297.000\tbuilt-in\n"), std::string::npos);
  EXPECT_NE(read_all(listing).find("119\tRoll 610\t610.000\t1000.000\tuser\n"), std::string::npos);
  ASSERT_EQ(run(tool + "--help > '" + listing + "'"), 0);
  EXPECT_NE(read_all(listing).find("resend ID"), std::string::npos);
}

}  // namespace
