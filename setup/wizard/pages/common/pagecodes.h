// The page codes the pages lead to.
#pragma once

constexpr int PAGE_NONE = 0;
constexpr int PAGE_LICENSE_AGREEMENT = 3;
constexpr int PAGE_SEARCH_PRINTER = 5;
constexpr int PAGE_MAIN_MENU = 8;
constexpr int PAGE_SOFTWARE_INSTALL = 9;
constexpr int PAGE_SUPPORT_TOOLS = 10;
constexpr int PAGE_LAUNCHER = 16;
constexpr int PAGE_USB_INSTALL = 17;
constexpr int PAGE_PRINTER_DISCOVERY = 39;
constexpr int PAGE_LOGICAL_PRINTER = 40;
constexpr int PAGE_ADD_PRINTER = 41;
constexpr int PAGE_PROGRESS = 43;
constexpr int PAGE_LOCAL_UPDATE = 45;
constexpr int PAGE_PERSONAL_UPDATE = 47;
constexpr int PAGE_SELECT_PRINTER_DRIVERS = 53;
constexpr int PAGE_NET_FRAMEWORK = 54;
constexpr int PAGE_ADD_PRINTER_MM = 55;
constexpr int PAGE_ADD_PRINTER_EXP = 56;
constexpr int PAGE_ADD_PRINTER_EXP_MM = 57;
// The pages that end an installation.
constexpr int PAGE_FINISH_PNP = 42;
constexpr int PAGE_SD_FINISH = 44;
constexpr int PAGE_SD_FINISH_REBOOT = 50;
constexpr int PAGE_INSTALL_FAIL = 52;

// What the install thread does.
constexpr int INSTALL_NONE = 0;
constexpr int INSTALL_WIRELESS = 1;
constexpr int INSTALL_ETHERNET = 2;
constexpr int INSTALL_USB = 3;
constexpr int INSTALL_EXISTING_PORT = 4;
constexpr int UPDATE_USB = 5;

// The pages the configuration choice and the connection question lead to
// besides their own road's, and how the printer to configure is reached.
constexpr int PAGE_CONFIRM_WIFI_STATUS = 11;
constexpr int PAGE_CONNECT = 12;
constexpr int PAGE_DISCONNECT = 18;
constexpr int PAGE_SELECT_AP = 24;
constexpr int CONNECT_FAX_USB = 1;
constexpr int CONNECT_IP_USB = 2;
constexpr int CONNECT_WIRELESS_USB = 3;
constexpr int CONNECT_FAX_NETWORK = 4;
constexpr int CONNECT_IP_NETWORK = 5;
constexpr int CONNECT_WIRELESS_NETWORK = 6;

// The USB road.
constexpr int PAGE_USB_INSTALL_PRINTER = 58;
// The update, installation-option, software and destination-folder pages.
constexpr int PAGE_INSTALL_OPTION = 20;
constexpr int PAGE_SOFTWARE = 21;
constexpr int PAGE_SOFTWARE_EX = 22;
constexpr int PAGE_DESTINATION_FOLDER = 23;
constexpr int PAGE_DESTINATION_FOLDER_UNS = 48;
// The configuration roads.
constexpr int PAGE_WELCOME = 14;
constexpr int PAGE_SELECT_METHOD = 15;
constexpr int PAGE_SELECT_PRINTER = 19;
constexpr int PAGE_DEFAULT_IP_SET = 28;
constexpr int PAGE_FAX_SETTING = 32;
constexpr int PAGE_CONNECT_TELEPHONE = 35;
constexpr int PAGE_WIRELESS_SETTING = 38;
constexpr int FLOW_CHANGE_IP = 10;
constexpr int FLOW_CHANGE_FAX = 11;
constexpr int FLOW_CHANGE_WIRELESS = 12;
// The wireless choice, WPS, printer-found connect and support tools pages,
// and the configuration pages they lead to.
constexpr int PAGE_CONNECT_VIA_WPS = 4;
constexpr int PAGE_WIRELESS_CONNECTION = 7;
constexpr int PAGE_PRINTER_FOUND_CONNECT = 13;
constexpr int PAGE_COMPLETE = 34;
constexpr int PAGE_SELECT_WIRELESS_CONNECTION = 49;
// The quick setup's search, its retry and the printer found.
constexpr int PAGE_PRINTER_FOUND = 6;
constexpr int PAGE_SEARCH_RETRY = 46;
// The IP address settings page and the confirmation page it leads to.
constexpr int PAGE_IP_SETTING = 30;
constexpr int PAGE_CONFIRM_CONFIG = 33;
constexpr int IP_MODE_DUAL = 1;
constexpr int IP_MODE_IPV4 = 2;
constexpr int IP_MODE_IPV6 = 3;
constexpr int IPV4_MODE_DHCP = 1;
constexpr int IPV4_MODE_MANUAL = 2;
constexpr int IPV4_MODE_AUTONET = 3;
// The pass phrase page, where the default IP page's Back leads for a
// secured access point.
constexpr int PAGE_ENTER_AP_PASSWORD = 25;
// The wireless configuration pages.
constexpr int PAGE_CHECK_WIRELESS = 26;
// The wireless check's failure page, and the restart check with the pages
// it leads to.
constexpr int PAGE_INCORRECT_WIRELESS = 27;
constexpr int PAGE_CHECK_PRINTER_SETTING = 29;
constexpr int PAGE_INCORRECT_IP = 31;
// The end of a configuration over USB: the cable is pulled out.
constexpr int PAGE_PULLOUT_USB_CABLE = 36;
// The settings-in-progress page.
constexpr int PAGE_SETTING_NOW = 37;
