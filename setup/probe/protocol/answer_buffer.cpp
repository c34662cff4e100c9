#include "protocol/answer_buffer.h"

#include <cstring>

namespace probe {

BOOL ReturnAnswer(const std::u16string* answer, WCHAR* buffer, DWORD bufferBytes, DWORD* needed) {
  if (!answer) return FALSE;
  const size_t bytes = (answer->size() + 1) * sizeof(WCHAR);
  // An answer the 32-bit size cannot state is no answer.
  if (bytes > 0xFFFFFFFFu) return FALSE;
  if (needed) *needed = static_cast<DWORD>(bytes);
  if (!buffer || bufferBytes < bytes) return FALSE;
  std::memcpy(buffer, answer->c_str(), bytes);
  return TRUE;
}

}  // namespace probe
