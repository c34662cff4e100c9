// What the common dialogs share: the answer of CommDlgExtendedError.
#pragma once
#include "platform/wintypes.h"

namespace pel::user {

// The code CommDlgExtendedError answers on this thread (0 after a cancel).
void set_commdlg_error(DWORD code);

}  // namespace pel::user
