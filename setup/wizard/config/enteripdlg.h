// The small dialog in which the user names a printer of the configuration
// roads by its address or host name, with an SNMP read community when the
// printer needs one. A worker checks that the name resolves, searches with
// a new community and makes the printer the plug-in's current device; the
// dialog takes the result over from its message. A cancelled or closed
// dialog abandons a running check: the worker is never killed, it finishes
// on its own and its late result is dropped.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "config/answerxml.h"
#include "config/pluginrecords.h"
#include "platform/winnls.h"
#include "uxbutton.h"
#include "uxdialog.h"
#include "uxeditbox.h"
#include "uxstatictext.h"

constexpr UINT kEnterIPTemplate = 419;
constexpr UINT WM_ENTERIP_RESULT = 1124;
constexpr int kEnterIPAddressId = 1076;
constexpr int kEnterIPCommunityId = 1814;
constexpr int kEnterIPOkId = 1029;
constexpr int kEnterIPCancelId = 1012;

// FALSE for an empty text, "0.0.0.0" and "255.255.255.255"; else whether the
// resolver knows the name (any family, no service).
BOOL IsResolvableAddress(const std::u16string& address);

// The two-call read of a "Get" answer of a title: 1 read, 0 the second call
// failed (or the answer is too large), -1 the first call told no size.
int ReadPluginAnswer(std::u16string_view title, std::u16string& answer);
// An option list the application does not hold yet; a failed read leaves it
// unread.
void ReadOptionList(std::u16string_view title, CodeArray& list, BOOL (*parse)(std::u16string, CodeArray&));

// One check of a typed address: what the dialog gave the worker and what
// the worker found. `dialog` is cleared when the dialog abandons the run.
struct EnterIPRun {
  std::mutex lock;
  HWND dialog = nullptr;
  std::u16string address;
  std::u16string community;        // typed, unquoted
  std::u16string storedCommunity;  // the application's, quoted
  // Results, read by the dialog after the result message.
  BOOL searchedCommunity = FALSE;
  std::u16string newCommunity;
  BOOL hasTarget = FALSE;
  WIZARD_TARGET target{};
};

class CEnterIPDlg : public UXStyle::CUXDialog {
 public:
  explicit CEnterIPDlg(CWnd* parent) : CUXDialog(kEnterIPTemplate, parent) {}
  ~CEnterIPDlg() override;

  virtual void InitControls();
  virtual void LayoutControls();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnEnterIPResult(WPARAM, LPARAM result);

  // The worker: its parameter is a run of the dialog's, never the dialog.
  static DWORD EnterIPThreadProc(void* run);
  // Waits for the workers of abandoned runs (their plug-in calls end first).
  static void JoinAbandonedWorkers();

  CString m_strAddress;
  WORD m_wLanguage = 1033;
  HANDLE m_hThread = nullptr;
  BOOL m_bActivated = FALSE;
  BOOL m_bRepainted = FALSE;

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_message;
  UXStyle::CUXStaticText m_addressLabel;
  UXStyle::CUXStaticText m_communityLabel;
  UXStyle::CUXEditBox m_editAddress;
  UXStyle::CUXEditBox m_editCommunity;
  UXStyle::CUXButtonHelper m_ok;
  UXStyle::CUXButtonHelper m_cancel;

 private:
  void EnableInput(BOOL enable);
  void Fail(std::u16string_view name, UINT id);
  void Abandon();
  void ShowAncestorMasks(BOOL show);
  void PlaceOverParent();
  void ReleaseWorker();
  std::shared_ptr<EnterIPRun> m_run;
  BOOL m_bClosed = FALSE;
};
