/*
 * Builds and copies status records whose text and file name lie in fixed arrays inside the object,
 * so a record does not depend on the caller's strings.
 */
#include "framework/base/cip_status.h"

#include <cstring>

namespace cip {

namespace {

// dest must hold kTextSize bytes: at most 255 characters are taken and a terminator follows. A
// null src gives an empty string.
void copy_cut(char* dest, const char* src) {
  if (!src) {
    dest[0] = '\0';
    return;
  }
  size_t n = strnlen(src, CIP_Status::kTextSize - 1);
  memcpy(dest, src, n);
  dest[n] = '\0';
}

// Returns a pointer into path, past its last slash or backslash: "src/a.cpp" gives "a.cpp". Null
// passes through for copy_cut() to handle.
const char* base_name(const char* path) {
  if (!path) return nullptr;
  const char* start = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') start = p + 1;
  return start;
}

}  // namespace

CIP_Status::CIP_Status(CIP_Manager* manager) : CIP_Utility(manager) {
  text_[0] = '\0';
  file_[0] = '\0';
}

CIP_Status::CIP_Status(CIP_Manager* manager, CIP_StatusCode code, const char* text, const char* source_path,
                       int32_t line)
    : CIP_Utility(manager), code_(code), line_(line) {
  copy_cut(text_, text);
  copy_cut(file_, base_name(source_path));
}

CIP_Status::CIP_Status(const CIP_Status& other) : CIP_Utility(other.manager_), code_(other.code_), line_(other.line_) {
  memcpy(text_, other.text_, sizeof text_);
  memcpy(file_, other.file_, sizeof file_);
}

// The target keeps its own manager, unlike the copy constructor, which takes the one of other.
CIP_Status& CIP_Status::operator=(const CIP_Status& other) {
  if (this == &other) return *this;
  code_ = other.code_;
  memcpy(text_, other.text_, sizeof text_);
  memcpy(file_, other.file_, sizeof file_);
  line_ = other.line_;
  return *this;
}

}  // namespace cip
