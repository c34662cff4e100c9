// The plug-in's plain-text trace. Off unless the plug-in INI's [Logging]
// LogEnabled is "ON" or a marker folder named after the host program exists
// in the all-users Documents folder, in which case the log lies inside it.
// Lines: a 19-character stamp column and 4 blanks (or 23 blanks), then the
// message; CR LF line ends.
#pragma once
#include <string>

#include "platform/wintypes.h"
#include "trace_writer.h"
#include "platform/wsprintf.h"

namespace probe {

using pelsetup::TraceStream;

class CTraceLog {
 public:
  // `iniPath`: the plug-in INI; `moduleLogName`: the log file's name under
  // the marker; `hostProgram`: the host's path (empty: the running program).
  CTraceLog(std::u16string iniPath, std::u16string moduleLogName, std::u16string hostProgram = {});

  // Another INI for the next refresh (a folder ending in '\'; empty: keep).
  void SetIniFolder(const std::u16string& folder);
  // Re-reads [Logging] and recomputes the log path.
  void Refresh();
  bool Enabled() const { return logEnabled_ || markerPresent_; }
  const std::u16string& LogPath() const { return logPath_; }
  const std::u16string& MarkerPath() const { return markerPath_; }

  // Opens the log for appending: never through a link at its end, never a
  // file of someone else's, never in a folder that others may write.
  TraceStream OpenStream() const;

  // The full stamp (or none); "&per45E;" in the message becomes "%".
  template <typename... A>
  BOOL WriteLine(TraceStream& stream, bool stamp, const WCHAR* format, const A&... args) const {
    const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
    return emit(stream, stamp, false, true, format, pel::FormatArgs{items, sizeof...(A)});
  }
  // The full or time-only stamp (or none); the message as formatted.
  template <typename... A>
  BOOL Write(TraceStream& stream, bool stamp, bool timeOnly, const WCHAR* format, const A&... args) const {
    const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
    return emit(stream, stamp, timeOnly, false, format, pel::FormatArgs{items, sizeof...(A)});
  }

 private:
  BOOL emit(TraceStream& stream, bool stamp, bool timeOnly, bool unescape, const WCHAR* format,
            pel::FormatArgs args) const;

  std::u16string iniPath_;
  std::u16string moduleLogName_;
  std::u16string hostProgram_;
  std::u16string baseFolder_;
  std::u16string markerPath_;
  std::u16string logPath_;
  bool logEnabled_ = false;
  bool markerPresent_ = false;
};

}  // namespace probe
