// The files an application's device mode names (items 374 and 375): only
// a regular file inside the per-user temporary folder, never through a link,
// is taken; deleting removes only such a file. 1 yes / done, 0 refused. On
// their own so that both driver modules take them without the rest of cCom.
#pragma once
#include "platform/wintypes.h"

int cCom_IsUserTempFile(const WCHAR* path);
int cCom_DeleteUserTempFile(const WCHAR* path);
