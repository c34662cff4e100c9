// A peer: host text, protocol code and port. Never resolves names itself:
// the process-wide resolver answers every question about the host.
#pragma once
#include <cstdint>

class IPmcByteString;

class IPmcNetworkAddress {
 public:
  enum EProtocol : int32_t { kNone = 0, kIpv4 = 1, kIpx = 2, kIpv6 = 4 };

  virtual void destroy() = 0;
  virtual int32_t set_address_string(const char* text) = 0;
  virtual int32_t set_address(const char* text, int32_t protocol, uint16_t port) = 0;
  virtual const IPmcByteString* get_address_string() const = 0;
  virtual int32_t get_address(IPmcByteString** host, int32_t* protocol, uint16_t* port) const = 0;
  virtual int32_t set_protocol(int32_t protocol) = 0;
  virtual int32_t set_port(uint16_t port) = 0;
  virtual int32_t get_protocol() const = 0;
  virtual uint16_t get_port() const = 0;
  virtual bool is_equal(const IPmcNetworkAddress* other) const = 0;
  virtual int32_t clone(IPmcNetworkAddress** out) const = 0;
  virtual bool is_valid() const = 0;
  virtual int32_t resolve() = 0;
  virtual const char* get_host() const = 0;

 protected:
  virtual ~IPmcNetworkAddress() = default;
};

class CPmcNetworkAddress final : public IPmcNetworkAddress {
 public:
  CPmcNetworkAddress() = default;
  CPmcNetworkAddress(const CPmcNetworkAddress&) = delete;
  CPmcNetworkAddress& operator=(const CPmcNetworkAddress&) = delete;

  void destroy() override { delete this; }
  int32_t set_address_string(const char* text) override;
  int32_t set_address(const char* text, int32_t protocol, uint16_t port) override;
  const IPmcByteString* get_address_string() const override { return host_; }
  int32_t get_address(IPmcByteString** host, int32_t* protocol, uint16_t* port) const override;
  int32_t set_protocol(int32_t protocol) override {
    protocol_ = protocol;
    return 0;
  }
  int32_t set_port(uint16_t port) override {
    port_ = port;
    return 0;
  }
  int32_t get_protocol() const override { return protocol_; }
  uint16_t get_port() const override { return port_; }
  bool is_equal(const IPmcNetworkAddress* other) const override;
  int32_t clone(IPmcNetworkAddress** out) const override;
  bool is_valid() const override;
  int32_t resolve() override;
  const char* get_host() const override;

 private:
  ~CPmcNetworkAddress() override;
  // Copy of the text with only 'A' to 'F' folded to lower case.
  static int32_t normalised(const char* text, IPmcByteString** out);

  IPmcByteString* host_ = nullptr;
  int32_t protocol_ = 0;
  uint16_t port_ = 0;
};

IPmcNetworkAddress* pmc_create_network_address(int32_t* status = nullptr);
IPmcNetworkAddress* pmc_create_network_address_from_string(const char* text, uint16_t port,
                                                           int32_t* status = nullptr);

// Protocol code <-> system address family (Windows numbers).
int32_t pmc_protocol_from_family(int32_t family);
int32_t pmc_family_from_protocol(int32_t protocol);
