// SNMP v1/v2c exchanges over our BER codec and a datagram socket: time-outs,
// retries, splitting of oversized requests and broadcast collection.
#pragma once
#include <functional>

#include "net/DataGramSocket.h"
#include "snmp/CPmsRawPacket.h"
#include "snmp/IPmsSession.h"

class RequestSession final : public IPmsSession {
 public:
  // Milliseconds of a monotonic clock.
  using Clock = std::function<uint32_t()>;
  // Makes the socket of one request: protocol, local port (0 for any).
  using SocketFactory = std::function<int32_t(int32_t, uint16_t, DataGramSocket**)>;

  RequestSession();
  RequestSession(const RequestSession&) = delete;
  RequestSession& operator=(const RequestSession&) = delete;

  void release() override { delete this; }
  int32_t send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override;
  int32_t send_sync(IPmsSnmpPacket* packet) override;
  int32_t send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** out) override;
  int32_t send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) override;
  int32_t send_async(void*, void*, void*, void*) { return -5; }

  // Tests replace the clock and the socket.
  void set_clock(Clock clock) { clock_ = std::move(clock); }
  void set_socket_factory(SocketFactory factory) { socket_factory_ = std::move(factory); }
  // For every session made afterwards, also those made deep inside the
  // request objects (fuzz targets); set before the first use, from one thread.
  static void set_default_clock(Clock clock);
  static void set_default_socket_factory(SocketFactory factory);

 private:
  ~RequestSession();
  int32_t open_socket(int32_t protocol, uint16_t port);
  CPmsRawPacket* encode_request(IPmsPdu* pdu, IPmsSnmpTarget* target, int32_t* status, int32_t* fitting);
  int32_t send_packet(CPmsRawPacket* packet, const IPmcNetworkAddress* address);
  CPmsRawPacket* receive_packet(int32_t time_out, IPmcNetworkAddress** source, int32_t* status);
  int32_t decode_reply(CPmsRawPacket* packet, IPmsPdu* pdu, IPmsSnmpTarget* target);
  int32_t check_received_raw_packet(IPmsPdu* sent, IPmsSnmpTarget* target, CPmsRawPacket* packet);
  int32_t send_and_receive(IPmsPdu* pdu, IPmsSnmpTarget* target, int32_t* pieces);
  int32_t exchange(IPmsPdu* pdu, IPmsSnmpTarget* target);
  IPmsPduList* fragment_pdu(IPmsPdu* pdu, int32_t pieces, int32_t* status);
  int32_t fragment_process(IPmsPdu* pdu, IPmsSnmpTarget* target, int32_t pieces);
  int32_t merge_fragments(IPmsPdu* pdu, IPmsPduList* pieces);
  int32_t add_new_packet(IPmsSnmpPacketList* list, CPmsRawPacket* packet, IPmcNetworkAddress* source,
                         IPmsSnmpTarget* target);
  // `group`: the destination is one many hosts answer (pmc_is_group_text).
  static bool is_accepted_source(const IPmcNetworkAddress* destination, const IPmcNetworkAddress* source, bool group);
  static int32_t search_new_packet(IPmsSnmpPacketList* list, const IPmcNetworkAddress* source, bool* is_new);

  DataGramSocket* socket_ = nullptr;
  Clock clock_;
  SocketFactory socket_factory_;
};

RequestSession* pmc_create_request_session(int32_t* status);
