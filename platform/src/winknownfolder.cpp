#include "platform/winknownfolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel_internal.h"
#include "platform/root.h"
#include "platform/winerror.h"

namespace {

constexpr size_t kMaxPath = 260;

bool same(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

HRESULT from_errno(int e) {
  return static_cast<HRESULT>(0x80070000u | (pel::kernel::error_from_errno(e) & 0xFFFF));
}

// Makes the root and each missing level below it 0755, whatever the umask; an
// existing level is taken as it is.
HRESULT make_folder(const std::string& root, const std::string& relative) {
  if (::mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) return from_errno(errno);
  std::string path = root;
  size_t at = 0;
  while (at < relative.size()) {
    size_t slash = relative.find('/', at);
    if (slash == std::string::npos) slash = relative.size();
    path += "/" + relative.substr(at, slash - at);
    at = slash + 1;
    if (::mkdir(path.c_str(), 0755) == 0) {
      ::chmod(path.c_str(), 0755);
    } else if (errno != EEXIST) {
      return from_errno(errno);
    }
  }
  return S_OK;
}

// A folder below the root, made when asked to; the path or an error.
HRESULT known_folder(bool create, const std::string& relative, std::u16string& out) {
  const std::string root = pel::root_folder();
  if (create) {
    if (HRESULT hr = make_folder(root, relative); hr != S_OK) return hr;
  }
  const std::string path = root + "/" + relative;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return from_errno(errno);
  if (!S_ISDIR(st.st_mode)) return PEL_E_FILE_NOT_FOUND;
  if (!pel::kernel::utf8_to_utf16(path, out)) return E_FAIL;
  return S_OK;
}

}  // namespace

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, WCHAR** path) {
  if (!path) return E_INVALIDARG;
  *path = nullptr;
  const char* relative = same(id, FOLDERID_PublicDocuments) ? "users/Public/Documents"
                         : same(id, FOLDERID_ProgramFiles)  ? "Program Files"
                                                            : nullptr;
  if (token || !relative) return E_INVALIDARG;
  std::u16string folder;
  if (HRESULT hr = known_folder((flags & KF_FLAG_CREATE) != 0, relative, folder); hr != S_OK) return hr;
  auto* block = static_cast<WCHAR*>(std::malloc((folder.size() + 1) * sizeof(WCHAR)));
  if (!block) return static_cast<HRESULT>(0x8007000Eu);  // E_OUTOFMEMORY
  std::memcpy(block, folder.c_str(), (folder.size() + 1) * sizeof(WCHAR));
  *path = block;
  return S_OK;
}

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE token, DWORD, WCHAR* path) {
  if (!path) return E_INVALIDARG;
  path[0] = 0;
  const int which = csidl & ~CSIDL_FLAG_MASK;
  const char* relative = which == CSIDL_COMMON_DOCUMENTS ? "users/Public/Documents"
                         : which == CSIDL_PROGRAM_FILES  ? "Program Files"
                                                         : nullptr;
  if (token || !relative) return E_INVALIDARG;
  std::u16string folder;
  if (HRESULT hr = known_folder((csidl & CSIDL_FLAG_CREATE) != 0, relative, folder); hr != S_OK) return hr;
  if (folder.size() >= kMaxPath) return E_FAIL;
  std::memcpy(path, folder.c_str(), (folder.size() + 1) * sizeof(WCHAR));
  return S_OK;
}

void CoTaskMemFree(void* block) { std::free(block); }
