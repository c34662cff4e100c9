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

// The USB road.
constexpr int PAGE_USB_INSTALL_PRINTER = 58;
// The update, installation-option, software and destination-folder pages.
constexpr int PAGE_INSTALL_OPTION = 20;
constexpr int PAGE_SOFTWARE = 21;
constexpr int PAGE_SOFTWARE_EX = 22;
constexpr int PAGE_DESTINATION_FOLDER = 23;
constexpr int PAGE_DESTINATION_FOLDER_UNS = 48;
// The quick setup's search, its retry and the printer found.
constexpr int PAGE_PRINTER_FOUND = 6;
constexpr int PAGE_CONFIRM_WIFI_STATUS = 11;
constexpr int PAGE_PRINTER_FOUND_CONNECT = 13;
constexpr int PAGE_SELECT_METHOD = 15;
constexpr int PAGE_SEARCH_RETRY = 46;
