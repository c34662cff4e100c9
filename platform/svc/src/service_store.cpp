#include "service_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/root.h"
#include "platform/winerror.h"
#include "platform/winsvc.h"
#include "platform/wintime.h"

namespace pel::svc {

namespace {

// A state file is a few lines; anything longer is not one.
constexpr size_t kMaxStateFile = 64 * 1024;
// The change log starts over past this size, so it cannot fill the disk.
constexpr off_t kMaxLog = 256 * 1024;

const char* state_name(DWORD state) {
  switch (state) {
    case SERVICE_RUNNING: return "Running";
    case SERVICE_START_PENDING: return "StartPending";
    case SERVICE_STOP_PENDING: return "StopPending";
    default: return "Stopped";
  }
}

bool parse_state(const std::string& v, DWORD& state) {
  for (DWORD s : {SERVICE_STOPPED, SERVICE_START_PENDING, SERVICE_STOP_PENDING, SERVICE_RUNNING})
    if (!strcasecmp(v.c_str(), state_name(s))) {
      state = s;
      return true;
    }
  return false;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

bool parse_number(const std::string& v, int64_t& out) {
  if (v.empty() || v.size() > 15 || v.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::strtoll(v.c_str(), nullptr, 10);
  return true;
}

bool parse(const std::string& text, Service& s) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = trim(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    bool ok = true;
    int64_t n = 0;
    if (!strcasecmp(key.c_str(), "DisplayName")) s.displayName = value;
    else if (!strcasecmp(key.c_str(), "State")) ok = parse_state(value, s.state);
    else if (!strcasecmp(key.c_str(), "DependOnService")) {
      size_t p = 0;
      while (p <= value.size()) {
        size_t comma = value.find(',', p);
        if (comma == std::string::npos) comma = value.size();
        std::string dep = trim(value.substr(p, comma - p));
        if (!dep.empty()) s.dependOn.push_back(dep);
        p = comma + 1;
      }
    } else if (!strcasecmp(key.c_str(), "StopTime")) ok = parse_number(value, s.stopTime);
    else if (!strcasecmp(key.c_str(), "StartTime")) ok = parse_number(value, s.startTime);
    else if (!strcasecmp(key.c_str(), "WaitHint")) ok = parse_number(value, s.waitHint);
    else if (!strcasecmp(key.c_str(), "FailStarts")) ok = parse_number(value, s.failStarts);
    else if (!strcasecmp(key.c_str(), "Until")) ok = parse_number(value, s.until);
    else if (!strcasecmp(key.c_str(), "ExitCode")) {
      ok = parse_number(value, n) && n <= 0xFFFFFFFF;
      s.exitCode = static_cast<DWORD>(n);
    }
    // Other keys are left for other readers.
    if (!ok) return false;
  }
  return true;
}

std::string format(const Service& s) {
  std::string out;
  if (!s.displayName.empty()) out += "DisplayName=" + s.displayName + "\n";
  out += std::string("State=") + state_name(s.state) + "\n";
  if (!s.dependOn.empty()) {
    out += "DependOnService=";
    for (size_t i = 0; i < s.dependOn.size(); ++i) out += (i ? "," : "") + s.dependOn[i];
    out += "\n";
  }
  if (s.stopTime) out += "StopTime=" + std::to_string(s.stopTime) + "\n";
  if (s.startTime) out += "StartTime=" + std::to_string(s.startTime) + "\n";
  if (s.waitHint >= 0) out += "WaitHint=" + std::to_string(s.waitHint) + "\n";
  if (s.failStarts) out += "FailStarts=" + std::to_string(s.failStarts) + "\n";
  if (s.state == SERVICE_START_PENDING || s.state == SERVICE_STOP_PENDING)
    out += "Until=" + std::to_string(s.until) + "\n";
  if (s.exitCode) out += "ExitCode=" + std::to_string(s.exitCode) + "\n";
  return out;
}

// The file's name in the folder for a service name of any case.
bool find_file(const std::string& name, std::string& fileName) {
  DIR* d = ::opendir(services_folder().c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] != '.' && !strcasecmp(e->d_name, name.c_str())) {
      fileName = e->d_name;
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

DWORD read_file(const std::string& fileName, Service& s) {
  const std::string path = services_folder() + "/" + fileName;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ERROR_SERVICE_DOES_NOT_EXIST : ERROR_SERVICE_STATE_DAMAGED;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxStateFile) {
    ::close(fd);
    return ERROR_SERVICE_STATE_DAMAGED;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  s = Service{};
  s.name = fileName;
  return parse(text, s) ? ERROR_SUCCESS : ERROR_SERVICE_STATE_DAMAGED;
}

}  // namespace

std::string services_folder() { return pel::root_folder() + "/services"; }

bool valid_name(const std::string& name) {
  return !name.empty() && name.size() <= 256 && name[0] != '.' && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool settle(Service& s, int64_t now) {
  if ((s.state != SERVICE_START_PENDING && s.state != SERVICE_STOP_PENDING) || now < s.until) return false;
  if (s.state == SERVICE_STOP_PENDING) {
    s.state = SERVICE_STOPPED;
  } else if (s.exitCode) {
    s.state = SERVICE_STOPPED;  // the start failed
  } else {
    s.state = SERVICE_RUNNING;
  }
  return true;
}

ServiceStore::ServiceStore() {
  const std::string folder = services_folder();
  lockFd_ = ::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  // Read-only callers may not create the lock file; they read without it.
  if (lockFd_ < 0) lockFd_ = ::open((folder + "/.lock").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (lockFd_ >= 0)
    while (::flock(lockFd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

ServiceStore::~ServiceStore() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

DWORD ServiceStore::load(const std::string& name, Service& out) {
  std::string fileName;
  if (!valid_name(name)) return ERROR_INVALID_NAME;
  if (!find_file(name, fileName)) return ERROR_SERVICE_DOES_NOT_EXIST;
  if (DWORD e = read_file(fileName, out)) return e;
  // A change whose time has come is written down by whoever sees it first.
  if (settle(out, pel_clock_unix_ms())) save(out);
  return ERROR_SUCCESS;
}

DWORD ServiceStore::save(const Service& s) {
  const std::string path = services_folder() + "/" + s.name;
  const std::string temp = services_folder() + "/." + s.name + ".new";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
  const std::string text = format(s);
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

void ServiceStore::record(const Service& s, const char* change) {
  const std::string path = services_folder() + "/.log";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > kMaxLog) (void)::ftruncate(fd, 0);
  const std::string line = std::to_string(pel_clock_unix_ms()) + " " + change + " " + s.name + "\n";
  (void)::write(fd, line.data(), line.size());
  ::close(fd);
}

DWORD ServiceStore::all(std::vector<Service>& out) {
  out.clear();
  std::vector<std::string> names;
  if (DIR* d = ::opendir(services_folder().c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  for (const std::string& n : names) {
    Service s;
    if (load(n, s) == ERROR_SUCCESS) out.push_back(std::move(s));
  }
  return ERROR_SUCCESS;
}

}  // namespace pel::svc
