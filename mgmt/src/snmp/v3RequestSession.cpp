#include "snmp/v3RequestSession.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "log/CPmcLogManager.h"
#include "snmp/CPmsNetSnmpAnswer.h"
#include "snmp/PmsRequestId.h"
#include "snmp/PmsValueFactory.h"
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
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
  netsnmp_set_mib_directory("");
  snmp_disable_log();
  init_snmp("pelmgmt");
  done = true;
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

int32_t open_session(IPmsSnmpTarget* target, netsnmp_session** out) {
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
  if (address->get_port()) peer += ":" + std::to_string(address->get_port());
  s.peername = peer.data();
  const IPmcByteString* engine = usm->get_engine_id();
  std::string engine_bytes = engine && engine->length() ? std::string(engine->data(), engine->length()) : "";
  if (!engine_bytes.empty()) {
    s.securityEngineID = reinterpret_cast<u_char*>(engine_bytes.data());
    s.securityEngineIDLen = engine_bytes.size();
  }
  *out = snmp_open(&s);
  explicit_bzero(s.securityAuthKey, sizeof s.securityAuthKey);
  explicit_bzero(s.securityPrivKey, sizeof s.securityPrivKey);
  if (!*out) {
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

}  // namespace

int32_t v3RequestSession::send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  PmcTraceScope trace("v3RequestSession::send_sync_internal(IPmsPdu*, IPmsSnmpTarget*)", "snmp");
  if (!pdu || !target) return pmc::kBadArgument;
  if (target->get_retries() < 0) return pmc::kBadArgument;
  std::lock_guard<std::mutex> hold(netsnmp_lock());
  prepare_netsnmp();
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

int32_t v3RequestSession::send_sync(IPmsSnmpPacket* packet) {
  if (!packet) return pmc::kBadArgument;
  IPmsPdu* pdu = packet->take_pdu();
  IPmsSnmpTarget* target = packet->take_target();
  int32_t status = send_sync(pdu, target);
  packet->set_pdu(pdu);
  packet->set_target(target);
  return status;
}

int32_t v3RequestSession::send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList**) {
  return packet ? pmc::kNotSupported : pmc::kBadArgument;
}

int32_t v3RequestSession::send_broad_cast_sync(IPmsPdu*, IPmsSnmpTarget*, IPmsSnmpPacketList**) {
  return pmc::kNotSupported;
}

v3RequestSession* pmc_create_v3_request_session(int32_t* status) {
  auto* s = new (std::nothrow) v3RequestSession;
  pmc::put_status(status, s ? 0 : pmc::kNoMemory);
  return s;
}
