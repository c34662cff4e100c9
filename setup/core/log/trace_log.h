// The installer core library's trace log. Off unless the driver INI file's
// [Logging] LogEnabled is "ON" (exactly) or a marker named after the host
// program ("<program>.logging") exists in the all-users Documents folder.
// Lines go through the writers shared with the discovery plug-in.
#pragma once
#include <string>

#include "trace_writer.h"

namespace setupcore {

using pelsetup::TraceStream;

class CTraceLog {
 public:
  // `settingsFile` is the engine's driver INI path, read whenever settings
  // are still pending; `hostProgram` the host's path (empty: the running
  // program's).
  explicit CTraceLog(const std::u16string* settingsFile, std::u16string hostProgram = {});

  // Loads the settings, computes the log path and opens it for appending.
  TraceStream OpenStream();
  // False when neither LogEnabled nor the marker is there.
  bool LoadLogging();
  // Notes the marker; a found marker stays found.
  void CheckMarker();
  // The settings file's name with ".ini" made ".log".
  std::u16string DefaultLogName() const;
  // The host program's folder with its separator; empty when unknown.
  std::u16string HostFolder() const;

  bool Enabled() const { return loggingOn_ || markerPresent_; }
  const std::u16string& LogPath() const { return logPath_; }
  const std::u16string& MarkerPath() const { return markerPath_; }

  // The full or time-only stamp (or none), then the message.
  template <typename... A>
  BOOL Write(TraceStream& stream, bool stamp, bool timeOnly, const WCHAR* format, const A&... args) const {
    const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
    return emit(stream, stamp, timeOnly, false, format, pel::FormatArgs{items, sizeof...(A)});
  }
  // The full stamp (or none); "&per45E;" in the message becomes "%".
  template <typename... A>
  BOOL WriteLine(TraceStream& stream, bool stamp, const WCHAR* format, const A&... args) const {
    const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
    return emit(stream, stamp, false, true, format, pel::FormatArgs{items, sizeof...(A)});
  }

 private:
  BOOL emit(TraceStream& stream, bool stamp, bool timeOnly, bool unescape, const WCHAR* format,
            pel::FormatArgs args) const;

  const std::u16string* settingsFile_;
  std::u16string markerPath_;
  std::u16string logPath_;
  std::u16string hostProgram_;
  std::u16string logName_;
  std::u16string enabled_;
  bool enabledFound_ = false;
  bool loggingOn_ = false;
  bool markerPresent_ = false;
  bool settingsPending_ = true;
};

}  // namespace setupcore
