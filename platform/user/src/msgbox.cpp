/*
 * Builds a message box as an in-memory dialog template, runs it modally and returns the id of the
 * button that ended it. The style picks a button list, and that list drives the row width, the
 * default button and the answers box_proc accepts. Text is measured with the dialog's font first,
 * because label height, button position and dialog size all follow from the wrapped line count.
 * The button list stays on the caller's stack while the box runs, and the dialog holds a pointer
 * to it.
 */
#include "msgbox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialog.h"
#include "draw.h"
#include "platform/resitems.h"
#include "platform/winmsgbox.h"

namespace pel::user {

namespace {

struct Button {
  int id;
  const char16_t* label;
};

// List order matters: buttons are laid out left to right in it, and the default-button bits of the
// style index into it. An unknown type gets a lone OK, so the list is never empty and size() - 1
// is valid for the caller.
std::vector<Button> buttons_of(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}};
    default: return {{IDOK, u"OK"}};
  }
}

// What Escape and the close box answer.
struct BoxState {
  std::vector<Button> buttons;
};

// DWLP_USER is null until WM_INITDIALOG stores the BoxState pointer, so a WM_COMMAND arriving
// earlier is declined.
INT_PTR box_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(h, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(h, DWLP_USER, lParam);
      // Centred on the screen.
      RECT r;
      GetWindowRect(h, &r);
      const int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
      const int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
      // Clamping to 0 keeps the caption reachable when the box is larger than the screen.
      SetWindowPos(h, nullptr, std::max(0, x), std::max(0, y), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return TRUE;
    }
    // Closing takes the same path as Escape, so both give one answer: a Yes/No box has no IDCANCEL
    // and two buttons, and therefore stays open.
    case WM_CLOSE: SendMessageW(h, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_COMMAND: {
      if (!state) return FALSE;
      const int id = LOWORD(wParam);
      for (const Button& b : state->buttons)
        if (b.id == id) {
          EndDialog(h, id);
          return TRUE;
        }
      // Escape in a box without Cancel: the only button, or nothing.
      if (id == IDCANCEL && state->buttons.size() == 1) EndDialog(h, state->buttons[0].id);
      return TRUE;
    }
    default: return FALSE;
  }
}

// The lines the static control will show text in at width w (its own rule:
// breaks at line feeds and before a word that would pass the edge).
int line_count(const draw::Font& f, const std::u16string& text, int w) {
  int lines = 0;
  std::u16string line, word;
  // Places the pending word. A word carries its leading space, which is dropped when the word
  // starts a new line. If "aaa bbb" is too wide, "aaa" is counted as a line and "bbb" begins the
  // next. A single word wider than w is not split.
  auto flush = [&] {
    if (!line.empty() && draw::text_width(f, line + word) > w) {
      ++lines;
      line.clear();
      while (!word.empty() && word.front() == u' ') word.erase(0, 1);
    }
    line += word;
    word.clear();
  };
  for (char16_t c : text) {
    if (c == u'\r') continue;
    if (c == u'\n') {
      flush();
      ++lines;
      line.clear();
      continue;
    }
    if (c == u' ') flush();
    word += c;
  }
  flush();
  // The last line has no break after it, hence the extra one; empty text also counts as one line.
  return lines + 1;
}

int widest_line(const draw::Font& f, const std::u16string& text) {
  int widest = 0;
  size_t at = 0;
  // With <=, a text ending in a line feed still measures its empty last line, and substr at size()
  // is valid.
  while (at <= text.size()) {
    size_t end = text.find(u'\n', at);
    widest = std::max(widest, draw::text_width(f, text.substr(at, end == std::u16string::npos ? end : end - at)));
    if (end == std::u16string::npos) break;
    at = end + 1;
  }
  return widest;
}

}  // namespace

int message_box_dialog(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
  BoxState state{buttons_of(style)};
  // Tabs indent as four spaces: the static control draws none.
  std::u16string body;
  for (const char16_t* p = text ? text : u""; *p; ++p) body += *p == u'\t' ? std::u16string(u"    ") : std::u16string(1, *p);

  DialogTemplate t;
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.pointSize = 8;
  t.face = u"MS Shell Dlg";
  t.caption = caption ? caption : u"Error";
  // The dialog's own units, as its font gives them.
  LOGFONTW lf{};
  // 8 points at 96 dpi gives -11; the negative sign asks for character height rather than cell
  // height.
  lf.lfHeight = -MulDiv(t.pointSize, 96, 72);
  lf.lfWeight = 400;
  std::copy_n(t.face.begin(), t.face.size(), lf.lfFaceName);
  const draw::Font f = pel::screentext::spec_of(lf);
  // Average letter width, rounded: 52 letters measuring 312 pixels give 312 / 26 = 12, then (12 +
  // 1) / 2 = 6.
  const int cxChar = (draw::text_width(f, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  const int cyChar = draw::line_height(f);
  // Both conversions round up so that text is not cut: with cxChar 6, 100 pixels become 405 / 6 =
  // 67 units.
  auto dluX = [&](int px) { return static_cast<SHORT>((px * 4 + cxChar - 1) / cxChar); };
  auto dluY = [&](int px) { return static_cast<SHORT>((px * 8 + cyChar - 1) / cyChar); };

  const SHORT margin = 7, buttonW = 50, buttonH = 14, gap = 4;
  // Three buttons take 3 * 54 - 4 = 158 units, as no gap follows the last.
  const SHORT rowW = static_cast<SHORT>(state.buttons.size() * (buttonW + gap) - gap);
  const SHORT textW = std::max<SHORT>(rowW, std::min<SHORT>(dluX(widest_line(f, body)) + 1, 280));
  // Lines are counted at the label's final width, after the 280 unit limit, not at the text's
  // natural width.
  const int textPx = MulDiv(textW, cxChar, 4);
  const SHORT textH = dluY(line_count(f, body, textPx) * cyChar);

  DialogItem label;
  label.style = SS_LEFT | SS_NOPREFIX | WS_VISIBLE;
  label.x = margin, label.y = margin, label.cx = textW, label.cy = textH;
  label.id = 0xFFFF;
  label.className = u"STATIC";
  label.text = body;
  t.items.push_back(label);
  // MB_DEFBUTTON2 is 0x100 and gives index 1; an index past the end falls back to the last button.
  const size_t def = std::min<size_t>((style & MB_DEFMASK) >> 8, state.buttons.size() - 1);
  SHORT x = static_cast<SHORT>(margin + (textW - rowW) / 2);
  const SHORT y = static_cast<SHORT>(margin + textH + margin);
  for (size_t i = 0; i < state.buttons.size(); ++i) {
    DialogItem b;
    b.style = (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | WS_VISIBLE | (i == 0 ? WS_GROUP : 0);
    b.x = x, b.y = y, b.cx = buttonW, b.cy = buttonH;
    b.id = static_cast<DWORD>(state.buttons[i].id);
    b.className = u"BUTTON";
    b.text = state.buttons[i].label;
    t.items.push_back(b);
    x = static_cast<SHORT>(x + buttonW + gap);
  }
  // The template gives the client area; the presenter frames it.
  t.cx = static_cast<SHORT>(margin + textW + margin);
  t.cy = static_cast<SHORT>(y + buttonH + margin);

  HWND h = create_dialog(t, nullptr, owner, box_proc, reinterpret_cast<LPARAM>(&state));
  if (!h) return 0;
  // The default button has the focus, as in a dialog box of the system.
  if (HWND b = GetDlgItem(h, state.buttons[def].id)) SetFocus(b);
  const INT_PTR answer = run_modal(h, owner, "MessageBoxW");
  return answer > 0 ? static_cast<int>(answer) : 0;
}

}  // namespace pel::user
