#include "vdm/VDMDeviceIds.h"

#include <cstring>
#include <string>

bool vdm_has_vendor_suffix(const char* identifier) {
  if (!identifier || std::strncmp(identifier, "1.3.6.1.4.1.", 12) != 0) return false;
  std::string text(identifier);
  for (int i = 0; i < 5; ++i) {
    size_t dot = text.rfind('.');
    if (dot == std::string::npos) return false;
    text.resize(dot);
  }
  static const std::string kSuffix = ".66604.101";
  return text.size() >= kSuffix.size() && text.compare(text.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

bool vdm_is_under(const char* identifier, const char* prefix) {
  size_t n = std::strlen(prefix);
  return std::strncmp(identifier, prefix, n) == 0 && (identifier[n] == 0 || identifier[n] == '.');
}
