// How the readers reach one printer: address, port, time-out and size limits,
// and the USM settings taken from the caller's plug-in. The texts stay owned
// by the plug-in.
#pragma once
#include <cstdint>

#include "net/CPmcNetworkAddress.h"
#include "util/CVDMPluginUSM.h"

class CPmcGetData;
class CPmcSnmpRequest;
class IPmsPdu;
template <class T>
class IPmcList;

struct VDMConnection {
  IPmcNetworkAddress::EProtocol protocol = IPmcNetworkAddress::kNone;
  char address[64] = {};
  uint16_t port = 0;
  uint32_t timeout = 0, retries = 0, max_size = 0;
  int32_t version = 0;
  const char* user_name = "";
  int32_t security_level = 0, auth_protocol = 0, priv_protocol = 0;
  const char* auth_phrase = "";
  const char* priv_phrase = "";
  const char* context = "";

  // SNMP over IP listens on 161, over IPX on 36879.
  static uint16_t port_for(IPmcNetworkAddress::EProtocol protocol);
  // Protocol, its port, the limits and the USM settings; the address is left alone.
  void take(IPmcNetworkAddress::EProtocol protocol, IVDMPluginUSM* usm, uint32_t timeout, uint32_t retries,
            uint32_t max_size);
  // take() with the address kept (cut to its field); -2 for a null argument
  // or a protocol other than IPv4, IPv6 and IPX.
  int32_t set(IPmcNetworkAddress::EProtocol protocol, const char* address, IVDMPluginUSM* usm, uint32_t timeout,
              uint32_t retries, uint32_t max_size);
  // The request's init toward target (the stored address when null).
  int32_t init_request(CPmcSnmpRequest* request, const char* target = nullptr) const;
  // A get-data request set up for the stored address, with the community when
  // not null; null with status set (and the failing step logged) otherwise.
  CPmcGetData* new_get_data(const char* community, int32_t* status) const;
  // The same with the OIDs added (scalar: instance 0 appended to each).
  CPmcGetData* new_get_data(const char* community, const char* const* oids, int count, bool scalar,
                            int32_t* status) const;
  // A walk from column on g; the rows in *rows (the caller destroys them).
  static int32_t walk(CPmcGetData* g, const char* column, IPmcList<IPmsPdu>** rows);
};
