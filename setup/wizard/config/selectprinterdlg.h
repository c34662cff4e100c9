// The page of the configuration roads on which the user picks the network
// printer whose settings change: it searches as it is shown, on Refresh and
// with a community name, lists one row per printer, offers the printer's
// IPv6 address when it answered over both families, or takes a typed
// address; Next reads the lists the next page needs.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/waitdlg.h"
#include "classlib/bitmap.h"
#include "classlib/imagelist.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "stdhyperlink.h"
#include "uxbutton.h"
#include "uxlistctrl.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"
#include "uxskinscrollwnd.h"
#include "uxtooltip.h"

constexpr UINT kSelectPrinterTemplate = 239;

class CSelectPrinterDlg : public CWizardPage {
 public:
  CSelectPrinterDlg();
  ~CSelectPrinterDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnPrinterNext();
  void OnPrinterBack();
  void OnRefreshSearch();
  void OnEnterPrinterAddress();
  void OnCheckCommunity();
  void OnUseIPv6Clicked();
  LRESULT OnPrinterRowChanged(const NMLISTVIEW* item);
  void UpdateIPv6Box(int row);
  BOOL IsPointOnCommunityLink(POINT screen) const;
  BOOL IsPointOnAddressLink(POINT screen) const;
  LRESULT OnPrinterSearchBegin(WPARAM, LPARAM);
  LRESULT OnPrinterSearchEnd(WPARAM found, LPARAM);
  // A search runs from its start to its end message.
  BOOL IsSearching() const { return m_bSearching; }

  int m_nClickCtrlId = 0;
  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_hint;
  UXStyle::CUXStaticText m_addressMessage;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CStdHyperLink m_linkAddress;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CUXButtonImage m_btnRefresh;
  UXStyle::CStdCheckBox m_checkIPv6;
  UXStyle::CUXListCtrl m_listPrinters;
  CImageList m_images;
  CWaitDlg* m_pWaitDlg = nullptr;
  UXStyle::CUXStaticText m_textOr;
  UXStyle::CStdHyperLink m_linkCommunity;
  std::vector<int> m_vecRowIPv6;
  UXStyle::CUXToolTip m_toolTip;
  CBitmap m_scrollSkin;

 private:
  void StartSearch(BOOL fax);
  void JoinSearch();
  void Message(std::u16string_view name, UINT id);
  void Leave(int next);
  // The lists the next page of the road needs; FALSE when the fax road's
  // current settings could not be told (no size, or the first call already
  // answered).
  BOOL ReadRoadLists(BOOL readIPModes);
  BOOL IsPointOnLink(const UXStyle::CStdHyperLink& link, POINT screen) const;
  void MoveFocusTo(int id, BOOL backwards);
  int SelectedRow() const;
  void SetLinkText(UXStyle::CStdHyperLink& link, const std::u16string& text);
  BOOL m_bSearching = FALSE;
  // The first search starts when the page is first shown.
  BOOL m_bShown = FALSE;
  std::map<int, std::u16string> m_linkTexts;
};
