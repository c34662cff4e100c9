// The driver store and SetupCopyOEMInfW.
#include "platform/driver_store.h"
#include "platform/staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "catalog_check.h"
#include "kernel_internal.h"
#include "platform/expand.h"
#include "platform/file_lock.h"
#include "platform/root.h"
#include "platform/setupapi.h"
#include "platform/winerror.h"

namespace fs = std::filesystem;

namespace pel::setup {

namespace {

// A package lands in "<store>/.stage-<pid>-XXXXXX" first.
constexpr const char* kStagePrefix = ".stage-";



DWORD fail(DWORD code, std::string* why, const std::string& text) {
  if (why) *why = text;
  return code;
}

bool read_file(const std::string& path, std::string* out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  // The size is checked before the buffer is allocated, so a file over kInfMaxBytes is refused
  // without being read and `*out` stays unchanged.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= kInfMaxBytes;
  if (ok) {
    out->assign(static_cast<size_t>(st.st_size), '\0');
    size_t at = 0;
    while (at < out->size()) {
      ssize_t got = ::read(fd, out->data() + at, out->size() - at);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      at += static_cast<size_t>(got);
    }
    out->resize(at);
  }
  ::close(fd);
  return ok;
}

// Copies a regular file of the package (no link followed) to `to`; a
// program of the package (the driver's preview) stays runnable.
bool copy_file(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (in < 0) return false;
  struct stat st;
  int out = -1;
  // The target is created only once the source is known to be a regular file. O_EXCL makes an
  // existing target an error, so a file list with duplicates would fail here. Only the owner's
  // execute bit is carried over, as mode 0755 instead of 0644, before the umask.
  bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) &&
            (out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          (st.st_mode & S_IXUSR) ? 0755 : 0644)) >= 0;
  // In the kernel where it can; by reads and writes where it cannot.
  bool kernel_copy = ok;
  for (off_t left = ok ? st.st_size : 0; kernel_copy && left > 0;) {
    ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      kernel_copy = false;
      // Part of the file may already have been copied, which moved both offsets. Rewinding both
      // files and emptying the target lets the loop below start again from byte 0. A return of 0
      // with bytes still expected also leads here.
      ok = ::lseek(in, 0, SEEK_SET) == 0 && ::ftruncate(out, 0) == 0 && ::lseek(out, 0, SEEK_SET) == 0;
      break;
    }
    left -= n;
  }
  char buf[65536];
  while (ok && !kernel_copy) {
    ssize_t got = ::read(in, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    // write() may take fewer bytes than offered, so the rest of the buffer is offered again until
    // it is used up.
    for (ssize_t done = 0; ok && done < got;) {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(got - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else done += w;
    }
  }
  ::close(in);
  // Some file systems report a failed write only at close, so its result decides as well.
  if (out >= 0 && ::close(out) != 0) ok = false;
  return ok;
}

// The result is 16 digits, leading zeros kept, so folder suffixes have one length.
// stored_inf_of_oem() recomputes it to find packages staged earlier; changing the calculation
// would orphan them. The hash narrows the search only, and the bytes are compared afterwards.
std::string hash_of(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

std::string lower(std::string s) {
  // Only ASCII letters change. The bytes of other UTF-8 characters lie outside A to Z, and the
  // locale plays no part.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// The store's lock: one stager at a time across processes.
pel::FileLock store_lock() {
  std::error_code ec;
  // The lock file lives in this folder, so the folder has to exist first. The error code is not
  // looked at here; callers test ok() on the lock.
  fs::create_directories(oem_inf_folder(), ec);
  return pel::FileLock(oem_inf_folder() + "/.oem.lock", 0600);
}

// The oemN.inf numbers in use, and the one whose bytes equal `bytes` (-1: none).
long existing_oem(const std::string& bytes, std::set<long>* used) {
  long same = -1;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(oem_inf_folder(), ec)) {
    const std::string name = lower(e.path().filename().string());
    // The shortest name that fits is "oem0.inf", 8 characters.
    if (name.size() < 8 || name.compare(0, 3, "oem") != 0 || name.compare(name.size() - 4, 4, ".inf") != 0)
      continue;
    // Seven characters are fixed, "oem" and ".inf": for "oem12.inf", 9 long, two digits are taken
    // from position 3. The limit of six digits below keeps std::stol within range.
    const std::string digits = name.substr(3, name.size() - 7);
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const long n = std::stol(digits);
    used->insert(n);
    std::string other;
    // Contents are compared until one file matches, but the loop goes on, since `used` needs the
    // remaining numbers too.
    if (same < 0 && read_file(e.path().string(), &other) && other == bytes) same = n;
  }
  return same;
}

// The INF of the newest package in the store that `take(leaf, inf)` accepts.
// Packages are "NAME.inf_HASH" folders holding "NAME.inf" (the leaf); only
// one newer than the best so far is offered to `take`, so the last one it
// accepts is the one returned.
template <typename Take>
std::string newest_in_store(Take take) {
  std::string best;
  fs::file_time_type best_time{};
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(driver_store_folder(), ec)) {
    const std::string name = e.path().filename().string();
    // The last '_' is the cut, so a name with underscores of its own survives: "my_drv.inf_HASH"
    // gives "my_drv.inf". Names with a leading dot, such as staging folders, are skipped.
    const size_t cut = name.rfind('_');
    if (name[0] == '.' || cut == std::string::npos || !e.is_directory(ec)) continue;
    const std::string leaf = name.substr(0, cut);
    const std::string inf = e.path().string() + "/" + leaf;
    const auto t = fs::last_write_time(inf, ec);
    // The cheap time test comes before `take`, which may have to open and parse the INF.
    // `best_time` means something only once `best` is set, hence the test for empty. Of two equal
    // times the first one met stays.
    if (!best.empty() && !(t > best_time)) continue;
    if (take(leaf, inf)) best = inf, best_time = t;
  }
  return best;
}

}  // namespace

std::string driver_store_folder() { return pel::root_folder() + "/spool/driverstore"; }
std::string oem_inf_folder() { return pel::root_folder() + "/inf"; }

// The qualification is needed: unqualified, the name would find this function itself and not the
// one in pel that takes arguments.
void remove_dead_staging() { pel::remove_dead_staging(driver_store_folder(), kStagePrefix); }

// The package is parsed and its file list built before the lock is taken. Under the lock an
// oemN.inf number is chosen, the files are copied to a staging folder and checked against the
// catalog, and the folder is moved into the store. The oemN.inf is written last, so a new one does
// not appear before its package is in place. A failure while copying or checking removes the
// staging folder and leaves the store's packages as they were.
DWORD stage_package(const std::string& inf, bool no_overwrite, std::string* stored_inf, std::string* oem_inf,
                    std::string* why) {
  DriverPackage package;
  DWORD rc = package.open(inf, why);
  if (rc != ERROR_SUCCESS) return rc;
  std::string inf_bytes;
  if (!read_file(inf, &inf_bytes)) return fail(ERROR_FILE_NOT_FOUND, why, "cannot read " + inf);
  const std::string leaf = inf.substr(inf.find_last_of('/') + 1);

  // Every file the printer install sections take, as it lies in the package.
  std::vector<std::string> files;
  for (const char* env_name : {"Windows x64", "Windows NT x86"}) {
    // Both names are in the environment table, so the pointer is not null here.
    const DriverEnvironment& env = *driver_environment(env_name);
    for (const auto& model : package.models(env)) {
      PackageDriver d;
      if ((rc = package.driver(model, env, &d, why)) != ERROR_SUCCESS) return rc;
      for (const auto& f : d.files)
        if ((rc = package.sources(f.source, env, &files, why)) != ERROR_SUCCESS) return rc;
    }
  }
  // Models share files, and many members share one cabinet. Duplicates must go, because
  // copy_file() fails on a target that exists.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());

  pel::FileLock lock = store_lock();
  if (!lock.ok()) return fail(ERROR_ACCESS_DENIED, why, "cannot lock " + oem_inf_folder());
  std::set<long> used;
  // An INF with the same bytes keeps its number. Otherwise the lowest free one is taken: with 0, 1
  // and 3 in use, that is 2.
  const long same = existing_oem(inf_bytes, &used);
  long n = same;
  if (n < 0)
    for (n = 0; used.count(n); ++n) {
    }
  const std::string oem = oem_inf_folder() + "/oem" + std::to_string(n) + ".inf";
  // Set before the overwrite test, so a caller that gets ERROR_FILE_EXISTS still learns which
  // oemN.inf it is; SetupCopyOEMInfW passes that name on.
  if (oem_inf) *oem_inf = oem;
  if (same >= 0 && no_overwrite) return fail(ERROR_FILE_EXISTS, why, "the package is in the store already");

  std::error_code ec;
  fs::create_directories(driver_store_folder(), ec);
  std::string temp = make_owned_staging(driver_store_folder(), kStagePrefix);
  if (temp.empty()) return fail(kernel::error_from_errno(errno), why, "cannot make a staging folder");
  ::chmod(temp.c_str(), 0755);
  auto abandon = [&](DWORD code, const std::string& text) {
    fs::remove_all(temp, ec);
    return fail(code, why, text);
  };
  files.push_back(leaf);
  // A package that names a catalog is taken only as its catalog lists it,
  // checked on the copies the store keeps.
  const std::string catalog = to_utf8(package.inf().value(u"Version", u"CatalogFile"));
  for (const auto& rel : files) {
    const std::string to = temp + "/" + rel;
    // `rel` can contain folders, as in "amd64/x.cab", and they are rebuilt below the staging
    // folder.
    fs::create_directories(fs::path(to).parent_path(), ec);
    if (!copy_file(package.folder() + "/" + rel, to)) return abandon(ERROR_CANTREAD, "cannot copy " + rel);
  }
  if (!catalog.empty()) {
    std::string reason;
    // Runs after the copying, so the digests are taken from the copies where there are any. Listed
    // files that no install section uses are read from the package folder.
    if ((rc = check_catalog(temp, package.folder(), catalog, &reason)) != ERROR_SUCCESS) return abandon(rc, reason);
    if (!copy_file(package.folder() + "/" + catalog, temp + "/" + catalog))
      return abandon(ERROR_CANTREAD, "cannot copy " + catalog);
  }
  const std::string store = driver_store_folder() + "/" + lower(leaf) + "_" + hash_of(inf_bytes);
  // A package staged before is swapped for the new copy in one step.
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, store.c_str(), RENAME_EXCHANGE) == 0) {
    fs::remove_all(temp, ec);
  } else if (::rename(temp.c_str(), store.c_str()) != 0) {
    return abandon(kernel::error_from_errno(errno), "cannot move the package into the store");
  }
  // With `same` set, an oemN.inf with these bytes is already there and is left alone. A new one is
  // written beside its final name and renamed, so a reader does not meet a partly written INF.
  if (same < 0) {
    std::string oem_temp;
    int fd = kernel::create_sibling_temp(oem, 0644, oem_temp);
    bool ok = fd >= 0 && ::write(fd, inf_bytes.data(), inf_bytes.size()) == ssize_t(inf_bytes.size());
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok || ::rename(oem_temp.c_str(), oem.c_str()) != 0) {
      ::unlink(oem_temp.c_str());
      return fail(ERROR_CANTWRITE, why, "cannot write " + oem);
    }
  }
  if (stored_inf) *stored_inf = store + "/" + leaf;
  return ERROR_SUCCESS;
}

DWORD unstage_package(const std::string& oem_inf) {
  std::error_code ec;
  // Only a regular file directly in the INF folder is accepted. The parent is compared as a path,
  // without resolving links or "..".
  if (fs::path(oem_inf).parent_path() != fs::path(oem_inf_folder()) || !fs::is_regular_file(oem_inf, ec))
    return ERROR_FILE_NOT_FOUND;
  pel::FileLock lock = store_lock();
  if (!lock.ok()) return ERROR_ACCESS_DENIED;
  // The package is found through the bytes of the oemN.inf, so it must be looked up and removed
  // before that file is unlinked. If the removal fails, the oemN.inf stays and the call can be
  // repeated.
  const std::string stored = stored_inf_of_oem(oem_inf);
  if (!stored.empty()) fs::remove_all(fs::path(stored).parent_path(), ec);
  if (ec) return ERROR_ACCESS_DENIED;
  return ::unlink(oem_inf.c_str()) == 0 ? ERROR_SUCCESS : kernel::error_from_errno(errno);
}

std::string find_staged_driver(const std::string& model, const DriverEnvironment& env) {
  return newest_in_store([&](const std::string&, const std::string& inf) {
    DriverPackage p;
    // An INF that fails to open counts as not offering the model, so the search goes on with the
    // other packages.
    if (p.open(inf) != ERROR_SUCCESS) return false;
    const auto models = p.models(env);
    return std::any_of(models.begin(), models.end(),
                       [&](const std::string& m) { return same_text(to_utf16(m), to_utf16(model)); });
  });
}

std::string stored_inf_of_oem(const std::string& oem_inf) {
  std::error_code ec;
  if (fs::path(oem_inf).parent_path() != fs::path(oem_inf_folder())) return {};
  std::string bytes;
  if (!read_file(oem_inf, &bytes)) return {};
  const std::string suffix = "_" + hash_of(bytes);
  for (const auto& e : fs::directory_iterator(driver_store_folder(), ec)) {
    const std::string name = e.path().filename().string();
    if (name[0] == '.' || name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        !e.is_directory(ec))
      continue;
    // The suffix is 17 characters, '_' and 16 digits; what precedes it is the name of the INF
    // inside the folder. Names no longer than the suffix were skipped above, as they would leave
    // no name.
    const std::string inf = e.path().string() + "/" + name.substr(0, name.size() - suffix.size());
    std::string stored;
    // The hash in the folder name only picks candidates; equal bytes decide, so a collision does
    // not return another package's INF.
    if (read_file(inf, &stored) && stored == bytes) return inf;
  }
  return {};
}

std::string find_staged_driver_for_device(const std::string& hardware_id, const DriverEnvironment& env,
                                          std::string* model) {
  std::string offered;
  const std::string best = newest_in_store([&](const std::string&, const std::string& inf) {
    DriverPackage p;
    if (p.open(inf) != ERROR_SUCCESS) return false;
    std::string m = p.model_for_hardware_id(hardware_id, env);
    if (m.empty()) return false;
    // Each accepted package overwrites the model. newest_in_store() returns the last one accepted,
    // so `offered` belongs to `best` at the end.
    offered = std::move(m);
    return true;
  });
  // `*model` is left untouched when no package fits.
  if (model && !best.empty()) *model = offered;
  return best;
}

}  // namespace pel::setup

BOOL SetupCopyOEMInfW(LPCWSTR SourceInfFileName, LPCWSTR OEMSourceMediaLocation, DWORD OEMSourceMediaType,
                      DWORD CopyStyle, WCHAR* DestinationInfFileName, DWORD DestinationInfFileNameSize,
                      DWORD* RequiredSize, WCHAR** DestinationInfFileNameComponent) {
  std::string inf;
  if (!pel::kernel::native_path(SourceInfFileName, inf)) return FALSE;
  if (OEMSourceMediaType != SPOST_NONE && OEMSourceMediaType != SPOST_PATH) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string oem;
  DWORD rc = pel::setup::stage_package(inf, (CopyStyle & SP_COPY_NOOVERWRITE) != 0, nullptr, &oem, nullptr);
  const std::u16string name = pel::setup::to_utf16(oem);
  // The name is set for an existing or newly numbered INF even when staging fails afterwards, so
  // it is reported for ERROR_FILE_EXISTS too.
  if (!oem.empty()) {
    if (RequiredSize) *RequiredSize = static_cast<DWORD>(name.size() + 1);
    // Sizes count characters with the closing NUL: a name of 20 characters needs a buffer of at
    // least 21, hence `>`.
    if (DestinationInfFileName && DestinationInfFileNameSize > name.size()) {
      std::memcpy(DestinationInfFileName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
      // Points into the caller's buffer, just past the last '/', and so lives as long as that
      // buffer.
      if (DestinationInfFileNameComponent)
        *DestinationInfFileNameComponent = DestinationInfFileName + name.find_last_of(u'/') + 1;
    } else if (DestinationInfFileName && rc == ERROR_SUCCESS) {
      // The package is in the store by now; only the name did not fit. A repeated call finds the
      // same INF bytes and arrives at the same number. An earlier error is not replaced.
      rc = ERROR_INSUFFICIENT_BUFFER;
    }
  }
  SetLastError(rc);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL SetupGetInfDriverStoreLocationW(LPCWSTR FileName, const void* AlternatePlatformInfo, LPCWSTR LocaleName,
                                     WCHAR* ReturnBuffer, DWORD ReturnBufferSize, DWORD* RequiredSize) {
  std::string wanted;
  if (!FileName || AlternatePlatformInfo || (LocaleName && LocaleName[0]) ||
      !pel::kernel::native_path(FileName, wanted)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only the file name counts; the folder the caller gave is dropped, and the newest package with
  // that INF name is the answer.
  wanted = fs::path(wanted).filename().string();
  const std::u16string name = pel::setup::to_utf16(wanted);
  const std::string best = pel::setup::newest_in_store([&](const std::string& leaf, const std::string& inf) {
    if (!pel::setup::same_text(pel::setup::to_utf16(leaf), name)) return false;
    struct stat st;
    // lstat makes sure the INF is there and is a regular file, not a link, before the package can
    // become the best one.
    return ::lstat(inf.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  });
  if (best.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const std::u16string path = pel::setup::to_utf16(best);
  // Set before the buffer is tested, so a call with a null buffer fails with
  // ERROR_INSUFFICIENT_BUFFER but learns the size, closing NUL included.
  if (RequiredSize) *RequiredSize = static_cast<DWORD>(path.size() + 1);
  if (!ReturnBuffer || ReturnBufferSize <= path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(ReturnBuffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL SetupUninstallOEMInfW(LPCWSTR InfFileName, DWORD, void*) {
  std::string inf;
  if (!InfFileName || !pel::kernel::native_path(InfFileName, inf)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A bare oemN.inf name is the INF folder's.
  if (inf.find('/') == std::string::npos) inf = pel::setup::oem_inf_folder() + "/" + inf;
  // A path outside the INF folder is refused by unstage_package() with ERROR_FILE_NOT_FOUND, so
  // nothing elsewhere is removed by this call.
  const DWORD rc = pel::setup::unstage_package(inf);
  SetLastError(rc);
  return rc == ERROR_SUCCESS;
}
