/*
 * Makes, deletes and re-creates files; re-creating one uses the other two steps to get a free
 * temporary name.
 */
#include "system/file_helpers.h"

#include "platform/winfile.h"
#include "system/paths.h"

namespace setupcore {

std::u16string MakeTempFileName() {
  WCHAR folder[kMaxPath];
  DWORD n = GetTempPathW(kMaxPath, folder);
  if (n == 0 || n >= kMaxPath) return {};
  WCHAR name[kMaxPath];
  if (GetTempFileNameW(folder, u"$$$", 0, name) == 0) return {};
  return name;
}

bool DeleteFileForce(const std::u16string& path) {
  if (!FileExists(path)) return true;
  return DeleteFileW(path.c_str()) != FALSE;
}

bool RecreateFile(const std::u16string& folder, const std::u16string& name) {
  auto file = JoinPath(folder, name);
  if (!file || !FileExists(*file)) return true;
  const std::u16string temp = MakeTempFileName();
  // MakeTempFileName leaves an empty file under that name, and the move below has no replace flag,
  // so it would fail while the file exists.
  if (temp.empty() || !DeleteFileForce(temp)) return false;
  return MoveFileExW(file->c_str(), temp.c_str(), MOVEFILE_COPY_ALLOWED) &&
         MoveFileExW(temp.c_str(), file->c_str(), MOVEFILE_COPY_ALLOWED);
}

}  // namespace setupcore
