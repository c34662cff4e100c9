// Helpers shared by the platform's own sources; not part of its interface.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/utf.h"
#include "platform/wintypes.h"

namespace pel::kernel {

// UTF-16 <-> UTF-8. False for lone surrogates or bad UTF-8.
using pel::utf16_to_utf8;
using pel::utf8_to_utf16;
std::u16string_view wide_view(const WCHAR* s);

// A Windows path in file-system form: UTF-8 with '/' for '\'. False for a
// null, empty or badly encoded path (last error ERROR_INVALID_NAME/PARAMETER).
bool native_path(LPCWSTR path, std::string& out);
bool native_path(LPCSTR path, std::string& out);

DWORD error_from_errno(int e);

// The file the loader opens for a Windows module name: '\' becomes '/',
// "NAME.dll" (any case) "NAME.so", a name without extension gains ".so".
std::string shared_object_name(const char* path);

// Copies `s` with its terminator when it fits in `size` characters and answers
// its length; otherwise answers the size needed, terminator included.
DWORD copy_out(std::u16string_view s, WCHAR* buffer, DWORD size);

// The per-user temporary folder "<TMPDIR or /tmp>/pel-<uid>", made 0700 when
// missing. False (with the last error set) when it is a link, not a folder,
// or not ours.
bool user_temp_folder(std::string& out);

// The whole of the file at `path` (a regular file or one of /proc, which
// claim no size) appended to `out`; false when it cannot be opened or a read
// fails.
bool read_whole_file(const std::string& path, std::string& out);
// The same from an open descriptor, from where it stands to the end.
bool read_to_end(int fd, std::string& out);

// Share-mode 0 holds an exclusive flock on the file; answers true when such a
// lock is held by someone on `path` right now.
bool exclusively_locked(const std::string& path);

// Creates an empty file beside `path` under a fresh hidden name (mode `mode`,
// exclusively, close-on-exec) for writing a replacement that is then renamed
// over `path`. Answers the descriptor and the name, or -1 with errno set.
int create_sibling_temp(const std::string& path, mode_t mode, std::string& temp);

// Whether this thread's open sync batch covers the file system that holds
// descriptor `fd`, written to land at `path`: the batch then keeps a
// descriptor of it and syncs it, and `path`'s folder, at its end, and the
// writer leaves its own fsync out.
bool leave_sync_to_batch(int fd, const std::string& path);
// An entry of `path`'s folder was made, renamed or removed: an open batch on
// that file system syncs the folder at its end.
void note_entry_change(const std::string& path);

// Copies `from` to `to` (replacing it) and removes `from`: a move between
// file systems. Answers TRUE/FALSE with the last error set.
BOOL move_by_copy(const std::string& from, const std::string& to);

// A program named as Windows callers name it ('\\' or '/', a final ".exe"
// dropped): a path as it is (relative to the current folder), a bare name
// beside the running program, then on PATH. Empty when not found.
std::string find_program(const std::string& name);
// Starts `program` with `args` (args[0] included) by posix_spawn, no shell,
// descriptors 0-2 only. Answers 0 and the pid, or an errno value.
int start_program(const std::string& program, const std::vector<std::string>& args, const char* directory,
                  pid_t& pid);
// A process handle for a child started by start_program.
HANDLE adopt_process(pid_t pid);
// Collects a child nobody waits for when it ends.
void reap_in_background(pid_t pid);

// The kernel-object handle table: one per process, HANDLE values are keys.
struct KernelObject {
  virtual ~KernelObject() = default;
  // WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
  virtual DWORD wait(DWORD milliseconds);
};

HANDLE handle_insert(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> handle_get(HANDLE h);
std::shared_ptr<KernelObject> handle_remove(HANDLE h);
// The descriptor behind a file handle, or -1.
int file_descriptor(HANDLE h);

template <class T>
std::shared_ptr<T> handle_as(HANDLE h) {
  return std::dynamic_pointer_cast<T>(handle_get(h));
}

}  // namespace pel::kernel
