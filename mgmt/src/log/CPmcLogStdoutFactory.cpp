#include "log/CPmcLogStdoutFactory.h"

#include <new>

#include "log/CPmcLogNullTarget.h"
#include "log/CPmcLogStdoutTarget.h"

IPmcLogTarget* CPmcLogStdoutFactory::create(const char* name, const PmcLogOptions*) {
  if (!name) return CPmcLogNullTarget::null_standard();
  auto* t = new (std::nothrow) CPmcLogStdoutTarget(name);
  if (!t) return CPmcLogNullTarget::null_standard();
  return t;
}
