// Loading and freeing the libraries the management library binds at run
// time (the extension agent, later the cryptography provider).
#pragma once
#include <cstdint>

#include "platform/winmodule.h"

// Mode 1: plain load; mode 2: load with the altered search path; any other
// mode: the plain load, then the altered one. The platform's loader serves
// both the same way. Null name: null.
HMODULE pmc_load_library(const WCHAR* name, int32_t mode);
// Mode 0: FreeLibrary and its result. Mode 1: freed on the NT platform (this
// is always NT), kept elsewhere. Other modes: kept, 0.
int32_t pmc_free_library(HMODULE module, int32_t mode);
// The platform id: always 2 (NT) here.
bool pmc_get_platform_id(uint32_t* id);
