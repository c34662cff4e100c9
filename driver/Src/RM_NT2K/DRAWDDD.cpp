// Surface, document and page events: the parts still waiting for their own work.
#include "DRAWDDD.h"

// Stand-ins until each function is built: nothing asked gives the neutral
// answer, anything that would reach the output fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

HMODULE DrawDdd_LoadDriverDll(const WCHAR*) { return nullptr; }
