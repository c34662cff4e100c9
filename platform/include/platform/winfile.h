// Kernel file calls with their Windows names, over POSIX. Paths may use '\'
// or '/' and are UTF-8 on the file system; paths handed back use '/'.
// Failures answer 0 (or the documented error value) and set the last error.
#pragma once
#include "platform/wintime.h"
#include "platform/wintypes.h"

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

constexpr DWORD MAX_PATH = 260;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000u;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x2;
constexpr DWORD FILE_MAP_READ = 0x4;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;

// Makes "<dir>/<prefix><4 hex digits>.TMP" and creates it empty, exclusively
// and readable by its owner only, so no other process can take or read it.
// `unique` 0 picks a free number; otherwise the name is made but no file is
// created. Answers the number used, 0 on failure (folder missing, name too
// long for MAX_PATH, no free number).
UINT GetTempFileNameA(LPCSTR dir, LPCSTR prefix, UINT unique, char* out);
UINT GetTempFileNameW(LPCWSTR dir, LPCWSTR prefix, UINT unique, WCHAR* out);
// The per-user temporary folder "<TMPDIR or /tmp>/pel-<uid>/", created 0700.
// Refused (0, ERROR_ACCESS_DENIED) when that name is a link, not a folder or
// someone else's. Answers the length, or the size needed with the terminator.
DWORD GetTempPathW(DWORD size, WCHAR* buffer);
// The process's current folder (no trailing separator but for "/"): the
// length, or the size needed with the terminator when it does not fit.
DWORD GetCurrentDirectoryW(DWORD size, WCHAR* buffer);
// Backslashes count as '/'.
BOOL SetCurrentDirectoryW(LPCWSTR path);

// A file opened with share mode 0 is locked (advisory, flock): while it is
// open, CreateFileW, DeleteFileW, MoveFileExW and CopyFileW of it from any
// process fail with ERROR_SHARING_VIOLATION. So is a file opened for writing
// without FILE_SHARE_WRITE: readers hold a shared lock and writers that do
// not share writing an exclusive one, so a second writer is refused (and,
// flock having only the two kinds, so is a reader while such a writer has
// it). Folders cannot be opened.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, OVERLAPPED* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

// Test hook: after `bytes` more bytes, WriteFile writes what fits and fails
// with ERROR_DISK_FULL. A negative value turns the hook off.
void pel_fail_writes_after(int64_t bytes);

// A batch of files made durable at once. While a thread holds one, CopyFileW,
// the profile writers and CreateFileW (for writing) on that thread leave the
// sync of each file they write on the batch folder's file system to the
// batch (every file still lands whole by rename); Commit syncs those files,
// the folders whose entries CopyFileW, the profile writers, CreateFileW,
// CreateDirectoryW, DeleteFileW and MoveFileExW changed there, and the
// batch's folder with each above it on that file system: our files only,
// not all of the file system. Files elsewhere are synced as always. Commit
// reports a write-back error of any of those files; a batch destroyed
// without Commit syncs too, reporting nothing.
class PelSyncBatch {
 public:
  explicit PelSyncBatch(LPCWSTR folder);
  ~PelSyncBatch();
  PelSyncBatch(const PelSyncBatch&) = delete;
  PelSyncBatch& operator=(const PelSyncBatch&) = delete;
  // FALSE with the last error set when the folder could not be opened or a
  // sync failed; the batch ends either way.
  BOOL Commit();

  struct State;

 private:
  void End();
  int fd_ = -1;
  DWORD openError_ = 0;
  State* state_ = nullptr;
};

// File mappings of an opened file (or of INVALID_HANDLE_VALUE: private
// memory of the given size). Names are not supported.
HANDLE CreateFileMappingW(HANDLE file, SECURITY_ATTRIBUTES* security, DWORD protect, DWORD maxSizeHigh,
                          DWORD maxSizeLow, LPCWSTR name);
// The offset must be a multiple of the page size; 0 bytes maps to the end.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes);
BOOL UnmapViewOfFile(const void* address);

// Writes the copy to a new file beside `to` and renames it over `to`, so a
// process that has the old file open or mapped (a loaded module) keeps its
// bytes whole, and nobody sees a half-written target. The copy gets the
// source's permission bits.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL DeleteFileA(LPCSTR path);
BOOL DeleteFileW(LPCWSTR path);
// Fails when `to` exists, as on Windows.
BOOL MoveFileA(LPCSTR from, LPCSTR to);
// MOVEFILE_REPLACE_EXISTING renames over `to` in one step (a process that has
// the old file open keeps it). MOVEFILE_DELAY_UNTIL_REBOOT only records the
// move (a null `to`: a deletion) for `pelplat boot` (platform/pendingrename.h);
// it needs the right to change the machine hive (else ERROR_ACCESS_DENIED)
// and cannot go with MOVEFILE_COPY_ALLOWED.
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL CreateDirectoryW(LPCWSTR path, SECURITY_ATTRIBUTES* security);
DWORD GetFileAttributesW(LPCWSTR path);

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
static_assert(sizeof(WIN32_FIND_DATAW) == 592, "WIN32_FIND_DATAW is 592 bytes");

// The pattern's last part may hold '*' and '?', matched without case
// ("*.*" matches every name, as on Windows). Entries are those of the folder
// when FindFirstFileW ran, "." and ".." included.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

// The 16-bit file calls. An HFILE is a handle value of the handle table.
typedef int HFILE;
constexpr HFILE HFILE_ERROR = -1;
constexpr int OFS_MAXPATHNAME = 128;
struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  char szPathName[OFS_MAXPATHNAME];
};
static_assert(sizeof(OFSTRUCT) == 136, "OFSTRUCT is 136 bytes");
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_EXIST = 0x4000;

// OF_EXIST and OF_DELETE answer 1 on success and keep nothing open.
HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style);
// Bytes done, or HFILE_ERROR as UINT on failure.
UINT _lread(HFILE file, LPVOID buffer, UINT bytes);
UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes);
// The new position, or HFILE_ERROR.
LONG _llseek(HFILE file, LONG offset, int origin);
HFILE _lclose(HFILE file);
