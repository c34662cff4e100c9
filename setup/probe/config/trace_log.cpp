#include "config/trace_log.h"

#include "config/profile_section.h"
#include "config/text_util.h"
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

}  // namespace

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
  return pelsetup::OpenTraceFile(nativePath(logPath_));
}

BOOL CTraceLog::emit(TraceStream& stream, bool stamp, bool timeOnly, bool unescape, const WCHAR* format,
                     pel::FormatArgs args) const {
  if (!Enabled() || !stream.IsOpen()) return FALSE;
  stream.Append(pelsetup::FormatTraceLine(stamp, timeOnly, unescape, format, args));
  return TRUE;
}

}  // namespace probe
