// The UDP (or IPX datagram) endpoint the SNMP sessions send and receive on.
#pragma once
#include <cstdint>

#include "net/CPmcNetworkAddress.h"
#include "net/NPmcSocketAPI.h"

class DataGramSocket {
 public:
  explicit DataGramSocket(int32_t protocol) : protocol_(protocol) {}
  DataGramSocket(const DataGramSocket&) = delete;
  DataGramSocket& operator=(const DataGramSocket&) = delete;

  virtual void destroy() { delete this; }
  virtual int32_t send(const void* data, uint32_t length, const IPmcNetworkAddress* destination);
  // time_out_ms -1 waits without limit. The source goes to the caller.
  virtual int32_t receive(void* buffer, uint32_t capacity, int32_t time_out_ms, uint32_t* received,
                          IPmcNetworkAddress** source);
  virtual const IPmcNetworkAddress* local_address() const { return local_; }
  virtual int32_t set_broadcast(bool on);
  virtual int32_t join_multicast(const char* group);
  virtual void close();
  virtual int32_t start_winsock();
  virtual int32_t set_any_address(IPmcNetworkAddress* address);
  virtual int32_t from_system_address(const WS_SOCKADDR_STORAGE* system, IPmcNetworkAddress* address);
  virtual int32_t to_system_address(WS_SOCKADDR_STORAGE* system, const IPmcNetworkAddress* address);
  virtual int32_t create_socket();

  // Opens and binds: the creator's part.
  int32_t open(uint16_t port, const char* bind_address);
  SOCKET handle() const { return handle_; }

  // Parses an IPv6 group text, "::" allowed, into 16 octets.
  static int32_t parse_ipv6_group(const char* text, uint8_t out[16]);

 protected:
  virtual ~DataGramSocket();

 private:
  NPmcSocketAPI& api() { return pmc_socket_api(); }
  uint16_t local_port() const { return local_ ? local_->get_port() : 0; }

  int32_t protocol_;
  SOCKET handle_ = INVALID_SOCKET;
  IPmcNetworkAddress* local_ = nullptr;
  bool started_ = false;
};

int32_t pmc_create_datagram_socket(int32_t protocol, uint16_t port, const char* bind_address,
                                   DataGramSocket** out);
int32_t pmc_create_datagram_socket_any(int32_t protocol, DataGramSocket** out);
int32_t pmc_create_datagram_socket_on_port(int32_t protocol, uint16_t port, DataGramSocket** out);
