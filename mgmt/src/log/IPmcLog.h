// Interfaces of log sessions and log targets. Identifiers are UUID texts,
// compared exactly.
#pragma once
#include <cstdarg>
#include <cstdint>

#include "platform/wintypes.h"

namespace pmc_log_id {
constexpr const char* kBase = "da74598a-9178-43c9-86c6-cee9988f1b7f";
constexpr const char* kSession = "5fe5b960-6b6f-11d5-82ea-00e02941dfe1";
constexpr const char* kSession2 = "d638c730-6b6f-11d5-82ea-00e02941dfe1";
constexpr const char* kRootControl = "a1fc9560-6b6f-11d5-82ea-00e02941dfe1";
constexpr const char* kRootRegistry = "34430190-6b77-11d5-82ea-00e02941dfe1";
constexpr const char* kTarget = "13102460-7602-11d5-82f1-00e02941dfe1";
constexpr const char* kFileTarget = "2fb9f6c0-7602-11d5-82f1-00e02941dfe1";
}  // namespace pmc_log_id

// Level bits.
constexpr int32_t PMC_LOG_ERROR = 1;
constexpr int32_t PMC_LOG_WARN = 2;
constexpr int32_t PMC_LOG_INFO = 4;
constexpr int32_t PMC_LOG_DEBUG = 8;
constexpr int32_t PMC_LOG_TRACE = 16;
constexpr int32_t PMC_LOG_ALL = 31;

class IPmcLogTarget {
 public:
  virtual int32_t query_interface(const char* id, void** out) = 0;
  virtual int32_t query_base(const char* id, void** out) = 0;
  virtual int32_t reserved() = 0;
  virtual void destroy() = 0;
  virtual const char* type_name() const = 0;
  virtual const char* name() const = 0;
  virtual int32_t write(const char* line) = 0;

 protected:
  virtual ~IPmcLogTarget() = default;
};

class IPmcLogFileTarget : public IPmcLogTarget {
 public:
  virtual int32_t set_size_limit(uint32_t bytes) = 0;
  virtual int32_t set_output_path(const char* path) = 0;
  virtual int32_t set_output_path_wide(const WCHAR* path) = 0;
};

class IPmcLogSession {
 public:
  virtual int32_t query_interface(const char* id, void** out) = 0;
  virtual int32_t query_base(const char* id, void** out) = 0;
  virtual int32_t reserved1() = 0;
  virtual void release() = 0;
  virtual const char* name() const = 0;
  virtual int32_t add_target(IPmcLogTarget* target) = 0;
  virtual int32_t set_level_mask(int32_t mask) = 0;
  virtual int32_t get_level_mask() const = 0;
  virtual int32_t set_indent(int32_t count) = 0;
  virtual int32_t get_indent() const = 0;
  virtual int32_t set_flags(int32_t flags) = 0;
  virtual int32_t get_flags() const = 0;
  virtual int32_t set_radix(int32_t radix) = 0;
  virtual int32_t get_radix() const = 0;
  virtual int32_t reserved2() = 0;
  virtual int32_t write_log(int32_t level, const char* format, ...)
      __attribute__((format(printf, 3, 4))) = 0;
  virtual int32_t write_log_va(int32_t level, const char* format, va_list args)
      __attribute__((format(printf, 3, 0))) = 0;

 protected:
  virtual ~IPmcLogSession() = default;
};

// The root session's registration interface.
class IPmcLogRegistry {
 public:
  virtual int32_t register_session(IPmcLogSession* session) = 0;
  virtual IPmcLogSession* unregister_session(IPmcLogSession* session) = 0;

 protected:
  virtual ~IPmcLogRegistry() = default;
};

class IPmcLogTargetFactory {
 public:
  virtual const char* type_name() const = 0;
  // options: key/value lookup, or null.
  virtual IPmcLogTarget* create(const char* name, const class PmcLogOptions* options) = 0;

 protected:
  virtual ~IPmcLogTargetFactory() = default;
};

// Key/value options handed to a target factory.
class PmcLogOptions {
 public:
  virtual const char* find(const char* key) const = 0;

 protected:
  virtual ~PmcLogOptions() = default;
};
