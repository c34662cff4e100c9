// Cabinet files (MSZIP, LZX, Quantum) through libmspack. A member whose name
// holds a separator or "..", a cabinet of a set, a checksum error, a
// truncated cabinet, a member over 256 MiB or members that together pass
// 1000 times the cabinet's size are refused.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace pel::setup {

struct CabinetMember {
  std::string name;  // UTF-8
  uint64_t size = 0;
};

class Cabinet {
 public:
  Cabinet();
  ~Cabinet();
  Cabinet(const Cabinet&) = delete;
  Cabinet& operator=(const Cabinet&) = delete;

  // Reads the directory; ERROR_SUCCESS or an error code with a sentence in *why.
  DWORD open(const std::string& path, std::string* why = nullptr);
  // The same over bytes in memory, which must outlive the object.
  DWORD open_bytes(const std::string& bytes, std::string* why = nullptr);

  const std::vector<CabinetMember>& members() const;
  // Expands one member (name compared without case) to `target`, landing by
  // rename as expand_file does.
  DWORD extract(const std::string& member, const std::string& target, std::string* why = nullptr);
  // Expands one member into memory.
  DWORD extract_bytes(const std::string& member, std::string* out, std::string* why = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Whether a member name may become a file name: not empty, no '/' or '\\',
// no ".." and no control character.
bool valid_member_name(const std::string& name);

}  // namespace pel::setup
