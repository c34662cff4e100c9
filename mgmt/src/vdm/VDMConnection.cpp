#include "vdm/VDMConnection.h"

#include <cstring>

#include "log/CPmcLogManager.h"
#include "snmp/CPmcGetData.h"
#include "snmp/CPmcSnmpRequest.h"
#include "snmp/CPmsSnmpPacket.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"

uint16_t VDMConnection::port_for(IPmcNetworkAddress::EProtocol protocol) {
  return protocol == IPmcNetworkAddress::kIpv4 || protocol == IPmcNetworkAddress::kIpv6 ? 161 : 36879;
}

void VDMConnection::take(IPmcNetworkAddress::EProtocol protocol_in, IVDMPluginUSM* usm, uint32_t timeout_in,
                         uint32_t retries_in, uint32_t max_size_in) {
  protocol = protocol_in;
  port = port_for(protocol_in);
  timeout = timeout_in;
  retries = retries_in;
  max_size = max_size_in;
  version = usm->get_version();
  user_name = usm->get_security_name();
  security_level = usm->get_security_level();
  auth_protocol = usm->get_auth_protocol();
  priv_protocol = usm->get_priv_protocol();
  auth_phrase = usm->get_auth_passphrase();
  priv_phrase = usm->get_priv_passphrase();
  context = usm->get_context_name();
}

int32_t VDMConnection::set(IPmcNetworkAddress::EProtocol protocol_in, const char* address_in, IVDMPluginUSM* usm,
                           uint32_t timeout_in, uint32_t retries_in, uint32_t max_size_in) {
  if (!address_in || !usm) return pmc::kBadArgument;
  // A device address longer than the field is cut.
  size_t n = strnlen(address_in, sizeof address - 1);
  std::memcpy(address, address_in, n);
  address[n] = 0;
  protocol = protocol_in;
  if (protocol_in != IPmcNetworkAddress::kIpv4 && protocol_in != IPmcNetworkAddress::kIpv6 &&
      protocol_in != IPmcNetworkAddress::kIpx)
    return pmc::kBadArgument;
  take(protocol_in, usm, timeout_in, retries_in, max_size_in);
  return 0;
}

int32_t VDMConnection::init_request(CPmcSnmpRequest* request, const char* target) const {
  return request->init(target ? target : address, protocol, port, version, user_name, security_level, auth_protocol,
                       priv_protocol, auth_phrase, priv_phrase, context, int32_t(timeout), int32_t(retries),
                       max_size);
}

CPmcGetData* VDMConnection::new_get_data(const char* community, int32_t* status) const {
  CPmcGetData* g = pmc_create_get_data(status);
  if (!g) {
    pmc_log("VDM", PMC_LOG_ERROR, "pmc_create_get_data()");
    return nullptr;
  }
  if (community) g->set_community(community);
  if ((*status = init_request(g)) != 0) {
    pmc_log("VDM", PMC_LOG_ERROR, "pGetData->init()");
    g->destroy();
    return nullptr;
  }
  return g;
}

CPmcGetData* VDMConnection::new_get_data(const char* community, const char* const* oids, int count, bool scalar,
                                         int32_t* status) const {
  PmcHolder<CPmcGetData> g(new_get_data(community, status));
  if (!g.get()) return nullptr;
  for (int i = 0; i < count; ++i) {
    if ((*status = g->add_oid_string(oids[i], scalar)) != 0) {
      pmc_log("VDM", PMC_LOG_ERROR, "pGetData->add_oid_string()");
      return nullptr;
    }
    pmc_log("VDM", PMC_LOG_INFO, "add : %s", oids[i]);
  }
  return g.take();
}

int32_t VDMConnection::walk(CPmcGetData* g, const char* column, IPmsPduList** rows) {
  int32_t status = 0;
  PmcHolder<IPmsPduList> list(pmc_create_pdu_list(&status));
  if (!list.get()) return status;
  if ((status = g->walk(list.get(), column)) != 0) {
    pmc_log("VDM", PMC_LOG_ERROR, "pGetData->get_data()");
    return status;
  }
  *rows = list.take();
  return 0;
}
