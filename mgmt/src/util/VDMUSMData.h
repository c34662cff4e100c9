// The SNMPv3 credential record that crosses the library's interface by value.
#pragma once
#include <cstdint>

struct VDMUSMData {
  char security_name[64];
  int32_t security_level;
  int32_t auth_protocol;
  int32_t priv_protocol;
  char auth_pass_phrase[64];
  char priv_pass_phrase[64];
  char context_name[512];
};
static_assert(sizeof(VDMUSMData) == 716, "VDMUSMData is 716 bytes");
