// The built-in forms, in paper-size order: entry i is paper size i + 1.
#pragma once
#include <cstdint>

namespace pel::spool {

struct BuiltinForm {
  const char* name;
  int32_t width;  // thousandths of a millimetre
  int32_t height;
};

const BuiltinForm* builtin_forms(int* count);

}  // namespace pel::spool
