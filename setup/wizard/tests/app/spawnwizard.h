// Starting the wizard as its own process: the test's environment, with the
// sanitizer options and the search path of the test process passed on.
#pragma once
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace spawnwizard {

// The child's process id, or -1.
inline pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env) {
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("LSAN_OPTIONS=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0 || v.rfind("PATH=", 0) == 0)
      env.push_back(v);
  }
  std::vector<char*> a, e;
  for (std::string& s : argv) a.push_back(s.data());
  for (std::string& s : env) e.push_back(s.data());
  a.push_back(nullptr);
  e.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawn(&pid, a[0], nullptr, nullptr, a.data(), e.data()) == 0 ? pid : -1;
}

// Its exit status, or -1 when it did not start or did not exit.
inline int Run(std::vector<std::string> argv, std::vector<std::string> env) {
  const pid_t pid = Spawn(std::move(argv), std::move(env));
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace spawnwizard
