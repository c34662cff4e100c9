// "Select an Option": shown when the search for the printer just configured
// did not find it. Three options, each a heading and a sentence with a link
// in it: connect again, search again after checking the firewall (both
// search for the configured printer again), or start over at the main menu.
#pragma once
#include <functional>
#include <string>

#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "stdhyperlink.h"
#include "uxstatictext.h"

constexpr UINT kSearchRetryTemplate = 235;
constexpr int kRetryTitleId = 1292, kRetryHeading1Id = 1276, kRetryHeading2Id = 1277, kRetryHeading3Id = 1278,
              kRetryConnect1Id = 1283, kRetryConnect2Id = 1279, kRetrySearch1Id = 1284, kRetrySearch2Id = 1280,
              kRetryStartOver1Id = 1285, kRetryStartOver2Id = 1282;

// The remembered focus after Tab (or Shift+Tab) from a link row; 0 for
// another control.
int SearchRetryTabTarget(int focus, bool shift);

// One option's sentence as the link controls show it: the two rows, the
// link marked "<a>...</a>" in the row that holds it. `width` measures a
// text in pixels; a sentence wider than `limit` is broken at blanks.
struct RetryRows {
  std::u16string first, second;
};
RetryRows BreakRetrySentence(const std::u16string& sentence, const std::u16string& link, int limit,
                             const std::function<int(const std::u16string&)>& width);

class CSearchRetryDlg : public CWizardPage {
 public:
  CSearchRetryDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedSearchAgain();
  void OnClickedStartOver();

  std::u16string m_strLinkConnect, m_strLinkSearch, m_strLinkStartOver;
  UXStyle::CUXStaticText m_title, m_heading1, m_heading2, m_heading3;
  UXStyle::CStdHyperLink m_linkConnect1, m_linkConnect2, m_linkSearch1, m_linkSearch2, m_linkStartOver1,
      m_linkStartOver2;

 private:
  void LayoutOptionText(const std::u16string& sentence, const std::u16string& link, int option);
  // The handler of a link row's id; nothing for another id.
  BOOL RunOption(int id);
};
