/*
 * Keeps a list of file renames and deletions for later, stored as one multi-string registry value.
 * The list is flat pairs of source and target, where an empty target means delete and a leading
 * "!" lets the target be replaced. Adding rewrites the whole value, listing decodes it, and
 * running carries out the entries in order and then deletes the value. Adding and running hold
 * ListLock from their read to their write, while listing takes no lock.
 */
#include "platform/pendingrename.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kernel_internal.h"
#include "namedobject.h"
#include "platform/winerror.h"
#include "platform/winreg.h"

namespace pel {

namespace {

constexpr const char16_t* kKey = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char16_t* kValue = u"PendingFileRenameOperations";
constexpr std::u16string_view kPrefix = u"\\??\\";
// A list of a few thousand paths at most; anything larger is not ours.
constexpr DWORD kMaxBytes = 4u << 20;

std::u16string windows_form(const std::string& path) {
  std::u16string w;
  pel::utf8_to_utf16(path, w);
  for (char16_t& c : w)
    if (c == u'/') c = u'\\';
  return std::u16string(kPrefix) + w;
}

bool native_form(std::u16string_view w, std::string& path) {
  // substr clips at the end of a short string, so one shorter than the prefix simply fails to
  // match.
  if (w.substr(0, kPrefix.size()) != kPrefix) return false;
  w.remove_prefix(kPrefix.size());
  if (w.empty() || !pel::utf16_to_utf8(w, path)) return false;
  for (char& c : path)
    if (c == '\\') c = '/';
  return true;
}

// Changes of the list run one at a time machine-wide.
struct ListLock {
  int fd = -1;
  ListLock() {
    std::string folder;
    if (!pel::kernel::named_object_folder(true, folder)) return;
    fd = ::open((folder + "/pending-renames.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Waits until the present holder lets go. The lock belongs to this open of the file, so a
    // second ListLock in the same thread would wait for the first for ever.
    if (fd >= 0) ::flock(fd, LOCK_EX);
  }
  ~ListLock() {
    // Closing the descriptor also gives up the lock, so no explicit unlock is needed.
    if (fd >= 0) ::close(fd);
  }
};

// Splits the stored value into its strings and makes their number even. A missing value counts as
// an empty list, not as an error.
LONG read_list(HKEY key, std::vector<std::u16string>& entries) {
  entries.clear();
  DWORD type = 0, size = 0;
  // The first query gets only type and size, so both are checked before a buffer is made.
  LONG r = RegQueryValueExW(key, kValue, nullptr, &type, nullptr, &size);
  if (r == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (r != ERROR_SUCCESS) return r;
  if (type != REG_MULTI_SZ || size % 2 != 0 || size > kMaxBytes) return ERROR_INVALID_DATA;
  std::u16string data(size / 2, u'\0');
  r = RegQueryValueExW(key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  if (r != ERROR_SUCCESS) return r;
  data.resize(size / 2);
  // Strings end with a NUL each, the list with one more.
  while (!data.empty() && data.back() == u'\0') data.pop_back();
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find(u'\0', start);
    if (end == std::u16string::npos) end = data.size();
    // An empty string between two others is kept as an entry: it is the target of a deletion, and
    // dropping it would shift every later pair.
    entries.push_back(data.substr(start, end - start));
    start = end + 1;
  }
  // An empty target at the very end was eaten with the terminators.
  if (entries.size() % 2 != 0) entries.emplace_back();
  return ERROR_SUCCESS;
}

// One entry that can't be decoded rejects the whole list, so run_pending_renames then touches no
// file and leaves the value in place.
bool parse(const std::vector<std::u16string>& entries, std::vector<PendingRename>& ops) {
  ops.clear();
  for (size_t i = 0; i + 1 < entries.size(); i += 2) {
    PendingRename op;
    std::u16string_view target = entries[i + 1];
    if (!native_form(entries[i], op.from)) return false;
    if (!target.empty()) {
      op.replace = target[0] == u'!';
      if (op.replace) target.remove_prefix(1);
      if (!native_form(target, op.to)) return false;
    }
    ops.push_back(std::move(op));
  }
  return true;
}

std::string describe(const PendingRename& op) {
  return op.to.empty() ? "delete " + op.from : (op.replace ? "replace " : "rename ") + op.from + " -> " + op.to;
}

bool carry_out(const PendingRename& op, std::string& why) {
  int rc;
  if (op.to.empty()) {
    // lstat does not follow a symbolic link, so a link to a folder is unlinked itself. A folder
    // goes only if it is empty, as rmdir demands.
    struct stat st;
    rc = ::lstat(op.from.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ::rmdir(op.from.c_str())
                                                                   : ::unlink(op.from.c_str());
  } else if (op.replace) {
    rc = ::rename(op.from.c_str(), op.to.c_str());
  } else {
    // Without the "!" mark an existing target makes the call fail and stays as it is.
    rc = ::renameat2(AT_FDCWD, op.from.c_str(), AT_FDCWD, op.to.c_str(), RENAME_NOREPLACE);
  }
  if (rc != 0) why = std::strerror(errno);
  return rc == 0;
}

}  // namespace

DWORD add_pending_rename(const PendingRename& op) {
  if (op.from.empty()) return ERROR_INVALID_PARAMETER;
  ListLock lock;
  HKEY key = nullptr;
  LONG r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (r != ERROR_SUCCESS) return static_cast<DWORD>(r);
  std::vector<std::u16string> entries;
  r = read_list(key, entries);
  if (r == ERROR_SUCCESS) {
    entries.push_back(windows_form(op.from));
    // A deletion still writes its empty second string, as the reader depends on pairs.
    entries.push_back(op.to.empty() ? std::u16string() : (op.replace ? u"!" : u"") + windows_form(op.to));
    std::u16string data;
    for (const auto& e : entries) data += e + u'\0';
    data += u'\0';
    r = RegSetValueExW(key, kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size() * 2));
  }
  RegCloseKey(key);
  return static_cast<DWORD>(r);
}

DWORD pending_renames(std::vector<PendingRename>& ops) {
  ops.clear();
  HKEY key = nullptr;
  LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key);
  if (r == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (r != ERROR_SUCCESS) return static_cast<DWORD>(r);
  std::vector<std::u16string> entries;
  r = read_list(key, entries);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return static_cast<DWORD>(r);
  return parse(entries, ops) ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

DWORD run_pending_renames(std::vector<std::string>& failures) {
  failures.clear();
  ListLock lock;
  std::vector<PendingRename> ops;
  // pending_renames takes no lock of its own, which is what allows this call while the lock is
  // held.
  if (DWORD r = pending_renames(ops)) return r;
  if (ops.empty()) return ERROR_SUCCESS;
  HKEY key = nullptr;
  // Opened for writing before the first operation, so a refusal here leaves both the files and the
  // list untouched.
  LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key);
  if (r != ERROR_SUCCESS) return static_cast<DWORD>(r);
  for (const PendingRename& op : ops) {
    std::string why;
    if (!carry_out(op, why)) failures.push_back(describe(op) + ": " + why);
  }
  // The value goes once all entries were tried, failed ones included; those are only reported in
  // `failures`, not tried again on a later run.
  r = RegDeleteValueW(key, kValue);
  RegCloseKey(key);
  return static_cast<DWORD>(r);
}

}  // namespace pel
