// Media kinds, free space, file attributes and file times, over the mount
// table, statvfs and the file's mode bits.
#pragma once
#include "platform/wintime.h"
#include "platform/wintypes.h"

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// The kind of the mount that holds `path` (the longest mount point of
// PEL_MOUNTINFO, default /proc/self/mountinfo, that is a prefix of it):
// nfs, nfs4, cifs, smb3, fuse.sshfs are remote; iso9660 and udf CD-ROM;
// tmpfs and ramfs a RAM disk; a block device whose sysfs "removable" (under
// PEL_SYSFS_ROOT, default /sys) holds 1 is removable; anything else fixed.
// A path that starts with two slashes is remote. DRIVE_NO_ROOT_DIR for a
// missing or relative path.
UINT GetDriveTypeW(LPCWSTR path);

// Space of the file system holding `path`, in bytes, from statvfs: what the
// caller may use, the total and what is free for root. Any may be null.
// On a removable medium the total is the device's sysfs "size" (sectors of
// 512 bytes) when it can be read.
BOOL GetDiskFreeSpaceExW(LPCWSTR path, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree);

// FILE_ATTRIBUTE_READONLY takes the write bits away; without it the owner
// gets the write bit back. Other attributes have no form here and are
// ignored.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

// The times of an open file: creation answers the status change time, which
// is all a POSIX file keeps. SetFileTime sets access and modification time
// (a null pointer keeps that time; creation cannot be set and is ignored).
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);

BOOL RemoveDirectoryW(LPCWSTR path);
