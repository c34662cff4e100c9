#include "uiadminsettingdlg.h"

#include <cstring>

#include "uicommon.h"

namespace {
constexpr int kTemplate = 144;
constexpr int kUser = 1083, kDomain = 1084, kPassword = 1085, kConfirm = 1086;
constexpr int kMaxChars = 256;
}  // namespace

void WipeSecret(std::u16string& secret) {
  if (!secret.empty()) explicit_bzero(secret.data(), secret.size() * sizeof(char16_t));
  secret.clear();
}

CUIAdminSettingDlg::CUIAdminSettingDlg(const std::u16string& user, const std::u16string& domain,
                                       const std::u16string& password)
    : CUIDialog(kTemplate), m_strUser(user), m_strDomain(domain), m_strPassword(password) {}

CUIAdminSettingDlg::~CUIAdminSettingDlg() { WipeSecret(m_strPassword); }

void CUIAdminSettingDlg::OnInitDialog() {
  static const luui::TextOf texts[] = {{1079, 542}, {1080, 543}, {1081, 544}, {1082, 545}, {IDOK, 203}, {IDCANCEL, 204}};
  luui::SetTexts(m_hWnd, m_hRes, m_wLang, 546, texts);
  for (int id : {kUser, kDomain, kPassword, kConfirm}) SendDlgItemMessageW(m_hWnd, id, EM_LIMITTEXT, kMaxChars, 0);
  SetDlgItemTextW(m_hWnd, kUser, m_strUser.c_str());
  SetDlgItemTextW(m_hWnd, kDomain, m_strDomain.c_str());
  SetDlgItemTextW(m_hWnd, kPassword, m_strPassword.c_str());
  SetDlgItemTextW(m_hWnd, kConfirm, m_strPassword.c_str());
}

void CUIAdminSettingDlg::OnOK() {
  std::u16string user = luui::ItemText(m_hWnd, kUser);
  if (user.empty()) {
    Error(539, kUser);
    return;
  }
  std::u16string password = luui::ItemText(m_hWnd, kPassword), confirm = luui::ItemText(m_hWnd, kConfirm);
  const bool same = password == confirm;
  WipeSecret(confirm);
  if (!same) {
    WipeSecret(password);
    Error(540, kPassword);
    return;
  }
  m_strUser = user;
  m_strDomain = luui::ItemText(m_hWnd, kDomain);
  WipeSecret(m_strPassword);
  m_strPassword = password;
  WipeSecret(password);
  EndDialog(m_hWnd, IDOK);
}
