// Lab helpers (scripts/netlab.sh) started from a test, taken as ready when
// they print "ready", and stopped by the pid the test started.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// scripts/netlab.sh run with args.
class LabProcess {
 public:
  // Blocks until the child prints its first line or closes its output, so a caller only needs to
  // test ready(). If pipe fails, pid_ stays -1 and the destructor has nothing to stop.
  explicit LabProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      std::vector<std::string> all = {"bash", PEL_NETLAB_SCRIPT};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      // The pointers refer into the strings of all, so that vector must be complete before this
      // loop and must not change after it.
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv("/bin/bash", argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
      // the parent.
      _exit(127);
    }
    // The parent gives up its write end, or fgets would never see end of file when the child dies
    // silently.
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[64] = {};
    ready_ = in && fgets(line, sizeof line, in) && std::string(line) == "ready\n";
    if (in) fclose(in);
  }
  ~LabProcess() {
    // A failed fork also leaves -1 here, and kill(-1, ...) would signal every process the test may
    // signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  LabProcess(const LabProcess&) = delete;
  LabProcess& operator=(const LabProcess&) = delete;
  bool ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

// The printer agent (netlab.sh --printer).
class PrinterAgent : public LabProcess {
 public:
  // addresses with prefix, e.g. "192.0.2.21/24"; users "both" or "user2".
  PrinterAgent(const std::vector<std::string>& addresses, const std::string& data, const std::string& object_id,
               const std::string& name, const std::string& descr, const std::string& users = "both")
      : LabProcess(arguments(addresses, data, object_id, name, descr, users)) {}

 private:
  static std::vector<std::string> arguments(const std::vector<std::string>& addresses, const std::string& data,
                                            const std::string& object_id, const std::string& name,
                                            const std::string& descr, const std::string& users) {
    std::vector<std::string> args = {"--printer"};
    args.insert(args.end(), addresses.begin(), addresses.end());
    // The "--" ends the address list, whose length varies; five fixed arguments follow it.
    for (const std::string& a : {std::string("--"), data, object_id, name, descr, users}) args.push_back(a);
    return args;
  }
};
