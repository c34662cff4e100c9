// File and process operations for running the set-up programs shipped with
// the printer software, and the readers of their results. Each operation
// reports failure by its result and keeps the error in the object.
#pragma once
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

namespace probe {

class CSetupUtil {
 public:
  static constexpr DWORD kNoExitCode = 2401;

  // Absolute and normalised ('\' as '/'), at most 260 characters.
  BOOL GetFullPath(const std::u16string& path, std::u16string* full);
  // Joins a relative path to a base, resolving leading "..\" levels.
  static BOOL CombinePath(const std::u16string& base, const std::u16string& relative, std::u16string* out);
  // Everything inside `source` into `destination` (made when missing);
  // links in the source are not followed and not copied.
  BOOL CopyFolder(const std::u16string& source, const std::u16string& destination);
  // One file, or a folder with everything in it; a link inside is removed
  // as a link, so the delete never leaves the folder through one.
  BOOL DeletePath(const std::u16string& path, BOOL isFolder);
  // A new name below `base` (the temporary folder when empty): "_TEMP" and
  // a random version-4 UUID. Nothing is created.
  std::u16string MakeTempFolderName(const std::u16string& base);
  // Starts the program hidden with its parameters (split by the Windows
  // rules, never through a shell); waits without a time limit when asked,
  // since a set-up program may show windows of its own.
  BOOL RunProcess(const std::u16string& program, const std::u16string& parameters, BOOL readExitCode, BOOL wait);

  // Table positions: 0, 2, 4, 6 for the first to fourth entry, -1 otherwise.
  int32_t ExitCodeToResult();                                   // 0; 3010 restart
  int32_t ReadResultFile(const std::u16string& path);           // 0; 10 restart; -1; -20
  int32_t ReadIniResult(const std::u16string& path, const std::u16string& section,
                        const std::u16string& key);             // 0; 1 restart; -1; 20

  BOOL RestartRequired() const { return m_bRestartRequired; }
  DWORD LastError() const { return m_dwLastError; }
  DWORD ExitCode() const { return m_dwExitCode; }
  void SetExitCode(DWORD code) { m_dwExitCode = code; }

 private:
  BOOL m_bRestartRequired = FALSE;
  DWORD m_dwLastError = 0;
  DWORD m_dwExitCode = kNoExitCode;
};

}  // namespace probe
