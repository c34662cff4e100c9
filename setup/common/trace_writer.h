// The trace-log line writers shared by the discovery plug-in and the
// installer core library: an append-only stream for one traced call and the
// line layout (a 19-character stamp column and 4 blanks, or 23 blanks, then
// the message in the ANSI code page, CR LF).
#pragma once
#include <string>

#include "platform/wintypes.h"
#include "platform/wsprintf.h"

namespace pelsetup {

// An open log file for one traced call; closed when it goes.
class TraceStream {
 public:
  TraceStream() = default;
  explicit TraceStream(int fd) : fd_(fd) {}
  TraceStream(TraceStream&& other) noexcept : fd_(other.fd_), failed_(other.failed_) { other.fd_ = -1; }
  TraceStream& operator=(TraceStream&& other) noexcept;
  TraceStream(const TraceStream&) = delete;
  TraceStream& operator=(const TraceStream&) = delete;
  ~TraceStream();
  bool IsOpen() const { return fd_ >= 0; }
  bool Failed() const { return failed_; }
  void Append(const std::string& bytes);

 private:
  int fd_ = -1;
  bool failed_ = false;
};

// Opens `path` (UTF-8, '/' separators) for appending: never through a link
// at its end, never a file of someone else's, never in a folder that others
// may write. Closed stream when any of that fails.
TraceStream OpenTraceFile(const std::string& path);

// True when every folder from `folder` up to '/' is guarded against others'
// writes (not writable by others, or sticky).
bool FoldersGuarded(std::string folder);

// One line as it goes to the file: the stamp column ("%Y/%m/%d %H:%M:%S",
// or eleven blanks and "%H:%M:%S" when `timeOnly`; 23 blanks without
// `stamp`), four blanks, the formatted message ("&per45E;" becomes "%" when
// `unescape`), CR LF for every line end.
std::string FormatTraceLine(bool stamp, bool timeOnly, bool unescape, const WCHAR* format, pel::FormatArgs args);

}  // namespace pelsetup
