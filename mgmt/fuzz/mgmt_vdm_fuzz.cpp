// The option readers, the device check, a search and the tray and character
// set reads on answers made from the input, through a replaced socket: each
// request gets a Response with its own id whose values the input chooses, or
// raw input bytes, until the input runs out and every request times out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/DataGramSocket.h"
#include "snmp/CPmsBerDecoder.h"
#include "snmp/CPmsBerEncoder.h"
#include "snmp/PmsValueFactory.h"
#include "snmp/RequestSession.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"
#include "vdm/CVDMDeviceFinder.h"
#include "vdm/CVDMGenericInputTrayReader.h"
#include "vdm/CVDMGenericOption.h"
#include "../tests/snmp_wire.h"

namespace {
// A cursor over the fuzz input that never reads past its end: byte() gives 0 once the input is
// used up and bytes() gives what is left, so a short input still produces values.
struct Input {
  const uint8_t* data = nullptr;
  size_t size = 0, at = 0;
  bool empty() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  std::string bytes(size_t n) {
    // The inner min keeps the subtraction from wrapping, the outer one cuts the request: with 3
    // bytes left, bytes(10) returns 3 and at stops at size.
    n = std::min(n, size - std::min(at, size));
    std::string s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  }
};

// State of one run. now is a simulated clock in milliseconds, and each queued pair is a datagram
// with the address it appears to come from.
struct Wire {
  Input in;
  uint32_t now = 0;
  std::deque<std::pair<std::vector<uint8_t>, std::string>> queued;
};
// The clock and FuzzSocket read the run through this pointer, so it must be set before a session
// runs.
Wire* wire = nullptr;

// One input byte picks the kind and further bytes fill it. Exhausted input gives kind 0 with the
// integer 0.
IPmsSmiValue* value_from_input(Input& in) {
  switch (in.byte() % 8) {
    case 0: {
      int32_t v = int32_t(uint32_t(in.byte()) << 24 | uint32_t(in.byte()) << 16 | uint32_t(in.byte()) << 8 |
                          in.byte());
      return pmc_create_value_from_integer(v, pms_tag::kInteger, nullptr);
    }
    case 1: case 2: {
      IPmsSmiValue* v = pmc_create_value(pms_tag::kOctetString, nullptr);
      // Lengths run from 0 to 79, so some strings are longer than the 64-byte text fields of the C
      // interface.
      std::string s = in.bytes(in.byte() % 80);
      if (v) v->set_octets(s.data(), uint32_t(s.size()));
      return v;
    }
    case 3: return pmc_create_value_from_integer(in.byte() % 200, pms_tag::kInteger, nullptr);
    case 4: return pmc_create_value(pms_tag::kNull, nullptr);
    case 5: return pmc_create_value(pms_tag::kNoSuchObject, nullptr);
    case 6: return pmc_create_value(pms_tag::kEndOfMibView, nullptr);
    default: return pmc_create_value_from_text("1.3.6.1.4.1.66604.1.11.93.2.5", pms_tag::kObjectId, nullptr);
  }
}

// A Response to the request, or raw bytes, made from the input.
std::vector<uint8_t> answer_to(const uint8_t* request, uint32_t length) {
  Input& in = wire->in;
  // A leading 0xFF skips the SNMP encoding: the next byte is a length up to 255 and that many
  // bytes are sent as they are.
  if (in.byte() == 0xFF) {
    std::string raw = in.bytes(in.byte());
    return std::vector<uint8_t>(raw.begin(), raw.end());
  }
  // The decoded request itself is turned into the answer, so whatever is not changed below still
  // matches what was asked.
  PmcHolder<IPmsSnmpPacket> packet(decode_message(request, length));
  if (!packet.get()) return {};
  IPmsPdu* pdu = packet->get_pdu();
  bool next = pdu->get_kind() == 1;
  pdu->set_kind(2);
  uint8_t error = in.byte();
  // Bytes up to 239 mean no error; 240 to 255 become statuses 1 to 16, blamed on the first
  // binding.
  pdu->set_error_status(error < 240 ? 0 : error - 239);
  pdu->set_error_index(error < 240 ? 0 : 1);
  IPmsVarBindList* list = pdu->get_bindings();
  for (int32_t i = 0; list && i < list->count(); ++i) {
    IPmsVarBind* b = list->get(i);
    if (next) {
      // Mostly one step further in the asked column, sometimes elsewhere.
      std::string name = b->get_oid()->text();
      // A byte below 200 appends a sub-identifier from 1 to 30; otherwise the name stays as asked,
      // and a walk meets an answer that makes no progress.
      name += in.byte() < 200 ? "." + std::to_string(1 + in.byte() % 30) : "";
      if (in.byte() > 240) name = "1.3.6.1.2.1.43.30.1.1.9." + std::to_string(in.byte() % 3) + "." +
                                  std::to_string(in.byte() % 25);
      IPmsObjectId* oid = pmc_create_object_id_from_text(name.c_str(), nullptr);
      if (oid) b->set_oid(oid);
    }
    b->set_value(value_from_input(in));
  }
  return encode_message(packet.get(), 65000);
}

class FuzzSocket final : public DataGramSocket {
 public:
  FuzzSocket() : DataGramSocket(1) {}
  int32_t send(const void* data, uint32_t length, const IPmcNetworkAddress* to) override {
    // Success with nothing queued: once the queue is drained, receive reports a timeout.
    if (wire->in.empty()) return 0;
    std::string from = to && to->get_host() ? to->get_host() : "192.0.2.7";
    // No single device owns the broadcast address, so the input picks one of three senders, ending
    // in 2, 3 or 4.
    if (from == "255.255.255.255") from = "192.0.2." + std::to_string(2 + wire->in.byte() % 3);
    auto bytes = answer_to(static_cast<const uint8_t*>(data), length);
    if (!bytes.empty()) wire->queued.emplace_back(std::move(bytes), from);
    return 0;
  }
  int32_t receive(void* buffer, uint32_t capacity, int32_t time_out_ms, uint32_t* received,
                  IPmcNetworkAddress** source) override {
    if (wire->queued.empty()) {
      // Waiting only moves the simulated clock, by at least 1 even for a zero time-out, so
      // deadlines pass without real delay.
      wire->now += uint32_t(time_out_ms > 0 ? time_out_ms : 1);
      return pmc::kTimeout;
    }
    auto d = std::move(wire->queued.front());
    wire->queued.pop_front();
    // A delivery costs a millisecond too, so time advances even while answers keep coming.
    ++wire->now;
    // A datagram larger than the buffer is cut to its capacity.
    uint32_t n = std::min<uint32_t>(capacity, uint32_t(d.first.size()));
    std::memcpy(buffer, d.first.data(), n);
    *received = n;
    *source = pmc_create_network_address_from_string(d.second.c_str(), 161, nullptr);
    return 0;
  }
  int32_t set_broadcast(bool) override { return 0; }
};

// Opens the inherited access_device_type_ so that one reader can be refreshed as both types.
class Reader : public CVDMGenericOption {
 public:
  void set_type(VDMAccessDeviceType type) { access_device_type_ = type; }
};

void install() {
  static bool done = false;
  if (done) return;
  // The hooks are process-wide and installed once. The clock captures nothing and looks up wire at
  // each call, so later runs see their own Wire.
  RequestSession::set_default_clock([] { return wire->now; });
  RequestSession::set_default_socket_factory([](int32_t, uint16_t, DataGramSocket** out) {
    *out = new FuzzSocket;
    return 0;
  });
  done = true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Wire w;
  w.in.data = data;
  w.in.size = size;
  wire = &w;
  install();
  CVDMPluginUSM* usm = new CVDMPluginUSM;
  VDMUSMData none{};
  usm->assign(0, none, 1);
  {
    // The readers and the finder live in inner scopes so that they are gone before usm is
    // destroyed.
    Reader reader;
    reader.Init(IPmcNetworkAddress::kIpv4, "192.0.2.7", usm, 100, 0, 0);
    for (VDMAccessDeviceType type : {0, 1}) {
      reader.set_type(type);
      reader.refresh_options();
    }
    const char* text = nullptr;
    int32_t n = 0;
    reader.get_option("InputTrayName", &text, 0);
    reader.get_option("InputTrayMediaSize", &n, 0);
  }
  {
    CVDMDeviceFinder finder;
    int count = 0;
    // The broadcast address makes FuzzSocket vary the sender, so a search can find more than one
    // device.
    if (finder.prepare(IPmcNetworkAddress::kIpv4, "255.255.255.255", usm, 100, 0, 0) == 0) finder.search(&count);
    char a[64], b[64], c[64], d[64];
    while (finder.next_device(a, b, c, d)) {
    }
  }
  for (VDMAccessDeviceType type : {0, 1}) {
    CVDMGenericInputTrayReader trays;
    trays.Init(IPmcNetworkAddress::kIpv4, "192.0.2.7", usm, 100, 0, 0, type);
    int32_t count = 0, charset = 0;
    trays.count(&count);
    trays.count_ex(&count);
    VDMINPUTTRAYINFOEX record;
    trays.record_ex(&record, 0);
    trays.read_charset(0, &charset);
    trays.read_charset(1, &charset);
  }
  usm->destroy();
  // w is about to go out of scope; the pointer must not outlive it.
  wire = nullptr;
  return 0;
}
