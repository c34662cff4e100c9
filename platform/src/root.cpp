/*
 * Gives the root folder from PEL_ROOT or a default, without trailing slashes except for "/"
 * itself.
 */
#include "platform/root.h"

#include <cstdlib>

namespace pel {

std::string root_folder() {
  const char* env = std::getenv("PEL_ROOT");
  std::string root = (env && *env) ? env : "/var/lib/pelprint";
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

}  // namespace pel
