// Any bytes as the mount table (/proc/self/mountinfo's form): the drive type
// and sizes of a path take the longest mount point that holds it, and every
// answer is one the calls may give. "@" in the input stands for the run's
// folder, so that a table can name mount points there.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "pel_fuzz_folder.h"
#include "platform/utf.h"
#include "platform/windrive.h"

namespace {

// The run's folder, whose sysfs knows a removable disk 8:0 with a partition 8:1.
const std::string& folder() {
  static const std::string& dir = []() -> const std::string& {
    const std::string& d = pel_fuzz::folder();
    pel_fuzz::put(d + "/sys/dev/block/8:0/removable", "1\n");
    pel_fuzz::put(d + "/sys/dev/block/8:0/size", "2048\n");
    pel_fuzz::put(d + "/sys/dev/block/8:1/size", "1024\n");
    std::filesystem::create_directories(d + "/media/stick");
    setenv("PEL_SYSFS_ROOT", (d + "/sys").c_str(), 1);
    setenv("PEL_MOUNTINFO", (d + "/mountinfo").c_str(), 1);
    return d;
  }();
  return dir;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = folder();
  std::string table;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '@') table += dir;
    else table += static_cast<char>(data[i]);
  }
  pel_fuzz::put(dir + "/mountinfo", table);
  for (const std::string& path : {std::string("/"), dir + "/media/stick", dir + "/media/stick/none"}) {
    std::u16string wide;
    pel::utf8_to_utf16(path, wide);
    const UINT type = GetDriveTypeW(wide.c_str());
    check(type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR || type == DRIVE_REMOVABLE || type == DRIVE_FIXED ||
          type == DRIVE_REMOTE || type == DRIVE_CDROM || type == DRIVE_RAMDISK);
    // A path that is not there has no drive, whatever the table says.
    if (path.size() > 5 && path.compare(path.size() - 5, 5, "/none") == 0) check(type == DRIVE_NO_ROOT_DIR);
    ULARGE_INTEGER available{}, total{}, free{};
    if (GetDiskFreeSpaceExW(wide.c_str(), &available, &total, &free)) check(available.QuadPart <= free.QuadPart);
  }
  return 0;
}
