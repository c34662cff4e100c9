// A platform_child in "run" mode, fed one call a line through a pipe; it may
// run as another user. Answers come back one line per call.
#pragma once
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "root_env.h"

class ChildProcess {
 public:
  explicit ChildProcess(const passwd* asUser = nullptr) {
    // A child that crashed must fail the test, not end it on a broken pipe.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    const std::string program = program_folder() + "/platform_child";
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      if (asUser && (setgroups(0, nullptr) != 0 || setgid(asUser->pw_gid) != 0 || setuid(asUser->pw_uid) != 0))
        _exit(70);
      execl(program.c_str(), program.c_str(), "run", static_cast<char*>(nullptr));
      _exit(71);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~ChildProcess() {
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool ok() const { return pid_ > 0 && to_ >= 0; }

  // Sends one call and answers the child's line ("" when it died).
  std::string ask(const std::string& line) {
    std::string text = line + "\n";
    if (write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "";
    std::string answer;
    char c;
    while (read(from_, &c, 1) == 1 && c != '\n') answer += c;
    return answer;
  }

  // Ends it at once, as a crash would, and waits until it is gone.
  void kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
};
