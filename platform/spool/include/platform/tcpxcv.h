// The port monitors' call (XcvDataW) and the records the standard TCP/IP
// port monitor takes. A monitor is opened with OpenPrinterW by the names
// ",XcvMonitor Standard TCP/IP Port", ",XcvMonitor Local Port" or
// ",XcvPort NAME" and closed with ClosePrinter.
#pragma once
#include "platform/spoolerror.h"
#include "platform/winspool.h"

constexpr DWORD PROTOCOL_RAWTCP_TYPE = 1;
constexpr DWORD PROTOCOL_LPR_TYPE = 2;

// "AddPort" of the TCP/IP monitor, version 2: 1068 bytes, texts UTF-16.
struct PORT_DATA_2 {
  WCHAR sztPortName[64];
  DWORD dwVersion;
  DWORD dwProtocol;
  DWORD cbSize;
  DWORD dwReserved;
  WCHAR sztHostAddress[128];
  WCHAR sztSNMPCommunity[33];
  DWORD dwDoubleSpool;
  WCHAR sztQueue[33];
  BYTE Reserved[514];
  DWORD dwPortNumber;
  DWORD dwSNMPEnabled;
  DWORD dwSNMPDevIndex;
  DWORD dwPortMonitorMibIndex;
};
static_assert(sizeof(PORT_DATA_2) == 1068, "the TCP/IP monitor's version-2 port record");

// Commands: the TCP/IP monitor takes "AddPort" (PORT_DATA_2) and "DeletePort"
// (the port name); the local monitor and the LPR monitor (",XcvMonitor LPR
// Port", a name "host:queue") "AddPort" and "DeletePort" (the name, NUL
// included); a port ",XcvPort NAME" answers "IPAddress" (UTF-16 text).
// TRUE when the monitor answered; its answer is *pdwStatus (0, or an error
// code such as ERROR_ALREADY_EXISTS or ERROR_INSUFFICIENT_BUFFER with the
// size needed in *pcbOutputNeeded).
PEL_SPOOL_API BOOL XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, BYTE* pInputData, DWORD cbInputData,
                            BYTE* pOutputData, DWORD cbOutputData, DWORD* pcbOutputNeeded, DWORD* pdwStatus);
