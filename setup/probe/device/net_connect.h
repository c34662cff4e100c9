// The network path to a printer: PJL over a TCP connection to port 9100,
// the plug-in's own SNMP search with each hit's MAC address, and the local
// address map from the adapters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/services.h"
#include "documents/pjl_command.h"
#include "platform/winsock.h"

namespace probe {

class CTraceLog;

// Kind 1: the last IPv4 address, kind 5: the last IPv6 address of the
// adapters that are up and not loopback.
std::map<int32_t, std::u16string> GetLocalAddressMap();

class CNetConnect : public INetConnection {
 public:
  static constexpr uint32_t kIdleMs = 10000;   // a reply ends after this long without data
  static constexpr uint32_t kRetryMs = 1000;   // pause between attempts
  static constexpr int kAttempts = 3;
  static constexpr int kMaxHits = 256;
  // Devices asked for their MAC address at once, from their answer to the
  // search on, while the search waits for the others.
  static constexpr size_t kMacWorkers = 8;
  // A reply larger than this is refused.
  static constexpr size_t kMaxReplyBytes = 1 << 20;

  explicit CNetConnect(const CTraceLog* trace = nullptr);
  ~CNetConnect() override;
  CNetConnect(const CNetConnect&) = delete;
  CNetConnect& operator=(const CNetConnect&) = delete;

  // The services; replies are the reply's lines without the echo.
  bool SendCommand(const std::u16string& address, const std::u16string& command,
                   std::vector<std::u16string>* replies) override;
  bool SendCommands(const std::u16string& address, PjlCommandBatch* batch) override;
  bool SendOnly(const std::u16string& address, const std::u16string& command) override;
  int32_t CheckConnection(const std::u16string& address) override;
  int32_t Discover(int32_t kind, std::vector<NetSearchHit>* hits) override;
  // The IPv6 search on a thread of its own beside the IPv4 one.
  void DiscoverBoth(std::vector<NetSearchHit>* ipv4, std::vector<NetSearchHit>* ipv6) override;
  // Each hit is told from the thread that asked its MAC address, as soon as
  // it has it, while the searches still collect answers.
  void DiscoverBothAsFound(std::vector<NetSearchHit>* ipv4, std::vector<NetSearchHit>* ipv6,
                           const HitFound& found) override;

  // The exchange's steps.
  BOOL Connect(const std::u16string& address);
  BOOL Send();
  // Reads until the reply ends with a form feed, the printer closes or no
  // data came for kIdleMs; TRUE when anything arrived without a socket error.
  BOOL Receive();
  // Reads until every queued command has its reply frame (TRUE), the
  // printer closes or no data came for kIdleMs.
  BOOL ReceiveAll(PjlCommandBatch* batch);
  BOOL IsValidResponse();
  void SetCommand(const std::u16string& command) { pjl_.SetCommand(command); }
  CPJLCommand& Pjl() { return pjl_; }
  // Hits stored by this call from `firstIndex` on; protocol 1 IPv4, 2 IPv6.
  int32_t SearchBroadcast(int32_t firstIndex, int32_t protocol);
  const NetSearchHit* Hits() const { return hits_.get(); }
  // The route for link-local printers is not changed here; the trace says
  // whether one exists. FALSE: no command was started.
  BOOL AddLinkLocalRoute(const std::u16string& localAddress);

  // Test hooks: the printer's port (else 9100) and the agents' SNMP port.
  void SetPort(uint16_t port) { port_ = port; }
  void SetSnmpPort(uint16_t port) { snmpPort_ = port; }

 protected:
  // 1 readable, 0 `ms` passed, -1 the wait failed. Tests put a clock of
  // their own behind these two.
  virtual int WaitReadable(uint32_t ms);
  virtual void Pause(uint32_t ms);
  SOCKET Socket() const { return socket_; }

 private:
  bool Start();
  void Close();
  bool FillSearchHit(const char* address, const uint8_t* value, int32_t length, NetSearchHit* hit);
  // SearchBroadcast into `hits` (kMaxHits records); no member changes but
  // the route flag of an IPv4 search, so an IPv6 search may run beside.
  // `sent` is called once the request is out, before the silence is waited;
  // `found` with each hit once its MAC address is in (see DiscoverBothAsFound).
  int32_t SearchInto(NetSearchHit* hits, int32_t firstIndex, int32_t protocol,
                     const std::function<void()>& sent = nullptr, const HitFound& found = nullptr);
  template <typename... A>
  void Trace(const char16_t* format, const A&... args) const;

  const CTraceLog* trace_;
  CPJLCommand pjl_;
  std::unique_ptr<NetSearchHit[]> hits_;
  bool routeChecked_ = false;
  SOCKET socket_ = INVALID_SOCKET;
  int started_ = 0;
  uint16_t port_ = 9100;
  uint16_t snmpPort_ = 161;
};

}  // namespace probe
