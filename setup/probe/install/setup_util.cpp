#include "install/setup_util.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "config/text_util.h"
#include "platform/bcrypt.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winprocess.h"
#include "platform/winprofile.h"
#include "platform/winsync.h"
#include "platform/utf.h"

namespace probe {

namespace fs = std::filesystem;

namespace {

struct Row {
  int32_t code;
  BOOL restart;
};
const Row kExitTable[] = {{0, FALSE}, {3010, TRUE}};
const Row kFileTable[] = {{0, FALSE}, {10, TRUE}, {-1, FALSE}, {-20, FALSE}};
const Row kIniTable[] = {{0, FALSE}, {1, TRUE}, {-1, FALSE}, {20, FALSE}};

template <size_t N>
int32_t Lookup(const Row (&table)[N], int32_t code, BOOL* restart) {
  for (size_t i = 0; i < N; ++i)
    if (table[i].code == code) {
      *restart = table[i].restart;
      return static_cast<int32_t>(2 * i);
    }
  return -1;
}

std::string Native(const std::u16string& path) {
  std::string out;
  if (!pel::utf16_to_utf8(path, out)) return {};
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

DWORD ErrorOf(const std::error_code& e) {
  return e == std::errc::no_such_file_or_directory ? ERROR_FILE_NOT_FOUND
         : e == std::errc::permission_denied     ? ERROR_ACCESS_DENIED
                                                 : ERROR_CAN_NOT_COMPLETE;
}

// Copies the tree below `from`; links (and anything but files and folders)
// are left where they are.
bool CopyTree(const fs::path& from, const fs::path& to, std::error_code& e) {
  for (fs::directory_iterator it(from, e), end; !e && it != end; it.increment(e)) {
    const fs::file_status st = it->symlink_status(e);
    if (e) return false;
    const fs::path target = to / it->path().filename();
    if (fs::is_directory(st)) {
      if (fs::is_symlink(fs::symlink_status(target, e))) return false;
      e.clear();
      fs::create_directory(target, e);
      if (e || !CopyTree(it->path(), target, e)) return false;
    } else if (fs::is_regular_file(st)) {
      if (fs::is_symlink(fs::symlink_status(target, e))) fs::remove(target, e);
      e.clear();
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, e);
      if (e) return false;
    }
  }
  return !e;
}

}  // namespace

BOOL CSetupUtil::GetFullPath(const std::u16string& path, std::u16string* full) {
  m_dwLastError = 0;
  if (path.empty() || !full) {
    m_dwLastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  // A text that does not convert must never become the current folder.
  const std::string native = Native(path);
  if (native.empty()) {
    m_dwLastError = ERROR_INVALID_NAME;
    return FALSE;
  }
  std::error_code e;
  const fs::path p = fs::absolute(fs::path(native), e).lexically_normal();
  std::string text = p.string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  if (e || text.size() >= 260) {
    m_dwLastError = e ? ErrorOf(e) : ERROR_BAD_PATHNAME;
    return FALSE;
  }
  if (!pel::utf8_to_utf16(text, *full)) {
    m_dwLastError = ERROR_NO_UNICODE_TRANSLATION;
    return FALSE;
  }
  return TRUE;
}

BOOL CSetupUtil::CombinePath(const std::u16string& base, const std::u16string& relative, std::u16string* out) {
  if (base.empty() || relative.empty() || !out) return FALSE;
  std::u16string b = base;
  // The plug-in's own folders come with "/" on this system.
  while (!b.empty() && (b.back() == u'\\' || (b.back() == u'/' && b.size() > 1))) b.pop_back();
  std::u16string r = relative;
  if (r.compare(0, 2, u".\\") == 0) {
    size_t n = 0;
    while (n < r.size() && (r[n] == u'.' || r[n] == u'\\')) ++n;
    r.erase(0, n);
  }
  int levels = 0;
  while (r.compare(0, 3, u"..\\") == 0) {
    r.erase(0, 3);
    ++levels;
  }
  for (int i = 0; i < levels; ++i) {
    const size_t cut = b.find_last_of(u"\\/");
    b = cut == std::u16string::npos ? std::u16string() : b.substr(0, cut);
  }
  *out = b + u"\\" + r;
  return TRUE;
}

BOOL CSetupUtil::CopyFolder(const std::u16string& source, const std::u16string& destination) {
  m_dwLastError = 0;
  std::u16string from, to;
  if (source.empty() || destination.empty()) {
    m_dwLastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  if (!GetFullPath(source, &from) || !GetFullPath(destination, &to)) return FALSE;
  std::error_code e;
  if (!fs::is_directory(fs::symlink_status(Native(from), e))) {
    m_dwLastError = ERROR_PATH_NOT_FOUND;
    return FALSE;
  }
  if (fs::is_symlink(fs::symlink_status(Native(to), e))) {
    m_dwLastError = ERROR_ACCESS_DENIED;
    return FALSE;
  }
  e.clear();
  fs::create_directories(Native(to), e);
  if (e || !CopyTree(Native(from), Native(to), e)) {
    m_dwLastError = e ? ErrorOf(e) : ERROR_ACCESS_DENIED;
    return FALSE;
  }
  return TRUE;
}

BOOL CSetupUtil::DeletePath(const std::u16string& path, BOOL isFolder) {
  m_dwLastError = 0;
  std::u16string full;
  if (path.empty()) {
    m_dwLastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  if (!GetFullPath(path, &full)) return FALSE;
  std::error_code e;
  const fs::file_status st = fs::symlink_status(Native(full), e);
  if (e || !fs::exists(st)) {
    m_dwLastError = ERROR_FILE_NOT_FOUND;
    return FALSE;
  }
  if (!isFolder) {
    if (!DeleteFileW(reinterpret_cast<LPCWSTR>(full.c_str()))) {
      m_dwLastError = GetLastError();
      return FALSE;
    }
    return TRUE;
  }
  // A folder named through a link is not ours to empty.
  if (!fs::is_directory(st)) {
    m_dwLastError = ERROR_BAD_PATHNAME;
    return FALSE;
  }
  // remove_all removes links as links and never descends through them.
  fs::remove_all(Native(full), e);
  if (e) {
    m_dwLastError = ErrorOf(e);
    return FALSE;
  }
  return TRUE;
}

std::u16string CSetupUtil::MakeTempFolderName(const std::u16string& base) {
  m_dwLastError = 0;
  std::u16string folder = base;
  if (folder.empty()) {
    WCHAR temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) {
      m_dwLastError = GetLastError();
      return {};
    }
    folder.assign(temp, n);
  }
  uint8_t id[16];
  if (BCryptGenRandom(nullptr, id, sizeof id, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    m_dwLastError = ERROR_CAN_NOT_COMPLETE;
    return {};
  }
  id[6] = static_cast<uint8_t>((id[6] & 0x0F) | 0x40);  // version 4
  id[8] = static_cast<uint8_t>((id[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char16_t digits[] = u"0123456789abcdef";
  std::u16string uuid;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) uuid += u'-';
    uuid += digits[id[i] >> 4];
    uuid += digits[id[i] & 0xF];
  }
  while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
  return folder + u"\\_TEMP" + uuid;
}

BOOL CSetupUtil::RunProcess(const std::u16string& program, const std::u16string& parameters, BOOL readExitCode,
                            BOOL wait) {
  m_dwLastError = 0;
  if (program.empty() || parameters.empty()) return FALSE;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = reinterpret_cast<LPCWSTR>(program.c_str());
  info.lpParameters = reinterpret_cast<LPCWSTR>(parameters.c_str());
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info)) {
    m_dwLastError = GetLastError();
    return FALSE;
  }
  BOOL result = TRUE;
  if (info.hProcess) {
    if (readExitCode || wait) {
      m_dwLastError = WaitForSingleObject(info.hProcess, INFINITE);
      if (m_dwLastError == WAIT_ABANDONED || m_dwLastError == WAIT_FAILED) result = FALSE;
    }
    if (result && readExitCode) {
      DWORD code = 0;
      if (GetExitCodeProcess(info.hProcess, &code)) m_dwExitCode = code;
      else m_dwLastError = GetLastError();
    }
    CloseHandle(info.hProcess);
  }
  return result;
}

int32_t CSetupUtil::ExitCodeToResult() {
  return Lookup(kExitTable, static_cast<int32_t>(m_dwExitCode), &m_bRestartRequired);
}

int32_t CSetupUtil::ReadResultFile(const std::u16string& path) {
  m_dwLastError = 0;
  if (path.empty()) return -1;
  std::u16string full;
  std::error_code e;
  if (!GetFullPath(path, &full) || !fs::is_regular_file(fs::status(Native(full), e))) {
    if (!m_dwLastError) m_dwLastError = ERROR_FILE_NOT_FOUND;
    m_bRestartRequired = FALSE;
    return -1;
  }
  std::ifstream in(Native(full));
  long long value = 0;
  // One integer, leading white space skipped; a huge one matches no row.
  if (!in || !(in >> value) || value < INT32_MIN || value > INT32_MAX) return -1;
  return Lookup(kFileTable, static_cast<int32_t>(value), &m_bRestartRequired);
}

int32_t CSetupUtil::ReadIniResult(const std::u16string& path, const std::u16string& section,
                                  const std::u16string& key) {
  m_dwLastError = 0;
  if (path.empty() && section.empty() && key.empty()) return -1;
  std::u16string full;
  std::error_code e;
  if (!GetFullPath(path, &full) || !fs::is_regular_file(fs::status(Native(full), e))) {
    if (!m_dwLastError) m_dwLastError = ERROR_FILE_NOT_FOUND;
    m_bRestartRequired = FALSE;
    return -1;
  }
  WCHAR value[260] = {};
  const DWORD n = GetPrivateProfileStringW(reinterpret_cast<LPCWSTR>(section.c_str()),
                                           reinterpret_cast<LPCWSTR>(key.c_str()), u"", value, 260,
                                           reinterpret_cast<LPCWSTR>(full.c_str()));
  if (n == 0) {
    m_dwLastError = GetLastError() ? GetLastError() : ERROR_FILE_NOT_FOUND;
    m_bRestartRequired = FALSE;
    return -1;
  }
  size_t i = 0;
  bool negative = false;
  if (value[0] == u'-' || value[0] == u'+') negative = value[i++] == u'-';
  int64_t v = 0;
  for (; i < n && value[i] >= u'0' && value[i] <= u'9'; ++i) v = std::min<int64_t>(v * 10 + (value[i] - u'0'), INT32_MAX);
  return Lookup(kIniTable, static_cast<int32_t>(negative ? -v : v), &m_bRestartRequired);
}

}  // namespace probe
