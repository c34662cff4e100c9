// The request parsers of the protocol object: each reads one request
// document into a record or a code and starts from nothing.
#pragma once
#include <string>

namespace probe {

class CParamDeserializer {
 public:
  // The folder InitializeEx named, where the traced parsers' log settings
  // are read.
  void SetFolder(const std::u16string& folder) { folder_ = folder; }
  const std::u16string& Folder() const { return folder_; }

 private:
  std::u16string folder_;
};

}  // namespace probe
