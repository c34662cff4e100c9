// The machine's keys under a state root, with throwaway values, and a look
// for a secret left in clear anywhere under it.
#pragma once
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pel_test {

// "<root>/config/secrets.ini" as the key store wants it (0600). `fill` sets
// the data key's digits: another one is another machine's key.
inline void write_machine_keys(const std::string& root, char fill = 'a') {
  std::filesystem::create_directories(root + "/config");
  const std::string path = root + "/config/secrets.ini";
  std::ofstream(path, std::ios::trunc) << "[keys]\nDataKey=" << std::string(64, fill) << "\nNonce="
                                       << std::string(24, 'b') << "\nLegacyKey=01020304\nKeyId0="
                                       << std::string(64, 'c') << "\nKeyId1=" << std::string(64, 'd')
                                       << "\nPublicBlob=" << std::string(566, 'e') << "\n";
  ::chmod(path.c_str(), 0600);
}

// The files under `folder` whose bytes hold `text` (ASCII), as it is or in
// UTF-16, sorted.
inline std::vector<std::string> files_holding(const std::string& folder, const std::string& text) {
  std::string wide;
  for (char c : text) wide += std::string{c, '\0'};
  std::vector<std::string> out;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos)
      out.push_back(it->path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace pel_test
