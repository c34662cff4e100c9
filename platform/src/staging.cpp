/*
 * Makes temporary folders that carry their owner's process id in the name, and first removes those
 * whose process has ended.
 */
#include "platform/staging.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pel {

void remove_dead_staging(const std::string& parent, const std::string& prefix) {
  std::error_code ec;
  // A parent that can't be opened gives an empty iteration, so nothing is removed.
  for (const auto& e : fs::directory_iterator(parent, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    // Only one to ten digits before the first dash count as an id: "123-abc" passes, "12x-abc" and
    // "-abc" are left alone.
    if (dash == 0 || dash == std::string::npos || dash > 10 || rest.find_first_not_of("0123456789") != dash) continue;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    // Signal 0 only tests for existence, and EPERM means the process exists under another user.
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
    std::error_code gone;
    fs::remove_all(e.path(), gone);
  }
}

std::string make_owned_staging(const std::string& parent, const std::string& prefix) {
  remove_dead_staging(parent, prefix);
  std::string temp = parent + "/" + prefix + std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(temp.data())) return {};
  return temp;
}

}  // namespace pel
