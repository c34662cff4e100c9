#include "enteripdlg.h"

#include <vector>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/inivalues.h"
#include "config/requestxml.h"
#include "pages/common/pagecodes.h"
#include "platform/utf.h"
#include "platform/winsock.h"
#include "platform/winsync.h"
#include "platform/winthread.h"

namespace {

// An answer larger than this is no option list's: it is left unread.
constexpr DWORD kMaxOptionAnswerBytes = 1u << 20;

constexpr int kTitleId = 1550, kMessageId = 1549, kAddressLabelId = 1661, kCommunityLabelId = 1817;

std::mutex g_abandonedLock;
std::vector<HANDLE> g_abandoned;

std::u16string ByNumber(UINT id, LANGID language) {
  const auto name = theApp.m_mapResourceNames.find(id);
  return GetLocalizedString(name == theApp.m_mapResourceNames.end() ? u"" : name->second, id, language);
}

void SetByNumber(HWND dialog, int control, UINT id, LANGID language) {
  const std::u16string text = ByNumber(id, language);
  if (!text.empty()) ::SetDlgItemTextW(dialog, control, text.c_str());
}

bool IsStatic(HWND child) {
  char16_t cls[32] = {};
  ::GetClassNameW(child, cls, 32);
  return std::u16string_view(cls) == u"Static";
}

template <typename T>
T Bind(const char* name) {
  return reinterpret_cast<T>(pel_winsock_proc(name));
}

// Posts the worker's result unless the dialog has given the run up.
void Report(EnterIPRun& run, LPARAM result) {
  std::lock_guard<std::mutex> hold(run.lock);
  if (run.dialog) ::PostMessageW(run.dialog, WM_ENTERIP_RESULT, 0, result);
}

// A run given up makes no further plug-in call: the page may make another
// printer the plug-in's current one meanwhile.
bool Abandoned(EnterIPRun& run) {
  std::lock_guard<std::mutex> hold(run.lock);
  return run.dialog == nullptr;
}

// What the worker does; the result code of the message (-1: given up).
LPARAM Check(EnterIPRun& run) {
  if (!IsResolvableAddress(run.address)) return 1;
  CPluginClient* client = theApp.m_pPluginClient;
  std::u16string community = run.community;
  bool search = true;
  if (community.empty()) {
    if (run.storedCommunity.empty()) search = false;
    else community = u"walnut";
  }
  if (search) {
    community = u"\"" + community + u"\"";
    search = !EqualsNoCase(community, run.storedCommunity);
  }
  if (search) {
    run.searchedCommunity = TRUE;
    run.newCommunity = community;
    ENUM_TARGET_SNMP_INFO info;
    info.dwConnection = kConnectionNetwork;
    CopyToField(info.szVersion, 512, u"1");
    info.options[u"ro_community_name"] = community;
    std::u16string request;
    if (Abandoned(run)) return -1;
    if (!BuildEnumTargetCommunityNameXml(request, u"", info) || !client || client->EnumTarget(request.c_str()) <= 0)
      return 2;
  }
  WIZARD_TARGET typed{};
  CopyToField(typed.szIPv4Address, 255, run.address);
  std::u16string device;
  BuildDeviceXml(device, typed);
  if (!client) return 2;
  if (Abandoned(run)) return -1;
  DWORD needed = 0;
  if (client->SetTarget(device.c_str(), nullptr, 0, &needed)) {
    // The plug-in took the device without describing it: the typed
    // address is the printer the next pages change.
    run.target = typed;
    run.hasTarget = TRUE;
    return 0;
  }
  if (needed == 0 || needed > kMaxOptionAnswerBytes) return 2;
  std::vector<WCHAR> buffer(needed / 2 + 1, 0);
  if (Abandoned(run)) return -1;
  if (!client->SetTarget(device.c_str(), buffer.data(), needed, &needed)) return 2;
  WIZARD_TARGET answered{};
  ParseDeviceXml(std::u16string(buffer.data()), answered);
  run.target = answered;
  run.hasTarget = TRUE;
  return 0;
}

}  // namespace

BOOL IsResolvableAddress(const std::u16string& address) {
  if (address.empty() || address == u"0.0.0.0" || address == u"255.255.255.255") return FALSE;
  auto startup = Bind<PFN_WSAStartup>("WSAStartup");
  auto cleanup = Bind<PFN_WSACleanup>("WSACleanup");
  auto resolve = Bind<PFN_getaddrinfo>("getaddrinfo");
  auto release = Bind<PFN_freeaddrinfo>("freeaddrinfo");
  if (!startup || !cleanup || !resolve || !release) return FALSE;
  WSADATA data{};
  if (startup(0x202, &data) != 0) return FALSE;
  BOOL resolved = FALSE;
  std::string name;
  if (pel::utf16_to_utf8(address, name)) {
    WS_ADDRINFO hints{};
    WS_ADDRINFO* list = nullptr;
    if (resolve(name.c_str(), nullptr, &hints, &list) == 0) {
      resolved = TRUE;
      if (list) release(list);
    }
  }
  cleanup();
  return resolved;
}

int ReadPluginAnswer(std::u16string_view title, std::u16string& answer) {
  CPluginClient* client = theApp.m_pPluginClient;
  if (!client) return 0;
  const std::u16string request = BuildTitleOnlyXml(title);
  DWORD needed = 0;
  if (client->Get(request.c_str(), nullptr, 0, &needed) || needed == 0) return -1;
  if (needed > kMaxOptionAnswerBytes) return 0;
  std::vector<WCHAR> buffer(needed / 2 + 1, 0);
  if (!client->Get(request.c_str(), buffer.data(), needed, &needed)) return 0;
  answer = std::u16string(buffer.data());
  return 1;
}

void ReadOptionList(std::u16string_view title, CodeArray& list, BOOL (*parse)(std::u16string, CodeArray&)) {
  if (list.codes && list.count > 0) return;
  std::u16string answer;
  if (ReadPluginAnswer(title, answer) != 1) return;
  CodeArray parsed;
  if (parse(answer, parsed)) list = std::move(parsed);
}

CEnterIPDlg::~CEnterIPDlg() { Abandon(); }

void CEnterIPDlg::DoDataExchange(CDataExchange* dx) {
  CUXDialog::DoDataExchange(dx);
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kMessageId, m_message);
  DDX_Control(dx, kAddressLabelId, m_addressLabel);
  DDX_Control(dx, kEnterIPOkId, m_ok);
  DDX_Control(dx, kEnterIPCancelId, m_cancel);
  DDX_Control(dx, kEnterIPAddressId, m_editAddress);
  DDX_Control(dx, kCommunityLabelId, m_communityLabel);
  DDX_Control(dx, kEnterIPCommunityId, m_editCommunity);
}

BOOL CEnterIPDlg::OnInitDialog() {
  CUXDialog::OnInitDialog();
  if (CWnd* minimize = GetMinimizeButton()) minimize->ShowWindow(SW_HIDE);
  if (CWnd* close = GetCloseButton()) close->ShowWindow(SW_HIDE);
  InitControls();
  LayoutControls();
  return TRUE;
}

void CEnterIPDlg::InitControls() {
  SetByNumber(m_hWnd, kTitleId, 1663, m_wLanguage);
  SetByNumber(m_hWnd, kMessageId, 1664, m_wLanguage);
  SetByNumber(m_hWnd, kAddressLabelId, 1665, m_wLanguage);
  SetByNumber(m_hWnd, kCommunityLabelId, 1807, m_wLanguage);
  SetByNumber(m_hWnd, kEnterIPOkId, 518, m_wLanguage);
  SetByNumber(m_hWnd, kEnterIPCancelId, 507, m_wLanguage);
  SetBackgroundColor(0xFFFFFF);
  if (auto* page = dynamic_cast<UXStyle::CUXDialog*>(m_pParentWnd)) page->ShowMask(TRUE);
  m_ok.SetColorScheme(1);
  m_cancel.SetColorScheme(0);
  m_editAddress.SendMessage(EM_LIMITTEXT, 39, 0);
  m_communityLabel.SetFontSize(14, TRUE);
  m_editCommunity.SendMessage(EM_LIMITTEXT, 255, 0);
  m_editCommunity.SendMessage(EM_SETPASSWORDCHAR, 0x25CF, 0);
}

void CEnterIPDlg::LayoutControls() {
  RECT client{};
  GetClientRect(&client);
  const int h = client.bottom - client.top;
  ::MoveWindow(m_title.m_hWnd, 160, 35, 744, 80, TRUE);
  m_title.SetFontSize(20, TRUE);
  ::MoveWindow(m_message.m_hWnd, 160, 75, 744, 60, TRUE);
  m_message.SetFontSize(14, TRUE);
  ::MoveWindow(m_addressLabel.m_hWnd, 160, 155, 270, 30, TRUE);
  m_addressLabel.SetFontSize(14, TRUE);
  ::MoveWindow(m_communityLabel.m_hWnd, 160, 190, 270, 30, TRUE);
  m_communityLabel.SetFontSize(14, TRUE);
  for (UXStyle::CUXEditBox* edit : {&m_editAddress, &m_editCommunity}) {
    ::MoveWindow(edit->m_hWnd, 440, edit == &m_editAddress ? 155 : 190, 464, 26, TRUE);
    edit->EnableInnerButton();
    edit->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 25));
  }
  ::MoveWindow(m_cancel.m_hWnd, 904 - 120, h - 65, 120, 30, TRUE);
  ::MoveWindow(m_ok.m_hWnd, 644, h - 65, 120, 30, TRUE);
}

void CEnterIPDlg::EnableInput(BOOL enable) {
  for (CWnd* control : {static_cast<CWnd*>(&m_ok), static_cast<CWnd*>(&m_cancel), static_cast<CWnd*>(&m_editAddress),
                        static_cast<CWnd*>(&m_editCommunity)})
    control->EnableWindow(enable);
}

void CEnterIPDlg::ShowAncestorMasks(BOOL show) {
  for (HWND up = ::GetParent(m_hWnd); up; up = ::GetParent(up))
    if (auto* dialog = dynamic_cast<UXStyle::CUXDialog*>(CWnd::FromHandlePermanent(up))) dialog->ShowMask(show);
  if (auto* page = dynamic_cast<UXStyle::CUXDialog*>(m_pParentWnd)) page->ShowMask(show);
}

void CEnterIPDlg::OnOK() {
  if (m_bClosed || m_run) return;
  UpdateData(TRUE);
  char16_t address[64] = {};
  ::GetWindowTextW(m_editAddress.m_hWnd, address, 64);
  m_strAddress = CString(address);
  char16_t community[256] = {};
  ::GetWindowTextW(m_editCommunity.m_hWnd, community, 256);
  auto run = std::make_shared<EnterIPRun>();
  run->dialog = m_hWnd;
  run->address = m_strAddress.str();
  run->community = community;
  run->storedCommunity = theApp.m_strCommunityName;
  auto* param = new std::shared_ptr<EnterIPRun>(run);
  m_hThread = CreateThread(nullptr, 0, &EnterIPThreadProc, param, 0, nullptr);
  if (!m_hThread) {
    delete param;
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_editAddress.m_hWnd), 1);
    return;
  }
  m_run = run;
  EnableInput(FALSE);
}

DWORD CEnterIPDlg::EnterIPThreadProc(void* param) {
  if (!param) return 0;
  std::unique_ptr<std::shared_ptr<EnterIPRun>> owned(static_cast<std::shared_ptr<EnterIPRun>*>(param));
  EnterIPRun& run = **owned;
  const LPARAM result = Check(run);
  if (result >= 0) Report(run, result);
  return 0;
}

void CEnterIPDlg::ReleaseWorker() {
  if (!m_hThread) return;
  // The worker posted its result as its last action.
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

void CEnterIPDlg::Abandon() {
  if (m_run) {
    std::lock_guard<std::mutex> hold(m_run->lock);
    m_run->dialog = nullptr;
  }
  m_run.reset();
  if (m_hThread) {
    std::lock_guard<std::mutex> hold(g_abandonedLock);
    g_abandoned.push_back(m_hThread);
    m_hThread = nullptr;
  }
}

void CEnterIPDlg::JoinAbandonedWorkers() {
  std::vector<HANDLE> workers;
  {
    std::lock_guard<std::mutex> hold(g_abandonedLock);
    workers.swap(g_abandoned);
  }
  for (HANDLE worker : workers) {
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
  }
}

void CEnterIPDlg::Fail(std::u16string_view name, UINT id) {
  EnableInput(TRUE);
  ShowMask(TRUE);
  ShowLocalizedMessageBox(m_wLanguage, m_hWnd, name, id, u"IDS_ERR_TITLE", 574, 0, 0, 40);
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_editAddress.m_hWnd), 1);
  ShowMask(FALSE);
}

LRESULT CEnterIPDlg::OnEnterIPResult(WPARAM, LPARAM result) {
  // A result of a run given up, or none of this dialog's, changes nothing.
  if (!m_run || m_bClosed) return 0;
  std::shared_ptr<EnterIPRun> run = std::move(m_run);
  ReleaseWorker();
  if (run->searchedCommunity) {
    theApp.m_bCommunitySearch = TRUE;
    theApp.m_strCommunityName = run->newCommunity;
  }
  if (run->hasTarget) theApp.m_curTarget = run->target;
  if (result == 1) {
    Fail(u"MSG_ERR_INCORRECT_IPADDRESS", 1666);
    return 0;
  }
  if (result == 2) {
    Fail(u"MSG_ERR_NOT_SUPPORT_PRINTER", 1667);
    return 0;
  }
  if (result != 0) return 0;
  CPluginClient* client = theApp.m_pPluginClient;
  if (theApp.m_flow == FLOW_CHANGE_WIRELESS) {
    IS_REQUEST request{};
    request.dwKind = 1;
    CopyToField(request.szIPv4Address, 512, std::u16string(theApp.m_curTarget.szIPv4Address));
    CopyToField(request.szIPv6Address, 512, std::u16string(theApp.m_curTarget.szIPv6Address));
    CopyToField(request.szUsbPortName, 512, std::u16string(theApp.m_curTarget.szUsbPortName));
    std::u16string xml;
    if (!BuildIsRequestXml(xml, request) || !client || !client->Is(xml.c_str())) {
      Fail(u"MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT", 1662);
      return 0;
    }
  }
  ReadOptionList(u"IP Mode List", theApp.m_ipModeList, &ParseIPModeListXml);
  ReadOptionList(u"IPv4 Mode List", theApp.m_ipv4ModeList, &ParseIPv4ModeListXml);
  ShowAncestorMasks(FALSE);
  m_bClosed = TRUE;
  CDialog::OnOK();
  return 0;
}

void CEnterIPDlg::OnCancel() {
  if (m_bClosed) return;
  Abandon();
  if (auto* page = dynamic_cast<UXStyle::CUXDialog*>(m_pParentWnd)) page->ShowMask(FALSE);
  m_bClosed = TRUE;
  CDialog::OnCancel();
}

void CEnterIPDlg::PlaceOverParent() {
  PlaceOverPage(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetParent(m_hWnd));
}

BOOL CEnterIPDlg::PreTranslateMessage(MSG* msg) {
  const UINT m = msg->message;
  const bool keyMessage = m >= WM_KEYDOWN && m <= WM_SYSKEYUP;
  if (m == WM_LBUTTONDOWN || (keyMessage && msg->wParam == VK_TAB) || m == WM_KEYDOWN || (m_bActivated && !m_bRepainted)) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (IsStatic(child)) ::InvalidateRect(child, nullptr, TRUE);
    m_bRepainted = TRUE;
  }
  return CUXDialog::PreTranslateMessage(msg);
}

BOOL CEnterIPDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) > 1) break;
      if (LOWORD(wParam) == kEnterIPOkId || LOWORD(wParam) == IDOK) {
        OnOK();
        *result = 0;
        return TRUE;
      }
      if (LOWORD(wParam) == kEnterIPCancelId || LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        *result = 0;
        return TRUE;
      }
      break;
    case WM_SHOWWINDOW:
      if (wParam) {
        *result = Default();
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_editAddress.m_hWnd), 1);
        return TRUE;
      }
      break;
    case WM_SIZE:
      *result = Default();
      PlaceOverParent();
      return TRUE;
    case WM_ERASEBKGND: {
      *result = Default();
      RECT r{};
      ::GetClientRect(m_hWnd, &r);
      HBRUSH white = ::CreateSolidBrush(0xFFFFFF);
      ::FillRect(reinterpret_cast<HDC>(wParam), &r, white);
      ::DeleteObject(white);
      *result = 1;
      return TRUE;
    }
    case WM_ACTIVATE: {
      const BOOL handled = CUXDialog::OnWndMsg(message, wParam, lParam, result);
      if (LOWORD(wParam) == WA_ACTIVE) m_bActivated = TRUE;
      return handled;
    }
    case WM_CLOSE:
      OnCancel();
      *result = 0;
      return TRUE;
    case WM_ENTERIP_RESULT: *result = OnEnterIPResult(wParam, lParam); return TRUE;
    default: break;
  }
  return CUXDialog::OnWndMsg(message, wParam, lParam, result);
}
