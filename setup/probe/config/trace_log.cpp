#include "config/trace_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "config/profile_section.h"
#include "config/text_util.h"
#include "platform/codepage.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winknownfolder.h"
#include "platform/winmodule.h"
#include "platform/winsysinfo.h"

namespace probe {

namespace {

std::u16string folderOf(const std::u16string& path) {
  size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

std::u16string fileOf(const std::u16string& path) {
  size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}


std::string nativePath(const std::u16string& path) {
  std::string out;
  if (!pel::utf16_to_utf8(path, out)) return {};
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// Every folder from `folder` up to '/' is one that only its owner (or the
// sticky bit) guards against others' writes.
bool foldersGuarded(std::string folder) {
  while (!folder.empty() && folder.back() == '/' && folder.size() > 1) folder.pop_back();
  for (;;) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if ((st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX)) return false;
    if (folder == "/" || folder.empty()) return true;
    size_t cut = folder.find_last_of('/');
    folder = cut == 0 ? "/" : cut == std::string::npos ? "/" : folder.substr(0, cut);
  }
}

}  // namespace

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

CTraceLog::CTraceLog(std::u16string iniPath, std::u16string moduleLogName, std::u16string hostProgram)
    : iniPath_(std::move(iniPath)), moduleLogName_(std::move(moduleLogName)), hostProgram_(std::move(hostProgram)) {
  if (hostProgram_.empty()) {
    WCHAR buffer[4096];
    DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
    if (n > 0 && n < 4096) hostProgram_.assign(buffer, n);
  }
  Refresh();
}

void CTraceLog::SetIniFolder(const std::u16string& folder) {
  if (!folder.empty()) iniPath_ = folder + fileOf(iniPath_);
}

void CTraceLog::Refresh() {
  ProfileSection logging(iniPath_, u"Logging");
  logEnabled_ = EqualsNoCase(logging.GetText(u"LogEnabled", u"OFF"), u"ON");
  const std::u16string logFile = logging.GetText(u"LogFile", u"log\\prb001.log");
  baseFolder_ = hostProgram_.empty() ? std::u16string() : folderOf(hostProgram_) + u"ComDLL\\";

  WCHAR* documents = nullptr;
  if (!hostProgram_.empty() && SHGetKnownFolderPath(FOLDERID_PublicDocuments, 0, nullptr, &documents) == S_OK) {
    markerPath_ = std::u16string(documents) + u"\\" + fileOf(hostProgram_) + u".logging";
    if (GetFileAttributesW(markerPath_.c_str()) != INVALID_FILE_ATTRIBUTES) markerPresent_ = true;
  }
  CoTaskMemFree(documents);

  if (logEnabled_ && !baseFolder_.empty()) {
    logPath_ = baseFolder_ + logFile;
    std::u16string folder = folderOf(logPath_);
    if (!folder.empty()) {
      folder.pop_back();
      CreateDirectoryW(folder.c_str(), nullptr);
    }
  } else if (markerPresent_) {
    logPath_ = markerPath_ + u"\\" + moduleLogName_;
  }
}

TraceStream CTraceLog::OpenStream() const {
  if (logPath_.empty() || !Enabled()) return TraceStream();
  const std::string path = nativePath(logPath_);
  size_t cut = path.find_last_of('/');
  if (path.empty() || !foldersGuarded(cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut)))
    return TraceStream();
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) return TraceStream();
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return TraceStream();
  }
  return TraceStream(fd);
}

BOOL CTraceLog::emit(TraceStream& stream, bool stamp, bool timeOnly, bool unescape, const WCHAR* format,
                     pel::FormatArgs args) const {
  if (!Enabled() || !stream.IsOpen()) return FALSE;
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
  stream.Append(line);
  return TRUE;
}

}  // namespace probe
