// The port monitors behind XcvDataW: the standard TCP/IP port monitor, the
// local port monitor, the LPR port monitor and the WSD port monitor, and the
// ports they answer for. OpenPrinterW hands names beginning with ',' here;
// ClosePrinter closes what it opened.
#pragma once
#include "platform/winspool.h"

namespace pel::spool {

class PortMonitor {
 public:
  // ",XcvMonitor Standard TCP/IP Port", ",XcvMonitor Local Port", ",XcvMonitor LPR Port",
  // ",XcvMonitor WSD Port" or ",XcvPort NAME" (a listed port). FALSE with the last error otherwise.
  static BOOL open(LPCWSTR name, HANDLE* handle);
  // True when the handle was a monitor's (and is closed now).
  static bool close(HANDLE handle);
  static BOOL data(HANDLE handle, LPCWSTR command, const BYTE* input, DWORD input_size, BYTE* output,
                   DWORD output_size, DWORD* needed, DWORD* status);
};

}  // namespace pel::spool
