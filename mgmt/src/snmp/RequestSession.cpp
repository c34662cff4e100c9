/*
 * Sends a request PDU over a datagram socket and brings the answer back into the same PDU, or
 * gathers the answers of many devices in a packet list. send_sync opens the socket and calls
 * exchange, which tries the whole request through send_and_receive and, when that asks for pieces,
 * lets fragment_process split it, exchange each piece on the same socket and merge the replies.
 * send_broad_cast_sync runs its own loop and does not split. Both paths share socket_, so
 * open_socket must come before any send or receive, and a session serves one exchange at a time.
 */
#include "snmp/RequestSession.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "log/CPmcLogManager.h"
#include "net/IPmcResolver.h"
#include "snmp/CPmsCommunityTarget.h"
#include "snmp/CPmsTransport.h"
#include "snmp/PmsRequestId.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

namespace {
// Size of each receive buffer; receive_packet also uses it as the upper limit of the packet
// length.
constexpr uint32_t kReceiveCapacity = 2048;

// The 32-bit count wraps after about 49.7 days, so use only differences of two readings, never
// their order.
uint32_t monotonic_ms() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Gives a printable text in each case, so that log calls can pass the result to %s. The pointer
// belongs to the address and lasts no longer than it does.
const char* text_of(const IPmcNetworkAddress* address) {
  const IPmcByteString* s = address ? address->get_address_string() : nullptr;
  return s && s->data() ? s->data() : "";
}

// Calls fn on every element in order; the first failure stops the walk.
template <class T, class Fn>
int32_t for_each(IPmcList<T>* list, Fn fn) {
  int32_t status = 0;
  typename IPmcList<T>::Iterator* it = list->create_iterator(&status);
  // A null iterator counts as a failure even if the list left status at 0; otherwise the walk
  // would seem to have succeeded without visiting anything.
  if (!it) return status ? status : pmc::kNoMemory;
  for (T* e = list->current(it); e && status == 0; e = list->current(list->next(it))) status = fn(e);
  list->destroy_iterator(it);
  return status;
}

int32_t decode_into(CPmsRawPacket* raw, IPmsSnmpPacket* packet, bool header_only) {
  IPmsTransport* transport = pmc_get_transport();
  return header_only ? transport->decode_header_packet(raw, packet, 0) : transport->decode_packet(raw, packet, 0);
}
}  // namespace

namespace {
// A static inside a function is built on first use, so a default can be set even while other
// static objects are still being initialised.
RequestSession::Clock& default_clock() {
  static RequestSession::Clock clock;
  return clock;
}
RequestSession::SocketFactory& default_socket_factory() {
  static RequestSession::SocketFactory factory;
  return factory;
}
}  // namespace

// The constructor copies the defaults, so a change here reaches sessions made later, not existing
// ones.
void RequestSession::set_default_clock(Clock clock) { default_clock() = std::move(clock); }
void RequestSession::set_default_socket_factory(SocketFactory factory) {
  default_socket_factory() = std::move(factory);
}

RequestSession::RequestSession()
    : clock_(monotonic_ms), socket_factory_([](int32_t protocol, uint16_t port, DataGramSocket** out) {
        // Port 0 means that any free local port will do.
        return port ? pmc_create_datagram_socket_on_port(protocol, port, out)
                    : pmc_create_datagram_socket_any(protocol, out);
      }) {
  // An empty std::function tests false, which means no default was set and the built-in one stays.
  if (default_clock()) clock_ = default_clock();
  if (default_socket_factory()) socket_factory_ = default_socket_factory();
}

RequestSession::~RequestSession() {
  if (socket_) socket_->destroy();
}

// Replaces the socket of an earlier call, so a session holds at most one. The pointer is cleared
// before the factory runs; if that fails, the destructor must not destroy the old socket a second
// time.
int32_t RequestSession::open_socket(int32_t protocol, uint16_t port) {
  if (socket_) socket_->destroy();
  socket_ = nullptr;
  return socket_factory_(protocol, port, &socket_);
}

// Gives the PDU a new request id on each call, and replies are later matched against that id in
// the PDU. Retries send the same encoded packet and so keep their id, which lets a late answer to
// the first try still count.
CPmsRawPacket* RequestSession::encode_request(IPmsPdu* pdu, IPmsSnmpTarget* target, int32_t* status,
                                              int32_t* fitting) {
  pdu->set_request_id(pms_next_request_id());
  CPmsRawPacket* raw = pmc_create_raw_packet(status);
  if (!raw) return nullptr;
  int32_t written = 0;
  *status = pmc_get_transport()->encode(pdu, target, raw, &written);
  // With kMessageTooLong, written carries the number of bindings that would fit, which
  // send_and_receive uses to choose the piece count.
  if (*status == pmc::kMessageTooLong && fitting) *fitting = written;
  if (*status != 0) {
    raw->destroy();
    return nullptr;
  }
  return raw;
}

int32_t RequestSession::send_packet(CPmsRawPacket* packet, const IPmcNetworkAddress* address) {
  if (!socket_) return pmc::kBadArgument;
  return socket_->send(packet->start(), packet->data_length(), address);
}

// On success the caller owns both the packet and *source. On failure it gets null for both, with
// everything released here and the reason in *status.
CPmsRawPacket* RequestSession::receive_packet(int32_t time_out, IPmcNetworkAddress** source, int32_t* status) {
  *source = nullptr;
  auto* buffer = new (std::nothrow) uint8_t[kReceiveCapacity];
  if (!buffer) {
    *status = pmc::kNoMemory;
    return nullptr;
  }
  uint32_t received = 0;
  *status = socket_->receive(buffer, kReceiveCapacity, time_out, &received, source);
  if (*status != 0) {
    delete[] buffer;
    if (*source) (*source)->destroy();
    *source = nullptr;
    return nullptr;
  }
  CPmsRawPacket* raw = pmc_create_raw_packet(status);
  if (!raw) {
    delete[] buffer;
    if (*source) (*source)->destroy();
    *source = nullptr;
    return nullptr;
  }
  // The packet takes over the buffer and frees it with delete[], so it must not be freed here any
  // more. The length is capped because a count above the capacity would let decoding read past the
  // buffer.
  raw->attach(buffer, received > kReceiveCapacity ? kReceiveCapacity : received, CPmsRawPacket::kOwnDelete);
  return raw;
}

int32_t RequestSession::decode_reply(CPmsRawPacket* packet, IPmsPdu* pdu, IPmsSnmpTarget* target) {
  return pmc_get_transport()->decode(packet, pdu, target, 0);
}

// Decodes just the header into a temporary packet, so a stray datagram is turned away before
// anything is written to the caller's PDU. Returns 0 for a matching answer, kTooBig, kForeignId,
// or the error of the failed decode.
int32_t RequestSession::check_received_raw_packet(IPmsPdu* sent, IPmsSnmpTarget*, CPmsRawPacket* packet) {
  int32_t status = 0;
  PmcHolder<IPmsSnmpPacket> header(pmc_create_packet(&status));
  if (!header.get()) return status;
  status = decode_into(packet, header.get(), true);
  if (status != 0) return status;
  IPmsPdu* got = header->get_pdu();
  // Only a Response answers a request; anything else is dropped like a foreign id.
  if (got->get_request_id() != sent->get_request_id() || got->get_kind() != 2) {
    pmc_log("snmp", PMC_LOG_DEBUG,
            "[RequestSession::check_received_raw_packet] request id not match. sended packet[%ud]:received packet[%ud].",
            unsigned(sent->get_request_id()), unsigned(got->get_request_id()));
    return pmc::kForeignId;
  }
  // Error status 1 is tooBig in SNMP: the agent could not fit its answer into one message.
  return got->get_error_status() == 1 ? pmc::kTooBig : 0;
}

// Makes one request without splitting. When the request or its answer is too large, *pieces is set
// to the number of parts to try; otherwise it is left alone, so the caller must start it at 0.
int32_t RequestSession::send_and_receive(IPmsPdu* pdu, IPmsSnmpTarget* target, int32_t* pieces) {
  if (!pdu || !target) return pmc::kBadArgument;
  const IPmcNetworkAddress* destination = target->get_address();
  if (!destination) return pmc::kBadArgument;
  // A negative retry count would allow no try at all and report success.
  if (target->get_retries() < 0) return pmc::kBadArgument;
  int32_t status = 0, fitting = 0;
  int32_t n = pdu->get_bindings() ? pdu->get_bindings()->count() : 0;
  PmcHolder<CPmsRawPacket> raw(encode_request(pdu, target, &status, &fitting));
  if (!raw.get()) {
    // Rounds up: 10 bindings of which 4 fit make (10 + 3) / 4 = 3 pieces. If all of them fit and
    // the message is still too long, the division would give 1, which splits nothing, so 2 is
    // used.
    if (status == pmc::kMessageTooLong) {
      // Not even one binding fits: no split can help.
      if (fitting <= 0) return pmc::kCannotSplit;
      *pieces = fitting == n ? 2 : (n + fitting - 1) / fitting;
    }
    return status;
  }
  uint32_t max = target->get_max_message_size();
  // The encoded packet can still exceed the target's own limit. 3100 bytes against 1500 make (3100
  // + 1499) / 1500 = 3 pieces.
  if (raw->data_length() > max) {
    *pieces = int32_t((raw->data_length() + max - 1) / max);
    return pmc::kMessageTooLong;
  }
  pmc_log("snmp", PMC_LOG_INFO, "_send_and_receive(): timeout= %d, retries=%d", target->get_time_out(),
          target->get_retries());
  // The first try is not a retry, hence the 1. The addition is unsigned so that the largest retry
  // count does not overflow.
  uint32_t tries = uint32_t(target->get_retries()) + 1;
  IPmcNetworkAddress* answered_by = nullptr;
  status = pmc::kTimeout;
  bool done = false;
  for (uint32_t attempt = 0; attempt < tries && !done; ++attempt) {
    pmc_log("snmp", PMC_LOG_DEBUG, "_send_and_receive(): try %d, destination=%s", int(attempt), text_of(destination));
    status = send_packet(raw.get(), destination);
    // A failed send ends the whole exchange with its error; only silence leads to another try.
    if (status != 0) break;
    status = pmc::kTimeout;
    // Each try gets the full time out. Within a try, datagrams that are not our answer use up the
    // remaining time instead of restarting it, so steady foreign traffic cannot keep the loop
    // waiting.
    int32_t remaining = target->get_time_out();
    uint32_t note = clock_();
    while (remaining > 0 && !done) {
      IPmcNetworkAddress* source = nullptr;
      int32_t received = 0;
      PmcHolder<CPmsRawPacket> answer(receive_packet(remaining, &source, &received));
      // answer and from are released at the end of each pass, whether the datagram was used or
      // not.
      PmcHolder<IPmcNetworkAddress> from(source);
      if (received == pmc::kTimeout) {
        pmc_log("snmp", PMC_LOG_ERROR, "_send_and_receive(): receive timeout.");
        status = pmc::kTimeout;
        break;
      }
      // Any other receive error is final: done also stops the outer loop, so no retry follows.
      if (received != 0) {
        pmc_log("snmp", PMC_LOG_ERROR, "_send_and_receive(): error=%d.", received);
        status = received == pmc::kPortUnreachable ? pmc::kNetwork : received;
        done = true;
        break;
      }
      pmc_log("snmp", PMC_LOG_DEBUG, "_send_and_receive(): receive from %s", text_of(from.get()));
      // Only the address and port we asked may answer.
      if (from.get() && destination->is_equal(from.get())) {
        // A foreign id or a header that does not decode matches neither branch below, so the loop
        // goes on listening for the real answer.
        int32_t check = check_received_raw_packet(pdu, target, answer.get());
        if (check == pmc::kTooBig) {
          pmc_log("snmp", PMC_LOG_DEBUG, "_send_and_receive(): receive packet is too big.");
          status = check;
          done = true;
        } else if (check == 0) {
          int32_t decoded = decode_reply(answer.get(), pdu, target);
          // An undecodable body is treated like a stray packet. Any other result, good or bad, is
          // the outcome of the exchange.
          if (decoded != pmc::kUndecodable) {
            status = decoded;
            done = true;
            if (decoded == 0) answered_by = from.take();
          }
        }
      }
      uint32_t now = clock_();
      // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 10 it gives 16.
      remaining -= int32_t(now - note);
      note = now;
    }
  }
  if (answered_by) {
    // Done only after the loop, because destination points to an address obtained from target and
    // is read during the loop. The session still owns answered_by after the call and releases it.
    target->set_address(answered_by);
    answered_by->destroy();
  }
  // The size the agent could have answered with is unknown, so the request is simply halved.
  if (status == pmc::kTooBig) *pieces = 2;
  return status;
}

// A piece count takes precedence over the status. exchange and fragment_process call each other,
// and this ends because each split makes at least two pieces with fewer bindings, until
// fragment_pdu answers kCannotSplit.
int32_t RequestSession::exchange(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  int32_t pieces = 0;
  int32_t status = send_and_receive(pdu, target, &pieces);
  return pieces ? fragment_process(pdu, target, pieces) : status;
}

int32_t RequestSession::send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  if (!pdu || !target || !target->get_address()) return pmc::kBadArgument;
  // The socket is opened here and not in exchange, so all pieces of a split request go out from
  // the same local port.
  int32_t status = open_socket(target->get_address()->get_protocol(), target->get_local_port());
  return status != 0 ? status : exchange(pdu, target);
}

int32_t RequestSession::send_sync(IPmsSnmpPacket* packet) { return send_packet_sync(packet); }

// Deals the bindings out in order, the first r pieces taking one more: 10 bindings in 3 pieces
// give 4, 3 and 3. The caller owns the returned list.
IPmsPduList* RequestSession::fragment_pdu(IPmsPdu* pdu, int32_t pieces, int32_t* status) {
  IPmsPduList* list = pmc_create_pdu_list(status);
  if (!list) return nullptr;
  // The bindings leave the PDU before the clones are made, so the clones start without them and
  // each receives only its own part.
  IPmsVarBindList* all = pdu->take_bindings();
  int32_t n = all ? all->count() : 0;
  int32_t q = pieces > 0 ? n / pieces : 0, r = pieces > 0 ? n % pieces : 0;
  // Fewer bindings than pieces would leave some piece empty, so the split is refused.
  if (q == 0) {
    pmc_log("snmp", PMC_LOG_ERROR, "[RequestSession::fragment_pdu] can't fragment the packet[%d] any more.",
            pdu->get_request_id());
    *status = pmc::kCannotSplit;
  }
  for (int32_t i = 0; *status == 0 && i < pieces; ++i) {
    IPmsPdu* copy = pdu->clone(status);
    if (!copy) break;
    IPmsVarBindList* part = all->split_front(i < r ? q + 1 : q, status);
    if (!part) {
      copy->destroy();
      break;
    }
    copy->set_bindings(part);
    // If the list did not take the copy, it is still ours, and destroying it also disposes of the
    // piece.
    if ((*status = list->push_back(copy)) != 0) copy->destroy();
  }
  if (*status != 0) {
    // Put back what was not handed out, so the caller keeps its bindings.
    for_each(list, [&](IPmsPdu* piece) {
      IPmsVarBindList* part = piece->get_bindings();
      while (all && part && part->count() > 0) all->push_back(part->pop_front());
      return 0;
    });
  }
  if (all) {
    int32_t left = *status == 0 ? all->count() : 0;
    // The PDU gets its own list back, emptied after a successful split; merge_fragments then fills
    // it with the replies.
    pdu->set_bindings(all);
    if (left != 0) {
      pmc_log("snmp", PMC_LOG_ERROR, "[RequestSession::fragment_pdu] vb size of a fragmented packet is zero.");
      *status = pmc::kFail;
    }
  }
  if (*status != 0) {
    list->destroy();
    return nullptr;
  }
  return list;
}

// Builds one reply out of the pieces, in list order. The kind comes from the first piece, and the
// first piece with an error supplies error status and index.
int32_t RequestSession::merge_fragments(IPmsPdu* pdu, IPmsPduList* pieces) {
  bool first = true;
  int32_t offset = 0;
  pdu->set_error_status(0);
  pdu->set_error_index(0);
  int32_t status = 0;
  if (!pdu->get_bindings()) {
    IPmsVarBindList* list = pmc_create_varbind_list(&status);
    if (!list) return status;
    pdu->set_bindings(list);
  }
  return for_each(pieces, [&](IPmsPdu* piece) {
    if (first) pdu->set_kind(piece->get_kind());
    first = false;
    if (pdu->get_error_status() == 0 && piece->get_error_status() != 0) {
      pdu->set_error_status(piece->get_error_status());
      // The index counts within its piece, so the bindings of earlier pieces are added: with
      // pieces of 4, 3 and 3, index 2 in the second becomes 6.
      pdu->set_error_index(offset + piece->get_error_index());
    }
    IPmsVarBindList* part = piece->get_bindings();
    int32_t n = part ? part->count() : 0;
    // n is read before the loop, since pop_front shortens the list while it runs.
    for (int32_t i = 0; i < n; ++i) {
      IPmsVarBind* binding = part->pop_front();
      int32_t st = pdu->push_back(binding);
      if (st != 0) {
        // A binding that was popped but not accepted belongs to no list, so it must be released
        // here.
        binding->destroy();
        return st;
      }
    }
    offset += n;
    return 0;
  });
}

int32_t RequestSession::fragment_process(IPmsPdu* pdu, IPmsSnmpTarget* target, int32_t pieces) {
  int32_t status = 0;
  PmcHolder<IPmsPduList> list(fragment_pdu(pdu, pieces, &status));
  if (!list.get()) return status;
  pmc_log("snmp", PMC_LOG_INFO, "[RequestSession::fragment_process] packet[%d] is fragmented to %d.",
          pdu->get_request_id(), pieces);
  // A piece may itself prove too large and be split again inside exchange; it comes back already
  // merged. The first failing piece stops the rest from being sent.
  status = for_each(list.get(), [&](IPmsPdu* piece) { return exchange(piece, target); });
  if (status != 0) {
    // The caller keeps the bindings it asked for.
    for_each(list.get(), [&](IPmsPdu* piece) {
      IPmsVarBindList* part = piece->get_bindings();
      while (part && part->count() > 0) pdu->push_back(part->pop_front());
      return 0;
    });
    return status;
  }
  return merge_fragments(pdu, list.get());
}

// Decides whether a datagram may count as an answer to a search.
bool RequestSession::is_accepted_source(const IPmcNetworkAddress* destination, const IPmcNetworkAddress* source,
                                        bool group) {
  std::string to = text_of(destination), from = text_of(source);
  // For protocol 2 only the first eight characters of the two address texts are compared, and
  // eight zeros in the destination accept any source.
  if (destination->get_protocol() == 2) return to.compare(0, 8, "00000000") == 0 || to.compare(0, 8, from, 0, 8) == 0;
  // A search sent to one host takes that host's answer only: anyone else
  // could answer in its place and be selected.
  if (group) return true;
  bool same = false;
  // If the hosts cannot be compared, the source is refused.
  return pmc_is_same_host(destination->get_host(), source->get_host(), &same) == 0 && same;
}

int32_t RequestSession::search_new_packet(IPmsSnmpPacketList* list, const IPmcNetworkAddress* source, bool* is_new) {
  *is_new = true;
  // Both texts come numeric from the socket, so they compare as they stand:
  // asking the resolver for every pair made a broadcast answered by a few
  // hundred devices slow enough to lose answers.
  const char* host = source->get_host() ? source->get_host() : "";
  return for_each(list, [&](IPmsSnmpPacket* packet) {
    const IPmcNetworkAddress* known = packet->get_target() ? packet->get_target()->get_address() : nullptr;
    // A device is known by host, protocol and port together, so two agents on one host but on
    // different ports count as two.
    if (known && known->get_host() && std::strcmp(known->get_host(), host) == 0 &&
        known->get_protocol() == source->get_protocol() && known->get_port() == source->get_port())
      *is_new = false;
    return 0;
  });
}

// Decodes an answer into a packet of its own and appends it to the list. Only a target of kind 0
// is supported, as the answer's target is created with that kind.
int32_t RequestSession::add_new_packet(IPmsSnmpPacketList* list, CPmsRawPacket* raw, IPmcNetworkAddress* source,
                                       IPmsSnmpTarget* target) {
  int32_t status = 0;
  if (target->get_kind() != 0) return pmc::kBadArgument;
  PmcHolder<IPmsSnmpPacket> packet(pmc_create_packet(&status));
  if (!packet.get()) return status;
  IPmsSnmpTarget* answer_target = pmc_create_target(0, &status);
  if (!answer_target) return status;
  // The target, and the PDU below, are handed to the packet as soon as they exist, so each early
  // return releases them through the holder. The decoder also needs both in place.
  packet->set_target(answer_target);
  IPmsPdu* pdu = pmc_create_pdu(&status);
  if (!pdu) return status;
  packet->set_pdu(pdu);
  status = decode_into(raw, packet.get(), false);
  if (status != 0) return status;
  status = answer_target->set_address(source);
  if (status != 0) return status;
  status = list->push_back(packet.get());
  // Ownership passes to the list only once push_back has succeeded; taking the packet earlier
  // would leak it on failure.
  if (status == 0) packet.take();
  return status;
}

// Sends one request and collects an answer from each device that replies. *out is set only on
// success, and an empty list with status 0 means that nobody answered.
int32_t RequestSession::send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) {
  if (!pdu || !target || !out) return pmc::kBadArgument;
  const IPmcNetworkAddress* destination = target->get_address();
  if (!destination) return pmc::kBadArgument;
  if (target->get_retries() < 0) return pmc::kBadArgument;
  int32_t status = open_socket(destination->get_protocol(), target->get_local_port());
  if (status != 0) return status;
  // The system refuses to send to a broadcast address until this option is set, so it must come
  // before the first send.
  if ((status = socket_->set_broadcast(true)) != 0) return status;
  // No fitting count is asked for: a search request that is too long fails with its status.
  PmcHolder<CPmsRawPacket> raw(encode_request(pdu, target, &status, nullptr));
  if (!raw.get()) return status;
  PmcHolder<IPmsSnmpPacketList> list(pmc_create_packet_list(&status));
  if (!list.get()) return status;
  pmc_log("snmp", PMC_LOG_INFO, "broad cast: timeout= %d, retries=%d, destination=%s", target->get_time_out(),
          target->get_retries(), text_of(destination));
  uint32_t passes = uint32_t(target->get_retries()) + 1;
  const bool group = pmc_is_group_text(destination->get_host());
  status = 0;
  // All passes run even when answers have arrived, because other devices may have missed the
  // earlier ones. Devices that answer again are filtered out by search_new_packet.
  for (uint32_t pass = 0; pass < passes; ++pass) {
    pmc_log("snmp", PMC_LOG_DEBUG, "broad cast: try %d.", int(pass));
    status = send_packet(raw.get(), destination);
    if (status != 0) break;
    int32_t remaining = target->get_time_out();
    uint32_t note = clock_();
    while (remaining > 0) {
      IPmcNetworkAddress* source = nullptr;
      PmcHolder<CPmsRawPacket> answer(receive_packet(remaining, &source, &status));
      PmcHolder<IPmcNetworkAddress> from(source);
      // Silence ends this pass only; the next one sends the request again.
      if (status == pmc::kTimeout) break;
      // One host without an agent must not end the search for the others.
      if (status == pmc::kPortUnreachable) {
        pmc_log("snmp", PMC_LOG_INFO, "ICMP Port Unreachable was neglected.");
      } else if (status != 0) {
        break;
      } else if (from.get() && is_accepted_source(destination, from.get(), group) &&
                 check_received_raw_packet(pdu, target, answer.get()) != pmc::kForeignId) {
        // Answers must be Responses to this request; a bad one is dropped.
        bool is_new = false;
        status = search_new_packet(list.get(), from.get(), &is_new);
        if (status != 0) {
          pmc_log("snmp", PMC_LOG_ERROR, "[RequestSession::send_broad_cast_sync] fail search_new_packet().");
          break;
        }
        if (is_new) {
          pmc_log("snmp", PMC_LOG_DEBUG, "broad cast: receive from new address:%s", text_of(from.get()));
          int32_t added = add_new_packet(list.get(), answer.get(), from.get(), target);
          // Only lack of memory ends the search. An answer that fails to decode is left out and
          // listening goes on.
          if (added == pmc::kNoMemory) {
            status = added;
            break;
          }
        }
      }
      // Clears what an ignored datagram or port report left in status, so that only a break
      // carries an error out of the loop.
      status = 0;
      uint32_t now = clock_();
      remaining -= int32_t(now - note);
      note = now;
    }
    if (status != 0 && status != pmc::kTimeout && status != pmc::kPortUnreachable) break;
  }
  // A time out in the last pass is the normal end of a search and so counts as success.
  if (status != 0 && status != pmc::kTimeout && status != pmc::kPortUnreachable) {
    pmc_log("snmp", PMC_LOG_ERROR, "broad cast: error=%d.", status);
    return status;
  }
  *out = list.take();
  return 0;
}

// Lends the packet's PDU and target to the search and puts both back whatever the result, so the
// packet is whole again on return. A missing one is refused by the called overload.
int32_t RequestSession::send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** out) {
  if (!packet) return pmc::kBadArgument;
  IPmsPdu* pdu = packet->take_pdu();
  IPmsSnmpTarget* target = packet->take_target();
  int32_t status = send_broad_cast_sync(pdu, target, out);
  packet->set_pdu(pdu);
  packet->set_target(target);
  return status;
}

// The caller owns the session; deleting it also destroys its socket.
RequestSession* pmc_create_request_session(int32_t* status) {
  auto* s = new (std::nothrow) RequestSession;
  pmc::put_status(status, s ? 0 : pmc::kNoMemory);
  return s;
}
