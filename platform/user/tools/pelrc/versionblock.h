// The binary VS_VERSIONINFO block a VERSIONINFO statement compiles to:
// nodes of 16-bit length, value length and type, a UTF-16 key, the value and
// the children, each part aligned to 32 bits.
#pragma once
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace pel::rc {

struct VersionNode {
  std::u16string key;
  bool block = false;      // BLOCK: children only, no value
  bool text = false;       // the value is a UTF-16 text (type 1), else bytes
  std::u16string textValue;
  std::string bytes;       // for a binary value
  std::vector<VersionNode> children;
};

// The fixed part's fields, in VS_FIXEDFILEINFO order from dwFileVersionMS.
struct VersionFixed {
  DWORD fileMS = 0, fileLS = 0, productMS = 0, productLS = 0;
  DWORD flagsMask = 0x3F, flags = 0, os = 0x40004, type = 2, subtype = 0;
};

// The whole block; false with a reason when a length passes 65535 bytes.
bool build_version_block(const VersionFixed& fixed, const std::vector<VersionNode>& children, std::string& out,
                         std::string* why);

}  // namespace pel::rc
