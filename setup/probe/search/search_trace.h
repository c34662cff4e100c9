// The trace lines of one search or device command call: one stream opened
// for the call, lines with the full stamp or none.
#pragma once
#include "config/trace_log.h"

namespace probe {

class SearchTrace {
 public:
  explicit SearchTrace(const CTraceLog* log) : log_(log && log->Enabled() ? log : nullptr) {
    if (log_) stream_ = log_->OpenStream();
  }
  template <typename... A>
  void operator()(const char16_t* format, const A&... args) {
    if (log_) log_->Write(stream_, true, false, reinterpret_cast<const WCHAR*>(format), args...);
  }
  template <typename... A>
  void plain(const char16_t* format, const A&... args) {
    if (log_) log_->Write(stream_, false, false, reinterpret_cast<const WCHAR*>(format), args...);
  }
  // "&per45E;" in the message becomes "%".
  template <typename... A>
  void unescaped(const char16_t* format, const A&... args) {
    if (log_) log_->WriteLine(stream_, true, reinterpret_cast<const WCHAR*>(format), args...);
  }

 private:
  const CTraceLog* log_;
  TraceStream stream_;
};

}  // namespace probe
