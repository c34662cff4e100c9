// Copying with expansion of compressed setup files.
#include <string>

#include "expand.h"
#include "lu/files.h"
#include "lu/state.h"
#include "platform/windrive.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "wide.h"

namespace {

using lu::slashed;
using lu::file_part;

int fail(int code, BOOL silent, HMODULE module, WORD lang, UINT text, const std::u16string& name) {
  DWORD err = GetLastError();
  if (silent) TzLu_SetExitCode(code);
  else lu::error_text_box(module, lang, text, name);
  SetLastError(err);
  return 0;
}

}  // namespace

int TzLu_CopyFile(WCHAR* sourceW, const WCHAR* destinationW, HMODULE module, WORD lang, BOOL silent) {
  if (!sourceW || !destinationW) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string source = slashed(lu::view(sourceW));
  const std::u16string destination = slashed(lu::view(destinationW));
  if (!TzLu_IsExistFile(source.c_str())) {
    std::u16string compressed(lu::view(TzLu_GetCompressedName(source.c_str())));
    if (!TzLu_IsExistFile(compressed.c_str())) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return fail(TZLU_EXIT_MISSING_FILE, silent, module, lang, 14, file_part(source));
    }
    source = compressed;
    lu::copy(sourceW, source);
  }
  if (GetFileAttributesW(destination.c_str()) != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_NORMAL);

  // The expansion runs in-process straight from the source: the copy that
  // the EXPAND program needs in the destination's folder is not made.
  if (source == destination) return 1;
  if (source.back() != u'_' && file_part(source) == file_part(destination)) {
    if (!lu::copy_file(lu::utf8(source), lu::utf8(destination)))
      return fail(TZLU_EXIT_COPY, silent, module, lang, 17, file_part(source));
    return 1;
  }
  bool ok = lu::expand_file(lu::utf8(source), lu::utf8(destination));
  DWORD err = GetLastError();
  if (!ok || !SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_NORMAL)) {
    if (ok) err = GetLastError(), DeleteFileW(destination.c_str());
    SetLastError(err);
    return fail(TZLU_EXIT_COPY, silent, module, lang, 17, file_part(source));
  }
  return 1;
}

int TzLu_GetExpandFileSize(const WCHAR* pathW, DWORD* kib, HMODULE module, WORD lang) {
  if (!pathW || !kib) return 0;
  const std::u16string path = slashed(lu::view(pathW));
  if (!TzLu_IsExistFile(path.c_str())) {
    lu::error_text_box(module, lang, 14, file_part(path));
    return 0;
  }
  // A compressed file is expanded in memory, and kept for the copy that
  // usually follows; others go through a temporary file.
  uint64_t bytes = 0;
  if (lu::expanded_size(lu::utf8(path), bytes)) {
    *kib = static_cast<DWORD>((bytes + 1023) / 1024);
    return 1;
  }
  WCHAR dir[TZLU_MAX_PATH], temp[MAX_PATH];
  if (!TzLu_GetTempDir(dir)) {
    TzLu_LastErrorMessageBox(nullptr);
    return 0;
  }
  int ok = 0;
  if (!GetTempFileNameW(dir, u"Tz$", 0, temp)) {
    TzLu_LastErrorMessageBox(nullptr);
  } else {
    DeleteFileW(temp);
    WCHAR source[TZLU_MAX_PATH];
    lu::copy(source, path);
    DWORD size = 0;
    if (TzLu_CopyFile(source, temp, module, lang, FALSE) && TzLu_GetFileSize(temp, &size, module, lang)) {
      *kib = size;
      ok = 1;
    }
    DeleteFileW(temp);
  }
  TzLu_RmDir(dir);
  return ok;
}
