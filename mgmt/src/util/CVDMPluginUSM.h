// The session's SNMPv3 credentials: a caller's record laid over one of the
// two built-in users.
#pragma once
#include <cstdint>

#include "util/VDMUSMData.h"

class IVDMPluginUSM {
 public:
  virtual void assign(int32_t version, const VDMUSMData& record, int32_t selector) = 0;
  virtual void destroy() = 0;
  virtual int32_t get_version() const = 0;
  virtual const char* get_security_name() const = 0;
  virtual int32_t get_security_level() const = 0;
  virtual int32_t get_auth_protocol() const = 0;
  virtual int32_t get_priv_protocol() const = 0;
  virtual const char* get_auth_passphrase() const = 0;
  virtual const char* get_priv_passphrase() const = 0;
  virtual const char* get_context_name() const = 0;

 protected:
  virtual ~IVDMPluginUSM() = default;
};

class CVDMPluginUSM final : public IVDMPluginUSM {
 public:
  CVDMPluginUSM() { load_default_user(1); }
  CVDMPluginUSM(const CVDMPluginUSM&) = delete;
  CVDMPluginUSM& operator=(const CVDMPluginUSM&) = delete;

  void assign(int32_t version, const VDMUSMData& record, int32_t selector) override;
  void destroy() override { delete this; }
  int32_t get_version() const override { return version_; }
  const char* get_security_name() const override { return security_name_; }
  int32_t get_security_level() const override { return security_level_; }
  int32_t get_auth_protocol() const override { return auth_protocol_; }
  int32_t get_priv_protocol() const override { return priv_protocol_; }
  const char* get_auth_passphrase() const override { return auth_pass_phrase_; }
  const char* get_priv_passphrase() const override { return priv_pass_phrase_; }
  const char* get_context_name() const override { return context_name_; }

  // Selector 0: built-in user 2; any other: user 1.
  void load_default_user(int32_t selector);
  static bool has_full_credentials(const VDMUSMData& record);

 private:
  ~CVDMPluginUSM() override;
  void wipe();

  int32_t version_ = -1;
  char security_name_[64] = {};
  int32_t security_level_ = 2;
  int32_t auth_protocol_ = 1;
  int32_t priv_protocol_ = 1;
  char auth_pass_phrase_[64] = {};
  char priv_pass_phrase_[64] = {};
  char context_name_[512] = {};
};
