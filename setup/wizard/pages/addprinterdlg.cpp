/*
 * Ties the page's controls to their dialog ids and limits the address edit, on top of what the
 * base page exchanges.
 */
#include "addprinterdlg.h"

void CAddPrinterDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kAddTitleId, m_title);
  DDX_Control(dx, kAddPortTypeId, m_comboPortType);
  DDX_Control(dx, kAddBrowseId, m_linkBrowse);
  DDX_Control(dx, kAddPortLabelId, m_labelPort);
  DDX_Control(dx, kAddPortTypeLabelId, m_labelPortType);
  DDX_Control(dx, kAddAddressLabelId, m_labelAddress);
  DDX_Control(dx, kAddPortId, m_editPort);
  DDX_Control(dx, kAddAddressId, m_editAddress);
  ExchangeTexts(dx);
  DDX_Control(dx, kAddBackId, m_btnBack);
  DDX_Control(dx, kAddNextId, m_btnNext);
  DDX_Control(dx, kAddModelLabelId, m_labelModel);
  DDX_Control(dx, kAddModelId, m_comboModel);
  DDX_Control(dx, kAddAddressInfoId, m_checkAddressInfo);
  DDX_Control(dx, kAddHelpId, m_btnHelp);
  // Must follow the DDX_Control of m_editAddress, which attaches the window this message goes to.
  m_editAddress.SendMessage(EM_LIMITTEXT, kAddressLimit, 0);
}
