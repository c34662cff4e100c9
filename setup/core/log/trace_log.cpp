/*
 * Decides whether tracing is on and where it goes, then opens the stream and appends formatted
 * lines to it. Opening a stream loads the settings first: the marker is probed on each call, while
 * the INI file is read once, as soon as its path is not empty. Either source can turn tracing on,
 * and the INI switch wins when the log path is chosen. The two enabling flags go only from false
 * to true, so a log that is on stays on for the object's life.
 */
#include "log/trace_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/winfile.h"
#include "platform/winknownfolder.h"
#include "platform/winmodule.h"
#include "platform/winprofile.h"
#include "system/paths.h"

namespace setupcore {

namespace {

std::u16string readLogging(const std::u16string& file, const char16_t* key, bool* found) {
  WCHAR value[kMaxPath] = {};
  // A missing key and an empty value look the same: both give length 0 and *found false.
  DWORD n = GetPrivateProfileStringW(u"Logging", key, u"", value, kMaxPath, file.c_str());
  *found = n > 0;
  return std::u16string(value, n);
}

// A marker counts only when it is no link and nobody but its owner, root or
// the caller, may change what lies in it.
bool markerTrusted(const std::u16string& path) {
  struct stat st;
  if (lstat(NativePath(path).c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
  // Mode 0755 passes, 0775 fails on the group bit and 0757 on the others bit.
  return !(st.st_mode & (S_IWGRP | S_IWOTH));
}

}  // namespace

CTraceLog::CTraceLog(const std::u16string* settingsFile, std::u16string hostProgram)
    : settingsFile_(settingsFile), hostProgram_(std::move(hostProgram)) {
  if (hostProgram_.empty()) {
    WCHAR buffer[kMaxPath];
    DWORD n = GetModuleFileNameW(nullptr, buffer, kMaxPath);
    // A length of kMaxPath means a cut-off path. The name then stays empty, which turns the marker
    // check off and leaves HostFolder empty.
    if (n > 0 && n < kMaxPath) hostProgram_.assign(buffer, n);
  }
}

std::u16string CTraceLog::HostFolder() const {
  const size_t cut = hostProgram_.find_last_of(u"\\/");
  return cut == std::u16string::npos ? std::u16string() : hostProgram_.substr(0, cut + 1);
}

std::u16string CTraceLog::DefaultLogName() const {
  std::u16string name;
  if (!settingsFile_ || !SplitPath(*settingsFile_, nullptr, &name)) name = settingsFile_ ? *settingsFile_ : u"";
  const size_t dot = name.rfind(u".ini");
  // Only an ending counts: "pelmn.ini" gives "pelmn.log", but "pelmn.ini.bak" stays as it is.
  if (dot != std::u16string::npos && dot + 4 == name.size()) name.replace(dot, 4, u".log");
  return name;
}

void CTraceLog::CheckMarker() {
  const size_t cut = hostProgram_.find_last_of(u"\\/");
  if (hostProgram_.empty()) return;
  WCHAR* documents = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_PublicDocuments, 0, nullptr, &documents) != S_OK) return;
  // Kept even when nothing is there. OpenStream later uses this path as the folder of the log
  // file.
  markerPath_ = std::u16string(documents) + u"\\" +
                hostProgram_.substr(cut == std::u16string::npos ? 0 : cut + 1) + u".logging";
  CoTaskMemFree(documents);
  if (GetFileAttributesW(markerPath_.c_str()) != INVALID_FILE_ATTRIBUTES && markerTrusted(markerPath_))
    markerPresent_ = true;
}

bool CTraceLog::LoadLogging() {
  CheckMarker();
  // Before the engine has a driver INI path only the marker can count.
  if (settingsPending_ && settingsFile_ && !settingsFile_->empty()) {
    // Cleared before reading, so later changes to the INI file are not seen by this object.
    settingsPending_ = false;
    bool fileFound = false;
    std::u16string file = readLogging(*settingsFile_, u"LogFile", &fileFound);
    if (fileFound) logName_ = file;
    enabled_ = readLogging(*settingsFile_, u"LogEnabled", &enabledFound_);
  }
  if (!enabledFound_ && !markerPresent_) return false;
  // LogFile therefore counts only when LogEnabled has a value and there is no marker. A value
  // other than "ON" still gives true below, with tracing left off.
  if (!enabledFound_ || markerPresent_) logName_ = DefaultLogName();
  if (enabled_ == u"ON") loggingOn_ = true;
  return true;
}

TraceStream CTraceLog::OpenStream() {
  LoadLogging();
  if (loggingOn_) {
    logPath_ = HostFolder() + (logName_.empty() ? std::u16string(u"log\\sclg.log") : logName_);
    // One level, never the marker's folder.
    std::u16string folder;
    if (SplitPath(logPath_, &folder, nullptr) && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryW(folder.c_str(), nullptr);
  } else if (markerPresent_) {
    logPath_ = markerPath_ + u"\\" + logName_;
  }
  // The stream returned here is not open, and emit answers FALSE for such a stream.
  if (!Enabled() || logPath_.empty()) return TraceStream();
  return pelsetup::OpenTraceFile(NativePath(logPath_));
}

BOOL CTraceLog::emit(TraceStream& stream, bool stamp, bool timeOnly, bool unescape, const WCHAR* format,
                     pel::FormatArgs args) const {
  if (!Enabled() || !stream.IsOpen()) return FALSE;
  stream.Append(pelsetup::FormatTraceLine(stamp, timeOnly, unescape, format, args));
  return TRUE;
}

}  // namespace setupcore
