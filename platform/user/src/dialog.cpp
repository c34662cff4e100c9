// The dialog manager: templates in dialog units, modeless and modal dialogs,
// keyboard navigation and the default button.
#include <algorithm>
#include <cstdio>
#include <cwctype>

#include "dialog.h"
#include "draw.h"
#include "platform/present.h"
#include "platform/resitems.h"
#include "platform/winerror.h"
#include "resdata.h"
#include "window.h"

namespace pel::user {

namespace {

// Builds dialogs from decoded templates and gives them their keyboard behaviour. The entry points
// pass a template to create_from, which makes the window and its controls, sends WM_INITDIALOG and
// then shows the dialog if asked; the modal ones go on to run_modal, which loops until EndDialog
// has set a flag or the dialog cannot go on. That loop hands messages to IsDialogMessageW, which
// turns Tab, arrows, Enter, Escape and mnemonics into focus moves and commands. flatten supplies
// the tab order the searches share, and the Window record carries the dialog procedure, default
// id, last focus and end result between these steps.
constexpr const WCHAR* kDialogClass = u"#32770";

LRESULT dialog_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);


// Its own visibility counts: the dialog itself may not be shown yet.
bool is_usable(HWND h) { return (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(h); }

// Controls in tab order, entering children that hold controls of their own.
void flatten(HWND parent, std::vector<HWND>& out) {
  Window* w = find(parent);
  if (!w) return;
  for (HWND c : w->children) {
    Window* k = find(c);
    if (!k) continue;
    // A container is replaced by its children and is not listed itself; a hidden one drops its
    // whole subtree. Hidden plain controls do stay in the list, so callers test is_usable.
    if ((k->exStyle & WS_EX_CONTROLPARENT) || (k->isDialog && (k->style & DS_CONTROL))) {
      if (k->style & WS_VISIBLE) flatten(c, out);
    } else {
      out.push_back(c);
    }
  }
}

// The control a mnemonic character names, or null; *viaLabel tells whether a
// label or group box named it for the control after it.
HWND mnemonic_target(HWND dialog, char16_t ch, bool* viaLabel) {
  *viaLabel = false;
  char16_t want = static_cast<char16_t>(std::towlower(ch));
  std::vector<HWND> all;
  flatten(dialog, all);
  for (size_t i = 0; i < all.size(); ++i) {
    Window* w = find(all[i]);
    if (!w || !is_usable(all[i])) continue;
    const auto& t = w->text;
    // The first single '&' decides. In "Save && E&xit" the pair is skipped as a literal ampersand
    // and x is the mnemonic; an '&' at the very end names nothing.
    for (size_t k = 0; k + 1 < t.size(); ++k) {
      if (t[k] != u'&') continue;
      if (t[k + 1] == u'&') {
        ++k;
        continue;
      }
      if (static_cast<char16_t>(std::towlower(t[k + 1])) != want) break;
      LRESULT code = SendMessageW(all[i], WM_GETDLGCODE, 0, 0);
      bool group = w->cls->name == u"button" && (w->style & BS_TYPEMASK) == BS_GROUPBOX;
      if ((code & DLGC_STATIC) || group) {
        // A label names the next control that takes the focus.
        *viaLabel = true;
        // The search ends with this label: if no usable tab stop follows, the answer is null even
        // when a later control has the same mnemonic.
        for (size_t j = i + 1; j < all.size(); ++j)
          if (is_usable(all[j]) && (GetWindowLongPtrW(all[j], GWL_STYLE) & WS_TABSTOP)) return all[j];
        return nullptr;
      }
      return all[i];
    }
  }
  return nullptr;
}

// Limited to the two plain push styles because dialog_focus rewrites the style of what passes; a
// check box or radio button let through would lose its type.
bool is_push(HWND h) {
  Window* w = find(h);
  if (!w || w->cls->name != u"button") return false;
  DWORD t = w->style & BS_TYPEMASK;
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

}  // namespace

void register_dialog_class() {
  // The static's initialiser runs once, so create_from can call this for every dialog without
  // registering the class again.
  static bool done = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = dialog_proc;
    wc.lpszClassName = kDialogClass;
    RegisterClassExW(&wc);
    return true;
  }();
  (void)done;
}

// Climbs past embedded DS_CONTROL dialogs to the one that owns the keyboard handling. A window
// without WS_CHILD also ends the climb, even if it is no dialog.
HWND dialog_of(HWND control) {
  for (HWND h = GetParent(control); h; h = GetParent(h)) {
    Window* w = find(h);
    if (w && w->isDialog && !(w->style & DS_CONTROL)) return h;
    if (w && !(w->style & WS_CHILD)) return h;
  }
  return nullptr;
}

// Moves the focus inside a dialog as the keyboard does: an edit's text is
// selected, and a focused push button shows as the default.
void dialog_focus(HWND dialog, HWND control, bool selectText) {
  Window* d = find(dialog);
  LRESULT code = control ? SendMessageW(control, WM_GETDLGCODE, 0, 0) : 0;
  HWND defButton = nullptr;
  if (d) {
    LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) defButton = GetDlgItem(dialog, LOWORD(def));
  }
  std::vector<HWND> all;
  flatten(dialog, all);
  // One button at most gets the default look: the focused push button borrows it, and when the
  // focus moves to another kind of control it returns to the button that DM_GETDEFID names. The
  // stored id does not change.
  HWND shown = is_push(control) ? control : defButton;
  for (HWND c : all)
    if (is_push(c)) SendMessageW(c, BM_SETSTYLE, c == shown ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  // A null control means just refresh the default look, which DM_SETDEFID relies on.
  if (!control) return;
  SetFocus(control);
  if (selectText && (code & DLGC_HASSETSEL)) SendMessageW(control, EM_SETSEL, 0, -1);
}

namespace {

// The dialog's own procedure goes first; a zero answer passes the message on to DefDlgProcW.
LRESULT dialog_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = find(h);
  if (!w) return 0;
  DLGPROC proc = w->dlgProc;
  if (proc) {
    // Cleared before the call so that a result left by an earlier message cannot be returned for
    // this one.
    w->msgResult = 0;
    INT_PTR r = proc(h, msg, wParam, lParam);
    // The procedure may have destroyed the dialog, so the record is looked up again before it is
    // read.
    if ((w = find(h)) == nullptr) return r;
    if (r) {
      // For these messages the procedure's return value is itself the answer. For others a nonzero
      // return just means handled, and the answer is in msgResult.
      switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
          return r;
        default:
          return w->msgResult;
      }
    }
  }
  return DefDlgProcW(h, msg, wParam, lParam);
}

// Returns null if the window or any of its controls cannot be made, or if the dialog is destroyed
// during WM_INITDIALOG. The dialog procedure is attached after CreateWindowExW, so it does not see
// the messages sent during that call.
HWND create_from(const DialogTemplate& t, HINSTANCE instance, HWND parent, DLGPROC proc, LPARAM param) {
  register_dialog_class();
  LOGFONTW lf{};
  // Points become pixels at 96 to the inch: 8 points give 11. The negative sign asks for character
  // height rather than line height.
  lf.lfHeight = -MulDiv(t.pointSize ? t.pointSize : 8, 96, 72);
  lf.lfWeight = t.weight;
  lf.lfItalic = t.italic;
  std::u16string face = t.face.empty() ? u"MS Shell Dlg" : t.face;
  // Stops one short of the array so that the zeroed last element ends the name.
  std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
  HFONT font = draw::make_font(lf);
  draw::Font f = draw::font_of(font);
  // Rounded average width of the 52 letters: dividing by 26 gives twice the average, then adding 1
  // and halving rounds it. A total of 338 gives 13, then 7.
  int cxChar = (draw::text_width(f, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  int cyChar = draw::line_height(f);
  // A horizontal unit is a quarter of the average character width and a vertical one an eighth of
  // the line height: with a width of 6, 50 units are 75 pixels.
  auto mx = [&](int v) { return MulDiv(v, cxChar, 4); };
  auto my = [&](int v) { return MulDiv(v, cyChar, 8); };

  // Visibility is held back until the controls exist and WM_INITDIALOG has run, so a half-built
  // dialog is never shown.
  DWORD style = t.style & ~WS_VISIBLE;
  if (parent && (t.style & (DS_CONTROL | WS_CHILD))) style |= WS_CHILD;
  // An embedded dialog is marked as a control parent so that flatten enters it and its controls
  // join the outer tab order.
  HWND h = CreateWindowExW(t.exStyle | ((t.style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0),
                           t.className.empty() ? kDialogClass : t.className.c_str(), t.caption.c_str(), style,
                           mx(t.x), my(t.y), mx(t.cx), my(t.cy), parent, nullptr, instance, nullptr);
  if (!h) return nullptr;
  Window* w = find(h);
  w->isDialog = true;
  w->dlgProc = proc;
  w->font = font;
  w->baseX = cxChar;
  w->baseY = cyChar;
  for (const auto& it : t.items) {
    std::u16string text = it.text;
    HWND c = CreateWindowExW(it.exStyle, it.className.c_str(), text.c_str(), (it.style | WS_CHILD) & ~0u, mx(it.x),
                             my(it.y), mx(it.cx), my(it.cy), h,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(it.id)), instance, nullptr);
    if (!c) {
      char name[64];
      std::snprintf(name, sizeof name, "%u", static_cast<unsigned>(it.id));
      std::fprintf(stderr, "dialog: control %s of an unknown class\n", name);
      // One failed control fails the whole dialog, and destroying it takes the controls already
      // made along. The error is set afterwards so that the cleanup cannot overwrite it.
      DestroyWindow(h);
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The first default push button in the template supplies the default id; zero stands for none.
    if (!w->defId && fold(it.className) == u"button" && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      w->defId = static_cast<WORD>(it.id);
    if (it.imageId) {
      if ((it.style & SS_TYPEMASK) == SS_BITMAP)
        SendMessageW(c, STM_SETIMAGE, IMAGE_BITMAP,
                     reinterpret_cast<LPARAM>(LoadBitmapW(instance, MAKEINTRESOURCEW(it.imageId))));
      else if ((it.style & SS_TYPEMASK) == SS_ICON)
        SendMessageW(c, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(instance, MAKEINTRESOURCEW(it.imageId))), 0);
    }
  }
  HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
  // WM_INITDIALOG comes before the dialog is shown.
  LRESULT focusDefault = SendMessageW(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(h)) return nullptr;
  if (focusDefault && first && !(t.style & DS_CONTROL)) dialog_focus(h, first, true);
  if (t.style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return h;
}

// Accepts numbered templates only. On failure the last error tells a missing resource section, a
// missing template and undecodable data apart.
bool load_template(HINSTANCE instance, LPCWSTR name, DialogTemplate& t) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  auto res = module_resources(instance);
  if (!res) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  const std::string* data = res->find(ResType::Dialog, static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
  if (!data) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  if (!pel::decode_dialog(*data, t)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

}  // namespace

HWND create_dialog(const DialogTemplate& t, HINSTANCE instance, HWND parent, DLGPROC proc, LPARAM param) {
  return create_from(t, instance, parent, proc, param);
}

// Returns the value given to EndDialog, or -1 if the dialog is destroyed without it, WM_QUIT
// arrives or no input can come. The dialog is gone on return in each case.
INT_PTR run_modal(HWND h, HWND owner, const char* who, const ModalFilter& filter) {
  // Remembered so that an owner that was already disabled, for instance by an outer modal dialog,
  // is not enabled on the way out.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(h, SW_SHOW);
  INT_PTR result = -1;
  for (;;) {
    // Looked up on each turn because any message handled below may destroy the dialog. The flag is
    // tested before a message is taken, so EndDialog called from WM_INITDIALOG ends the loop at
    // once.
    Window* w = find(h);
    if (!w) break;
    if (w->ended) {
      result = w->endResult;
      break;
    }
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        // Posts the quit message again so that the outer message loop sees it too; taking it here
        // would lose it.
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      bool handled = false;
      // The hook comes first, then the caller's filter, then dialog keys; whichever takes the
      // message keeps it from the later ones.
      if (call_hooks(WH_MSGFILTER, MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&m), &handled) && handled) continue;
      if (filter && filter(m)) continue;
      if (!IsDialogMessageW(h, &m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      continue;
    }
    // Reached with an empty queue: pending frames go out before the loop blocks for input.
    pel_flush_frames();
    if (!pel_presenter()->wait_input(h)) {
      std::fprintf(stderr, "%s: no input can reach the dialog; it fails\n", who);
      SetLastError(ERROR_TIMEOUT);
      break;
    }
  }
  // The owner is enabled before the dialog is destroyed; a disabled window cannot take the
  // activation, which could then go to some other window.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(h)) DestroyWindow(h);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

}  // namespace pel::user

using namespace pel::user;

extern "C" HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  pel::DialogTemplate t;
  if (!load_template(instance, name, t)) return nullptr;
  return create_from(t, instance, parent, proc, param);
}

extern "C" INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  pel::DialogTemplate t;
  if (!load_template(instance, name, t)) return -1;
  // A modal dialog must be a window of its own: these styles would make it a child of the very
  // owner that run_modal disables.
  t.style &= ~(WS_CHILD | DS_CONTROL);
  // The owner is the top-level window, so that the whole of it is blocked and not just the control
  // passed as parent.
  HWND owner = parent ? top_of(parent) : nullptr;
  HWND h = create_from(t, instance, owner, proc, param);
  if (!h) return -1;
  return run_modal(h, owner);
}

namespace {

// Takes a pointer that locked_resource recognises, and decodes the data found for it instead of
// reading through the pointer. Other pointers fail with ERROR_INVALID_PARAMETER.
bool indirect_template(const DLGTEMPLATE* dialog, pel::DialogTemplate& t) {
  const std::string* data = locked_resource(dialog);
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!pel::decode_dialog(*data, t)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

}  // namespace

extern "C" HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND parent, DLGPROC proc,
                                           LPARAM param) {
  pel::DialogTemplate t;
  if (!indirect_template(dialog, t)) return nullptr;
  return create_from(t, instance, parent, proc, param);
}

// Works as DialogBoxParamW does once the template is decoded, with the same -1 for failure.
extern "C" INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND parent, DLGPROC proc,
                                           LPARAM param) {
  pel::DialogTemplate t;
  if (!indirect_template(dialog, t)) return -1;
  t.style &= ~(WS_CHILD | DS_CONTROL);
  HWND owner = parent ? top_of(parent) : nullptr;
  HWND h = create_from(t, instance, owner, proc, param);
  if (!h) return -1;
  return run_modal(h, owner);
}

// Marks and hides the dialog but does not destroy it: run_modal still needs the record to read the
// result. A modeless dialog is therefore merely hidden.
extern "C" BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* w = find(dialog);
  if (!w || !w->isDialog) return FALSE;
  w->ended = true;
  w->endResult = result;
  ShowWindow(dialog, SW_HIDE);
  PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

extern "C" HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  flatten(dialog, all);
  if (all.empty()) return nullptr;
  // The focus may sit inside a control (a combo box's edit): start from the
  // control that holds it.
  auto at = all.end();
  for (HWND c = control; c && c != dialog && at == all.end(); c = GetParent(c)) at = std::find(all.begin(), all.end(), c);
  size_t n = all.size();
  // Without a starting control the index is chosen so that the first step lands on an end: with 5
  // controls, forward starts at 4 and reaches 0, backward starts at 0 and reaches 4.
  size_t start = at == all.end() ? (previous ? 0 : n - 1) : static_cast<size_t>(at - all.begin());
  // Runs to n inclusive, so the starting control is tried last and is found again if it is the
  // sole tab stop.
  for (size_t step = 1; step <= n; ++step) {
    size_t i = previous ? (start + n - step) % n : (start + step) % n;
    if (is_usable(all[i]) && (GetWindowLongPtrW(all[i], GWL_STYLE) & WS_TABSTOP)) return all[i];
  }
  return control;
}

// A group runs from a control with WS_GROUP up to the next one that has it. With groups starting
// at 2 and 5, control 4 lies in 2 to 4; next wraps to 2, and previous from 2 gives 4. Tab stops
// play no part, and the control itself comes back if no other is usable.
extern "C" HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  flatten(dialog, all);
  auto at = std::find(all.begin(), all.end(), control);
  if (at == all.end()) return nullptr;
  size_t i = static_cast<size_t>(at - all.begin());
  size_t first = i;
  while (first > 0 && !(GetWindowLongPtrW(all[first], GWL_STYLE) & WS_GROUP)) --first;
  size_t last = i + 1;
  while (last < all.size() && !(GetWindowLongPtrW(all[last], GWL_STYLE) & WS_GROUP)) ++last;
  size_t n = last - first;
  for (size_t step = 1; step < n; ++step) {
    size_t k = first + (previous ? (i - first + n - step) % n : (i - first + step) % n);
    if (is_usable(all[k])) return all[k];
  }
  return control;
}

// FALSE means the message is not for this dialog. Otherwise it has been fully dealt with, dispatch
// included, so the caller must not dispatch it again.
extern "C" BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (!msg || !find(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  HWND focus = GetFocus();
  HWND target = msg->hwnd;
  LRESULT code = SendMessageW(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (msg->message) {
    case WM_KEYDOWN:
      // The breaks in this switch lead to the dispatch at the end, so a key that the control wants
      // reaches it as an ordinary message.
      if (code & DLGC_WANTMESSAGE) break;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          dialog_focus(dialog, GetNextDlgTabItem(dialog, focus, shift), true);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          HWND next = GetNextDlgGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          if (next && next != focus) {
            dialog_focus(dialog, next, true);
            // Selection follows the focus among radio buttons, so the newly reached one is clicked
            // as well.
            if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          WORD id = IDOK;
          HWND button = nullptr;
          // A focused push button answers Enter itself. Otherwise the default id is used, or IDOK
          // if there is none, and the command is sent even when no control has that id.
          if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && focus == target) {
            id = static_cast<WORD>(GetDlgCtrlID(focus));
            button = focus;
          } else {
            LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
            button = GetDlgItem(dialog, id);
            // A disabled default button swallows Enter rather than letting the command through.
            if (button && !IsWindowEnabled(button)) return TRUE;
          }
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
          return TRUE;
        }
        case VK_ESCAPE: {
          // Escape sends IDCANCEL even without such a button, but a disabled one blocks it.
          HWND cancel = GetDlgItem(dialog, IDCANCEL);
          if (cancel && !IsWindowEnabled(cancel)) return TRUE;
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
          return TRUE;
        }
      }
      break;
    case WM_CHAR:
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      // Their WM_KEYDOWN has already had its turn, so the characters are dropped instead of being
      // tried as mnemonics.
      if (msg->wParam == u'\t' || msg->wParam == u'\r' || msg->wParam == 0x1B) return TRUE;
      [[fallthrough]];
    case WM_SYSCHAR: {
      bool viaLabel = false;
      HWND to = mnemonic_target(dialog, static_cast<char16_t>(msg->wParam), &viaLabel);
      if (!to) return TRUE;
      LRESULT toCode = SendMessageW(to, WM_GETDLGCODE, 0, 0);
      if (viaLabel && (toCode & DLGC_RADIOBUTTON)) {
        // A group's label goes to the group's checked button and changes nothing.
        for (HWND r = to; r;) {
          if (SendMessageW(r, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            to = r;
            break;
          }
          r = GetNextDlgGroupItem(dialog, r, FALSE);
          if (r == to) break;
        }
        dialog_focus(dialog, to, true);
        return TRUE;
      }
      dialog_focus(dialog, to, true);
      // Buttons are clicked as well as focused; other controls, such as edits, get the focus
      // alone.
      if (toCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) SendMessageW(to, BM_CLICK, 0, 0);
      else if ((toCode & DLGC_BUTTON)) SendMessageW(to, BM_CLICK, 0, 0);
      return TRUE;
    }
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

extern "C" LRESULT DefDlgProcW(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = find(h);
  if (!w) return 0;
  switch (msg) {
    case WM_CLOSE:
      // Closing becomes a Cancel command and destroys nothing here: the dialog procedure decides
      // how to end.
      SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // Saves the focused child on deactivation so that the next activation can return to it. If
        // it is gone by then, the first tab stop is used.
        if (IsChild(h, GetFocus())) w->lastFocus = GetFocus();
      } else if (!IsChild(h, GetFocus())) {
        HWND to = IsWindow(w->lastFocus) ? w->lastFocus : GetNextDlgTabItem(h, nullptr, FALSE);
        if (to) SetFocus(to);
      }
      return 0;
    case WM_SETFOCUS: {
      HWND to = IsWindow(w->lastFocus) ? w->lastFocus : GetNextDlgTabItem(h, nullptr, FALSE);
      // The dialog passes the focus on to a control; the test against h keeps it from handing the
      // focus to itself again.
      if (to && to != h) dialog_focus(h, to, false);
      return 0;
    }
    case WM_KILLFOCUS: return 0;
    case WM_NEXTDLGCTL: {
      // lParam selects the meaning of wParam: a control's handle when nonzero, otherwise a
      // direction, with nonzero for backwards.
      HWND to = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(h, GetFocus(), wParam != 0);
      if (to) dialog_focus(h, to, true);
      return 0;
    }
    case DM_GETDEFID:
      return w->defId ? MAKELPARAM(w->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      w->defId = static_cast<WORD>(wParam);
      // A focused push button keeps the default look, so nothing needs redrawing until the focus
      // leaves it.
      if (HWND f = GetFocus(); !is_push(f)) dialog_focus(h, nullptr, false);
      return TRUE;
    case WM_GETDLGCODE: return 0;
    case WM_ERASEBKGND: return 1;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

extern "C" BOOL MapDialogRect(HWND dialog, RECT* r) {
  Window* w = find(dialog);
  if (!w || !w->isDialog || !r) return FALSE;
  // Uses the base units saved when the dialog was made, so the result matches its own font: with
  // baseX 6, 10 units become 15 pixels.
  r->left = MulDiv(r->left, w->baseX, 4);
  r->right = MulDiv(r->right, w->baseX, 4);
  r->top = MulDiv(r->top, w->baseY, 8);
  r->bottom = MulDiv(r->bottom, w->baseY, 8);
  return TRUE;
}

extern "C" LONG GetDialogBaseUnits() {
  draw::Font f = draw::font_of(draw::default_font());
  int cx = (draw::text_width(f, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  // Width in the low word, height in the high word, measured on the default font; a dialog with
  // another font needs MapDialogRect.
  return static_cast<LONG>(MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(draw::line_height(f))));
}

extern "C" LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  // A missing control gives 0, which cannot be told from a control's own zero answer.
  return c ? SendMessageW(c, msg, wParam, lParam) : 0;
}

extern "C" BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }

extern "C" UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
  // Emptied first, so the text is a valid empty string if nothing gets written; GetDlgItemInt
  // reads its buffer up to the terminator.
  if (buffer && size > 0) buffer[0] = 0;
  return static_cast<UINT>(GetWindowTextW(GetDlgItem(dialog, id), buffer, size));
}

extern "C" BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF is written as -1 when signed and as 4294967295 when
  // not.
  std::string s = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextW(dialog, id, std::u16string(s.begin(), s.end()).c_str());
}

// Accepts spaces, a minus sign if signed, digits and trailing spaces, and nothing else. Failure
// returns 0, so translated is what tells it from a real zero.
extern "C" UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  WCHAR buf[64];
  GetDlgItemTextW(dialog, id, buf, 64);
  if (translated) *translated = FALSE;
  size_t i = 0;
  while (buf[i] == u' ') ++i;
  bool neg = false;
  if (isSigned && buf[i] == u'-') neg = true, ++i;
  if (buf[i] < u'0' || buf[i] > u'9') return 0;
  unsigned long long v = 0;
  for (; buf[i] >= u'0' && buf[i] <= u'9'; ++i) {
    v = v * 10 + (buf[i] - u'0');
    // Tested after each digit, which keeps v far from overflowing its 64 bits however long the
    // text is.
    if (v > 0xFFFFFFFFull) return 0;
  }
  while (buf[i] == u' ') ++i;
  if (buf[i]) return 0;
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
  if (isSigned && v > (neg ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

extern "C" BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageW(c, BM_SETCHECK, check, 0);
  return TRUE;
}

extern "C" UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

extern "C" BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Ids without a control are skipped, and a check outside first to last clears the whole range.
  for (int id = first; id <= last; ++id)
    if (HWND c = GetDlgItem(dialog, id)) SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

extern "C" int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product is formed in 64 bits, where two ints cannot overflow. With a positive denominator
  // halves round away from zero: 7 / 2 gives 4 and -7 / 2 gives -4.
  long long p = static_cast<long long>(number) * numerator;
  long long half = (denominator < 0 ? -denominator : denominator) / 2;
  long long q = ((p < 0) != (denominator < 0)) ? (p - half) / denominator : (p + half) / denominator;
  // A quotient that does not fit an int gives -1, the same as a zero denominator, and a real
  // result can be -1 too.
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}
