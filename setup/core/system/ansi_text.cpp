/*
 * Converts in two passes, one to measure and one to fill, and sets the output only on success.
 */
#include "system/ansi_text.h"

#include <vector>

#include "platform/codepage.h"

namespace setupcore {

bool ToAnsi(std::string* out, const std::u16string& text) {
  // Length -1 makes the size include the terminating null.
  const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  std::vector<char> buffer(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buffer.data(), size, nullptr, nullptr) <= 0) return false;
  out->assign(buffer.data());
  return true;
}

}  // namespace setupcore
