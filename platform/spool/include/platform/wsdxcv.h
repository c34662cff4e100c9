// The WSD port monitor's records. ",XcvMonitor WSD Port" takes "AddPort"
// with a WSD_PORT_DATA and answers the new port's name ("WSD-" and the
// device's UUID) as UTF-16 text; "DeletePort" takes the name. A port
// ",XcvPort NAME" of this monitor answers "PnPXID": the device's endpoint
// identifier ("urn:uuid:..."). Jobs to a WSD port go raw to the device's
// address on TCP 9100.
#pragma once
#include "platform/tcpxcv.h"

struct WSD_PORT_DATA {
  WCHAR sztEndpoint[260];     // "urn:uuid:" and the device's UUID
  WCHAR sztHostAddress[128];  // the device's IPv4 address
  DWORD dwPortNumber;         // 0: 9100
};
static_assert(sizeof(WSD_PORT_DATA) == 780, "the WSD monitor's port record");
