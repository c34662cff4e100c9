// Fields of records handed in by applications, read and written where they
// lie (any alignment), in the machine's byte order.
#pragma once
#include <cstring>

#include "platform/wintypes.h"

inline DWORD Record_U32(const void* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline WORD Record_U16(const void* p) {
  WORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Record_PutU32(void* p, DWORD v) { std::memcpy(p, &v, sizeof v); }
