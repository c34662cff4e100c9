// The lines of a traced method: "    NAME start" and "    NAME end" with the
// time-only stamp, through a copy of the owner's log that reads its settings
// from the owner's folder. Without a log it writes nothing.
#pragma once
#include <optional>
#include <string>

#include "config/trace_log.h"

namespace probe {

class MethodTrace {
 public:
  MethodTrace(const CTraceLog* log, const std::u16string& folder, const char16_t* name) : name_(name) {
    if (!log) return;
    log_.emplace(*log);
    if (!folder.empty()) {
      log_->SetIniFolder(folder);
      log_->Refresh();
    }
    stream_ = log_->OpenStream();
    log_->Write(stream_, true, true, u"    %s start", name_);
  }
  // A line without stamp.
  template <typename... A>
  void Line(const char16_t* format, const A&... args) {
    if (log_) log_->WriteLine(stream_, false, format, args...);
  }
  // A line with the time-only stamp.
  template <typename... A>
  void Stamped(const char16_t* format, const A&... args) {
    if (log_) log_->Write(stream_, true, true, format, args...);
  }
  void Value(BOOL result) {
    if (log_) log_->Write(stream_, true, true, u"    value: %s", result ? u"TRUE" : u"FALSE");
  }
  void End() {
    if (log_) log_->Write(stream_, true, true, u"    %s end", name_);
  }

 private:
  const char16_t* name_;
  std::optional<CTraceLog> log_;
  TraceStream stream_;
};

}  // namespace probe
