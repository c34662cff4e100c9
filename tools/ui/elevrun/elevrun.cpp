// Elevrun, the runner a setup disk carries at its top level under the setup
// program's name ("setup", or "UserSetup" on a disk for users without
// administrator rights). It reads "NAME.dat" beside itself, refuses a setup
// program whose check code differs, and runs it: as root directly; for
// anyone else through pkexec, so that an administrator authenticates through
// polkit, when the disk was made for that; otherwise, or when no one
// authorised it, it refuses with exit status 10 and changes nothing. No shell is ever involved.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../credvault/checkcode.h"

namespace {

constexpr int kNotAdministrator = 10, kDamaged = 2, kSystem = 255;
constexpr const char* kPkexec = "/usr/bin/pkexec";

int refuse(int status, const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return status;
}

struct Data {
  std::string path;
  int silent = 0, elevate = 0;
  std::string check;
};

// Only the four keys, each once; anything else makes the file unreadable.
bool read_data(const std::string& file, Data& d) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  int seen = 0;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "Path" && !(seen & 1)) d.path = value, seen |= 1;
    else if (key == "Silent" && !(seen & 2) && (value == "0" || value == "1")) d.silent = value == "1", seen |= 2;
    else if (key == "Elevate" && !(seen & 4) && (value == "0" || value == "1")) d.elevate = value == "1", seen |= 4;
    else if (key == "Check" && !(seen & 8)) d.check = value, seen |= 8;
    else return false;
  }
  return seen == 15;
}

// A path below the runner's folder: relative, without "." or ".." parts.
bool plain_relative(const std::string& p) {
  if (p.empty() || p[0] == '/') return false;
  size_t start = 0;
  while (start <= p.size()) {
    const size_t slash = p.find('/', start);
    const std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: Elevrun\n"
            "the setup disk's runner: asks polkit for an administrator and starts the disk's setup\n", stdout);
    return 0;
  }
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return refuse(kSystem, "The runner cannot find its own folder.");
  const std::string exe(self, static_cast<size_t>(n));
  const std::string dir = exe.substr(0, exe.find_last_of('/')), name = exe.substr(exe.find_last_of('/') + 1);
  Data d;
  if (!read_data(dir + "/" + name + ".dat", d) || !plain_relative(d.path))
    return refuse(kDamaged, "The file " + name + ".dat of this setup disk is missing or damaged.");
  const std::string program = dir + "/" + d.path;
  credvault::CheckCode code{};
  if (!credvault::check_code_of(program, code) || credvault::hex(code) != d.check)
    return refuse(kDamaged, "The setup program " + program + " is not the one this setup disk was made with; it is not run.");

  if (::geteuid() == 0) {
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(program.c_str(), argv);
    return refuse(kSystem, "The setup program " + program + " could not be started: " + std::strerror(errno));
  }
  if (!d.elevate)
    return refuse(kNotAdministrator, "Only an administrator can run this setup. Ask an administrator to run " + exe + ".");
  struct stat st{};
  if (::stat(kPkexec, &st) != 0 || !S_ISREG(st.st_mode) || ::access(kPkexec, X_OK) != 0)
    return refuse(kNotAdministrator, std::string("This setup needs an administrator, and ") + kPkexec +
                                         " is not there to ask for one. Ask an administrator to run " + exe + ".");
  // pkexec runs as a child so that its refusals (126: the authentication was
  // dismissed; 127: no authority to ask, or not authorised) become the
  // runner's own message and status; the setup program's status passes.
  const pid_t child = ::fork();
  if (child < 0) return refuse(kNotAdministrator, std::string("pkexec could not be started: ") + std::strerror(errno));
  if (child == 0) {
    char* args[] = {const_cast<char*>(kPkexec), const_cast<char*>(program.c_str()), nullptr};
    ::execv(kPkexec, args);
    std::fprintf(stderr, "pkexec could not be started: %s\n", std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return refuse(kSystem, std::string("The setup program was lost: ") + std::strerror(errno));
  if (WIFSIGNALED(status)) return refuse(kSystem, "The setup program ended on signal " + std::to_string(WTERMSIG(status)) + ".");
  const int ended = WEXITSTATUS(status);
  if (ended == 126 || ended == 127)
    return refuse(kNotAdministrator, "No administrator allowed this setup to run. Ask an administrator to run " + exe + ".");
  return ended;
}
