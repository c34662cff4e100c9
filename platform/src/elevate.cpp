/*
 * Starts a program with raised rights in the way the System/Elevator setting chooses: by writing
 * the request to a file, directly when already root, or through pkexec. start_elevated picks the
 * path; the pkexec path waits until the authorisation is decided, so its answer tells a refusal
 * from a start. Recording starts no process and leaves the caller's pid at -1.
 */
#include "elevate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "kernel_internal.h"
#include "platform/root.h"
#include "platform/winerror.h"
#include "settings.h"

namespace pel::kernel {

namespace {

constexpr const char* kPkexec = "/usr/bin/pkexec";

// Keeps a request on one line with tabs as separators; the backslash is doubled so that a literal
// backslash and t cannot be mistaken for an escaped tab.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

DWORD record(const std::string& fileSetting, const std::string& program, const std::vector<std::string>& args) {
  std::string file = fileSetting;
  if (file.empty()) return ERROR_CANCELLED;
  if (file[0] != '/') file = pel::root_folder() + "/" + file;
  std::string line = "runas\t" + escaped(program);
  for (size_t i = 1; i < args.size(); ++i) line += "\t" + escaped(args[i]);
  line += "\n";
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return error_from_errno(errno);
  // One write: requests of several processes stay whole lines.
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  return ok ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// The name the kernel gives a process (its program's file name, at most 15
// characters); it changes when pkexec has authorised and run the program.
std::string process_name(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(f, text);
  // The name stands in parentheses and may contain some itself, hence the last closing one: 12 (a)
  // b) S gives a) b.
  size_t open = text.find('('), close = text.rfind(')');
  return open == std::string::npos || close == std::string::npos || close < open
             ? std::string()
             : text.substr(open + 1, close - open - 1);
}

DWORD through_pkexec(const std::string& pkexec, const std::string& program, const std::vector<std::string>& args,
                     const char* directory, pid_t& pid) {
  struct stat st;
  if (pkexec.empty() || pkexec[0] != '/' || ::stat(pkexec.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      ::access(pkexec.c_str(), X_OK) != 0)
    return ERROR_CANCELLED;
  std::vector<std::string> argv{pkexec, program};
  argv.insert(argv.end(), args.begin() + 1, args.end());
  int e = start_program(pkexec, argv, directory, pid);
  if (e != 0) return ERROR_CANCELLED;
  // Cut to the kernel's 15 characters to match process_name: /opt/configuration-tool is awaited as
  // configuration-t.
  std::string leaf = program.substr(program.find_last_of('/') + 1).substr(0, 15);
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  // Until pkexec ends (refused) or has become the program (authorised).
  for (;;) {
    siginfo_t info{};
    int rc;
    do {
      // WNOWAIT leaves an ended child unreaped, so its exit status can still be collected through
      // pid.
      rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0 && info.si_pid == pid) {
      // pkexec itself exits with 126 or 127 when authorisation is dismissed or not obtained.
      bool refused = info.si_code == CLD_EXITED && (info.si_status == 126 || info.si_status == 127);
      if (refused || info.si_code != CLD_EXITED) {
        int status;
        ::waitpid(pid, &status, 0);
        // The child has been reaped, so its number must not reach the caller.
        pid = -1;
        if (pidfd >= 0) ::close(pidfd);
        return ERROR_CANCELLED;
      }
      break;  // the program ran and ended already; its handle tells how
    }
    if (process_name(pid) == leaf) break;
    // The poll wakes at once when the process ends, otherwise after 20 ms to look at the name
    // again.
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, 20);
    } else {
      ::usleep(20000);
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return ERROR_SUCCESS;
}

}  // namespace

DWORD start_elevated(const std::string& program, const std::vector<std::string>& args, const char* directory,
                     pid_t& pid) {
  pid = -1;
  const std::string elevator = pel::settings::platform_value("System", "Elevator", "pkexec");
  // Tested before the root check, so requests are recorded and not run even for root.
  if (elevator.rfind("record:", 0) == 0) return record(elevator.substr(7), program, args);
  if (::geteuid() == 0) {
    int e = start_program(program, args, directory, pid);
    return e == 0 ? ERROR_SUCCESS : error_from_errno(e);
  }
  if (elevator == "pkexec") return through_pkexec(kPkexec, program, args, directory, pid);
  if (elevator.rfind("pkexec:", 0) == 0) return through_pkexec(elevator.substr(7), program, args, directory, pid);
  // An elevator we do not know elevates nothing.
  return ERROR_CANCELLED;
}

}  // namespace pel::kernel
