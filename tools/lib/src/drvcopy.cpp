// The engine's driver file copies: expansion into place, copies kept
// compressed, replacement and deletion at the next restart, temporary files
// and folders, and the tests whether an installed file may or must be
// replaced.
#include "drvcopy.h"

#include <string>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "expand.h"
#include "platform/expand.h"
#include "platform/lzexpand.h"
#include "platform/windrive.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "wide.h"

namespace {

using lu::file_part;

lu::MoveFileCall g_move = nullptr;

BOOL move_file(LPCWSTR from, LPCWSTR to, DWORD flags) { return g_move ? g_move(from, to, flags) : MoveFileExW(from, to, flags); }

std::u16string folder_part(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) return u".";
  return slash == 0 ? u"/" : path.substr(0, slash);
}

bool join(const WCHAR* dir, std::u16string_view name, std::u16string& out) {
  WCHAR path[TZLU_MAX_PATH];
  const std::u16string n(name);
  if (!TzLu_PathCat(dir, n.c_str(), path)) return false;
  out = path;
  return true;
}

// A name from a file list must stay inside the folder it is joined to.
bool plain_name(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"/\\") == std::u16string_view::npos;
}

bool ends_with_nocase(std::u16string_view s, std::u16string_view tail) {
  return s.size() >= tail.size() && lu::same_nocase(s.substr(s.size() - tail.size()), tail);
}

void remove_quietly(const std::u16string& path) {
  const DWORD err = GetLastError();
  TzLu_RmFile(path.c_str());
  SetLastError(err);
}

}  // namespace

namespace lu {

MoveFileCall set_rename_move(MoveFileCall call) {
  MoveFileCall old = g_move;
  g_move = call;
  return old;
}

}  // namespace lu

namespace {

// Text `id` of the engine's texts with `arg` for its "%s".
std::u16string text_of(const CTzLuInst& e, UINT id, std::u16string_view arg) {
  return lu::format1(lu::view(TzLu_GetResString(e.ResHandle, e.UserLangID, id)), arg);
}

void report(CTzLuInst& e, int code, UINT id, std::u16string_view arg) {
  const DWORD err = GetLastError();
  const std::u16string t = text_of(e, id, arg);
  e.SilentMessageBox(code, t.c_str());
  SetLastError(err);
}

// What both copies start with: the source that exists (plain, else
// compressed) and the target (a new temporary file when no folder is given).
struct CopyStart {
  std::u16string source, target;
  bool temporaryTarget = false;
};

bool copy_start(CTzLuInst& e, const WCHAR* sourceDir, const WCHAR* targetDir, const WCHAR* sourceName,
                const WCHAR* targetName, CopyStart& s) {
  const std::u16string name = TzLu_MapFileName(lu::view(sourceName));
  const std::u16string wanted = targetName ? TzLu_MapFileName(lu::view(targetName)) : name;
  if (!plain_name(name) || !plain_name(wanted) || !join(sourceDir, name, s.source)) {
    SetLastError(ERROR_INVALID_NAME);
    report(e, TZLU_EXIT_MISSING_FILE, 14, name);
    return false;
  }
  if (!TzLu_IsExistFile(s.source.c_str())) {
    const std::u16string compressed(lu::view(TzLu_GetCompressedName(s.source.c_str())));
    if (!TzLu_IsExistFile(compressed.c_str())) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      report(e, TZLU_EXIT_MISSING_FILE, 14, name);
      return false;
    }
    s.source = compressed;
  }
  if (targetDir && targetDir[0]) {
    if (join(targetDir, wanted, s.target)) return true;
    report(e, TZLU_EXIT_COPY, 17, name);
    return false;
  }
  s.target = e.MakeTempFile();
  s.temporaryTarget = true;
  return !s.target.empty();
}

}  // namespace

std::u16string CTzLuInst::Copy(const WCHAR* sourceDir, const WCHAR* targetDir, const WCHAR* sourceName,
                               const WCHAR* targetName) {
  if (OS >= TZLU_OS_NT40 && OS <= TZLU_OS_WIN64) return CopyWithExpand(sourceDir, targetDir, sourceName, targetName);
  return CopyWithLZCopy(sourceDir, targetDir, sourceName, targetName);
}

std::u16string CTzLuInst::CopyWithExpand(const WCHAR* sourceDir, const WCHAR* targetDir, const WCHAR* sourceName,
                                         const WCHAR* targetName) {
  CopyStart s;
  if (!copy_start(*this, sourceDir, targetDir, sourceName, targetName, s)) return {};
  const std::u16string actual = file_part(s.source);
  auto fail = [&](const std::u16string& staged) {
    const DWORD err = GetLastError();
    // Nothing of a failed step stays: neither the staged copy (never the
    // source itself) nor a temporary target.
    if (!staged.empty() && staged != s.source) TzLu_RmFile(staged.c_str());
    if (s.temporaryTarget) TzLu_RmFile(s.target.c_str());
    SetLastError(err);
    report(*this, TZLU_EXIT_COPY, 17, actual);
    return std::u16string();
  };
  SetFileAttributesW(s.target.c_str(), FILE_ATTRIBUTE_NORMAL);

  std::u16string staged;
  WCHAR stagedPath[TZLU_MAX_PATH];
  if (!TzLu_PathCat(folder_part(s.target).c_str(), actual.c_str(), stagedPath)) return fail({});
  staged = stagedPath;
  if (staged != s.source && !lu::copy_file(lu::utf8(s.source), lu::utf8(staged))) return fail({});
  if (actual.back() != u'_' && actual == file_part(s.target)) return s.target;

  // The EXPAND program runs in-process here; it writes beside the target and
  // lands by rename, so a failure leaves no part of the target.
  const DWORD rc = PelExpandFileW(staged.c_str(), s.target.c_str());
  if (rc != ERROR_SUCCESS) {
    SetLastError(rc);
    return fail(staged);
  }
  if (staged != s.source) DeleteExistFile(staged.c_str());
  if (!SetFileAttributesW(s.target.c_str(), FILE_ATTRIBUTE_NORMAL)) return fail({});
  return s.target;
}

std::u16string CTzLuInst::CopyWithLZCopy(const WCHAR* sourceDir, const WCHAR* targetDir, const WCHAR* sourceName,
                                         const WCHAR* targetName) {
  CopyStart s;
  if (!copy_start(*this, sourceDir, targetDir, sourceName, targetName, s)) return {};
  WCHAR from[MAX_PATH], to[MAX_PATH];
  lu::copy(from, s.source, MAX_PATH);
  lu::copy(to, s.target, MAX_PATH);
  OFSTRUCT info;
  const INT in = LZOpenFileW(from, &info, OF_READ);
  const INT out = in < 0 ? in : LZOpenFileW(to, &info, OF_CREATE);
  const LONG copied = out < 0 ? out : LZCopy(in, out);
  if (out >= 0) LZClose(out);
  if (in >= 0) LZClose(in);
  if (copied < 0 || !SetFileAttributesW(s.target.c_str(), FILE_ATTRIBUTE_NORMAL)) {
    if (copied < 0) SetLastError(copied == LZERROR_WRITE ? ERROR_DISK_FULL : ERROR_INVALID_DATA);
    // The creation emptied the target: no half of it stays.
    if (out >= 0 || s.temporaryTarget) remove_quietly(s.target);
    report(*this, TZLU_EXIT_COPY, 17, file_part(s.source));
    return {};
  }
  return s.target;
}

int CTzLuInst::CopyOnReboot(const WCHAR* sourceDir, const WCHAR* targetDir, const WCHAR* sourceName,
                            const WCHAR* targetName) {
  const std::u16string expanded = Copy(sourceDir, nullptr, sourceName, nullptr);
  if (expanded.empty()) return 0;
  WCHAR unique[MAX_PATH];
  if (!GetTempFileNameW(targetDir, u"Tz$", 0, unique) || !TzLu_RmFile(unique)) {
    remove_quietly(expanded);
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  if (!MoveFileExW(expanded.c_str(), unique, MOVEFILE_COPY_ALLOWED)) {
    remove_quietly(expanded);
    return 0;
  }
  std::u16string target;
  const std::u16string name = TzLu_MapFileName(lu::view(targetName ? targetName : sourceName));
  if (!plain_name(name) || !join(targetDir, name, target)) {
    remove_quietly(unique);
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  // At the restart: the old file goes, then the new one takes its name.
  if (!MoveFileExW(target.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    remove_quietly(unique);
    return 0;
  }
  return MoveFileExW(unique, target.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT) ? 1 : 0;
}

int CTzLuInst::CopyExistFile(const WCHAR* nameW, const WCHAR* sourceDir, const WCHAR* targetDir) {
  return CopyExistFile(nameW, sourceDir, targetDir, nullptr);
}

int CTzLuInst::CopyExistFile(const WCHAR* nameW, const WCHAR* sourceDir, const WCHAR* targetDir,
                             std::u16string* written) {
  std::u16string name = TzLu_MapFileName(lu::view(nameW)), source, target;
  if (!plain_name(name) || !join(sourceDir, name, source)) {
    SetLastError(ERROR_INVALID_NAME);
    report(*this, TZLU_EXIT_MISSING_FILE, 14, name);
    return 0;
  }
  if (!TzLu_IsExistFile(source.c_str())) {
    source = lu::view(TzLu_GetCompressedName(source.c_str()));
    if (!TzLu_IsExistFile(source.c_str())) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      report(*this, TZLU_EXIT_MISSING_FILE, 14, name);
      return 0;
    }
    name = file_part(source);
  }
  if (!join(targetDir, name, target) || !lu::copy_file(lu::utf8(source), lu::utf8(target)) ||
      !SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL)) {
    report(*this, TZLU_EXIT_COPY, 17, name);
    return 0;
  }
  if (written) *written = target;
  return 1;
}

int CTzLuInst::DeleteExistFile(const WCHAR* path) {
  if (TzLu_RmFile(path) || TzLu_RmFileOnReboot(path)) return 1;
  // A file another process holds without sharing cannot be renamed out of
  // the way either: it goes under its own name at the restart.
  if (GetLastError() == ERROR_SHARING_VIOLATION && MoveFileExW(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return 1;
  report(*this, TZLU_EXIT_SYSTEM, 15, lu::view(path));
  return 0;
}

int CTzLuInst::DeleteExistDir(const WCHAR* folder) {
  WCHAR pattern[TZLU_MAX_PATH];
  WIN32_FIND_DATAW data;
  HANDLE find = TzLu_PathCat(folder, u"*.*", pattern) ? FindFirstFileW(pattern, &data) : INVALID_HANDLE_VALUE;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::u16string path;
      if (!join(folder, lu::view(data.cFileName), path) || !TzLu_RmFile(path.c_str())) {
        FindClose(find);
        report(*this, TZLU_EXIT_SYSTEM, 15, path);
        return 0;
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  if (!TzLu_RmDir(folder)) {
    report(*this, TZLU_EXIT_SYSTEM, 16, lu::view(folder));
    return 0;
  }
  return 1;
}

void CTzLuInst::DeleteTempFiles(const WCHAR* patternW) {
  const std::u16string_view pattern = lu::view(patternW);
  // A pattern names files of the temporary folder, never another folder.
  if (!plain_name(pattern)) return;
  const int silent = SilentMode;
  SilentMode = 1;
  WCHAR temp[TZLU_MAX_PATH], full[TZLU_MAX_PATH];
  const DWORD n = GetTempPathW(TZLU_MAX_PATH, temp);
  const std::u16string p(pattern);
  WIN32_FIND_DATAW data;
  HANDLE find = n && n < TZLU_MAX_PATH && TzLu_PathCat(temp, p.c_str(), full) ? FindFirstFileW(full, &data)
                                                                               : INVALID_HANDLE_VALUE;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::u16string path;
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && join(temp, lu::view(data.cFileName), path))
        TzLu_RmFile(path.c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  SilentMode = silent;
}

std::u16string CTzLuInst::MakeTempFile() {
  WCHAR temp[TZLU_MAX_PATH], name[MAX_PATH];
  const DWORD n = GetTempPathW(TZLU_MAX_PATH, temp);
  if (n == 0 || n >= TZLU_MAX_PATH || !GetTempFileNameW(temp, u"Tz$", 0, name)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return {};
  }
  return name;
}

int CTzLuInst::CreateTempDir(WCHAR* out) {
  WCHAR temp[TZLU_MAX_PATH], name[MAX_PATH];
  const DWORD n = GetTempPathW(TZLU_MAX_PATH, temp);
  if (!out || n == 0 || n >= TZLU_MAX_PATH) return 0;
  // The folder is made, not found: one a former run left is never shared,
  // and another name is tried instead.
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (!GetTempFileNameW(temp, u"Tz$", 0, name)) return 0;
    std::u16string folder = name;
    if (!DeleteFileW(name)) return 0;
    const size_t dot = folder.find_last_of(u'.');
    if (dot != std::u16string::npos && dot > folder.find_last_of(u'/')) folder.erase(dot);
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      lu::copy(out, folder);
      return 1;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return 0;
  }
  return 0;
}

int CTzLuInst::IsDriverFileWritable(const WCHAR* folder, const WCHAR* name) {
  if (!name || !name[0]) return 1;
  std::u16string path;
  // The file as it lies on disk: a module's Windows name maps as the loader's does.
  if (!join(folder, TzLu_MapFileName(lu::view(name)), path) || !TzLu_IsWritableFile(path.c_str())) return 0;
  if (OS >= TZLU_OS_NT40 && OS <= TZLU_OS_WIN64 && ends_with_nocase(lu::view(name), u".icm") &&
      !CanIRenameFile_NT(folder, name))
    return 0;
  return 1;
}

int CTzLuInst::CanIRenameFile_NT(const WCHAR* folder, const WCHAR* name) {
  std::u16string path;
  if (!join(folder, lu::view(name), path)) return 0;
  if (!TzLu_IsExistFile(path.c_str())) return 1;
  const std::u16string away = MakeTempFile();
  if (away.empty() || !DeleteFileW(away.c_str())) return 0;
  if (!move_file(path.c_str(), away.c_str(), MOVEFILE_COPY_ALLOWED)) return 0;
  if (move_file(away.c_str(), path.c_str(), MOVEFILE_COPY_ALLOWED) ||
      move_file(away.c_str(), path.c_str(), MOVEFILE_COPY_ALLOWED))
    return 1;
  // The file stays where the test put it: say where, never leave it silently.
  report(*this, TZLU_EXIT_SYSTEM, 15, away);
  return 0;
}

int CTzLuInst::GetNeedDriverFileCopy(const WCHAR* stagingDir, const WCHAR* targetDir, const WCHAR* sourceName,
                                     const WCHAR* installedName, DWORD* need) {
  if (!need) return 0;
  *need = 1;
  WCHAR check[TZLU_MAX_PATH];
  GetVersionCheckPath(targetDir, check);
  std::u16string installed, staged;
  if (!join(check, TzLu_MapFileName(lu::view(installedName)), installed) || !TzLu_IsExistFile(installed.c_str()))
    return 1;
  if (!join(stagingDir, TzLu_MapFileName(lu::view(sourceName)), staged)) return 0;
  int stagedHas = 0, installedHas = 0;
  if (!CanIGetDriverVersion(staged.c_str(), &stagedHas) || !CanIGetDriverVersion(installed.c_str(), &installedHas))
    return 0;
  if (stagedHas && installedHas) {
    WCHAR a[TZLU_MAX_PATH], b[TZLU_MAX_PATH];
    if (!GetDriverVersion(staged.c_str(), a) || !GetDriverVersion(installed.c_str(), b)) return 0;
    const int c = CompareFileVersion(a, b);
    if (c < 0) *need = 0;
    if (c != 0) return 1;
  }
  FILETIME s{}, i{};
  if (!GetFileTimeStamp(staged.c_str(), &s) || !GetFileTimeStamp(installed.c_str(), &i)) return 0;
  const auto value = [](const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  if (value(s) <= value(i)) *need = 0;
  return 1;
}

int CTzLuInst::GetFileTimeStamp(const WCHAR* path, FILETIME* time) {
  if (!time || !TzLu_IsExistFile(path)) return 0;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(path, &data);
  if (find == INVALID_HANDLE_VALUE) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  FindClose(find);
  *time = data.ftLastWriteTime;
  return 1;
}
