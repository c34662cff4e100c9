// The settings library's trace log: one text file per machine under the
// root's DEBUG_LOG/VELLGDI folder, one ANSI line per call.
#pragma once
#include "platform/wintypes.h"
#include "platform/wsprintf.h"

int TraceLog_VPrintf(LPCWSTR format, pel::FormatArgs args);
int TraceLog_WriteLine(LPCWSTR text);
int TraceLog_Open();
int TraceLog_Close();
// The folder, with no trailing '/', into 260 characters.
int TraceLog_GetFolder(WCHAR* buffer);
// Forgets the worked-out path and closes the file, as a new process would.
void TraceLog_Reset();

template <typename... A>
int TraceLog_Printf(LPCWSTR format, const A&... args) {
  const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
  return TraceLog_VPrintf(format, pel::FormatArgs{items, sizeof...(A)});
}
