#include "pagetable.h"

#include "addprinterdlg.h"
#include "addprintermmdlg.h"
#include "addprinterexpdlg.h"
#include "addprinterexpmmdlg.h"
#include "config/defaultipsetdlg.h"
#include "config/ipsettingdlg.h"
#include "config/selectmethoddlg.h"
#include "config/welcomdlg.h"
#include "common/standinpage.h"
#include "finishpnpdlg.h"
#include "installfaildlg.h"
#include "launcherdlg.h"
#include "licenseagreementdlg.h"
#include "logicalprinterdlg.h"
#include "mainmenudlg.h"
#include "netframework.h"
#include "printerdiscoverydlg.h"
#include "sdfinishdlg.h"
#include "sdfinishrebootdlg.h"
#include "progressdlg.h"
#include "selectprinterdriversdlg.h"
#include "usbinstalldlg.h"
#include "usbinstallprinterdlg.h"
#include "localupdatedlg.h"
#include "personalupdatedlg.h"
#include "installoptiondlg.h"
#include "destinationfolderex.h"
#include "destinationfolderuns.h"
#include "softwaredlg.h"
#include "softwareexdlg.h"
#include "softwareinstalldlg.h"
#include "selectwirelessconnectiondlg.h"
#include "wirelessconnectiondlg.h"
#include "connectviawpsdlg.h"
#include "printerfoundconnectdlg.h"
#include "supporttoolsdlg.h"
#include "config/selectprinterdlg.h"
#include "searchprinterdlg.h"
#include "printerfounddlg.h"
#include "searchretrydlg.h"
#include "config/enterappwddlg.h"
#include "config/wirelesssettingdlg.h"
#include "config/selectapdlg.h"
#include "config/connecttelephonedlg.h"
#include "config/faxsettingdlg.h"
#include "config/checkwirelessdlg.h"
#include "config/incorrectwirelessdlg.h"
#include "config/confirmwifistatusdlg.h"
#include "config/checkprintersettingdlg.h"
#include "config/incorrectipdlg.h"
#include "config/connectdlg.h"
#include "config/disconnectdlg.h"
#include "config/completedlg.h"
#include "pulloutusbcabledlg.h"
#include "config/confirmconfigdlg.h"
#include "config/settingnowdlg.h"

std::unique_ptr<CTemplateDlg> CreateWizardPage(int code) {
  // Each page replaces its stand-in here as it is built.
  switch (code) {
    case PAGE_LICENSE_AGREEMENT: return std::make_unique<CLicenseAgreementDlg>();
    case PAGE_WELCOME: return std::make_unique<CWelcomDlg>();
    case PAGE_SELECT_METHOD: return std::make_unique<CSelectMethodDlg>();
    case PAGE_LAUNCHER: return std::make_unique<CLauncherDlg>();
    case PAGE_MAIN_MENU: return std::make_unique<CMainMenuDlg>();
    case PAGE_PRINTER_DISCOVERY: return std::make_unique<CPrinterDiscoveryDlg>();
    case PAGE_SELECT_PRINTER_DRIVERS: return std::make_unique<CSelectPrinterDriversDlg>();
    case PAGE_NET_FRAMEWORK: return std::make_unique<CNetFramework>();
    case PAGE_ADD_PRINTER: return std::make_unique<CAddPrinterDlg>();
    case PAGE_ADD_PRINTER_MM: return std::make_unique<CAddPrinterMMDlg>();
    case PAGE_FINISH_PNP: return std::make_unique<CFinishPnPDlg>();
    case PAGE_SD_FINISH: return std::make_unique<CSdFinishDlg>();
    case PAGE_SD_FINISH_REBOOT: return std::make_unique<CSdFinishRebootDlg>();
    case PAGE_INSTALL_FAIL: return std::make_unique<CInstallFailDlg>();
    case PAGE_LOGICAL_PRINTER: return std::make_unique<CLogicalPrinterDlg>();
    case PAGE_PROGRESS: return std::make_unique<CProgressDlg>();
    case PAGE_ADD_PRINTER_EXP: return std::make_unique<CAddPrinterExpDlg>();
    case PAGE_ADD_PRINTER_EXP_MM: return std::make_unique<CAddPrinterExpMMDlg>();
    case PAGE_USB_INSTALL: return std::make_unique<CUSBInstallDlg>();
    case PAGE_USB_INSTALL_PRINTER: return std::make_unique<CUSBInstallPrinterDlg>();
    case PAGE_LOCAL_UPDATE: return std::make_unique<CLocalUpdateDlg>();
    case PAGE_PERSONAL_UPDATE: return std::make_unique<CPersonalUpdateDlg>();
    case PAGE_INSTALL_OPTION: return std::make_unique<CInstallOptionDlg>();
    case PAGE_DESTINATION_FOLDER: return std::make_unique<CDestinationFolderEx>();
    case PAGE_DESTINATION_FOLDER_UNS: return std::make_unique<CDestinationFolderUns>();
    case PAGE_SOFTWARE_INSTALL: return std::make_unique<CSoftwareInstallDlg>();
    case PAGE_SOFTWARE: return std::make_unique<CSoftwareDlg>();
    case PAGE_SOFTWARE_EX: return std::make_unique<CSoftwareExDlg>();
    case PAGE_SELECT_WIRELESS_CONNECTION: return std::make_unique<CSelectWirelessConnectionDlg>();
    case PAGE_WIRELESS_CONNECTION: return std::make_unique<CWirelessConnectionDlg>();
    case PAGE_CONNECT_VIA_WPS: return std::make_unique<CConnectViaWPSDlg>();
    case PAGE_PRINTER_FOUND_CONNECT: return std::make_unique<CPrinterFoundConnectDlg>();
    case PAGE_SUPPORT_TOOLS: return std::make_unique<CSupportToolsDlg>();
    case PAGE_SELECT_PRINTER: return std::make_unique<CSelectPrinterDlg>();
    case PAGE_SEARCH_PRINTER: return std::make_unique<CSearchPrinterDlg>();
    case PAGE_PRINTER_FOUND: return std::make_unique<CPrinterFoundDlg>();
    case PAGE_SEARCH_RETRY: return std::make_unique<CSearchRetryDlg>();
    case PAGE_IP_SETTING: return std::make_unique<CIPSettingDlg>();
    case PAGE_DEFAULT_IP_SET: return std::make_unique<CDefaultIPSetDlg>();
    case PAGE_ENTER_AP_PASSWORD: return std::make_unique<CEnterAPPwdDlg>();
    case PAGE_WIRELESS_SETTING: return std::make_unique<CWirelessSettingDlg>();
    case PAGE_SELECT_AP: return std::make_unique<CSelectAPDlg>();
    case PAGE_CONNECT_TELEPHONE: return std::make_unique<CConnectTelephoneDlg>();
    case PAGE_FAX_SETTING: return std::make_unique<CFAXSettingDlg>();
    case PAGE_CHECK_WIRELESS: return std::make_unique<CCheckWirelessDlg>();
    case PAGE_INCORRECT_WIRELESS: return std::make_unique<CIncorrectWirelessDlg>();
    case PAGE_CONFIRM_WIFI_STATUS: return std::make_unique<CConfirmWifiStatusDlg>();
    case PAGE_CHECK_PRINTER_SETTING: return std::make_unique<CCheckPrinterSettingDlg>();
    case PAGE_INCORRECT_IP: return std::make_unique<CIncorrectIPDlg>();
    case PAGE_CONNECT: return std::make_unique<CConnectDlg>();
    case PAGE_DISCONNECT: return std::make_unique<CDisconnectDlg>();
    case PAGE_COMPLETE: return std::make_unique<CCompleteDlg>();
    case PAGE_PULLOUT_USB_CABLE: return std::make_unique<CPulloutUSBCableDlg>();
    case PAGE_CONFIRM_CONFIG: return std::make_unique<CConfirmConfigDlg>();
    case PAGE_SETTING_NOW: return std::make_unique<CSettingNowDlg>();
    default: return std::make_unique<CStandInPage>(code);
  }
}
