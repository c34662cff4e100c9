// The connection settings the option and tray readers share.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "util/CVDMPluginUSM.h"
#include "util/PmcStatus.h"
#include "vdm/VDMConnection.h"

namespace {
struct Usm {
  CVDMPluginUSM* p = new CVDMPluginUSM;
  Usm() {
    VDMUSMData r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.security_name, "ops");
    r.security_level = 2;
    r.auth_protocol = 2;
    r.priv_protocol = 1;
    std::strcpy(r.context_name, "ctx");
    p->assign(2, r, 0);
  }
  ~Usm() { p->destroy(); }
};
}  // namespace

TEST(VdmConnection, ProtocolPicksPortOrIsRefused) {
  struct Case {
    IPmcNetworkAddress::EProtocol protocol;
    int32_t status;
    uint16_t port;
  } cases[] = {
      {IPmcNetworkAddress::kIpv4, 0, 161},
      {IPmcNetworkAddress::kIpv6, 0, 161},
      {IPmcNetworkAddress::kIpx, 0, 36879},
      {IPmcNetworkAddress::kNone, pmc::kBadArgument, 0},
  };
  for (const Case& c : cases) {
    Usm u;
    VDMConnection k;
    EXPECT_EQ(k.set(c.protocol, "127.0.0.1", u.p, 500, 2, 1400), c.status) << int(c.protocol);
    EXPECT_EQ(k.port, c.port) << int(c.protocol);
    EXPECT_STREQ(k.address, "127.0.0.1");
    if (c.status != 0) continue;
    EXPECT_EQ(k.timeout, 500u);
    EXPECT_EQ(k.retries, 2u);
    EXPECT_EQ(k.max_size, 1400u);
    EXPECT_EQ(k.version, u.p->get_version());
    EXPECT_STREQ(k.user_name, "ops");
    EXPECT_EQ(k.security_level, 2);
    EXPECT_EQ(k.auth_protocol, 2);
    EXPECT_EQ(k.priv_protocol, 1);
    EXPECT_STREQ(k.context, "ctx");
  }
}

TEST(VdmConnection, NullArgumentsAndLongAddress) {
  Usm u;
  VDMConnection k;
  EXPECT_EQ(k.set(IPmcNetworkAddress::kIpv4, nullptr, u.p, 1, 1, 1), pmc::kBadArgument);
  EXPECT_EQ(k.set(IPmcNetworkAddress::kIpv4, "127.0.0.1", nullptr, 1, 1, 1), pmc::kBadArgument);
  const std::string longer(200, 'h');
  EXPECT_EQ(k.set(IPmcNetworkAddress::kIpv4, longer.c_str(), u.p, 1, 1, 1), 0);
  EXPECT_EQ(std::string(k.address), longer.substr(0, sizeof k.address - 1));
}
