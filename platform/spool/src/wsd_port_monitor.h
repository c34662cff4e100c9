// The "WSD Port" monitor: ports for devices installed through WS-Discovery.
// Each is a raw TCP port to the device's address (kept where the TCP/IP
// ports are) with its endpoint identifier under the monitor's own key.
#pragma once
#include <string>

#include "platform/winspool.h"

namespace pel::spool {

class WsdPortMonitor {
 public:
  // "AddPort": 0 with the port's name in `output`, or an error code.
  static DWORD add_port(const BYTE* input, DWORD size, BYTE* output, DWORD output_size, DWORD* needed);
  static DWORD delete_port(const std::string& name);
  // "PnPXID" of a port; ERROR_NOT_SUPPORTED for a port of another monitor.
  static DWORD pnpx_id(const std::string& port, BYTE* output, DWORD size, DWORD* needed);
  static bool is_wsd_port(const std::string& name);
  // "urn:uuid:" and a UUID in its 8-4-4-4-12 form.
  static bool valid_endpoint(const std::string& endpoint);
};

}  // namespace pel::spool
