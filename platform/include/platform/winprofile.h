// Private profile (INI) files with the Windows calls' rules: section and key
// names compare without case and are trimmed, values are trimmed and lose one
// pair of enclosing quotes, a null key or value deletes, null section or key
// asks for the list of names (each terminated, the list ending in a second
// terminator). A file name without a folder lives in the root folder.
// A byte-order mark decides the encoding; without one the file is UTF-8 when
// it reads as UTF-8, else text of the ANSI code page. Writes keep every other
// line, the encoding and the line ends, and replace the file by rename under
// an exclusive lock.
#pragma once
#include "platform/wintypes.h"

// Answers the characters copied without the terminator. A value that does not
// fit is cut and the answer is size - 1; a list that does not fit is cut to
// size - 2 characters followed by two terminators, and the answer is size - 2.
// A missing file or key gives the default with the last error
// ERROR_FILE_NOT_FOUND.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, WCHAR* out,
                               DWORD size, LPCWSTR file);
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, char* out,
                               DWORD size, LPCSTR file);

// A decimal number with an optional sign, read up to the first other
// character ("12ab" is 12, "ab" is 0). A missing or empty value, or one
// beyond 32 bits, gives the default.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);

// Writes "key=value". Names and values holding a line break, a section name
// holding ']' and a key holding '=' are refused (ERROR_INVALID_PARAMETER):
// they would change the file's other entries.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// A file's writes made as one. While a thread holds a batch, the profile
// calls of that thread read and write the file's text in memory (others see
// the file as it was); Commit writes what changed by one rename, under the
// file's lock. A batch destroyed without Commit writes nothing. One batch a
// thread: a second one holds nothing, and its Commit fails.
class PelProfileBatch {
 public:
  explicit PelProfileBatch(LPCWSTR file);
  ~PelProfileBatch();
  PelProfileBatch(const PelProfileBatch&) = delete;
  PelProfileBatch& operator=(const PelProfileBatch&) = delete;
  // FALSE with the last error set when the file could not be written.
  BOOL Commit();

 private:
  void End();
  void* batch_ = nullptr;
};
// The section's entries, each "key=value" with its terminator, the list ending
// in a second one; comments and blank lines are left out. Cut to fit as a list
// of names is (the answer is then size - 2). A missing section answers 0.
DWORD GetPrivateProfileSectionW(LPCWSTR section, WCHAR* out, DWORD size, LPCWSTR file);
