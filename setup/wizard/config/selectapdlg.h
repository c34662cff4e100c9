// The access points the printer sees, read by a scan worker under the wait
// box: the user picks one, scans again, or types a network by hand. Rows
// keep the index of the access point they show, so that one skipped for an
// unknown security word never shifts the choice.
#pragma once
#include <memory>
#include <vector>

#include "app/mylistctrl.h"
#include "classlib/bitmap.h"
#include "classlib/imagelist.h"
#include "config/accesspointscanthread.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "stdhyperlink.h"
#include "uxbutton.h"
#include "uxstatictext.h"
#include "uxtooltip.h"

class CWaitDlg;

constexpr UINT kSelectAPTemplate = 236;
constexpr int kSelectAPTitleId = 1210, kSelectAPNextId = 1027, kSelectAPBackId = 1011, kSelectAPRefreshId = 1031,
              kSelectAPLinkId = 1007, kSelectAPListId = 1144, kSelectAPGuideId = 1177;

class CSelectAPDlg : public CWizardPage {
 public:
  CSelectAPDlg();
  ~CSelectAPDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnConfirmExitBegin() override;
  void OnConfirmExitEnd(int button) override;

  void StartScan();
  BOOL IsScanning() const { return m_run ? TRUE : FALSE; }
  // The page lets go of a running scan: it ends on its own, unheard.
  void AbandonScan();
  void OnScanBegin();
  void OnScanEnd(WPARAM count, LPARAM result);
  void FillAccessPointList();
  void OnClickedNext();
  void OnClickedBack();
  void OnClickedRefresh();
  void OnAddAccessPoint();

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXButtonHelper m_btnNext;
  UXStyle::CUXButtonImage m_btnBack, m_btnRefresh;
  UXStyle::CStdHyperLink m_linkAddAP;
  CMyImageListCtrl m_listAP;
  CImageList m_signalImages;
  UXStyle::CUXToolTip m_toolTip;
  CBitmap m_scrollSkin;
  HANDLE m_hScanThread = nullptr;
  CWaitDlg* m_pWaitDlg = nullptr;
  // The entry of m_vecAccessPoints each row shows.
  std::vector<size_t> m_rowEntries;

 private:
  void FocusControl(int id);
  void Leave(int next);
  void ShowWarning(const char16_t* name, UINT id);
  std::shared_ptr<AccessPointScanRun> m_run;
};
