#include "trace_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "platform/codepage.h"

namespace pelsetup {

TraceStream& TraceStream::operator=(TraceStream&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    failed_ = other.failed_;
    other.fd_ = -1;
  }
  return *this;
}

TraceStream::~TraceStream() {
  if (fd_ >= 0) close(fd_);
}

void TraceStream::Append(const std::string& bytes) {
  if (fd_ < 0 || failed_) return;
  // One write per line: with O_APPEND lines of other writers never interleave.
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      failed_ = true;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

bool FoldersGuarded(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  for (;;) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if ((st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX)) return false;
    if (folder == "/" || folder.empty()) return true;
    size_t cut = folder.find_last_of('/');
    folder = cut == 0 || cut == std::string::npos ? "/" : folder.substr(0, cut);
  }
}

TraceStream OpenTraceFile(const std::string& path) {
  if (path.empty()) return TraceStream();
  const size_t cut = path.find_last_of('/');
  const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
  const std::string leaf = cut == std::string::npos ? path : path.substr(cut + 1);
  if (leaf.empty() || !FoldersGuarded(folder)) return TraceStream();
  // The log's own folder is opened, not followed: a link there (a marker
  // folder in a shared place) would lead the log into any folder. It must
  // be the user's and closed to others.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return TraceStream();
  struct stat st;
  if (fstat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & S_IWOTH)) {
    close(dir);
    return TraceStream();
  }
  int fd = ::openat(dir, leaf.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  close(dir);
  if (fd < 0) return TraceStream();
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return TraceStream();
  }
  return TraceStream(fd);
}

std::string FormatTraceLine(bool stamp, bool timeOnly, bool unescape, const WCHAR* format, pel::FormatArgs args) {
  char column[32] = "                       ";  // 23 blanks
  if (stamp) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(column, sizeof column, timeOnly ? "           %H:%M:%S    " : "%Y/%m/%d %H:%M:%S    ", &local);
  }
  // Device replies can be long; a line past this is cut.
  std::vector<WCHAR> buffer(32768);
  int n = wvnsprintfW(buffer.data(), static_cast<int>(buffer.size()), format, args);
  std::u16string message(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
  if (unescape) {
    static const std::u16string kEscaped = u"&per45E;";
    for (size_t at = message.find(kEscaped); at != std::u16string::npos; at = message.find(kEscaped, at + 1))
      message.replace(at, kEscaped.size(), u"%");
  }
  std::string bytes;
  pel::wide_to_multibyte(CP_ACP, message, bytes);
  // Text mode: every line end is CR LF.
  std::string line = column;
  for (char c : bytes) {
    if (c == '\n') line += '\r';
    line += c;
  }
  line += "\r\n";
  return line;
}

}  // namespace pelsetup
