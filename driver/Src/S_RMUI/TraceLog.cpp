#include "TraceLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/codepage.h"
#include "platform/root.h"

namespace {

constexpr int kInvalid = -2;  // a failed positioning keeps this as the handle
std::string g_path;           // empty until worked out
int g_fd = -1;                // -1: closed
int g_nesting = 0;

bool MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0) return true;
  struct stat st;
  return errno == EEXIST && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderPath(bool create) {
  const std::string root = pel::root_folder();
  const std::string debug = root + "/DEBUG_LOG";
  if (create && !MakeFolder(debug)) return {};
  const std::string vell = debug + "/VELLGDI";
  if (create && !MakeFolder(vell)) return {};
  return vell;
}

}  // namespace

int TraceLog_GetFolder(WCHAR* buffer) {
  if (!buffer) return 0;
  const std::string folder = FolderPath(true);
  if (folder.empty()) return 0;
  const int n = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, buffer, 260);
  return n > 0 ? 1 : 0;
}

int TraceLog_Open() {
  if (g_fd != -1) {
    ++g_nesting;
    return 1;
  }
  if (g_path.empty()) {
    const std::string folder = FolderPath(true);
    if (folder.empty()) return 0;
    g_path = folder + "/DDI_RM_TRACE_LOG.txt";
  }
  // Private to the machine's administrator, and never through a planted link.
  const int fd = open(g_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  if (lseek(fd, 0, SEEK_END) < 0) {
    close(fd);
    g_fd = kInvalid;
    return 0;
  }
  g_fd = fd;
  return 1;
}

int TraceLog_Close() {
  if (g_fd == -1) return 1;
  if (g_nesting > 0) {
    --g_nesting;
    return 1;
  }
  if (g_fd != kInvalid && close(g_fd) != 0) return 0;
  g_fd = -1;
  return 1;
}

int TraceLog_WriteLine(LPCWSTR text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n] && n < 514) ++n;
  if (n >= 514) return 0;
  char line[516] = {};
  int bytes = 0;
  if (n > 0) {
    bytes = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), line, 514, nullptr, nullptr);
    if (bytes <= 0) return 0;
  }
  line[bytes++] = '\n';
  auto put = [&]() {
    return g_fd >= 0 && write(g_fd, line, bytes) == bytes;
  };
  if (g_fd != -1) return put() ? 1 : 0;
  if (!TraceLog_Open()) return 0;
  const bool ok = put();
  const bool closed = TraceLog_Close() == 1;
  return ok && closed ? 1 : 0;
}

int TraceLog_VPrintf(LPCWSTR format, pel::FormatArgs args) {
  if (!format) return 0;
  WCHAR buffer[520] = {};
  const int n = wvnsprintfW(buffer, 520, format, args);
  if (n < 0 || n >= 514) return 0;
  return TraceLog_WriteLine(buffer);
}

void TraceLog_Reset() {
  if (g_fd >= 0) close(g_fd);
  g_fd = -1;
  g_nesting = 0;
  g_path.clear();
}
