// What every part of the tools library shares: the export mark, path sizes
// and the constants of the tools' results.
#pragma once
#include <cstdint>

#include "platform/winmodule.h"
#include "platform/wintypes.h"

// Marks the classes and TzLu_ functions that LuDll.so exports; everything
// else stays inside the library.
#define LU_API __attribute__((visibility("default")))

// Buffers for paths hold this many characters, terminator included.
constexpr int TZLU_MAX_PATH = 260;

// OS kinds (TzLu_GetOS).
constexpr int TZLU_OS_UNKNOWN = -1;
constexpr int TZLU_OS_WIN95 = 0;
constexpr int TZLU_OS_WIN98 = 1;
constexpr int TZLU_OS_NT40 = 2;
constexpr int TZLU_OS_WIN2000 = 3;
constexpr int TZLU_OS_WIN64 = 4;

// Media kinds (TzLu_CheckMedia).
enum TZLU_DRIVETYPE {
  TZLU_DRIVE_UNKNOWN = 0,
  TZLU_DRIVE_FLOPPY = 1,
  TZLU_DRIVE_REMOVABLE = 2,
  TZLU_DRIVE_FIXED = 3,
  TZLU_DRIVE_REMOTE = 4,
  TZLU_DRIVE_CDROM = 5,
  TZLU_DRIVE_RAMDISK = 6,
};

// Exit codes the tools end with.
constexpr int TZLU_EXIT_SUCCESS = 0;
constexpr int TZLU_EXIT_SYSTEM = -1;
constexpr int TZLU_EXIT_MISSING_FILE = 2;
constexpr int TZLU_EXIT_PORT = 3;
constexpr int TZLU_EXIT_DRIVER_COPY = 4;
constexpr int TZLU_EXIT_PRINTER = 5;
constexpr int TZLU_EXIT_COPY = 6;
constexpr int TZLU_EXIT_VERSIONUP = 7;
constexpr int TZLU_EXIT_NOT_ADMIN = 10;
constexpr int TZLU_EXIT_RUNNING = 11;
