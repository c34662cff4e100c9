#include "snmp/v3RequestSession.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <net/if.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "log/CPmcLogManager.h"
#include "net/IPmcResolver.h"
#include "snmp/CPmsNetSnmpAnswer.h"
#include "snmp/PmsRequestId.h"
#include "snmp/PmsValueFactory.h"
#include "snmp/CPmsSnmpPacket.h"
#include "snmp/CPmsUsmTarget.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"

namespace {
std::mutex& netsnmp_lock() {
  static std::mutex lock;
  return lock;
}

// Once per process, under the lock: no configuration files (a root
// installer must not take keys from a user's ~/.snmp), no persistent
// state, no MIB files.
void prepare_netsnmp() {
  static bool done = false;
  if (done) return;
  done = true;
  // Callers load and unload this library per use. What init_snmp builds
  // lives in Net-SNMP's own library (some of it even past snmp_shutdown),
  // so that library stays loaded with its state for the process's life,
  // and a later load of this library finds it prepared.
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&init_snmp), &self) && self.dli_fname)
    dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  if (netsnmp_ds_get_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS)) return;
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
  netsnmp_set_mib_directory("");
  snmp_disable_log();
  // With no handler at all Net-SNMP falls back to stderr, and init_snmp
  // reports every default MIB module it cannot find there.
  netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_EMERG);
  init_snmp("pelmgmt");
}

// Forgets every user and key Net-SNMP learnt during an exchange.
void forget_users() {
  while (struct usmUser* u = usm_get_userList()) {
    usm_remove_user(u);
    usm_free_user(u);
  }
}

int32_t map_errno(int err) {
  switch (err) {
    case SNMPERR_TIMEOUT:
      return pmc::kTimeout;
    case SNMPERR_AUTHENTICATION_FAILURE:
    case SNMPERR_UNKNOWN_USER_NAME:
    case SNMPERR_UNKNOWN_SEC_MODEL:
    case SNMPERR_UNSUPPORTED_SEC_LEVEL:
    case SNMPERR_DECRYPTION_ERR:
    case SNMPERR_USM_GENERICERROR:
    case SNMPERR_USM_UNKNOWNSECURITYNAME:
    case SNMPERR_USM_UNSUPPORTEDSECURITYLEVEL:
    case SNMPERR_USM_AUTHENTICATIONFAILURE:
    case SNMPERR_USM_DECRYPTIONERROR:
    case SNMPERR_USM_NOTINTIMEWINDOW:
    case SNMPERR_USM_UNKNOWNENGINEID:
    case SNMPERR_KT_NOT_AVAILABLE:
      return pmc::kSecurity;
    case SNMPERR_BAD_ADDRESS:
    case SNMPERR_BAD_SESSION:
      return pmc::kBadArgument;
    default:
      return pmc::kEngine;
  }
}

void report(netsnmp_session* session, const char* call) {
  int liberr = 0, syserr = 0;
  char* text = nullptr;
  snmp_error(session, &liberr, &syserr, &text);
  pmc_log("net-snmp", PMC_LOG_ERROR, "%s failed. snmp_errno=%d errno=%d %s", call, liberr, syserr, text ? text : "");
  free(text);
}

int32_t make_key(const oid* protocol, size_t protocol_len, const char* phrase, u_char* key, size_t* key_len) {
  *key_len = USM_AUTH_KU_LEN;
  if (!phrase || !*phrase) {
    *key_len = 0;
    return 0;
  }
  int rc = generate_Ku(protocol, u_int(protocol_len), reinterpret_cast<const u_char*>(phrase), strlen(phrase), key,
                       key_len);
  if (rc != SNMPERR_SUCCESS) {
    pmc_log("net-snmp", PMC_LOG_ERROR, "generate_Ku failed. result=%d", rc);
    return map_errno(rc);
  }
  return 0;
}

// Opens Net-SNMP's session for the target: the traditional session for an
// exchange, or (probe) a single session that sends the engine-ID probe and
// never probes by itself.
int32_t open_session(IPmsSnmpTarget* target, netsnmp_session** out, void** probe_handle = nullptr) {
  void* q = nullptr;
  if (target->query(5, &q) != 0 || !q) return pmc::kBadArgument;
  auto* usm = static_cast<IPmsUsmTarget*>(q);
  if (target->get_version() != 2 || !target->get_address()) return pmc::kBadArgument;
  netsnmp_session s;
  snmp_sess_init(&s);
  s.version = SNMP_VERSION_3;
  s.retries = target->get_retries();
  s.timeout = long(target->get_time_out()) * 1000;
  std::string name = usm->get_security_name() ? usm->get_security_name() : "";
  s.securityName = name.data();
  s.securityNameLen = name.size();
  static oid kMd5[] = {1, 3, 6, 1, 6, 3, 10, 1, 1, 2};
  static oid kSha[] = {1, 3, 6, 1, 6, 3, 10, 1, 1, 3};
  static oid kDes[] = {1, 3, 6, 1, 6, 3, 10, 1, 2, 2};
  static oid kAes[] = {1, 3, 6, 1, 6, 3, 10, 1, 2, 4};
  int32_t level = usm->get_security_level();
  if (level < 0 || level > 2) return pmc::kBadArgument;
  s.securityLevel = level == 0 ? SNMP_SEC_LEVEL_NOAUTH : level == 1 ? SNMP_SEC_LEVEL_AUTHNOPRIV : SNMP_SEC_LEVEL_AUTHPRIV;
  int32_t status = 0;
  if (level >= 1) {
    int32_t a = usm->get_auth_protocol();
    if (a != 1 && a != 2) return pmc::kBadArgument;
    s.securityAuthProto = a == 1 ? kMd5 : kSha;
    s.securityAuthProtoLen = 10;
    status = make_key(s.securityAuthProto, 10, usm->get_auth_pass_phrase(), s.securityAuthKey, &s.securityAuthKeyLen);
    if (status != 0) return status;
  }
  if (level == 2) {
    int32_t p = usm->get_priv_protocol();
    if (p != 1 && p != 2) return pmc::kBadArgument;
    s.securityPrivProto = p == 1 ? kDes : kAes;
    s.securityPrivProtoLen = 10;
    // The privacy key is made with the authentication hash.
    status = make_key(s.securityAuthProto, 10, usm->get_priv_pass_phrase(), s.securityPrivKey, &s.securityPrivKeyLen);
    if (status != 0) return status;
  }
  std::string context = usm->get_context_name() ? usm->get_context_name() : "";
  if (!context.empty()) {
    s.contextName = context.data();
    s.contextNameLen = context.size();
  }
  const IPmcNetworkAddress* address = target->get_address();
  std::string peer;
  switch (address->get_protocol()) {
    case 1: peer = address->get_host(); break;
    case 4: peer = std::string("udp6:[") + address->get_host() + "]"; break;
    default: return pmc::kBadArgument;
  }
  if (address->get_port()) {
    peer += ':';
    peer += std::to_string(address->get_port());
  }
  s.peername = peer.data();
  const IPmcByteString* engine = usm->get_engine_id();
  std::string engine_bytes = engine && engine->length() ? std::string(engine->data(), engine->length()) : "";
  if (!engine_bytes.empty()) {
    s.securityEngineID = reinterpret_cast<u_char*>(engine_bytes.data());
    s.securityEngineIDLen = engine_bytes.size();
  }
  bool opened;
  if (probe_handle) {
    s.flags |= SNMP_FLAGS_DONT_PROBE;
    *probe_handle = snmp_sess_open(&s);
    opened = *probe_handle != nullptr;
  } else {
    *out = snmp_open(&s);
    opened = *out != nullptr;
  }
  explicit_bzero(s.securityAuthKey, sizeof s.securityAuthKey);
  explicit_bzero(s.securityPrivKey, sizeof s.securityPrivKey);
  if (!opened) {
    report(&s, "snmp_open");
    int32_t mapped = map_errno(s.s_snmp_errno);
    return mapped == pmc::kEngine ? pmc::kBadArgument : mapped;
  }
  return 0;
}

int32_t build_request(IPmsPdu* pdu, netsnmp_pdu** out) {
  int command;
  switch (pdu->get_kind()) {
    case 0: command = SNMP_MSG_GET; break;
    case 1: command = SNMP_MSG_GETNEXT; break;
    case 3: command = SNMP_MSG_SET; break;
    default: return pmc::kBadArgument;
  }
  netsnmp_pdu* request = snmp_pdu_create(command);
  if (!request) return pmc::kNoMemory;
  request->reqid = pdu->get_request_id();
  IPmsVarBindList* list = pdu->get_bindings();
  for (int32_t i = 0; list && i < list->count(); ++i) {
    IPmsVarBind* b = list->get(i);
    oid name[MAX_OID_LEN];
    size_t name_len = MAX_OID_LEN;
    std::string text = std::string(".") + (b->get_oid() ? b->get_oid()->text() : "");
    if (!snmp_parse_oid(text.c_str(), name, &name_len)) {
      snmp_free_pdu(request);
      return pmc::kBadArgument;
    }
    // Only a set carries values; get and get-next ask with NULL.
    IPmsSmiValue* v = command == SNMP_MSG_SET ? b->get_value() : nullptr;
    char type = 0;
    switch (v ? v->tag() : pms_tag::kNull) {
      case pms_tag::kNull: snmp_add_null_var(request, name, name_len); continue;
      case pms_tag::kObjectId: type = 'o'; break;
      case pms_tag::kOctetString: case pms_tag::kOpaque: type = 's'; break;
      case pms_tag::kInteger: type = 'i'; break;
      case pms_tag::kCounter32: type = 'c'; break;
      case pms_tag::kGauge32: type = 'u'; break;
      case pms_tag::kTimeTicks: type = 't'; break;
      case pms_tag::kCounter64: type = 'C'; break;
      case pms_tag::kIpAddress: type = 'a'; break;
      default: snmp_free_pdu(request); return pmc::kNotSupported;
    }
    PmcHolder<IPmcByteString> value_text(v->to_text_object(nullptr));
    const char* value = value_text.get() && value_text->data() ? value_text->data() : "";
    if (snmp_add_var(request, name, name_len, type, value) != 0) {
      snmp_free_pdu(request);
      return pmc::kBadArgument;
    }
  }
  *out = request;
  return 0;
}

// The engine identifiers collected by the probe, one per answering address.
struct EngineCollector {
  int32_t awaited = 0;
  // A search sent to one host takes that host's answer only.
  bool group = true;
  std::string asked;
  bool done = false;
  bool timed_out = false;
  PmcHolder<IPmsSnmpPacketList> targets{pmc_create_packet_list(nullptr)};
  int32_t status = 0;
};

// The numeric text of a received message's source address; false when the
// transport gave none we know.
bool source_of(const netsnmp_pdu* pdu, std::string* host, int32_t* protocol, uint16_t* port) {
  const void* data = pdu->transport_data;
  size_t length = pdu->transport_data_length;
  if (!data || length < sizeof(sa_family_t)) return false;
  sockaddr_storage from{};
  std::memcpy(&from, data, std::min(length, sizeof from));
  char text[INET6_ADDRSTRLEN + IF_NAMESIZE + 2] = {};
  if (from.ss_family == AF_INET && length >= sizeof(sockaddr_in)) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&from);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) return false;
    *protocol = IPmcNetworkAddress::kIpv4;
    *port = ntohs(in->sin_port);
  } else if (from.ss_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&from);
    if (!inet_ntop(AF_INET6, &in6->sin6_addr, text, INET6_ADDRSTRLEN)) return false;
    // A link-local answer is only reachable again through its zone.
    char zone[IF_NAMESIZE] = {};
    if (in6->sin6_scope_id && if_indextoname(in6->sin6_scope_id, zone))
      std::snprintf(text + std::strlen(text), IF_NAMESIZE + 2, "%%%s", zone);
    *protocol = IPmcNetworkAddress::kIpv6;
    *port = ntohs(in6->sin6_port);
  } else {
    return false;
  }
  *host = text;
  return true;
}

int broadcast_callback(int operation, netsnmp_session*, int request_id, netsnmp_pdu* pdu, void* magic) {
  PmcTraceScope trace("broadcast_callback", "snmp");
  auto* c = static_cast<EngineCollector*>(magic);
  if (operation == NETSNMP_CALLBACK_OP_TIMED_OUT) {
    c->done = true;
    c->timed_out = true;
    return 1;
  }
  if (operation == NETSNMP_CALLBACK_OP_DISCONNECT) {
    c->done = true;
    c->status = pmc::kNetwork;
    return 1;
  }
  if (operation != NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || !pdu) return 0;
  if (request_id != c->awaited && pdu->command != SNMP_MSG_REPORT) return 0;
  if (!pdu->securityEngineID || pdu->securityEngineIDLen == 0) return 0;
  std::string host;
  int32_t protocol = 0;
  uint16_t port = 0;
  if (!source_of(pdu, &host, &protocol, &port)) return 0;
  bool same = false;
  if (!c->group && (pmc_is_same_host(c->asked.c_str(), host.c_str(), &same) != 0 || !same)) return 0;
  IPmsSnmpPacketList* list = c->targets.get();
  auto* it = list->create_iterator(nullptr);
  if (!it) return 0;
  bool known = false;
  for (; it && list->current(it); it = list->next(it)) {
    const IPmcNetworkAddress* a = list->current(it)->get_target()->get_address();
    if (a && a->get_host() && host == a->get_host() && a->get_port() == port) known = true;
  }
  list->destroy_iterator(it);
  if (known) return 0;
  PmcHolder<IPmsSnmpPacket> entry(pmc_create_packet(nullptr));
  IPmsSnmpTarget* target = pmc_create_usm_target(nullptr);
  PmcHolder<IPmcNetworkAddress> address(pmc_create_network_address());
  if (!entry.get() || !target || !address.get()) {
    if (target) target->destroy();
    return 0;
  }
  entry->set_target(target);
  void* q = nullptr;
  target->query(5, &q);
  if (address->set_address(host.c_str(), protocol, port) != 0 || target->set_address(address.get()) != 0 || !q ||
      static_cast<IPmsUsmTarget*>(q)->set_engine_id(pdu->securityEngineID, uint32_t(pdu->securityEngineIDLen)) != 0)
    return 0;
  if (list->push_back(entry.get()) == 0) entry.take();
  // Answers never end the wait: others may still come until the time-out.
  return 0;
}

// Sends the engine-ID probe to the target's (broadcast) address and collects
// one target per answering address. Called under the Net-SNMP lock.
int32_t get_engine_id_broad_cast(IPmsSnmpTarget* target, EngineCollector* collector) {
  PmcTraceScope trace("v3RequestSession::get_engine_id_broad_cast", "snmp");
  if (!target || !collector) return pmc::kBadArgument;
  if (!collector->targets.get()) return pmc::kNoMemory;
  const char* asked = target->get_address() ? target->get_address()->get_host() : nullptr;
  collector->asked = asked ? asked : "";
  collector->group = pmc_is_group_text(asked);
  void* handle = nullptr;
  int32_t status = open_session(target, nullptr, &handle);
  if (status != 0) return status;
  // Net-SNMP opens its UDP socket without the broadcast flag; without it
  // the kernel refuses the datagram ("Permission denied").
  netsnmp_transport* transport = snmp_sess_transport(handle);
  int on = 1;
  if (transport && transport->sock >= 0)
    setsockopt(transport->sock, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // The probe: a get without bindings, no security, an empty user name.
  netsnmp_pdu* probe = snmp_pdu_create(SNMP_MSG_GET);
  if (!probe) {
    snmp_sess_close(handle);
    return pmc::kNoMemory;
  }
  probe->version = SNMP_VERSION_3;
  probe->securityName = strdup("");
  probe->securityNameLen = 0;
  probe->securityLevel = SNMP_SEC_LEVEL_NOAUTH;
  probe->securityModel = SNMP_SEC_MODEL_USM;
  probe->reqid = pms_next_request_id() & 0x7FFFFFFF;
  collector->awaited = probe->reqid;
  if (!snmp_sess_async_send(handle, probe, broadcast_callback, collector)) {
    netsnmp_session* session = snmp_sess_session(handle);
    report(session, "snmp_sess_synch_response_cb");
    status = map_errno(session->s_snmp_errno);
    snmp_free_pdu(probe);
    snmp_sess_close(handle);
    return status;
  }
  while (!collector->done) {
    int fds = 0, block = 1;
    fd_set set;
    FD_ZERO(&set);
    timeval wait{};
    snmp_sess_select_info(handle, &fds, &set, &wait, &block);
    int n = select(fds, &set, nullptr, nullptr, block ? nullptr : &wait);
    if (n > 0) {
      snmp_sess_read(handle, &set);
    } else if (n == 0) {
      snmp_sess_timeout(handle);
    } else if (errno != EINTR) {
      collector->status = pmc::kNetwork;
      break;
    }
  }
  snmp_sess_close(handle);
  // No answer at all is an empty result, not a failure.
  return collector->status;
}

}  // namespace

int32_t v3RequestSession::send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  if (!pdu || !target) return pmc::kBadArgument;
  if (target->get_retries() < 0) return pmc::kBadArgument;
  std::lock_guard<std::mutex> hold(netsnmp_lock());
  prepare_netsnmp();
  return send_sync_internal(pdu, target);
}

int32_t v3RequestSession::send_sync_internal(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  PmcTraceScope trace("v3RequestSession::send_sync_internal(IPmsPdu*, IPmsSnmpTarget*)", "snmp");
  pdu->set_request_id(pms_next_request_id() & 0x7FFFFFFF);
  netsnmp_session* session = nullptr;
  int32_t status = open_session(target, &session);
  netsnmp_pdu* request = nullptr;
  if (status == 0) status = build_request(pdu, &request);
  netsnmp_pdu* answer = nullptr;
  if (status == 0) {
    int rc = snmp_synch_response(session, request, &answer);
    if (rc == STAT_TIMEOUT) {
      status = pmc::kTimeout;
    } else if (rc != STAT_SUCCESS) {
      report(session, "snmp_synch_response");
      status = map_errno(session->s_snmp_errno);
    }
    if (answer) {
      int32_t translated = CPmsNetSnmpAnswer::translate(answer, pdu);
      if (status == 0) status = translated;
      // A Report answers a security failure.
      if (status == 0 && answer->command == SNMP_MSG_REPORT) status = pmc::kSecurity;
      snmp_free_pdu(answer);
    } else if (status == 0) {
      status = pmc::kNetwork;
    }
  }
  if (session) snmp_close(session);
  forget_users();
  return status;
}

int32_t v3RequestSession::send_sync(IPmsSnmpPacket* packet) { return send_packet_sync(packet); }

int32_t v3RequestSession::send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** out) {
  PmcTraceScope trace("v3RequestSession::send_broad_cast_sync(IPmsSnmpPacket*, IPmsSnmpPacketList**)", "snmp");
  if (!packet) return pmc::kBadArgument;
  IPmsPdu* pdu = packet->take_pdu();
  IPmsSnmpTarget* target = packet->take_target();
  int32_t status = send_broad_cast_sync(pdu, target, out);
  packet->set_pdu(pdu);
  packet->set_target(target);
  return status;
}

int32_t v3RequestSession::send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) {
  PmcTraceScope trace("v3RequestSession::send_broad_cast_sync(IPmsPdu*, IPmsSnmpTarget*, IPmsSnmpPacketList**)",
                      "snmp");
  if (!pdu || !target || !out) return pmc::kBadArgument;
  if (target->get_retries() < 0) return pmc::kBadArgument;
  std::lock_guard<std::mutex> hold(netsnmp_lock());
  prepare_netsnmp();
  EngineCollector collector;
  int32_t status = get_engine_id_broad_cast(target, &collector);
  forget_users();
  if (status != 0) return status;
  PmcHolder<IPmsSnmpPacketList> answers(pmc_create_packet_list(&status));
  if (!answers.get()) return status;
  IPmsSnmpPacketList* found = collector.targets.get();
  auto* it = found->create_iterator(&status);
  if (!it) return status;
  for (; status == 0 || status == pmc::kUndecodable || status == pmc::kSecurity || status == pmc::kNetwork ||
         status == pmc::kTimeout;
       it = found->next(it)) {
    if (!found->current(it)) break;
    status = 0;
    IPmsSnmpTarget* entry = found->current(it)->get_target();
    PmcHolder<IPmsSnmpTarget> clone(target->clone(nullptr));
    if (!clone.get()) continue;
    void* mine = nullptr;
    void* theirs = nullptr;
    if (clone->query(5, &mine) != 0 || !mine || entry->query(5, &theirs) != 0 || !theirs) {
      status = pmc::kBadArgument;
      break;
    }
    const IPmcByteString* engine = static_cast<IPmsUsmTarget*>(theirs)->get_engine_id();
    if ((status = clone->set_address(entry->get_address())) != 0 ||
        (status = static_cast<IPmsUsmTarget*>(mine)->set_engine_id(engine->data(), engine->length())) != 0)
      break;
    PmcHolder<IPmsPdu> copy(pdu->clone(nullptr));
    if (!copy.get()) continue;
    status = send_sync_internal(copy.get(), clone.get());
    if (status != 0) continue;
    PmcHolder<IPmsSnmpPacket> answer(pmc_create_packet(&status));
    if (!answer.get()) break;
    answer->set_pdu(copy.take());
    answer->set_target(clone.take());
    if ((status = answers->push_back(answer.get())) != 0) break;
    answer.take();
  }
  found->destroy_iterator(it);
  if (status != 0 && status != pmc::kUndecodable && status != pmc::kSecurity && status != pmc::kNetwork &&
      status != pmc::kTimeout)
    return status;
  *out = answers.take();
  return 0;
}

v3RequestSession* pmc_create_v3_request_session(int32_t* status) {
  auto* s = new (std::nothrow) v3RequestSession;
  pmc::put_status(status, s ? 0 : pmc::kNoMemory);
  return s;
}
