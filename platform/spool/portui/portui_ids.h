// Templates and controls of the built-in port monitors' add-port dialogs.
#pragma once

#define IDD_LOCALPORT 100
#define IDD_TCPPORT 101
#define IDD_LPRPORT 102

#define IDC_PORTNAME 1001
#define IDC_ADDRESS 1002
#define IDC_QUEUE 1003
