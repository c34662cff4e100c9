// The spooler environment of an OS kind, as the engine registers drivers.
#pragma once
#include "lu/ludll.h"
#include "lu/state.h"

namespace lu {

inline const WCHAR* spool_environment(int os) {
  switch (os) {
    case TZLU_OS_WIN95:
    case TZLU_OS_WIN98: return u"Windows 4.0";
    case TZLU_OS_NT40:
    case TZLU_OS_WIN2000: return u"Windows NT x86";
    case TZLU_OS_WIN64: return u"Windows x64";
    default: return u"";
  }
}

}  // namespace lu
