// The BER decoder on arbitrary bytes: the whole message, the header only,
// and a decoded message encoded again must decode once more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "snmp/CPmsBerDecoder.h"
#include "snmp/CPmsBerEncoder.h"

namespace {
int32_t decode(const uint8_t* data, size_t size, bool header_only, IPmsSnmpPacket* packet) {
  CPmsRawPacket raw;
  if (!raw.allocate(uint32_t(size))) return -3;
  if (size) std::memcpy(raw.begin(), data, size);
  CPmsBerDecoder* d = pmc_create_ber_decoder(nullptr);
  if (!d) return -3;
  d->set_buffer(&raw);
  d->set_translate_type(0);
  d->set_header_only(header_only);
  int32_t st = d->translate_message(packet);
  d->release();
  return st;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool header_only : {true, false}) {
    IPmsSnmpPacket* packet = pmc_create_packet(nullptr);
    if (!packet) return 0;
    if (decode(data, size, header_only, packet) == 0 && !header_only && packet->get_pdu()->get_kind() != 4) {
      packet->get_target()->set_max_message_size(uint32_t(size) + 64);
      CPmsRawPacket raw;
      CPmsBerEncoder* e = pmc_create_ber_encoder(nullptr);
      e->set_buffer(&raw);
      int32_t st = e->translate_message(packet);
      e->release();
      if (st == 0) {
        IPmsSnmpPacket* again = pmc_create_packet(nullptr);
        if (decode(raw.start(), raw.data_length(), false, again) != 0) std::abort();
        again->destroy();
      }
    }
    packet->destroy();
  }
  return 0;
}
