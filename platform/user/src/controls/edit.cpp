// Edit controls: single and multi-line, limits in characters or in bytes of
// the ANSI code page, password, read-only, selection and one level of undo.
#include "edit.h"

#include <algorithm>
#include <cstring>

#include "controls.h"
#include "platform/codepage.h"
#include "platform/richedit.h"
#include "platform/winmem.h"

namespace pel::user::controls {

namespace {

// The ceiling EM_LIMITTEXT clamps to, and the limit it sets when asked for 0.
constexpr size_t kMaxLimit = 0x7FFFFFFE;

// One control's state, made by state<Edit>() on first use. Positions are UTF-16 indexes into
// `text` and must stay within its size, since substr() throws on a start past the end. `text` is
// the working copy; the message handlers copy it to the window record's own text after an edit.
struct Edit {
  std::u16string text;
  size_t anchor = 0, caret = 0;  // the selection runs between them
  // Counted in UTF-16 units, unlike byteLimit, which counts bytes in the ANSI code page. An
  // insertion has to satisfy both.
  size_t limit = 30000;
  size_t byteLimit = 0;  // 0: none
  // A snapshot of the whole text and selection, not a list of changes, so there is one step to go
  // back.
  std::u16string undoText;
  size_t undoAnchor = 0, undoCaret = 0;
  bool canUndo = false;
  bool typing = false;  // the undo record already holds the start of this typing run
  bool modified = false;
  char16_t password = 0;
  int scroll = 0;  // first pixel column shown
  // EM_SETRECT's rectangle (else the client area inside the border) and
  // EM_SETMARGINS' margins inside it: the text's room.
  bool ownRect = false;
  // Read while ownRect is set; otherwise the rectangle is worked out from the client area on each
  // call.
  RECT rect{};
  int leftMargin = 1, rightMargin = 1;
};

// The formatting rectangle: where the text goes, in client pixels.
RECT format_rect(HWND h, const Edit* e) {
  // With the defaults, a 100 by 20 client area gives left 3, top 3, right 97, bottom 18: two
  // pixels of border, one of margin at the sides and one more at the top. A rectangle from
  // EM_SETRECT gets the side margins but no border or top adjustment.
  RECT rc;
  GetClientRect(h, &rc);
  RECT r = e->ownRect ? e->rect : RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
  r.left += e->leftMargin;
  // Margins wider than the rectangle give a width of zero instead of a negative one.
  r.right = std::max(r.left, r.right - e->rightMargin);
  if (!e->ownRect) r.top += 1;
  return r;
}

size_t sel_lo(const Edit* e) { return std::min(e->anchor, e->caret); }
size_t sel_hi(const Edit* e) { return std::max(e->anchor, e->caret); }

// Converts the text to learn its size, because one character may take several bytes in a
// multi-byte code page.
size_t ansi_bytes(std::u16string_view s) {
  std::string out;
  pel::wide_to_multibyte(GetACP(), s, out);
  return out.size();
}

// Call this after e->text is updated: the parent may read the text while handling either
// notification, and WM_GETTEXT answers from e->text.
void changed(HWND h) {
  mark_dirty(h);
  notify_parent(h, EN_UPDATE);
  notify_parent(h, EN_CHANGE);
}

// Call before changing the text. A run of typed characters shares the snapshot taken at its first
// one: typing "abc" saves the text before "a", so a single undo removes all three. Any other
// recorded edit takes a new snapshot and ends the run.
void remember(Edit* e, bool typing) {
  if (typing && e->typing) return;
  e->undoText = e->text;
  e->undoAnchor = e->anchor;
  e->undoCaret = e->caret;
  e->canUndo = true;
  e->typing = typing;
}

// Replaces the selection with as much of `in` as the limits allow; answers
// whether anything changed.
bool replace(HWND h, Edit* e, std::u16string in, bool typing, bool undoable = true) {
  // ES_READONLY is not tested here, so EM_REPLACESEL can still change a read-only field; the
  // handlers for typing, deleting, cutting and pasting test it themselves.
  DWORD style = style_of(h);
  if (!(style & ES_MULTILINE)) {
    // A single-line field takes the input up to its first line break: "ab\r\ncd" inserts "ab".
    size_t nl = in.find_first_of(u"\r\n");
    if (nl != std::u16string::npos) in.resize(nl);
  }
  // Case is changed for ASCII letters; other characters pass through as they are.
  if (style & ES_UPPERCASE)
    for (auto& c : in) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (style & ES_LOWERCASE)
    for (auto& c : in) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  size_t lo = sel_lo(e), hi = sel_hi(e);
  // What remains once the selection is gone. With 8 units of text, 3 selected and a limit of 10,
  // `keep` is 5 and 5 more units fit.
  size_t keep = e->text.size() - (hi - lo);
  bool cut = false;
  if (keep + in.size() > e->limit) {
    // The limit can be below `keep` when it was lowered after the text was entered; the test stops
    // the unsigned subtraction from wrapping.
    in.resize(e->limit > keep ? e->limit - keep : 0);
    cut = true;
  }
  if (e->byteLimit) {
    std::u16string rest = e->text.substr(0, lo) + e->text.substr(hi);
    size_t used = ansi_bytes(rest);
    // Drop whole characters from the end until the bytes fit.
    while (!in.empty() && used + ansi_bytes(in) > e->byteLimit) {
      in.pop_back();
      // The unit just removed was the second half of a surrogate pair if a high surrogate is now
      // last, so that half goes too.
      if (!in.empty() && in.back() >= 0xD800 && in.back() < 0xDC00) in.pop_back();
      cut = true;
    }
  }
  if (cut) notify_parent(h, EN_MAXTEXT);
  // Empty input with a selection carries on and deletes it, which is how Backspace, Delete and Cut
  // work. With neither there is no undo record and no change notification.
  if (in.empty() && lo == hi) return false;
  if (undoable) remember(e, typing);
  e->text = e->text.substr(0, lo) + in + e->text.substr(hi);
  // The selection collapses to a caret just after the inserted text.
  e->anchor = e->caret = lo + in.size();
  e->modified = true;
  changed(h);
  return true;
}

// The mask has one character per UTF-16 unit, so an index into the shown text is also an index
// into e->text. Painting and hit testing rely on that.
std::u16string shown_text(HWND h, Edit* e) {
  if (!(style_of(h) & ES_PASSWORD) && !e->password) return e->text;
  return std::u16string(e->text.size(), e->password ? e->password : u'\x25CF');
}

// The selection to the clipboard; a password never leaves the control.
bool copy_selection(HWND h, Edit* e) {
  if ((style_of(h) & ES_PASSWORD) || e->password || sel_lo(e) == sel_hi(e)) return false;
  std::u16string t = e->text.substr(sel_lo(e), sel_hi(e) - sel_lo(e));
  if (!OpenClipboard(h)) return false;
  EmptyClipboard();
  // SetClipboardData needs a movable block, and CF_UNICODETEXT ends in a null, hence the extra
  // unit.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (t.size() + 1) * sizeof(char16_t));
  bool ok = false;
  if (block) {
    std::memcpy(GlobalLock(block), t.c_str(), (t.size() + 1) * sizeof(char16_t));
    GlobalUnlock(block);
    ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    // Once SetClipboardData succeeds the system owns the block, so it is freed here on failure
    // alone.
    if (!ok) GlobalFree(block);
  }
  CloseClipboard();
  return ok;
}

void paste(HWND h, Edit* e) {
  if (style_of(h) & ES_READONLY) return;
  if (!OpenClipboard(h)) return;
  std::u16string t;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    size_t n = GlobalSize(block) / sizeof(char16_t);
    auto* p = static_cast<const char16_t*>(GlobalLock(block));
    // The block may be larger than its text, or lack a terminator, so the search for the null
    // stops at the block's size.
    if (p) t.assign(p, std::find(p, p + n, u'\0'));
    GlobalUnlock(block);
  }
  CloseClipboard();
  // The clipboard is closed by now, so a parent that handles the change notifications can open it.
  // Passing false for `typing` makes the paste its own undo step.
  if (!t.empty()) replace(h, e, t, false);
}

// The keys a combo box's own edit hands to the combo box.
bool combo_key(HWND h, UINT msg, WPARAM key) {
  // True means the combo box has been sent the key and the edit must not act on it. Return and
  // Escape go there just while the list is dropped.
  Window* w = find(h);
  Window* parent = w ? find(w->parent) : nullptr;
  if (!parent || parent->cls->name != u"combobox") return false;
  bool dropped = SendMessageW(w->parent, CB_GETDROPPEDSTATE, 0, 0) != 0;
  bool pass = key == VK_UP || key == VK_DOWN || key == VK_F4 || key == VK_PRIOR || key == VK_NEXT ||
              (dropped && (key == VK_RETURN || key == VK_ESCAPE));
  if (!pass) return false;
  SendMessageW(w->parent, msg, key, 0);
  return true;
}

size_t position_at(HWND h, Edit* e, int x) {
  draw::Font f = font_of_window(h);
  std::u16string s = shown_text(h, e);
  // Turns a client x into a pixel column of the text: with the text starting at 3 and 40 pixels
  // scrolled off, a click at 23 is column 60.
  x += e->scroll - format_rect(h, e).left;
  for (size_t i = 0; i < s.size(); ++i) {
    int a = draw::text_width(f, s.substr(0, i)), b = draw::text_width(f, s.substr(0, i + 1));
    // The middle of a character decides the side. For one spanning 10 to 18, column 13 puts the
    // caret before it and column 14 after it.
    if (x < (a + b) / 2) return i;
  }
  return s.size();
}

void paint(HWND h, HDC dc) {
  Edit* e = state<Edit>(h);
  Window* w = find(h);
  RECT rc;
  GetClientRect(h, &rc);
  bool enabled = IsWindowEnabled(h);
  bool readOnly = w->style & ES_READONLY;
  // The parent may answer WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC for a read-only
  // or disabled field) with the background's brush and the text colour it
  // set in the DC.
  const COLORREF plain = enabled ? draw::sys_color(COLOR_WINDOWTEXT) : draw::sys_color(COLOR_GRAYTEXT);
  HBRUSH brush = nullptr;
  COLORREF answered = plain;
  if (w->parent) {
    // Set beforehand so that a parent that returns a brush but sets no colour leaves the plain one
    // to be read back.
    SetTextColor(dc, plain);
    brush = reinterpret_cast<HBRUSH>(SendMessageW(w->parent, enabled && !readOnly ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                                  reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
    answered = SetTextColor(dc, plain);
    // The parent's handler has run and may have destroyed this window, so the record is looked up
    // again before further use.
    if (!(w = find(h))) return;
  }
  if (brush)
    FillRect(dc, &rc, brush);
  else
    draw::fill(dc, rc, enabled && !readOnly ? draw::sys_color(COLOR_WINDOW) : draw::sys_color(COLOR_BTNFACE));
  if ((w->exStyle & WS_EX_CLIENTEDGE) || (w->style & WS_BORDER)) draw::edge(dc, rc, true, true);
  draw::Font f = font_of_window(h);
  std::u16string s = shown_text(h, e);
  int th = draw::line_height(f);
  RECT inner = format_rect(h, e);
  // Glyphs may reach a pixel into the default margins; set margins or a
  // rectangle cut them exactly.
  const RECT clip = !e->ownRect && e->leftMargin == 1 && e->rightMargin == 1
                        ? RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2}
                        : inner;
  bool focused = GetFocus() == h;
  // The colour left in the DC counts when a brush came with it; otherwise the parent did not
  // answer.
  COLORREF color = brush ? answered : plain;
  if (w->style & ES_MULTILINE) {
    int y = inner.top;
    size_t start = 0;
    for (;;) {
      size_t nl = s.find(u'\n', start);
      std::u16string line = s.substr(start, nl == std::u16string::npos ? std::u16string::npos : nl - start);
      // Lines are split at the line feed, so the carriage return of a CR LF pair is still at the
      // end and must not be drawn.
      if (!line.empty() && line.back() == u'\r') line.pop_back();
      draw::text(dc, inner.left, y, line, f, color, clip);
      y += th;
      if (nl == std::u16string::npos) break;
      start = nl + 1;
    }
    return;
  }
  int caretX = draw::text_width(f, s.substr(0, e->caret));
  int room = inner.right - inner.left;
  // Scrolls just far enough to show the caret. With 100 pixels of room, a caret at 130 moves
  // scroll from 0 to 30; if the caret then goes to 20, scroll becomes 20.
  if (caretX - e->scroll > room) e->scroll = caretX - room;
  if (caretX < e->scroll) e->scroll = caretX;
  int x0 = inner.left - e->scroll;
  int y = (rc.bottom - th) / 2;
  draw::text(dc, x0, y, s, f, color, clip);
  size_t lo = sel_lo(e), hi = sel_hi(e);
  if (lo != hi && (focused || (w->style & ES_NOHIDESEL))) {
    int a = draw::text_width(f, s.substr(0, lo)), b = draw::text_width(f, s.substr(0, hi));
    RECT sel{x0 + a, y, x0 + b, y + th};
    // With scrolled text the ends of the selection may lie outside the visible part, so the
    // highlight is cut to the clip.
    sel.left = std::max(sel.left, clip.left);
    sel.right = std::min(sel.right, clip.right);
    draw::fill(dc, sel, draw::sys_color(COLOR_HIGHLIGHT));
    // Drawn from the unclipped start of the selection so the glyphs fall exactly on those already
    // painted; `sel` cuts off the rest.
    draw::text(dc, x0 + a, y, s.substr(lo, hi - lo), f, draw::sys_color(COLOR_HIGHLIGHTTEXT), sel);
  }
  if (focused && lo == hi && !caret_hidden(h)) draw::fill(dc, {x0 + caretX, y, x0 + caretX + 1, y + th}, color);
}

// Handlers that change e->text also copy it to w->text, and a new one must do the same. User edits
// go through replace(), which applies the limits, keeps the undo record and notifies the parent.
LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Edit* e = state<Edit>(h);
  if (!e) return 0;
  Window* w = find(h);
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // lpszName can hold an integer resource id in place of a pointer, which must not be read as
      // a string.
      if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e->text = cs->lpszName;
      if (e->text.size() > e->limit) e->text.resize(e->limit);
      return 0;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* m = reinterpret_cast<MSG*>(lParam);
      if ((w->style & ES_MULTILINE) && (w->style & ES_WANTRETURN) && m && m->message == WM_KEYDOWN &&
          m->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
      // Return and Escape close a dropped combo list before the dialog sees them.
      if (Window* p = find(w->parent); p && p->cls->name == u"combobox" && SendMessageW(w->parent, CB_GETDROPPEDSTATE, 0, 0))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETTEXT: {
      std::u16string t = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      // Text set by the program is cut to the limit without EN_MAXTEXT. It also starts afresh: no
      // undo, not modified, caret at the start.
      if (t.size() > e->limit) t.resize(e->limit);
      e->text = t;
      e->anchor = e->caret = 0;
      e->canUndo = e->typing = false;
      e->modified = false;
      e->scroll = 0;
      w->text = e->text;
      changed(h);
      return TRUE;
    }
    case WM_GETTEXT: {
      // A size of 0 has no room even for the terminator, and would wrap in the subtraction below.
      if (wParam == 0 || !lParam) return 0;
      // The size includes the terminator: "hello" with wParam 4 copies "hel" and returns 3.
      size_t n = std::min(e->text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(reinterpret_cast<WCHAR*>(lParam), e->text.data(), n * sizeof(WCHAR));
      reinterpret_cast<WCHAR*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(e->text.size());
    case EM_GETSEL: {
      DWORD lo = static_cast<DWORD>(sel_lo(e)), hi = static_cast<DWORD>(sel_hi(e));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = lo;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = hi;
      // The result has 16 bits for each end, so larger positions read as 0xFFFF; the two pointers
      // receive the full values.
      return MAKELPARAM(static_cast<WORD>(std::min<DWORD>(lo, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(hi, 0xFFFF)));
    }
    case EM_SCROLLCARET:
      // Painting brings the caret into view.
      mark_dirty(h);
      return 1;
    case EM_SETSEL: {
      // Going through int32_t lets a start passed as 0xFFFFFFFF count as -1 where WPARAM is 64
      // bits wide.
      auto start = static_cast<intptr_t>(static_cast<int32_t>(wParam)), end = static_cast<intptr_t>(lParam);
      size_t n = e->text.size();
      if (start < 0) {
        e->anchor = e->caret;  // -1 removes the selection
      } else {
        e->anchor = std::min<size_t>(start, n);
        // A negative end means the end of the text, so 0 and -1 select everything.
        e->caret = end < 0 ? n : std::min<size_t>(end, n);
      }
      e->typing = false;
      mark_dirty(h);
      return 0;
    }
    case EM_REPLACESEL: {
      std::u16string in = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      replace(h, e, in, false, wParam != 0);
      w->text = e->text;
      return 0;
    }
    case EM_LIMITTEXT:
      e->limit = wParam == 0 ? kMaxLimit : std::min<size_t>(wParam, kMaxLimit);
      return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(e->limit);
    case EM_PEL_SETBYTELIMIT: e->byteLimit = wParam; return 0;
    case EM_CANUNDO: return e->canUndo ? TRUE : FALSE;
    case EM_UNDO: {
      if (!e->canUndo) return FALSE;
      // Undo swaps with the undo record, so a second undo redoes.
      std::swap(e->text, e->undoText);
      std::swap(e->anchor, e->undoAnchor);
      std::swap(e->caret, e->undoCaret);
      e->anchor = std::min(e->anchor, e->text.size());
      e->caret = std::min(e->caret, e->text.size());
      e->typing = false;
      e->modified = true;
      w->text = e->text;
      changed(h);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER: e->canUndo = e->typing = false; return 0;
    case EM_GETMODIFY: return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY: e->modified = wParam != 0; return 0;
    case EM_SETREADONLY:
      if (wParam) w->style |= ES_READONLY;
      else w->style &= ~ES_READONLY;
      mark_dirty(h);
      return TRUE;
    case EM_SETPASSWORDCHAR: e->password = static_cast<char16_t>(wParam); mark_dirty(h); return 0;
    // A character set by message wins over the bullet that ES_PASSWORD gives, the same order as in
    // shown_text().
    case EM_GETPASSWORDCHAR: return static_cast<LRESULT>(e->password ? e->password : (style_of(h) & ES_PASSWORD) ? u'\x25CF' : 0);
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = format_rect(h, e);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      // The margins stay inside the rectangle given; null gives the default back.
      e->ownRect = lParam != 0;
      if (lParam) e->rect = *reinterpret_cast<const RECT*>(lParam);
      mark_dirty(h);
      return 0;
    case EM_SETMARGINS:
      if (wParam & EC_LEFTMARGIN) e->leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 1 : LOWORD(lParam);
      if (wParam & EC_RIGHTMARGIN) e->rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 1 : HIWORD(lParam);
      mark_dirty(h);
      return 0;
    case EM_GETMARGINS:
      return MAKELPARAM(static_cast<WORD>(e->leftMargin), static_cast<WORD>(e->rightMargin));
    // Counts line feeds plus one, so empty text is one line and text ending in a line feed has an
    // empty last line.
    case EM_GETLINECOUNT: return static_cast<LRESULT>(std::count(e->text.begin(), e->text.end(), u'\n') + 1);
    case WM_CHAR: {
      char16_t c = static_cast<char16_t>(wParam);
      bool readOnly = w->style & ES_READONLY;
      // The control characters come before the read-only test so that selecting all and copying
      // still work in a read-only field. WM_CUT and WM_PASTE make that test themselves.
      if (c == 0x01) {  // Ctrl+A
        e->anchor = 0, e->caret = e->text.size();
        mark_dirty(h);
        return 0;
      }
      if (c == 0x1A) return SendMessageW(h, EM_UNDO, 0, 0), 0;  // Ctrl+Z
      if (c == 0x03) return SendMessageW(h, WM_COPY, 0, 0), 0;   // Ctrl+C
      if (c == 0x18) return SendMessageW(h, WM_CUT, 0, 0), 0;    // Ctrl+X
      if (c == 0x16) return SendMessageW(h, WM_PASTE, 0, 0), 0;  // Ctrl+V
      if (readOnly) return 0;
      if (c == 0x08) {
        // With no selection, the unit before the caret is selected and then deleted. At the start
        // of the text nothing is selected and replace() does nothing.
        if (sel_lo(e) == sel_hi(e) && e->caret > 0) e->anchor = e->caret - 1;
        replace(h, e, u"", false);
      } else if (c == u'\r') {
        if (w->style & ES_MULTILINE) replace(h, e, u"\r\n", false);
      } else if (c >= 0x20 && c != 0x7F) {
        if ((w->style & ES_NUMBER) && (c < u'0' || c > u'9')) return 0;
        // The one call that passes true for `typing`, so that consecutive characters are undone
        // together.
        replace(h, e, std::u16string(1, c), true);
      }
      w->text = e->text;
      return 0;
    }
    case WM_COPY: copy_selection(h, e); return 0;
    case WM_CUT:
    case WM_CLEAR:
      if (w->style & ES_READONLY) return 0;
      // If the copy fails, the text stays, so a cut cannot lose what did not reach the clipboard.
      // The same test stops a cut in a password field.
      if (msg == WM_CUT && !copy_selection(h, e)) return 0;
      replace(h, e, u"", false);
      w->text = e->text;
      return 0;
    case WM_PASTE:
      paste(h, e);
      w->text = e->text;
      return 0;
    case WM_SYSKEYDOWN:
      if ((wParam == VK_DOWN || wParam == VK_UP) && combo_key(h, msg, wParam)) return 0;
      return DefWindowProcW(h, msg, wParam, lParam);
    case WM_KEYDOWN: {
      bool shift = GetKeyState(VK_SHIFT) < 0;
      bool ctrl = GetKeyState(VK_CONTROL) < 0;
      // Comes first, so that the combo box gets its keys before the edit looks at them.
      if (combo_key(h, msg, wParam)) return 0;
      // The older clipboard keys.
      if (wParam == VK_INSERT && (ctrl || shift)) return SendMessageW(h, ctrl ? WM_COPY : WM_PASTE, 0, 0), 0;
      if (wParam == VK_DELETE && shift) return SendMessageW(h, WM_CUT, 0, 0), 0;
      size_t n = e->text.size();
      size_t to = e->caret;
      switch (wParam) {
        // Without Shift, an arrow collapses the selection to its edge: from 2 to 5 selected, Left
        // goes to 2 and Right to 5. With Shift the caret moves one unit.
        case VK_LEFT: to = (!shift && sel_lo(e) != sel_hi(e)) ? sel_lo(e) : (to ? to - 1 : 0); break;
        case VK_RIGHT: to = (!shift && sel_lo(e) != sel_hi(e)) ? sel_hi(e) : std::min(to + 1, n); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n; break;
        case VK_DELETE:
          if (w->style & ES_READONLY) return 0;
          if (sel_lo(e) == sel_hi(e) && e->caret < n) e->anchor = e->caret + 1;
          replace(h, e, u"", false);
          w->text = e->text;
          return 0;
        default: return 0;
      }
      e->caret = to;
      // Shift leaves the anchor where it was, which extends or shrinks the selection.
      if (!shift) e->anchor = to;
      // Moving the caret ends the typing run, so text typed at the new place gets its own undo
      // step.
      e->typing = false;
      mark_dirty(h);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (HWND d = dialog_of(h)) dialog_focus(d, h, false);
      else SetFocus(h);
      e->anchor = e->caret = position_at(h, e, GET_X_LPARAM(lParam));
      e->typing = false;
      // Capture keeps mouse moves coming while the pointer is outside the control; WM_MOUSEMOVE
      // extends the selection for as long as it is held.
      SetCapture(h);
      mark_dirty(h);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() == h) {
        e->caret = position_at(h, e, GET_X_LPARAM(lParam));
        mark_dirty(h);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == h) ReleaseCapture();
      return 0;
    case WM_SETFOCUS:
      mark_dirty(h);
      notify_parent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->typing = false;
      mark_dirty(h);
      notify_parent(h, EN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_edit() { register_class(WC_EDIT, proc); }

}  // namespace pel::user::controls
