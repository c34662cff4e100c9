// Registry text files: a key with its values and subkeys dumped as text
// (REGEDIT-like lines without a header, paths relative to the saved key,
// strings as hexadecimal bytes) and such a file loaded back into a key.
#pragma once
#include <string>
#include <vector>

#include "lu/ludll.h"
#include "platform/winreg.h"

class LU_API CRegFile {
 public:
  CRegFile() = default;
  CRegFile(const CRegFile&) = delete;
  CRegFile& operator=(const CRegFile&) = delete;

  // Value names the dump leaves out, compared case-sensitively.
  int SetExcludedValues(const WCHAR* const* names, int count);
  // The file is made anew (a file or link under the path goes first) and
  // taken away again when the dump fails. A name the ANSI code page cannot
  // hold fails the save before the file is touched.
  int SaveKey(HKEY root, const WCHAR* subkey, const WCHAR* path);
  // The whole file is read and checked before the registry is touched; a
  // key line replaces that key's values, the subkey's own values are only
  // overwritten. Files above 64 MiB are refused.
  int LoadKey(HKEY root, const WCHAR* subkey, const WCHAR* path);
  int GetSavedFileSize(const WCHAR* path, DWORD* size);
  LONG GetError() const { return error_; }
  // After a save that failed with ERROR_NO_UNICODE_TRANSLATION: the value or
  // key (relative to the saved key) whose name the ANSI code page cannot
  // hold.
  const std::u16string& GetFailedName() const { return failed_name_; }

 private:
  int fail(LONG error);
  LONG error_ = 0;
  std::u16string failed_name_;
  std::vector<std::u16string> excluded_;
};
