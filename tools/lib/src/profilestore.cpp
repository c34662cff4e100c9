// A printer's colour profiles in the settings folder: the device-data
// library names them, the save copies the files, the restore puts them into
// the profile folders and gives the library their new paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "lu/dll.h"
#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/codepage.h"
#include "platform/icm.h"
#include "platform/winfile.h"
#include "platform/winspool.h"
#include "platform/winsysinfo.h"
#include "settings.h"
#include "wide.h"

using namespace lu::store;

namespace {

constexpr DWORD kProfileMode = 286;
constexpr DWORD kProfilesNamed = 2;
constexpr DWORD kAnsiPath = 260;

struct ProfilePart {
  DWORD set, path;
};
constexpr ProfilePart kMonitor{471, 289}, kImage{472, 290};

std::string ansi(std::u16string_view s) {
  if (s.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::u16string wide_of(const char* s) {
  if (!s || !*s) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, s, -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// The installed driver's device-data library; empty when the driver folder
// is unknown.
std::u16string devdata_library(CTzLuInst& e) {
  WCHAR folder[TZLU_MAX_PATH] = {}, check[TZLU_MAX_PATH] = {}, path[TZLU_MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder, &needed))
    return {};
  e.GetVersionCheckPath(folder, check);
  if (!TzLu_PathCat(check, u"peldevdata.dll", path)) return {};
  return std::u16string(lu::view(path));
}

// The system drive's profile folders; the platform's system drive is its
// root folder, which the Windows folder names.
std::u16string profile_folder(int kind) {
  WCHAR root[TZLU_MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(root, TZLU_MAX_PATH);
  if (n == 0 || n >= TZLU_MAX_PATH) return {};
  std::u16string s(root, n);
  if (!s.empty() && s.back() != u'/' && s.back() != u'\\') s += u'\\';
  return s + (kind == 0 ? u"Corvane\\profile\\Defaults\\" : u"Corvane\\profile\\Preferences\\");
}

std::u16string file_name_of(std::u16string_view path) {
  const size_t at = path.find_last_of(u"\\/");
  return std::u16string(at == std::u16string_view::npos ? path : path.substr(at + 1));
}

// A name as the save writes it: no folder part, not "." or "..".
bool plain_name(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

// Profiles are small; a bigger file is no profile to carry.
constexpr off_t kProfileCap = 64 << 20;

// The bytes of the regular file at `path`, read from one descriptor opened
// without following a link and without waiting on a FIFO, so what is checked
// is what is copied even if the name is swapped meanwhile.
bool read_regular(const std::u16string& path, std::string& bytes) {
  std::string p = lu::utf8(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kProfileCap;
  if (ok) {
    bytes.assign(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (ok && got < bytes.size()) {
      const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) ok = false;
      else got += static_cast<size_t>(r);
    }
  }
  ::close(fd);
  return ok;
}

// Only a regular file that the colour engine opens as a profile travels: the
// library's answer is a path, and any readable file could otherwise leave
// the machine on a setup disk.
bool is_profile(std::string& bytes) {
  PROFILE profile{PROFILE_MEMBUFFER, bytes.data(), static_cast<DWORD>(bytes.size())};
  HPROFILE h = OpenColorProfileW(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!h) return false;
  CloseColorProfile(h);
  return true;
}

// The profile at `path` when it is one, read once.
bool read_profile(const std::u16string& path, std::string& bytes) {
  return read_regular(path, bytes) && is_profile(bytes);
}

// Writes checked bytes as the folder's file of that kind, made anew.
bool copy_in(const std::string& bytes, const WCHAR* folder, const char16_t* kind) {
  WCHAR target[TZLU_MAX_PATH];
  if (!folder || !*folder || !TzLu_PathCat(folder, kind, target)) return false;
  DeleteFileW(target);
  std::string to = lu::utf8(lu::view(target));
  for (char& c : to)
    if (c == '\\') c = '/';
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t put = 0; ok && put < bytes.size();) {
    const ssize_t r = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) ok = false;
    else put += static_cast<size_t>(r);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

ULONGLONG ticks(const FILETIME& t) { return ULONGLONG(t.dwHighDateTime) << 32 | t.dwLowDateTime; }

}  // namespace

int CTzLuInst::GetProfileName(int kind, const WCHAR* printer, char* monitor, char* image) {
  if (monitor) monitor[0] = 0;
  if (image) image[0] = 0;
  CDllWow64 wow;
  if (OS == TZLU_OS_WIN64) wow.Disable();
  const std::u16string library = devdata_library(*this);
  if (library.empty()) return 0;
  CDllDizev dll(library.c_str());
  if (!dll.IsLoaded() || !dll.InitializeEx(ansi(lu::view(printer)).c_str(), static_cast<DWORD>(kind))) return 1;
  const struct {
    ProfilePart part;
    char* out;
  } parts[] = {{kMonitor, monitor}, {kImage, image}};
  for (const auto& p : parts) {
    DWORD mode = 0;
    const int answer = dll.GetValueAnswer(kProfileMode, &mode);
    if (answer != 1 && answer != -1) return 0;
    if (mode != kProfilesNamed) continue;
    DWORD set = 0;
    if (dll.GetValueAnswer(p.part.set, &set) != 1) return 0;
    if (set != 1 || !p.out) continue;
    if (!dll.GetStringDataA(p.part.path, p.out, kAnsiPath)) {
      p.out[0] = 0;
      return 0;
    }
    p.out[kAnsiPath - 1] = 0;
  }
  return 1;
}

int CTzLuInst::SetProfileName(int kind, const WCHAR* printer, const char* monitor, const char* image) {
  CDllWow64 wow;
  if (OS == TZLU_OS_WIN64) wow.Disable();
  const std::u16string library = devdata_library(*this);
  if (library.empty()) return 0;
  CDllDizev dll(library.c_str());
  if (!dll.IsLoaded() || !dll.InitializeEx(ansi(lu::view(printer)).c_str(), static_cast<DWORD>(kind))) return 1;
  const bool hasMonitor = monitor && *monitor, hasImage = image && *image;
  if (hasMonitor && !dll.SetStringDataA(kMonitor.path, monitor, static_cast<DWORD>(std::strlen(monitor)))) return 0;
  if (hasImage && !dll.SetStringDataA(kImage.path, image, static_cast<DWORD>(std::strlen(image)))) return 0;
  if ((hasMonitor || hasImage) && !dll.SaveData()) return 0;
  return 1;
}

int CTzLuInst::SaveProfile(const WCHAR* printer, const WCHAR* folder, _TZLU_PROFILE_INFO* out) {
  if (out) std::memset(out, 0, sizeof *out);
  struct Kind {
    int kind;
    const char16_t *monitorFile, *imageFile;
    WCHAR *monitorName, *imageName;
  };
  _TZLU_PROFILE_INFO scratch{};
  _TZLU_PROFILE_INFO& info = out ? *out : scratch;
  const Kind kinds[] = {{0, u"DEFAULTMONITOR", u"DEFAULTIMAGE", info.DefaultMonitor, info.DefaultImage},
                        {1, u"PREFERENCEMONITOR", u"PREFERENCEIMAGE", info.PreferenceMonitor, info.PreferenceImage}};
  for (const Kind& k : kinds) {
    if (k.kind == 1 && !LaterNt(*this)) break;
    char monitor[kAnsiPath] = {}, image[kAnsiPath] = {};
    if (!GetProfileName(k.kind, printer, monitor, image)) return 0;
    const struct {
      const char* path;
      const char16_t* file;
      WCHAR* name;
    } parts[] = {{monitor, k.monitorFile, k.monitorName}, {image, k.imageFile, k.imageName}};
    for (const auto& p : parts) {
      const std::u16string path = wide_of(p.path);
      if (path.empty()) continue;
      const std::u16string name = file_name_of(path);
      std::string bytes;
      if (!plain_name(name) || !read_profile(path, bytes) || !copy_in(bytes, folder, p.file)) return 0;
      lu::copy(p.name, name);
    }
  }
  return 1;
}

int CTzLuInst::SetProfile(const WCHAR* printer, const WCHAR* folder, const _TZLU_PROFILE_INFO* in) {
  if (!in) return 1;
  struct Part {
    int kind;
    const char16_t* file;
    const WCHAR* name;
    std::u16string target;
  };
  Part parts[] = {{0, u"DEFAULTMONITOR", in->DefaultMonitor, {}},
                  {0, u"DEFAULTIMAGE", in->DefaultImage, {}},
                  {1, u"PREFERENCEMONITOR", in->PreferenceMonitor, {}},
                  {1, u"PREFERENCEIMAGE", in->PreferenceImage, {}}};
  bool any = false, ok = true;
  for (Part& p : parts) {
    if (p.kind == 1 && !LaterNt(*this)) continue;
    const std::u16string name(lu::view(p.name));
    if (name.empty()) continue;
    any = true;
    WCHAR source[TZLU_MAX_PATH];
    const std::u16string dir = profile_folder(p.kind);
    std::string bytes;
    ok = plain_name(name) && folder && *folder && TzLu_PathCat(folder, p.file, source) &&
         read_profile(std::u16string(lu::view(source)), bytes) && !dir.empty() && MakeProfileDirectory(dir.c_str());
    if (ok) {
      p.target = dir + name;
      ok = CopyToProfileDirectory(source, p.target.c_str()) != 0;
    }
    if (!ok) break;
  }
  if (!any) return 1;
  if (ok) ok = SetProfileName(0, printer, ansi(parts[0].target).c_str(), ansi(parts[1].target).c_str()) != 0;
  if (ok && LaterNt(*this))
    ok = SetProfileName(1, printer, ansi(parts[2].target).c_str(), ansi(parts[3].target).c_str()) != 0;
  if (ok) return 1;
  SilentMessageBox(TZLU_EXIT_SYSTEM, TzLu_GetResString(ResHandle, UserLangID, 559));
  return 0;
}

int CTzLuInst::MakeProfileDirectory(const WCHAR* path) {
  if (!path || !*path) return 0;
  if (TzLu_IsExistDir(path)) return 1;
  const std::u16string p = lu::slashed(lu::view(path));
  for (size_t at = p.find(u'/', 1); at != std::u16string::npos; at = p.find(u'/', at + 1)) {
    const std::u16string level = p.substr(0, at);
    if (!TzLu_IsExistDir(level.c_str())) CreateDirectoryW(level.c_str(), nullptr);
  }
  if (!TzLu_IsExistDir(p.c_str())) CreateDirectoryW(p.c_str(), nullptr);
  return TzLu_IsExistDir(p.c_str()) ? 1 : 0;
}

int CTzLuInst::CopyToProfileDirectory(const WCHAR* source, const WCHAR* target) {
  if (CopyFileW(source, target, TRUE)) return 1;
  if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return 0;
  FILETIME from{}, to{};
  if (!GetFileTimeStamp(source, &from) || !GetFileTimeStamp(target, &to)) return 0;
  // A profile newer than the saved one stays.
  if (ticks(from) < ticks(to)) return 1;
  if (CopyFileW(source, target, FALSE)) return 1;
  return GetLastError() == ERROR_FILE_EXISTS ? 1 : 0;
}
