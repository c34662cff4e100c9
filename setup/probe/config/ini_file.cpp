#include "config/ini_file.h"

#include <vector>

#include "platform/winfile.h"
#include "platform/winprofile.h"
#include "platform/winsync.h"

namespace probe {

BOOL CIniFile::SetFile(const std::u16string& path) {
  path_ = path;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return FALSE;
  DWORD high = 0;
  DWORD low = GetFileSize(f, &high);
  CloseHandle(f);
  // A driver model file beyond 4 GiB is not one; refuse it rather than
  // size every read by its low word.
  if (low == INVALID_FILE_SIZE || high != 0) return FALSE;
  size_ = low;
  return TRUE;
}

BOOL CIniFile::GetValue(const std::u16string& section, const std::u16string& key, std::u16string* value) const {
  value->clear();
  if (size_ == 0) return FALSE;
  // Each character of a value takes at least one byte of the file.
  std::vector<WCHAR> buffer(static_cast<size_t>(size_) + 1);
  DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"error", buffer.data(), size_, path_.c_str());
  std::u16string text(buffer.data(), n);
  if (n == 0 || text == u"error") return FALSE;
  *value = std::move(text);
  return TRUE;
}

}  // namespace probe
