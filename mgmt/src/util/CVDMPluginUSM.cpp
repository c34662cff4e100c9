#include "util/CVDMPluginUSM.h"

#include <strings.h>

#include <cstring>

#include "util/CPmcSnmpSettings.h"

namespace {
// Copies a text that may fill its field without a NUL; longer ones are cut.
template <size_t N, size_t M>
void copy_field(char (&to)[N], const char (&from)[M]) {
  size_t n = strnlen(from, M);
  if (n > N - 1) n = N - 1;
  std::memset(to, 0, N);
  std::memcpy(to, from, n);
}

template <size_t N>
void copy_text(char (&to)[N], const std::string& from) {
  std::memset(to, 0, N);
  std::memcpy(to, from.data(), from.size() < N - 1 ? from.size() : N - 1);
}

bool is_code(int32_t v) { return v >= 0 && v <= 2; }
}  // namespace

CVDMPluginUSM::~CVDMPluginUSM() { wipe(); }

void CVDMPluginUSM::wipe() {
  explicit_bzero(auth_pass_phrase_, sizeof auth_pass_phrase_);
  explicit_bzero(priv_pass_phrase_, sizeof priv_pass_phrase_);
}

void CVDMPluginUSM::load_default_user(int32_t selector) {
  const PmcBuiltInUser& user = CPmcSnmpSettings::get().users[selector != 0 ? 0 : 1];
  version_ = -1;
  wipe();
  copy_text(security_name_, user.name);
  security_level_ = 2;
  auth_protocol_ = 1;
  priv_protocol_ = 1;
  copy_text(auth_pass_phrase_, user.auth_pass_phrase);
  copy_text(priv_pass_phrase_, user.priv_pass_phrase);
  std::memset(context_name_, 0, sizeof context_name_);
}

void CVDMPluginUSM::assign(int32_t version, const VDMUSMData& record, int32_t selector) {
  load_default_user(selector);
  if (is_code(version)) version_ = version;
  if (record.security_name[0]) copy_field(security_name_, record.security_name);
  if (is_code(record.security_level)) security_level_ = record.security_level;
  if (is_code(record.auth_protocol)) auth_protocol_ = record.auth_protocol;
  if (is_code(record.priv_protocol)) priv_protocol_ = record.priv_protocol;
  if (record.auth_pass_phrase[0]) {
    explicit_bzero(auth_pass_phrase_, sizeof auth_pass_phrase_);
    copy_field(auth_pass_phrase_, record.auth_pass_phrase);
  }
  if (record.priv_pass_phrase[0]) {
    explicit_bzero(priv_pass_phrase_, sizeof priv_pass_phrase_);
    copy_field(priv_pass_phrase_, record.priv_pass_phrase);
  }
  if (record.context_name[0]) copy_field(context_name_, record.context_name);
}

bool CVDMPluginUSM::has_full_credentials(const VDMUSMData& record) {
  return record.security_name[0] && record.auth_pass_phrase[0] && record.priv_pass_phrase[0];
}
