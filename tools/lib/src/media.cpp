// Media kinds and free space of the file system that holds a path.
#include <string>

#include "lu/files.h"
#include "platform/windrive.h"
#include "platform/winfile.h"
#include "wide.h"

namespace {

// In bytes, exactly 1423 KiB; it is compared with a size already rounded down to whole KiB.
constexpr uint64_t kFloppyLimit = 1457152;

using lu::slashed;

// The nearest folder that exists, as a drive's root always does.
std::u16string existing(std::u16string path) {
  while (path.size() > 1 && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    size_t slash = path.find_last_of(u'/');
    // With only "/a" present, "/a/b/c" shrinks to "/a/b" and then "/a". A slash at position 0 is
    // kept, so the loop ends at the root.
    path.erase(slash == 0 || slash == std::u16string::npos ? 1 : slash);
  }
  return path;
}

int space(const WCHAR* pathW, DWORD* kib, bool total) {
  if (!pathW || !kib) return 0;
  std::u16string path = slashed(lu::view(pathW));
  if (path.empty() || path[0] != u'/') return 0;
  ULARGE_INTEGER avail{}, all{};
  if (!GetDiskFreeSpaceExW(existing(path).c_str(), &avail, &all, nullptr)) return 0;
  // Whole KiB, rounded down; values beyond 32 bits are capped at 0xFFFFFFFF rather than wrapped.
  uint64_t k = (total ? all.QuadPart : avail.QuadPart) / 1024;
  *kib = k > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(k);
  return 1;
}

}  // namespace

TZLU_DRIVETYPE TzLu_CheckMedia(const WCHAR* pathW) {
  if (!pathW) return TZLU_DRIVE_UNKNOWN;
  std::u16string path = slashed(lu::view(pathW));
  // Must come before the next test, as a share path also begins with one slash and would be taken
  // for a local folder.
  if (path.rfind(u"//", 0) == 0) return TZLU_DRIVE_REMOTE;
  if (path.empty() || path[0] != u'/') return TZLU_DRIVE_UNKNOWN;
  std::u16string at = existing(path);
  switch (GetDriveTypeW(at.c_str())) {
    case DRIVE_REMOVABLE: {
      ULARGE_INTEGER all{};
      if (!GetDiskFreeSpaceExW(at.c_str(), nullptr, &all, nullptr)) return TZLU_DRIVE_UNKNOWN;
      // Clearing the low ten bits rounds down to KiB: 1457664 bytes become 1457152 and count as a
      // floppy, while 1458176 do not.
      return (all.QuadPart & ~uint64_t{1023}) <= kFloppyLimit ? TZLU_DRIVE_FLOPPY : TZLU_DRIVE_REMOVABLE;
    }
    case DRIVE_FIXED:
      return TZLU_DRIVE_FIXED;
    case DRIVE_REMOTE:
      return TZLU_DRIVE_REMOTE;
    case DRIVE_CDROM:
      return TZLU_DRIVE_CDROM;
    case DRIVE_RAMDISK:
      return TZLU_DRIVE_RAMDISK;
    default:
      return TZLU_DRIVE_UNKNOWN;
  }
}

int TzLu_GetDiskFreeSpace(const WCHAR* path, DWORD* kib) { return space(path, kib, false); }
int TzLu_GetDiskTotalSpace(const WCHAR* path, DWORD* kib) { return space(path, kib, true); }
