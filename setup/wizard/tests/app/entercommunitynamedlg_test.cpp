// The community dialog over a page, driven headless: what OK stores for a
// typed and an empty entry, that Cancel, Escape and Alt+F4 store nothing,
// the masked edit box, and the place over the page's client area.
#include "pages/entercommunitynamedlg.h"

#include <gtest/gtest.h>

#include "discoverytest.h"
#include "pages/common/wizardpage.h"

namespace {

using namespace discoverytest;

constexpr UINT kOpen = WM_APP + 7;

// A page that opens the dialog once it runs.
class HostPage : public CWizardPage {
 public:
  HostPage() : CWizardPage(4100) {}
  BOOL OnInitDialog() override {
    CWizardPage::OnInitDialog();
    PostMessage(kOpen, 0, 0);
    return TRUE;
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message != kOpen) return CWizardPage::OnWndMsg(message, wParam, lParam, result);
    CEnterCommunityNameDlg dialog(this);
    dialog.m_wUILanguage = GetPageLanguage();
    dlg = &dialog;
    answer = static_cast<int>(dialog.DoModal());
    dlg = nullptr;
    masked = IsMaskShown();
    *result = 0;
    return TRUE;
  }
  CEnterCommunityNameDlg* dlg = nullptr;
  int answer = 0;
  int masked = -1;
};

TEST(CommunityDialog, WhatEachWayOutStores) {
  Pages pages;
  ASSERT_TRUE(pages.ok);
  struct Row {
    const char* what;
    std::string steps;
    int answer;
    BOOL search;
    const char* community;
  } rows[] = {
      {"typed, Enter in the edit box", "text s3cr;key 13", IDOK, TRUE, "\"s3cr\""},
      {"typed, the OK button", "text ro-2;click 1029", IDOK, TRUE, "\"ro-2\""},
      {"empty entry: the default community, quoted", "key 13", IDOK, TRUE, "\"walnut\""},
      {"Enter on the focused OK button", "text ab;key 9;key 13", IDOK, TRUE, "\"ab\""},
      {"Cancel", "text x;click 1012", IDCANCEL, FALSE, "\"old\""},
      {"Escape", "text x;key 27", IDCANCEL, FALSE, "\"old\""},
      {"Alt+F4", "text x;alt 115", IDCANCEL, FALSE, "\"old\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    theApp.m_bCommunitySearch = FALSE;
    theApp.m_strCommunityName = u"\"old\"";
    HostPage page;
    pages.Run(page, "wait;wait;" + row.steps);
    EXPECT_EQ(page.answer, row.answer);
    EXPECT_EQ(theApp.m_bCommunitySearch, row.search);
    EXPECT_EQ(Narrow(theApp.m_strCommunityName), row.community);
    EXPECT_EQ(page.masked, 0);
  }
  theApp.m_bCommunitySearch = FALSE;
  theApp.m_strCommunityName.clear();
}

// A page that looks at the open dialog before closing it.
class LookingPage : public HostPage {
 public:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_APP + 8 && dlg) {
      passwordChar = static_cast<int>(::SendMessageW(dlg->m_edit.m_hWnd, EM_GETPASSWORDCHAR, 0, 0));
      limit = static_cast<int>(::SendMessageW(dlg->m_edit.m_hWnd, EM_GETLIMITTEXT, 0, 0));
      ::GetWindowRect(dlg->m_hWnd, &placed);
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      POINT at{0, 0};
      ::ClientToScreen(m_hWnd, &at);
      expected = RECT{at.x, at.y + 150, at.x + client.right, at.y + 150 + 300};
      maskedWhileOpen = IsMaskShown();
      focus = ::GetDlgCtrlID(::GetFocus());
      return TRUE;
    }
    return HostPage::OnWndMsg(message, wParam, lParam, result);
  }
  int passwordChar = 0, limit = 0, maskedWhileOpen = 0, focus = 0;
  RECT placed{}, expected{};
};

TEST(CommunityDialog, MaskedEntryOverThePage) {
  Pages pages;
  ASSERT_TRUE(pages.ok);
  LookingPage page;
  wizscript::Script script("wait;wait;wait;key 27");
  bool poked = false;
  pel_set_idle_script([&](HWND modal) {
    if (page.dlg && !poked) {
      poked = true;
      ::SendMessageW(page.m_hWnd, WM_APP + 8, 0, 0);
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_EQ(page.passwordChar, 0x25CF);
  EXPECT_EQ(page.limit, 255);
  EXPECT_EQ(page.maskedWhileOpen, 1);
  EXPECT_EQ(page.focus, kCommunityEditId);
  EXPECT_EQ(page.placed.left, page.expected.left);
  EXPECT_EQ(page.placed.top, page.expected.top);
  EXPECT_EQ(page.placed.right, page.expected.right);
  EXPECT_EQ(page.placed.bottom, page.expected.bottom);
  // The page is centred on the screen, away from its origin: the client
  // area taken as screen coordinates would put the dialog at 0, 150.
  EXPECT_EQ(page.placed.left, 128);
}

}  // namespace
