/*
 * Shows three options, each as a heading with one or two link rows, and turns a click or Return on
 * a row into the page that follows. OnInitDialog sets fonts and positions first, then
 * LayoutOptionText splits each localized text into heading and sentence and has BreakRetrySentence
 * divide the sentence by its measured width. Input comes in through PreTranslateMessage and
 * OnWndMsg, and both hand a control id to RunOption. Return acts on the remembered m_nFocusCtrlID,
 * which mouse presses and Tab keep up to date.
 */
#include "searchretrydlg.h"

#include <vector>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "platform/linebreak.h"

namespace {

// OnWndMsg treats this like a button click: the low word of wParam carries the id of the link row.
constexpr UINT kLinkClickMessage = 1234;
// The limit for breaking a sentence. It lies below the narrowest row width in kRows, 680, so a
// first row that fits the limit also fits its control.
constexpr int kFitWidth = 600;
constexpr int kRowHeight = 20;

struct OptionRows {
  int headingTop, firstTop, firstWidth, secondTop, secondWidth;
};
// One entry per option, in the order connect, search, start over; LayoutOptionText indexes it by
// option number. The tops within an entry are 20 apart, as in 245, 265, 285, which is exactly
// kRowHeight, so a taller row would overlap the next.
constexpr OptionRows kRows[3] = {{245, 265, 680, 285, 680}, {318, 338, 720, 358, 680}, {405, 425, 680, 445, 680}};


// Removes tabs only, not blanks; a text made of nothing but tabs becomes empty.
std::u16string StripLeadingTabs(std::u16string s) {
  const size_t a = s.find_first_not_of(u'\t');
  return a == std::u16string::npos ? std::u16string() : s.substr(a);
}

// A piece of the sentence a row may end after, and whether a blank (or the
// table's ';' mark, shown as one) stood before it.
struct Piece {
  std::u16string text;
  bool blank;
};

// The pieces of a text: blanks and ';' separate them, and inside a word a
// row may also end where Japanese text breaks, between two characters.
void AppendPieces(const std::u16string& text, std::vector<Piece>& pieces) {
  std::u16string word;
  bool blank = !pieces.empty();
  // Ends the current word. A word with inner break points becomes several pieces, and only the
  // first keeps the blank flag, so Join puts the others back together without a space.
  const auto flush = [&] {
    size_t from = 0;
    for (size_t i = 1; i < word.size(); ++i)
      if (pel::linebreak::may_break_before(word, i)) {
        pieces.push_back({word.substr(from, i - from), blank});
        blank = false;
        from = i;
      }
    // The rest after the last break point, or the whole word if there was none. An empty word adds
    // nothing, so several separators in a row count as one.
    if (!word.empty()) pieces.push_back({word.substr(from), blank});
    word.clear();
  };
  for (char16_t c : text) {
    if (c == u' ' || c == u';') {
      flush();
      blank = true;
    } else {
      word += c;
    }
  }
  // The last word has no separator behind it and would be lost without this call.
  flush();
}

// Builds one row from the pieces in [from, to). The blank before a row's first piece is dropped,
// so a second row does not start with a space. With linkAt outside the range no tags are written,
// which gives the plain text used for measuring.
std::u16string Join(const std::vector<Piece>& pieces, size_t from, size_t to, size_t linkAt) {
  std::u16string out;
  for (size_t i = from; i < to; ++i) {
    if (i > from && pieces[i].blank) out += u' ';
    out += i == linkAt ? u"<a>" + pieces[i].text + u"</a>" : pieces[i].text;
  }
  return out;
}

}  // namespace

int SearchRetryTabTarget(int focus, bool shift) {
  struct Step {
    int from, tab, back;
  };
  // Tab cycles within the rows of one kind: 1283, 1284, 1285 for the first rows and 1279, 1280,
  // 1282 for the second. Shift+Tab from a second row goes to the first row of the option before
  // it, for example from 1280 to 1283.
  constexpr Step kSteps[] = {{1283, 1284, 1285}, {1284, 1285, 1283}, {1285, 1283, 1284},
                             {1279, 1280, 1285}, {1280, 1282, 1283}, {1282, 1279, 1284}};
  for (const Step& s : kSteps)
    if (s.from == focus) return shift ? s.back : s.tab;
  return 0;
}

RetryRows BreakRetrySentence(const std::u16string& sentence, const std::u16string& link, int limit,
                             const std::function<int(const std::u16string&)>& width) {
  // The link is one piece, kept whole; the text around it splits at blanks,
  // at the table's ';' marks and where Japanese text may break.
  std::vector<Piece> words;
  size_t linkAt = std::u16string::npos;
  size_t at = std::u16string::npos;
  if (!link.empty()) {
    // The table marks the link as a piece of its own; else its last occurrence.
    const size_t marked = sentence.find(u";" + link);
    // The +1 steps over the ';' so that the link itself starts at this position. If the link
    // occurs nowhere, rfind returns npos and the sentence is shown without a link.
    at = marked != std::u16string::npos ? marked + 1
         : sentence.compare(0, link.size(), link) == 0 ? 0
                                                         : sentence.rfind(link);
  }
  if (at == std::u16string::npos) {
    AppendPieces(sentence, words);
  } else {
    AppendPieces(sentence.substr(0, at), words);
    linkAt = words.size();
    words.push_back({link, !words.empty()});
    AppendPieces(sentence.substr(at + link.size()), words);
  }
  RetryRows rows;
  // Measured without the link tags, because the tags are markup and would make the row seem wider
  // than it is drawn.
  const std::u16string plain = Join(words, 0, words.size(), std::u16string::npos);
  if (width(plain) <= limit) {
    rows.first = Join(words, 0, words.size(), linkAt);
    return rows;
  }
  // Counts the pieces that fit in the first row. With 10 pixels a character and a limit of 100,
  // "Check the firewall now" is 220 wide; "Check the" takes 90 and fits, "Check the firewall"
  // takes 180 and does not, so cut is 2.
  size_t cut = 0;
  while (cut < words.size() && width(Join(words, 0, cut + 1, std::u16string::npos)) <= limit) ++cut;
  // A lone word wider than the row still takes the first row.
  if (cut == 0) cut = 1;
  rows.first = Join(words, 0, cut, linkAt);
  // Takes everything that is left, without measuring it again; it is empty when a lone wide word
  // filled the first row.
  rows.second = Join(words, cut, words.size(), linkAt);
  return rows;
}

CSearchRetryDlg::CSearchRetryDlg() : CWizardPage(kSearchRetryTemplate) {}

void CSearchRetryDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kRetryTitleId, m_title);
  DDX_Control(dx, kRetryHeading1Id, m_heading1);
  DDX_Control(dx, kRetryHeading2Id, m_heading2);
  DDX_Control(dx, kRetryHeading3Id, m_heading3);
  DDX_Control(dx, kRetryConnect1Id, m_linkConnect1);
  DDX_Control(dx, kRetryConnect2Id, m_linkConnect2);
  DDX_Control(dx, kRetrySearch1Id, m_linkSearch1);
  DDX_Control(dx, kRetrySearch2Id, m_linkSearch2);
  DDX_Control(dx, kRetryStartOver1Id, m_linkStartOver1);
  DDX_Control(dx, kRetryStartOver2Id, m_linkStartOver2);
}

BOOL CSearchRetryDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.WriteLog(theApp.m_log, TRUE, u"On Search Retry page");
  // Fonts and positions come before the option texts, because LayoutOptionText measures with the
  // font the link control reports.
  InitControls();
  LayoutControls();
  const LANGID language = GetPageLanguage();
  // Each link text must occur in the sentence of its option, or BreakRetrySentence finds nothing
  // to mark as a link.
  m_strLinkConnect = GetLocalizedString(u"IDS_TEXT_OPTION_THREE_CONNECT", 780, language);
  m_strLinkSearch = GetLocalizedString(u"IDS_TEXT_OPTION_THREE_SEARCH", 781, language);
  m_strLinkStartOver = GetLocalizedString(u"IDS_TEXT_OPTION_THREE_STARTOVER", 782, language);
  LayoutOptionText(GetLocalizedString(u"IDS_TEXT_OPTION_TWO_CONNECT", 783, language), m_strLinkConnect, 0);
  LayoutOptionText(GetLocalizedString(u"IDS_TEXT_OPTION_TWO_SEARCH", 784, language), m_strLinkSearch, 1);
  LayoutOptionText(GetLocalizedString(u"IDS_TEXT_OPTION_TWO_STARTOVER", 785, language), m_strLinkStartOver, 2);
  UpdateData(FALSE);
  return TRUE;
}

void CSearchRetryDlg::InitControls() {
  SetLocalizedDlgItemText(m_hWnd, kRetryTitleId, u"IDS_TEXT_SELECTOPTION", 792, GetPageLanguage());
  m_title.SetFontSize(23, TRUE);
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(theApp.m_hAppIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(theApp.m_hAppIcon));
}

void CSearchRetryDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  UXStyle::CUXStaticText* headings[] = {&m_heading1, &m_heading2, &m_heading3};
  for (int i = 0; i < 3; ++i) {
    Place(*headings[i], 120, kRows[i].headingTop, 680, kRowHeight);
    headings[i]->SetFontSize(14, TRUE);
  }
  for (UXStyle::CStdHyperLink* link :
       {&m_linkConnect1, &m_linkConnect2, &m_linkSearch1, &m_linkSearch2, &m_linkStartOver1, &m_linkStartOver2})
    link->SetFontHeight(19);
}

void CSearchRetryDlg::LayoutOptionText(const std::u16string& text, const std::u16string& link, int option) {
  UXStyle::CUXStaticText* headings[] = {&m_heading1, &m_heading2, &m_heading3};
  UXStyle::CStdHyperLink* firsts[] = {&m_linkConnect1, &m_linkSearch1, &m_linkStartOver1};
  UXStyle::CStdHyperLink* seconds[] = {&m_linkConnect2, &m_linkSearch2, &m_linkStartOver2};
  const OptionRows& rows = kRows[option];
  const size_t cut = text.find(u'\n');
  // The first line is the heading and the rest is the sentence. A text without a line break is all
  // sentence and leaves the heading empty.
  const std::u16string heading = cut == std::u16string::npos ? std::u16string() : StripLeadingTabs(text.substr(0, cut));
  const std::u16string sentence = StripLeadingTabs(cut == std::u16string::npos ? text : text.substr(cut + 1));
  headings[option]->SetText(heading.c_str());
  Place(*headings[option], 120, rows.headingTop, 680, kRowHeight);
  // Widths as the link control draws them, in its own font.
  HWND control = firsts[option]->m_hWnd;
  HDC dc = ::GetDC(control);
  HGDIOBJ old = nullptr;
  // Without a font from the control, the widths are taken in the font the device context already
  // has.
  if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0))) old = ::SelectObject(dc, font);
  auto width = [dc](const std::u16string& s) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return static_cast<int>(size.cx);
  };
  const RetryRows broken = BreakRetrySentence(sentence, link, kFitWidth, width);
  // The control's font must be out of the device context before the context is released.
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  ::SetWindowTextW(firsts[option]->m_hWnd, broken.first.c_str());
  Place(*firsts[option], 120, rows.firstTop, rows.firstWidth, kRowHeight);
  ::SetWindowTextW(seconds[option]->m_hWnd, broken.second.c_str());
  Place(*seconds[option], 120, rows.secondTop, rows.secondWidth, kRowHeight);
  // An unused second row is disabled as well as hidden, so the keyboard cannot reach an empty
  // link.
  const BOOL second = !broken.second.empty();
  ::ShowWindow(seconds[option]->m_hWnd, second ? SW_SHOW : SW_HIDE);
  ::EnableWindow(seconds[option]->m_hWnd, second);
}

void CSearchRetryDlg::OnClickedSearchAgain() {
  theApp.DoWaitCursor(1);
  // Makes the search page look for the printer just configured instead of running the staged
  // search, so it must be set before this page ends.
  theApp.m_bSearchConfiguredPrinter = TRUE;
  m_nNextDlg = PAGE_SEARCH_PRINTER;
  SaveWindowPosition();
  OnOK();
}

void CSearchRetryDlg::OnClickedStartOver() {
  theApp.DoWaitCursor(1);
  m_nNextDlg = PAGE_MAIN_MENU;
  SaveWindowPosition();
  OnOK();
}

// Connect and search lead to the same handler, and both rows of an option behave alike. FALSE lets
// the callers pass the message on.
BOOL CSearchRetryDlg::RunOption(int id) {
  switch (id) {
    case kRetryConnect1Id:
    case kRetryConnect2Id:
    case kRetrySearch1Id:
    case kRetrySearch2Id: OnClickedSearchAgain(); return TRUE;
    case kRetryStartOver1Id:
    case kRetryStartOver2Id: OnClickedStartOver(); return TRUE;
    default: return FALSE;
  }
}

BOOL CSearchRetryDlg::PreTranslateMessage(MSG* msg) {
  HWND focus = ::GetFocus();
  const int focusId = focus && ::IsChild(m_hWnd, focus) ? ::GetDlgCtrlID(focus) : 0;
  // The press has not been dispatched yet, so this is the control that had the focus before the
  // click.
  if (msg->message == WM_LBUTTONDOWN && focusId) m_nFocusCtrlID = focusId;
  if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4) {
    OnCancel();
    return TRUE;
  }
  // Uses the remembered id, not the current focus; if that id is not a link row, Return goes on to
  // the dialog.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && RunOption(m_nFocusCtrlID)) return TRUE;
  // A release over a link row chooses that row's option (not the one that
  // happens to hold the focus).
  if (msg->message == WM_LBUTTONUP && msg->hwnd && ::IsChild(m_hWnd, msg->hwnd) &&
      RunOption(::GetDlgCtrlID(msg->hwnd)))
    return TRUE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    // Only the remembered id changes here. The message still reaches the base, and a result of 0
    // leaves the id as it was.
    const int next = SearchRetryTabTarget(m_nFocusCtrlID, (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
    if (next) m_nFocusCtrlID = next;
  }
  // No Escape on this page: the skin dialog's translation, not the page base's.
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CSearchRetryDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // All three messages carry the control id in the low word of wParam. A WM_NULL or command whose
  // id is no link row makes RunOption return FALSE and falls through to the base.
  const bool click = message == WM_NULL || message == kLinkClickMessage ||
                     (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED);
  if (click && RunOption(static_cast<int>(LOWORD(wParam)))) {
    *result = 0;
    return TRUE;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
