// The last step of the setup-disk tool: the destination folder and the
// setup options, the checks of the folder and its free space, and the
// writing of the disk (setup program, tools, driver files, setup.ini and the
// existing printer's saved settings).
#pragma once
#include <string>

#include "lu/tzluini.h"
#include "uidialog.h"

class CTzLuInst;
class CTzLuModel;

class CUISpecifyDirDlg : public CUIDialog {
 public:
  CUISpecifyDirDlg() : CUIDialog(136) {}
  ~CUISpecifyDirDlg() override;

  std::u16string m_strExistPrinter;
  std::u16string m_strComment;
  std::u16string m_strPortMonitor;
  std::u16string m_strPort;
  std::u16string m_strPrinterName;
  int m_nDefault = 0;
  // From the credentials dialog; in memory only, the password wiped at the end.
  std::u16string m_strUser, m_strDomain, m_strPassword;

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(WORD id, WORD code) override;

 private:
  void OnGeneralUsers();
  void OnAdminDetails();
  bool RunAdminDialog();
  // The checks before writing; false after their report.
  bool CheckDestination(const std::u16string& destination, int os);
  // The program folder's file `name` (a Windows name) as it lies there.
  std::u16string ProgramFile(const char16_t* name, bool compressed) const;
  bool WriteSetupIni(const std::u16string& folder, int os);
  // The writing; false when it stopped (the progress window closed by the caller).
  bool Write(const std::u16string& destination, const std::u16string& output, int os);
  bool Checked(int id) const;

  CTzLuInst* m_pInst = nullptr;
  CTzLuIni* m_pIni = nullptr;
  CTzLuModel* m_pModel = nullptr;
  std::u16string m_strProgramDir;
  // The setup.ini this run made, deleted again when the writing fails.
  std::u16string m_strWrittenIni;
};
