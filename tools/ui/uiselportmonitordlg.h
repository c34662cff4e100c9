// "Add Port": a network path added as a local port, or a port of a chosen
// monitor through that monitor's own dialog. The port added is found by
// comparison with a snapshot of the ports taken before.
#pragma once
#include <string>

#include "uidialog.h"

class CTzLuInst;

class CUISelPortMonitorDlg : public CUIDialog {
 public:
  CUISelPortMonitorDlg() : CUIDialog(133) {}
  void SetMonitorFilter(DWORD filter) { m_dwFilter = filter; }
  // After IDOK: the port added and its description (255 characters each).
  void GetPortInfo(WCHAR* port, WCHAR* description) const;

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(WORD id, WORD code) override;

 private:
  void UpdateEnabling();
  void UpdateOK();

  CTzLuInst* m_pInst = nullptr;
  DWORD m_dwFilter = 0;
  WCHAR m_szMonitor[255] = {};
  WCHAR m_szPort[255] = {};
  WCHAR m_szDescription[255] = {};
};
