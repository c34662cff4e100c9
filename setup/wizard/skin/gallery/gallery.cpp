/*
 * Lays out the skin's controls on one page in their various looks and logs what the user does with
 * them. OnInitDialog creates plain child windows, subclasses them with the skin's classes and sets
 * the force flags, which the DrawItem overrides apply just before the base class paints.
 * PreTranslateMessage and OnWndMsg report keys, pointer and commands through Note, then pass on
 * what they do not handle themselves. The buttons numbered from kGalleryBoxButton each open a
 * message box, and its answer is logged too.
 */
#include "gallery.h"

#include "uxmessagebox.h"
#include "uxskin.h"

namespace {

// For a child window the menu parameter carries the control id; `r` holds corners, which become a
// position and a size.
HWND child(HWND parent, const char16_t* cls, const char16_t* text, DWORD style, RECT r, int id) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                         nullptr);
}

}  // namespace

// The flags are applied at each drawing, since real pointer messages may have changed the state in
// between. They only switch a look on, so a button without flags follows the pointer as usual.
void CGalleryButton::DrawItem(DRAWITEMSTRUCT* item) {
  if (forceHot) m_bHot = 1;
  if (forcePressed) m_bPressed = 1;
  if (forceFocus) item->itemState |= ODS_FOCUS;
  CUXButton::DrawItem(item);
}

// Only the hot look has to be forced; checked and disabled are real states of the window.
void CGalleryRadio::DrawItem(DRAWITEMSTRUCT* item) {
  if (forceHot) m_bHot = 1;
  CUXRadioButton::DrawItem(item);
}

void CGalleryCheck::DrawItem(DRAWITEMSTRUCT* item) {
  if (forceHot) m_bHot = 1;
  CUXCheckBox::DrawItem(item);
}

BOOL CGalleryDlg::OnInitDialog() {
  // The controls come first, as a template's would: the base's mask, made
  // last, lies over them all.
  int id = 1000;
  auto label = [&](const char16_t* text, RECT r, int size = 14) {
    auto l = std::make_unique<UXStyle::CUXStaticText>();
    if (l->SubclassWindow(child(m_hWnd, u"STATIC", text, 0, r, id++))) l->SetFontSize(size, TRUE);
    labels.push_back(std::move(l));
    // The vector owns the label through a unique_ptr, so this pointer stays good when later labels
    // make the vector grow.
    return labels.back().get();
  };
  label(u"Wizard skin gallery", RECT{40, 12, 600, 40}, 18);

  // Push buttons: both schemes in every state.
  const char16_t* states[] = {u"Normal", u"Hot", u"Pressed", u"Focused", u"Disabled"};
  // Scheme 1 comes first, which puts its five buttons at indexes 0 to 4.
  for (int scheme : {1, 0}) {
    const LONG y = scheme == 1 ? 52 : 92;
    for (int s = 0; s < 5; ++s) {
      auto b = std::make_unique<CGalleryButton>();
      // Buttons are 120 wide with a gap of 16: the third, s = 2, spans 312 to 432.
      HWND h = child(m_hWnd, u"BUTTON", states[s], WS_TABSTOP | (s == 4 ? WS_DISABLED : 0u),
                     RECT{40 + 136 * s, y, 160 + 136 * s, y + 30}, id++);
      if (b->SubclassWindow(h)) {
        b->SetColorScheme(scheme);
        b->forceHot = s == 1 || s == 2;  // a press comes with the pointer over the button
        b->forcePressed = s == 2;
        b->forceFocus = s == 3;
      }
      // Stored even if subclassing failed, so that the indexes hold; the focus call at the end
      // relies on buttons[3].
      buttons.push_back(std::move(b));
    }
  }
  // The three-image button: normal, hot, pressed.
  for (int i = 0; i < 3; ++i) {
    if (helper[i].SubclassWindow(child(m_hWnd, u"BUTTON", u"", 0, RECT{740 + 40 * i, 52, 768 + 40 * i, 80}, id++))) {
      helper[i].m_bHot = i == 1;
      helper[i].m_bPressed = i == 2;
    }
  }

  // Labels: a mnemonic (underlined once Alt is pressed), a disabled one, links.
  label(u"&Name of the printer:", RECT{40, 140, 300, 166});
  UXStyle::CUXStaticText* off = label(u"A disabled label", RECT{320, 140, 560, 166});
  ::EnableWindow(off->m_hWnd, FALSE);
  UXStyle::CUXStaticText* row = label(u"Read the;licence;and the;privacy notes", RECT{40, 176, 360, 202});
  row->BuildLinkSegments({2, 0, 2}, {0, 0, 0});
  row->LayoutLinkSegments();
  for (int hot = 0; hot < 2; ++hot) {
    auto l = std::make_unique<UXStyle::CUXHyperLink>();
    if (l->SubclassWindow(child(m_hWnd, u"STATIC", hot ? u"A hot link" : u"A link", WS_TABSTOP,
                                RECT{600 + 160 * hot, 176, 740 + 160 * hot, 202}, id++))) {
      l->SetLinkText(l->GetText());
      if (hot) {
        // The hot look is set by colour and underline here, without any pointer over the link.
        l->SetTextColor(UXStyle::kLinkHotColour, FALSE);
        l->SetUnderline(TRUE, TRUE);
      }
    }
    links.push_back(std::move(l));
  }

  // The picture button with a top and a bottom text; the white link on a dark panel.
  if (picture.SubclassWindow(child(m_hWnd, u"BUTTON", u"", BS_OWNERDRAW | WS_TABSTOP, RECT{40, 220, 280, 360}, id++))) {
    picture.SetBitmaps(3101, 3103, 0, 3102, 0);
    picture.AddText(u"Install", 1, 20, 0, DT_CENTER, 0, 20, 32, 1);
    picture.AddText(u"Printer driver{\\n}and software", 2, 14, 0, DT_CENTER, DT_BOTTOM, 12, 20, 0);
  }
  if (panel.SubclassWindow(child(m_hWnd, u"STATIC", u"", 0, RECT{300, 222, 560, 258}, id++)))
    panel.SetBackgroundColor(UXStyle::kPaletteHot, TRUE);
  if (whiteLink.SubclassWindow(child(m_hWnd, u"STATIC", u"A white link", 0, RECT{310, 228, 550, 254}, id++))) {
    whiteLink.SetBackgroundColor(UXStyle::kPaletteHot, FALSE);
    // Sent by hand, so that the link gets its hover message without a pointer.
    whiteLink.SendMessage(WM_MOUSEHOVER, 0, 0);
  }

  // Radio buttons and check boxes: dark marks on white, white marks on a dark panel.
  struct Mark {
    const char16_t* text;
    int check, hot, disabled;
  } marks[] = {{u"Unchecked", 0, 0, 0}, {u"Checked", 1, 0, 0}, {u"Hot", 0, 1, 0}, {u"Checked, hot", 1, 1, 0},
               {u"Disabled", 0, 0, 1}, {u"Checked, disabled", 1, 0, 1}};
  for (int white = 0; white < 2; ++white)
    for (int i = 0; i < 6; ++i) {
      // Three columns and two rows, the dark set 132 lower: i = 4 in the dark set lands at x 300 +
      // 240 = 540 and y 276 + 28 + 132 = 436.
      const LONG x = 300 + 240 * (i % 3), y = 276 + 28 * (i / 3) + 132 * white;
      auto r = std::make_unique<CGalleryRadio>();
      r->m_bWhite = white;
      r->panel = white ? UXStyle::kPaletteHot : 0;
      // Filled only on the white page; on the dark panel the background is not painted by the
      // button.
      r->m_bFillBackground = !white;
      // Each its own group: the gallery shows states, not a choice.
      if (r->SubclassWindow(child(m_hWnd, u"BUTTON", marks[i].text, BS_AUTORADIOBUTTON | WS_GROUP |
                                  (marks[i].disabled ? WS_DISABLED : 0u), RECT{x, y, x + 118, y + 24}, id++))) {
        r->m_bGroup = 0;
        r->SetMarkImages(this);
        r->SetCheck(marks[i].check);
        r->forceHot = marks[i].hot;
      }
      radios.push_back(std::move(r));
      auto c = std::make_unique<CGalleryCheck>();
      c->m_bWhite = white;
      c->panel = white ? UXStyle::kPaletteHot : 0;
      c->m_bFillBackground = !white;
      // Two rows of radio buttons take 56, so the check boxes start just below them.
      const LONG cy = y + 60;
      if (c->SubclassWindow(child(m_hWnd, u"BUTTON", marks[i].text, BS_AUTOCHECKBOX | WS_GROUP |
                                  (marks[i].disabled ? WS_DISABLED : 0u), RECT{x, cy, x + 118, cy + 24}, id++))) {
        c->SetCheck(marks[i].check);
        c->forceHot = marks[i].hot;
      }
      checks.push_back(std::move(c));
    }

  // The message boxes.
  label(u"Message boxes:", RECT{40, 550, 200, 576});
  for (size_t i = 0; i < std::size(kGalleryBoxTypes); ++i) {
    auto b = std::make_unique<CGalleryButton>();
    const std::string n = std::to_string(kGalleryBoxTypes[i]);
    // Decimal digits are ASCII, so widening them one by one gives valid UTF-16.
    const std::u16string t = u"Type " + std::u16string(n.begin(), n.end());
    const LONG x = 200 + 130 * static_cast<LONG>(i);
    // The id carries the index into kGalleryBoxTypes; OnWndMsg subtracts kGalleryBoxButton to get
    // it back.
    if (b->SubclassWindow(child(m_hWnd, u"BUTTON", t.c_str(), WS_TABSTOP, RECT{x, 548, x + 120, 578},
                                kGalleryBoxButton + static_cast<int>(i))))
      b->SetColorScheme(0);
    buttons.push_back(std::move(b));
  }
  CUXDialog::OnInitDialog();
  // The focused look belongs to the scheme-1 "Focused" button.
  ::SetFocus(buttons[3]->m_hWnd);
  // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the focus
  // to a control of its choice.
  return FALSE;
}

void CGalleryDlg::Note(const std::string& line) {
  trace += line + "\n";
  if (traceFile) {
    std::fputs((line + "\n").c_str(), traceFile);
    // Flushed line by line, so the file is up to date while the gallery runs and keeps its lines
    // if the program ends abruptly.
    std::fflush(traceFile);
  }
}

namespace {

// A null window, such as no focus at all, is logged as 0.
std::string id_of(HWND h) { return std::to_string(h ? ::GetDlgCtrlID(h) : 0); }

}  // namespace

BOOL CGalleryDlg::PreTranslateMessage(MSG* msg) {
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Bit 30 is set when the key was already down, so a held key is noted once and its repeats
      // are not.
      if (!(msg->lParam & (1 << 30))) Note("key " + std::to_string(msg->wParam) + " focus " + id_of(::GetFocus()));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      Note(std::string(msg->message == WM_LBUTTONDOWN ? "press " : "release ") + id_of(msg->hwnd));
      break;
    case WM_MOUSEMOVE:
      // The page itself has no id: only entering a control is noted.
      if (msg->hwnd != pointerOver && msg->hwnd != m_hWnd) Note("hover " + id_of(msg->hwnd));
      // Remembered for the page as well: going from a control to the page and back notes the
      // control a second time.
      pointerOver = msg->hwnd;
      break;
  }
  return CUXDialog::PreTranslateMessage(msg);
}

BOOL CGalleryDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The high word is 0 for a click and 1 for an accelerator; control notices with higher codes are
  // not logged.
  if (message == WM_COMMAND && HIWORD(wParam) <= 1) {
    Note("command " + std::to_string(LOWORD(wParam)) + " focus " + id_of(::GetFocus()));
    const int i = LOWORD(wParam) - kGalleryBoxButton;
    // Ids outside the range of box buttons fall through to the base class, which handles them as
    // usual.
    if (i >= 0 && i < static_cast<int>(std::size(kGalleryBoxTypes))) {
      UXStyle::CUXMessageBoxButtons captions;
      lastAnswer = UXStyle::UXMessageBox(u"A message box of the skin", u"The page behind it lies under a veil.",
                                         captions, kGalleryBoxTypes[i], this, 0, 18, 14, 0, 0);
      // Written once the box has returned, so in the trace it follows the "command" line that
      // opened it.
      Note("box " + std::to_string(kGalleryBoxTypes[i]) + " answer " + std::to_string(lastAnswer));
      *result = 0;
      return TRUE;
    }
  }
  return CUXDialog::OnWndMsg(message, wParam, lParam, result);
}
