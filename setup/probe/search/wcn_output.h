// The two ways the Windows Connect Now set-up reports: lines in the
// plug-in's trace log, and progress texts on the process's standard output.
// Neither ever gets the profile document or the PIN.
#pragma once
#include <cstdio>
#include <string>

#include "config/trace_log.h"
#include "platform/utf.h"
#include "platform/wsprintf.h"

namespace probe::wcn {

template <typename... A>
void WcnLog(const CTraceLog* log, const WCHAR* format, const A&... args) {
  if (!log) return;
  TraceStream s = log->OpenStream();
  log->WriteLine(s, true, format, args...);
}

template <typename... A>
void WcnPrint(const WCHAR* format, const A&... args) {
  WCHAR text[2048];
  const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
  const int n = wvnsprintfW(text, 2048, format, pel::FormatArgs{items, sizeof...(A)});
  if (n <= 0) return;
  std::string out;
  pel::utf16_to_utf8(std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(n)), out);
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace probe::wcn
