// The check before a library the driver INI names is loaded.
#pragma once
#include <string>

#include "log/trace_log.h"

namespace setupcore {

// True when the platform's module trust check passes for `path`. Otherwise
// the trace log (when given) gets a line with the path and the reason.
bool TrustedToLoad(const std::u16string& path, CTraceLog* trace);

}  // namespace setupcore
