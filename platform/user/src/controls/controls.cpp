/*
 * Registers the control families on the first call and gives the controls two shared ways to
 * consult their parent. One sends WM_NOTIFY with the sender fields filled in; the other asks
 * WM_CTLCOLORSTATIC for a label's background and text colour. Both look the window up by handle
 * and have a fallback when it has no parent.
 */
#include "controls.h"

#include "animate.h"
#include "button.h"
#include "combo.h"
#include "edit.h"
#include "ipaddress.h"
#include "listbox.h"
#include "listview.h"
#include "progress.h"
#include "richedit.h"
#include "scrollbar.h"
#include "static.h"
#include "statusbar.h"
#include "syslink.h"
#include "tab.h"
#include "toolbar.h"
#include "tooltip.h"
#include "treeview.h"
#include "trackbar.h"
#include "updown.h"

namespace pel::user::controls {

void register_all() {
  // The initialiser of a function static runs once, so later calls skip the registrations.
  static bool done = [] {
    register_button();
    register_static();
    register_edit();
    register_combo();
    register_listbox();
    register_scrollbar();
    register_trackbar();
    register_updown();
    register_statusbar();
    register_toolbar();
    register_tooltip();
    register_tab();
    register_treeview();
    register_listview();
    register_progress();
    register_animate();
    register_syslink();
    register_richedit();
    register_ipaddress();
    return true;
  }();
  (void)done;
}

// The caller sets hdr.code beforehand. The parent's answer comes back, or 0 without a parent.
LRESULT notify(HWND control, NMHDR& hdr) {
  Window* w = find(control);
  if (!w || !w->parent) return 0;
  hdr.hwndFrom = control;
  hdr.idFrom = w->id;
  return SendMessageW(w->parent, WM_NOTIFY, w->id, reinterpret_cast<LPARAM>(&hdr));
}

COLORREF label_ground(HWND control, HDC dc, const RECT& rc, COLORREF plain) {
  Window* w = find(control);
  HBRUSH brush = nullptr;
  COLORREF answered = plain;
  if (w && w->parent) {
    SetTextColor(dc, plain);
    brush = reinterpret_cast<HBRUSH>(SendMessageW(w->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(control)));
    // SetTextColor returns the previous colour, which here is the one the parent chose.
    answered = SetTextColor(dc, plain);
  }
  if (!brush) draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE));
  else if (brush != reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH))) FillRect(dc, &rc, brush);
  return brush ? answered : plain;
}

}  // namespace pel::user::controls
