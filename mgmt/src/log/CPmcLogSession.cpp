#include "log/CPmcLogSession.h"

#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "util/PmcStatus.h"

namespace {
constexpr size_t kLineSize = 1024;

const char* level_word(int32_t level) {
  switch (level) {
    case 1: return "Error, ";
    case 2: return "Warn , ";
    case 4: return "Info , ";
    case 8: return "Debug, ";
    case 16: return "Trace, ";
    case 31: return "All  , ";
    default: return "";
  }
}

void append(char* buffer, size_t size, const char* text) {
  size_t used = std::strlen(buffer);
  if (used + 1 >= size) return;
  std::snprintf(buffer + used, size - used, "%s", text);
}

void format_id(char* out, size_t size, bool show, int32_t radix, long id) {
  if (!show)
    std::snprintf(out, size, "        ");
  else if (radix == 16)
    std::snprintf(out, size, "%08lX", static_cast<unsigned long>(id) & 0xFFFFFFFFul);
  else
    std::snprintf(out, size, "%8ld", id);
}
}  // namespace

void CPmcLogSession::format_header(char* buffer, size_t size, int32_t flags, int32_t radix,
                                   const char* name, int32_t level) {
  char stamp[64];
  if (flags & 1) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm local;
    localtime_r(&tv.tv_sec, &local);
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d:%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  int(tv.tv_usec / 1000));
  } else {
    std::snprintf(stamp, sizeof stamp, "%23s", "");
  }
  char pid[32], tid[32];
  format_id(pid, sizeof pid, flags & 2, radix, long(getpid()));
  format_id(tid, sizeof tid, flags & 4, radix, long(syscall(SYS_gettid)));
  std::snprintf(buffer, size, "%s, %s, %s, %-16.16s, %s", stamp, pid, tid, name ? name : "",
                level_word(level));
}

int32_t CPmcLogSession::query_interface(const char* id, void** out) {
  if (!id || !out) return pmc::kBadArgument;
  *out = nullptr;
  if (!std::strcmp(id, pmc_log_id::kBase) || !std::strcmp(id, pmc_log_id::kSession) ||
      !std::strcmp(id, pmc_log_id::kSession2)) {
    *out = static_cast<IPmcLogSession*>(this);
    return 0;
  }
  return pmc::kUnknownInterface;
}

int32_t CPmcLogSession::add_target(IPmcLogTarget* target) {
  if (!target) return pmc::kBadArgument;
  std::lock_guard<std::mutex> hold(lock_);
  for (IPmcLogTarget* t : targets_)
    if (!std::strcmp(t->name(), target->name())) return 0;
  targets_.push_back(target);
  return 0;
}

int32_t CPmcLogSession::set_level_mask(int32_t mask) {
  mask_ = mask;
  return 0;
}

int32_t CPmcLogSession::set_indent(int32_t count) {
  indent_ = count;
  indent_text_.release();
  for (int32_t i = 0; i < count && i < 256; ++i) indent_text_.append("    ");
  return 0;
}

int32_t CPmcLogSession::set_flags(int32_t flags) {
  flags_ = flags;
  return 0;
}

int32_t CPmcLogSession::set_radix(int32_t radix) {
  if (radix != 10 && radix != 16) return pmc::kBadArgument;
  radix_ = radix;
  return 0;
}

int32_t CPmcLogSession::write_log(int32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t r = write_log_va(level, format, args);
  va_end(args);
  return r;
}

int32_t CPmcLogSession::write_log_va(int32_t level, const char* format, va_list args) {
  std::lock_guard<std::mutex> hold(lock_);
  if ((level & mask_) == 0) return 0;
  char line[kLineSize + 1];
  format_header(line, sizeof line, flags_, radix_, name_.c_str(), level);
  append(line, sizeof line, indent_text_.c_str());
  size_t used = std::strlen(line);
  if (used < kLineSize) {
    if (format)
      std::vsnprintf(line + used, sizeof line - used, format, args);
    else
      std::snprintf(line + used, sizeof line - used, "(client was about to output null message...)");
  }
  int32_t result = 0;
  for (IPmcLogTarget* t : targets_) {
    int32_t r = t->write(line);
    if (r != 0) result = r;
  }
  return result;
}
