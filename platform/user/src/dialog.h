// The dialog manager's entries for the layer's own modal windows (property
// sheets, the print dialog): one modal loop serves them all.
#pragma once
#include <functional>

#include "platform/resitems.h"
#include "platform/winuser.h"

namespace pel::user {

// The dialog class "#32770", registered once.
void register_dialog_class();

// A dialog from a decoded template.
HWND create_dialog(const DialogTemplate& t, HINSTANCE instance, HWND parent, DLGPROC proc, LPARAM param);

// Answers true when it has handled a message of the modal loop itself.
using ModalFilter = std::function<bool(const MSG&)>;

// Shows h with its owner disabled and runs messages until EndDialog; the
// filter sees each message after the WH_MSGFILTER hooks and before the
// dialog's keys. `who` names the caller in the message of a loop no input
// can reach.
INT_PTR run_modal(HWND h, HWND owner, const char* who = "DialogBoxParamW", const ModalFilter& filter = {});

}  // namespace pel::user
