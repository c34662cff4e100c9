#include "log/CPmcLogFileFactory.h"

#include <new>

#include "log/CPmcLogFileTarget.h"
#include "log/CPmcLogNullTarget.h"

IPmcLogTarget* CPmcLogFileFactory::create(const char* name, const PmcLogOptions* options) {
  if (!name) return CPmcLogNullTarget::null_file();
  auto* t = new (std::nothrow) CPmcLogFileTarget(name);
  if (!t) return CPmcLogNullTarget::null_file();
  if (!options) return t;
  const char* path = options->find("ExtentionName");
  if (path && t->set_output_path(path) == 0) return t;
  t->destroy();
  return CPmcLogNullTarget::null_file();
}
