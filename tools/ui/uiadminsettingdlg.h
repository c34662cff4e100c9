// The administrator's name, domain and password for a setup disk that users
// without administrator rights may run. The three values live in memory
// only; the password is wiped when the dialog object goes.
#pragma once
#include <string>

#include "uidialog.h"

class CUIAdminSettingDlg : public CUIDialog {
 public:
  CUIAdminSettingDlg(const std::u16string& user, const std::u16string& domain, const std::u16string& password);
  ~CUIAdminSettingDlg() override;

  const std::u16string& GetUserName() const { return m_strUser; }
  const std::u16string& GetDomain() const { return m_strDomain; }
  const std::u16string& GetPassword() const { return m_strPassword; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::u16string m_strUser, m_strDomain, m_strPassword;
};

// Clears a secret's characters before its memory is given back.
void WipeSecret(std::u16string& secret);
