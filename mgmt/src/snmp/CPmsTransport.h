// The one process-wide transport: a registry of translator factories, and
// encoding and decoding of messages with the current one.
#pragma once
#include <cstdint>

#include "snmp/IPmsTranslatorFactory.h"
#include "util/CPmcList.h"

class IPmsTransport {
 public:
  virtual int32_t select_translator(const char* name) = 0;
  virtual const char* get_translator_name() const = 0;
  virtual int32_t encode(IPmsPdu* pdu, IPmsSnmpTarget* target, CPmsRawPacket* raw, int32_t* written) = 0;
  virtual int32_t encode_packet(IPmsSnmpPacket* packet, CPmsRawPacket* raw, int32_t* written) = 0;
  virtual int32_t decode(CPmsRawPacket* raw, IPmsPdu* pdu, IPmsSnmpTarget* target, int32_t type) = 0;
  virtual int32_t decode_packet(CPmsRawPacket* raw, IPmsSnmpPacket* packet, int32_t type) = 0;
  virtual int32_t decode_header(CPmsRawPacket* raw, int32_t* error_status, int32_t* request_id, int32_t type) = 0;
  // The header of an answer into a caller's packet (request id, error status, PDU kind).
  virtual int32_t decode_header_packet(CPmsRawPacket* raw, IPmsSnmpPacket* packet, int32_t type) = 0;

 protected:
  virtual ~IPmsTransport() = default;
};

class CPmsTransport final : public IPmsTransport {
 public:
  CPmsTransport() = default;
  ~CPmsTransport() override;
  CPmsTransport(const CPmsTransport&) = delete;
  CPmsTransport& operator=(const CPmsTransport&) = delete;

  int32_t select_translator(const char* name) override;
  const char* get_translator_name() const override;
  int32_t encode(IPmsPdu* pdu, IPmsSnmpTarget* target, CPmsRawPacket* raw, int32_t* written) override;
  int32_t encode_packet(IPmsSnmpPacket* packet, CPmsRawPacket* raw, int32_t* written) override;
  int32_t decode(CPmsRawPacket* raw, IPmsPdu* pdu, IPmsSnmpTarget* target, int32_t type) override;
  int32_t decode_packet(CPmsRawPacket* raw, IPmsSnmpPacket* packet, int32_t type) override;
  int32_t decode_header(CPmsRawPacket* raw, int32_t* error_status, int32_t* request_id, int32_t type) override;
  int32_t decode_header_packet(CPmsRawPacket* raw, IPmsSnmpPacket* packet, int32_t type) override;

  int32_t register_factory(IPmsTranslatorFactory* factory);

 private:
  // A decoder of the current translator over raw; header_only stops after the header.
  int32_t run_decoder(CPmsRawPacket* raw, IPmsSnmpPacket* packet, int32_t type, bool header_only);
  IPmsTranslatorFactory* current_ = nullptr;
  // The factories are static objects: the list does not own them.
  CPmcList<IPmsTranslatorFactory, PmcBorrowingPolicy<IPmsTranslatorFactory>> factories_;
};

// The transport; the first call registers "TransStream".
IPmsTransport* pmc_get_transport();
int32_t register_translator_factory(IPmsTranslatorFactory* factory);
