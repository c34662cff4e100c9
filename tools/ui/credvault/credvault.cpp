// Credvault.so, the credential library of setup disks. It keeps an
// administrator's name, domain and password in memory only, never writes
// them anywhere, and wipes them when the object goes: a disk made for users
// without administrator rights asks an administrator through polkit when its
// setup runs, so nothing secret has to travel with it. MakePracticeEnv puts
// the runner (beside the program as "Elevrun") at the destination's top
// level under the program's name, and
// "NAME.dat" beside it with the setup program's relative path, the silent and
// elevation flags and the program's check code.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "checkcode.h"
#include "platform/export.h"
#include "platform/winmodule.h"
#include "platform/utf.h"

namespace {

// Results of MakePracticeEnv.
constexpr int kDone = 0, kDataFile = 1, kNoCheckCode = 2, kRunner = 5;

std::string narrow(const char16_t* s) {
  std::string out;
  if (s) pel::utf16_to_utf8(std::u16string(s), out);
  return out;
}

// A Windows path as the platform names the file: "\" read as "/", a
// program's ".exe" dropped.
std::string mapped(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0) path.resize(path.size() - 4);
  return path;
}

void wipe(std::u16string& s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size() * sizeof(char16_t));
  s.clear();
  s.shrink_to_fit();
}

class Vault {
 public:
  ~Vault() {
    wipe(password_);
    wipe(user_);
    wipe(domain_);
  }
  int impersonation = 0, silent = 0;
  bool haveCode = false;
  credvault::CheckCode code{};
  std::string relative;
  std::u16string user_, domain_, password_;
};

bool write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Written under a temporary name and renamed, so a failure leaves nothing;
// synced first, so the disk that holds it is whole once written.
bool put_file(const std::string& path, const std::string& data, mode_t mode) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = write_all(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool read_file(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  ssize_t n;
  out.clear();
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return n == 0;
}

// The runner from beside the program.
bool runner_bytes(std::string& out) {
  char path[4096] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return false;
  std::string dir(path, n);
  dir = dir.substr(0, dir.find_last_of('/'));
  return read_file(dir + "/Elevrun", out);
}

}  // namespace

PEL_EXPORT void* Credvault_New(int, int) { return new Vault; }
PEL_EXPORT void Credvault_Delete(void* v) { delete static_cast<Vault*>(v); }
PEL_EXPORT void Credvault_SetImpersonation(void* v, int on) { static_cast<Vault*>(v)->impersonation = on ? 1 : 0; }
PEL_EXPORT void Credvault_SetUserName(void* v, const char16_t* s) { static_cast<Vault*>(v)->user_ = s ? s : u""; }
PEL_EXPORT void Credvault_SetDomain(void* v, const char16_t* s) { static_cast<Vault*>(v)->domain_ = s ? s : u""; }
PEL_EXPORT void Credvault_SetPassword(void* v, const char16_t* s) {
  auto* vault = static_cast<Vault*>(v);
  wipe(vault->password_);
  vault->password_ = s ? s : u"";
}
PEL_EXPORT void Credvault_SetSilent(void* v, int on) { static_cast<Vault*>(v)->silent = on ? 1 : 0; }
PEL_EXPORT void Credvault_SetExeRelativePath(void* v, const char16_t* s) {
  std::string p = mapped(narrow(s));
  if (p.rfind("./", 0) == 0) p.erase(0, 2);
  static_cast<Vault*>(v)->relative = p;
}

PEL_EXPORT int Credvault_GetCurrentCheckCode(void*, const char16_t* path, unsigned char* code) {
  credvault::CheckCode c{};
  if (!path || !code || !credvault::check_code_of(mapped(narrow(path)), c)) return 1;
  std::memcpy(code, c.data(), c.size());
  return 0;
}

PEL_EXPORT void Credvault_SetCheckCode(void* v, const unsigned char* code) {
  auto* vault = static_cast<Vault*>(v);
  if (!code) return;
  std::memcpy(vault->code.data(), code, vault->code.size());
  vault->haveCode = true;
}

PEL_EXPORT int Credvault_MakePracticeEnv(void* v, const char16_t* folder, const char16_t* program) {
  auto* vault = static_cast<Vault*>(v);
  if (!vault->haveCode) return kNoCheckCode;
  const std::string dir = mapped(narrow(folder)), name = narrow(program);
  if (dir.empty() || name.empty() || name.find('/') != std::string::npos) return kDataFile;
  std::string runner;
  if (!runner_bytes(runner) || !put_file(dir + "/" + name, runner, 0755)) return kRunner;
  // Only what the runner needs; no credential ever reaches the file.
  const std::string data = "Path=" + vault->relative + "\nSilent=" + std::to_string(vault->silent) +
                           "\nElevate=" + std::to_string(vault->impersonation) +
                           "\nCheck=" + credvault::hex(vault->code) + "\n";
  if (!put_file(dir + "/" + name + ".dat", data, 0644)) return kDataFile;
  return kDone;
}
