// Stand-in of the printer-data recovery library: it recovers nothing and
// records each call as one line, so tests can see what the tools asked.
// The log is PELRECOVER_LOG when set, else "Pelrecover32.log" in the
// per-user temporary folder.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/export.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/wintypes.h"

namespace {

std::string log_path() {
  const char* env = std::getenv("PELRECOVER_LOG");
  if (env && *env) return env;
  WCHAR dir[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, dir);
  std::string out;
  if (n == 0 || n >= MAX_PATH || !pel::utf16_to_utf8(std::u16string(dir, n), out)) return {};
  return out + "Pelrecover32.log";
}

std::string text(const WCHAR* s) {
  std::string out;
  if (s) pel::utf16_to_utf8(std::u16string(s, pel::wide_length(s)), out);
  return out;
}

// One write of the whole line, so lines of several processes never mix.
void record(const std::string& line) {
  std::string path = log_path();
  if (path.empty()) return;
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  std::string l = line + "\n";
  ssize_t n = ::write(fd, l.data(), l.size());
  (void)n;
  ::close(fd);
}

}  // namespace

PEL_EXPORT int PDRecover_DeleteBackupReg(DWORD a, DWORD b, DWORD key, const WCHAR* printer) {
  record("DeleteBackupReg\t" + std::to_string(a) + "\t" + std::to_string(b) + "\t" + std::to_string(key) + "\t" +
         text(printer));
  return 1;
}

PEL_EXPORT int PDRecover_CopyToBackupReg(DWORD a, DWORD b, DWORD c, DWORD key, const WCHAR* printer) {
  record("CopyToBackupReg\t" + std::to_string(a) + "\t" + std::to_string(b) + "\t" + std::to_string(c) + "\t" +
         std::to_string(key) + "\t" + text(printer));
  return 1;
}

PEL_EXPORT int PDRecover_CheckAndRecover(DWORD a, DWORD b, DWORD c, DWORD key, const WCHAR* printer) {
  record("CheckAndRecover\t" + std::to_string(a) + "\t" + std::to_string(b) + "\t" + std::to_string(c) + "\t" +
         std::to_string(key) + "\t" + text(printer));
  return 1;
}
