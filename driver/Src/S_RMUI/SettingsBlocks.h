// Settings blocks as byte records. Their layout crosses modules (escape
// payloads, stored printer data, the settings access library), so the sizes
// are fixed; values inside are reached through the item table only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/logfont.h"
#include "platform/devmode.h"
#include "platform/wintypes.h"

constexpr WORD TZ_DRIVER_VERSION = 0x1C01;
constexpr WORD TZ_DRIVER_EXTRA = 2712;
constexpr size_t TZ_DEVMODE_BYTES = 2932;
constexpr size_t TZ_JOBEXT_BYTES = 2072;
constexpr size_t TZ_JOBSETTINGS_BYTES = 5004;
constexpr size_t TZ_PRINTERDATA_BYTES = 3652;

// The driver's private part behind the public device mode.
struct DMDRIVEREXTRA {
  BYTE bytes[TZ_DRIVER_EXTRA];
};
static_assert(sizeof(DMDRIVEREXTRA) == 2712, "DMDRIVEREXTRA is 2712 bytes");

#pragma pack(push, 2)
struct TZDEVMODE {
  DEVMODEW dm;
  DMDRIVEREXTRA extra;
};
#pragma pack(pop)
static_assert(sizeof(TZDEVMODE) == TZ_DEVMODE_BYTES, "device mode with driver part is 2932 bytes");
static_assert(offsetof(TZDEVMODE, extra) == 220, "driver part follows the public device mode");

struct JOBEXTENSION {
  BYTE bytes[TZ_JOBEXT_BYTES];
};
static_assert(sizeof(JOBEXTENSION) == 2072, "JOBEXTENSION is 2072 bytes");

#pragma pack(push, 2)
struct JOBSETTINGS {
  TZDEVMODE devmode;
  JOBEXTENSION jobext;
};
#pragma pack(pop)
static_assert(sizeof(JOBSETTINGS) == TZ_JOBSETTINGS_BYTES, "JOBSETTINGS is 5004 bytes");
static_assert(offsetof(JOBSETTINGS, jobext) == TZ_DEVMODE_BYTES, "job extension follows the device mode");

struct PRINTERDATA {
  BYTE bytes[TZ_PRINTERDATA_BYTES];
};
static_assert(sizeof(PRINTERDATA) == 3652, "PRINTERDATA is 3652 bytes");
