// Where and how a PDU is sent: the common target interface and the two
// kinds' own interfaces (community for v1/v2c, user-based for v3).
#pragma once
#include <cstdint>

#include "net/CPmcNetworkAddress.h"

class IPmcByteString;
class IPmsCommunityTarget;
class IPmsUsmTarget;

// The codec's view of targets.
class IPmsTargetVisitor {
 public:
  virtual int32_t visit_community_target(IPmsCommunityTarget* target) = 0;
  virtual int32_t visit_usm_target(IPmsUsmTarget* target) = 0;

 protected:
  virtual ~IPmsTargetVisitor() = default;
};

class IPmsSnmpTarget {
 public:
  virtual int32_t accept(IPmsTargetVisitor* visitor) = 0;
  virtual void destroy() = 0;
  virtual void clear() = 0;
  virtual IPmsSnmpTarget* clone(int32_t* status) const = 0;
  virtual int32_t copy_from(const IPmsSnmpTarget* other) = 0;
  virtual bool is_equal(const IPmsSnmpTarget* other) const = 0;
  virtual int32_t get_kind() const = 0;
  // 0, 1: the common interface; 2, 3: community; 4, 5: user-based.
  virtual int32_t query(int32_t code, void** out) const = 0;
  virtual void set_version(int32_t version) = 0;
  virtual void set_time_out(int32_t ms) = 0;
  virtual void set_retries(int32_t retries) = 0;
  virtual void set_max_message_size(uint32_t bytes) = 0;
  virtual void set_local_port(uint16_t port) = 0;
  virtual int32_t get_version() const = 0;
  virtual int32_t get_time_out() const = 0;
  virtual int32_t get_retries() const = 0;
  virtual uint32_t get_max_message_size() const = 0;
  virtual uint16_t get_local_port() const = 0;
  virtual int32_t set_address(const IPmcNetworkAddress* address) = 0;
  virtual IPmcNetworkAddress* get_address() const = 0;

 protected:
  virtual ~IPmsSnmpTarget() = default;
};

class IPmsCommunityTarget {
 public:
  virtual int32_t set_community(const char* text) = 0;
  virtual const char* get_community() const = 0;

 protected:
  virtual ~IPmsCommunityTarget() = default;
};

class IPmsUsmTarget {
 public:
  virtual const char* get_security_name() const = 0;
  virtual int32_t get_security_level() const = 0;
  virtual int32_t get_auth_protocol() const = 0;
  virtual int32_t get_priv_protocol() const = 0;
  virtual const char* get_auth_pass_phrase() const = 0;
  virtual const char* get_priv_pass_phrase() const = 0;
  virtual const char* get_context_name() const = 0;
  virtual const IPmcByteString* get_engine_id() const = 0;
  virtual int32_t set_security_name(const char* text) = 0;
  virtual int32_t set_security_level(int32_t level) = 0;
  virtual int32_t set_auth_protocol(int32_t protocol) = 0;
  virtual int32_t set_priv_protocol(int32_t protocol) = 0;
  virtual int32_t set_auth_pass_phrase(const char* text) = 0;
  virtual int32_t set_priv_pass_phrase(const char* text) = 0;
  virtual int32_t set_context_name(const char* text) = 0;
  virtual int32_t set_engine_id(const void* bytes, uint32_t length) = 0;
  virtual void destroy_usm() = 0;

 protected:
  virtual ~IPmsUsmTarget() = default;
};
