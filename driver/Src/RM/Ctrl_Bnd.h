// Page data routing and job delivery: for now the disk-full prompt that the
// spool file object shows when a write fails.
#pragma once
#include "platform/winmodule.h"
#include "platform/wintypes.h"

// OK (1) to retry, anything else to give up; 2 without a path.
int JobOut_DiskFullPrompt(HMODULE module, const WCHAR* path);
