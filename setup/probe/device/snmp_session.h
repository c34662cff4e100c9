// One SNMP v1 GetRequest for one object, sent over UDP to one address, to
// the IPv4 limited broadcast or to the IPv6 all-nodes group, and the replies
// that came back. The fallback search when the management library is
// missing; fixed records only, nothing allocated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "device/snmp_codec.h"
#include "platform/winsock.h"

namespace probe {

class CTraceLog;

// Kept by value: a longer octet string is refused, a longer dotted text cut.
struct SnmpReplyEntry {
  char sourceAddress[256];
  uint8_t value[256];
  int32_t integerValue;
  int32_t valueLength;
};

// Every caller's table holds 256 devices.
constexpr int kSnmpRepliesKept = 256;

// Status codes of the session's endpoint.
namespace snmpstatus {
constexpr int32_t kOk = 0;
constexpr int32_t kSocketError = 1;
constexpr int32_t kMulticastBind = 4;
constexpr int32_t kTimedOut = 5;
constexpr int32_t kSendFailed = 10;
constexpr int32_t kNoLocalAddress = 41;
}  // namespace snmpstatus

class CSnmpSession {
 public:
  CSnmpSession();
  ~CSnmpSession();
  CSnmpSession(const CSnmpSession&) = delete;
  CSnmpSession& operator=(const CSnmpSession&) = delete;

  // `address` empty: the limited broadcast. The expected type is the tag of
  // the wanted value (2, 4 or 6). 0, or -1 when no local IPv4 address.
  int Open(const char* address, const char* oid, uint8_t expectedType);
  // 0 when at least one reply value was stored, else -1.
  int Run();

  int32_t ReplyCount() const { return replyCount_; }
  const SnmpReplyEntry& Reply(int32_t index) const { return replies_[index]; }
  // The first IPv4 address of an adapter that is up and not loopback.
  const uint8_t* LocalAddress() const { return localAddress_; }
  int32_t Status() const { return status_; }
  // Where the session says why a search could not run (may be null).
  void SetTrace(const CTraceLog* trace) { trace_ = trace; }

  // Test hooks: a fixed request id (else a random one per request) and the
  // agents' port (else 161).
  void FixRequestId(int32_t id) {
    fixedId_ = true;
    requestId_ = id;
  }
  void SetRemotePort(uint16_t port) { remotePort_ = port; }
  // The longest a collection lasts, whatever arrives (two of its 2-second
  // silences by default).
  void SetCollectTimeout(uint32_t milliseconds) { collectTimeoutMs_ = milliseconds; }
  // Called by Run once the request is out (sent or failed), before the
  // collection's clock starts.
  void SetSentHook(std::function<void()> hook) { sentHook_ = std::move(hook); }
  // Called during the collection with each reply as it is kept and its
  // place among the kept ones (before they are sorted), so that a caller can
  // ask that device more while the collection waits for the others.
  void SetReplyHook(std::function<void(const SnmpReplyEntry&, int32_t arrival)> hook) { replyHook_ = std::move(hook); }
  // The place at which the reply now at `index` was kept.
  int32_t ReplyArrival(int32_t index) const { return arrival_[index]; }
  // Builds the request as Run sends it.
  bool BuildRequest();
  const uint8_t* Request(size_t* length) const {
    *length = requestLength_;
    return datagram_;
  }

 private:
  bool IsGroupTarget() const;
  bool CreateSocket();
  void CloseSocket();
  bool Send();
  // A datagram's length, or 0 with the status set.
  size_t ReceiveOne(WS_SOCKADDR_STORAGE* from);
  int Wait(bool forRead, int slices);
  void Collect();
  bool FromTarget(const WS_SOCKADDR_STORAGE& from) const;
  void KeepReply(const SnmpVarBind& binding, const WS_SOCKADDR_STORAGE& from, int fromLength);
  void SortReplies();

  bool started_ = false;
  int32_t status_ = snmpstatus::kOk;
  SOCKET socket_ = INVALID_SOCKET;
  uint16_t remotePort_ = 161;
  uint32_t collectTimeoutMs_ = 4000;
  std::function<void()> sentHook_;
  std::function<void(const SnmpReplyEntry&, int32_t)> replyHook_;
  uint8_t localAddress_[4] = {};
  char remoteText_[256] = {};
  WS_SOCKADDR_STORAGE remote_ = {};
  int remoteLength_ = 0;
  SnmpReplyEntry replies_[kSnmpRepliesKept];
  int32_t replyCount_ = 0;
  int16_t arrival_[kSnmpRepliesKept] = {};
  char oidText_[256] = {};
  uint8_t expectedType_ = 0;
  bool fixedId_ = false;
  int32_t requestId_ = 1;
  SnmpMessage request_;
  SnmpMessage reply_;
  uint8_t datagram_[kSnmpDatagramBytes];
  size_t requestLength_ = 0;
  bool valueStored_ = false;
  const CTraceLog* trace_ = nullptr;
};

}  // namespace probe
