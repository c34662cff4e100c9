/*
 * Shows three buttons with tooltips and records which tips appear. OnInitDialog creates the
 * buttons, then the tooltip, and registers each button with its text and id. PreTranslateMessage
 * feeds the page's messages to the tooltip, whose show notices come back to OnWndMsg as WM_NOTIFY
 * and are printed and added to shown. DestroyWindow takes the tooltip down ahead of the page.
 */
#include "tippage.h"

#include <cstdio>

#include "gallery.h"

CGalleryTipsDlg::CGalleryTipsDlg() : CUXDialog(kGalleryTemplate) {}

BOOL CGalleryTipsDlg::OnInitDialog() {
  struct Tool {
    const char16_t* caption;
    RECT rect;
    const char16_t* tip;
  } tools[] = {
      {u"Centred tip", RECT{40, 60, 240, 92},
       u"<middle><center><span>Select the printer to set up.</span></center></middle>"},
      {u"Titled tip", RECT{300, 60, 500, 92},
       u"<left><h2>Did you know...</h2><br><hr color=black></left><br>The printer can be found by its address on "
       u"the network. Type the address and press Search.</span><br></span>"},
      {u"Tip with a link", RECT{560, 60, 760, 92},
       u"<left>Read the <a href=\"https://example.invalid/guide\">set-up guide</a> first.</left>"},
  };
  int id = kTipPageFirstButton;
  for (const Tool& t : tools) {
    // Held by pointer, so the object's address stays the same when the vector grows; the tooltip
    // is given that address below.
    auto b = std::make_unique<UXStyle::CUXButton>();
    HWND h = CreateWindowExW(0, u"BUTTON", t.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, t.rect.left, t.rect.top,
                             t.rect.right - t.rect.left, t.rect.bottom - t.rect.top, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    if (b->SubclassWindow(h)) b->SetColorScheme(0);
    // Stored even if subclassing failed, which keeps buttons[i] in step with tools[i] in the loop
    // that adds the tips.
    buttons.push_back(std::move(b));
    ++id;
  }
  CUXDialog::OnInitDialog();
  // If the tooltip can't be created, the page still opens, just without tips.
  if (tip.Create(this, TRUE)) {
    tip.EnableParentNotify(TRUE);
    tip.GetRenderer().m_nMaxWidth = 300;
    tip.GetRenderer().m_bFixedWidth = 1;
    tip.SetBorder(0x8C8C8C, 1, 1);
    tip.SetDefaultPlacement(0);
    for (size_t i = 0; i < buttons.size(); ++i)
      tip.AddTool(buttons[i].get(), tools[i].tip, nullptr, kTipPageFirstButton + static_cast<int>(i));
  }
  return TRUE;
}

// The tooltip sees the message first, because the base class may consume it and end its
// processing.
BOOL CGalleryTipsDlg::PreTranslateMessage(MSG* msg) {
  tip.RelayEvent(msg);
  return CUXDialog::PreTranslateMessage(msg);
}

BOOL CGalleryTipsDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    const auto* n = reinterpret_cast<const UXStyle::UXTOOLTIPNOTIFY*>(lParam);
    // Other controls send WM_NOTIFY with other structures behind the same header, so ti and pt are
    // read only after the code and the sender match.
    if (n && n->hdr.code == UXStyle::kToolTipShowCode && n->hdr.hwndFrom == tip.m_hWnd) {
      shown.push_back(n->ti ? n->ti->id : 0);
      std::printf("tip %d at %ld,%ld\n", n->ti ? n->ti->id : 0, long(n->pt ? n->pt->x : 0),
                  long(n->pt ? n->pt->y : 0));
      std::fflush(stdout);
      *result = 0;
      return TRUE;
    }
  }
  return CUXDialog::OnWndMsg(message, wParam, lParam, result);
}

BOOL CGalleryTipsDlg::DestroyWindow() {
  tip.DestroyWindow();
  return CUXDialog::DestroyWindow();
}
