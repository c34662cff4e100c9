// Decoding a request and encoding its answer, for the stand-in agents of the
// tests and fuzz targets that answer the library's own requests.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "snmp/CPmsBerDecoder.h"
#include "snmp/CPmsBerEncoder.h"
#include "snmp/CPmsSnmpPacket.h"

// The message in request; null when it cannot be read.
inline IPmsSnmpPacket* decode_message(const uint8_t* request, uint32_t length) {
  CPmsRawPacket raw;
  if (!raw.allocate(length)) return nullptr;
  std::memcpy(raw.begin(), request, length);
  IPmsSnmpPacket* packet = pmc_create_packet(nullptr);
  if (!packet) return nullptr;
  CPmsBerDecoder* d = pmc_create_ber_decoder(nullptr);
  d->set_buffer(&raw);
  d->set_translate_type(0);
  int32_t st = d->translate_message(packet);
  d->release();
  if (st == 0) return packet;
  packet->destroy();
  return nullptr;
}

// The message's bytes within max_size; empty when it cannot be encoded.
inline std::vector<uint8_t> encode_message(IPmsSnmpPacket* packet, uint32_t max_size) {
  packet->get_target()->set_max_message_size(max_size);
  CPmsRawPacket out;
  CPmsBerEncoder* e = pmc_create_ber_encoder(nullptr);
  e->set_buffer(&out);
  int32_t st = e->translate_message(packet);
  e->release();
  if (st != 0) return {};
  return std::vector<uint8_t>(out.start(), out.start() + out.data_length());
}
