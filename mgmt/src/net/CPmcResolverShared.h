// The operations both resolver forms share: source address, transport
// availability and the adapters' hardware addresses.
#pragma once
#include "net/IPmcResolver.h"
#include "net/NPmcIpHelpAPI.h"
#include "net/NPmcSocketAPI.h"

class CPmcResolverShared : public IPmcResolver {
 public:
  // Null tables mean the process-wide ones.
  CPmcResolverShared(NPmcSocketAPI* sockets, NPmcIpHelpAPI* iphelp) : sockets_(sockets), iphelp_(iphelp) {}
  virtual ~CPmcResolverShared() = default;

  int32_t get_source_address(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) override;
  int32_t is_transport_available(int32_t protocol, bool* out) override;
  int32_t get_adapter_count(int32_t protocol, int32_t* count) override;
  int32_t get_mac_address(int32_t protocol, const char* text, IPmcByteString** out) override;
  int32_t is_local_mac_address(const char* text, bool* out) override;

 protected:
  // Start-up and clean-up of the socket layer around one operation.
  class Started {
   public:
    explicit Started(uint16_t version) : status_(pmc_socket_startup(version)) {}
    ~Started() {
      if (status_ == 0) pmc_socket_cleanup();
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    int32_t status() const { return status_; }

   private:
    int32_t status_;
  };
  // A new byte string holding text.
  static int32_t new_text(const char* text, IPmcByteString** out);

  NPmcSocketAPI& sockets() { return sockets_ ? *sockets_ : pmc_socket_api(); }
  // Loads IP Helper (the process-wide one unless a table was given).
  NPmcIpHelpAPI* iphelp();

 private:
  int32_t source_ipv6(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out);
  bool ipv4_available();
  bool ipv6_available();
  bool socket_opens(int32_t protocol);

  NPmcSocketAPI* sockets_;
  NPmcIpHelpAPI* iphelp_;
};
