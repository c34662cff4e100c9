/*
 * Checks that a fresh wireless record starts with its tested numbers at zero, its flag at FALSE
 * and its strings empty, and that a copy stands apart from its source, nested IP settings
 * included.
 */
#include <gtest/gtest.h>

#include "config/ipaddresssettings.h"
#include "config/wirelessnetworksettings.h"

namespace {

// A record is never read unset: every integer starts at 0.
TEST(SettingsRecords, StartEmptyAndCopyApart) {
  CWirelessNetworkSettings w;
  EXPECT_EQ(w.nTag, 0);
  EXPECT_EQ(w.nNetworkType, 0);
  EXPECT_EQ(w.nEncryption, 0);
  EXPECT_EQ(w.nKeyIndex, 0);
  EXPECT_TRUE(w.strSSID.empty() && w.strWEPKey.empty() && w.strPassphrase.empty());
  EXPECT_EQ(w.ipSettings.nAddressMode, 0);
  EXPECT_EQ(w.ipSettings.nIPv4Mode, 0);
  EXPECT_EQ(w.ipSettings.nIPv6Prefix, 0);
  EXPECT_EQ(w.ipSettings.bIPv6Manual, FALSE);

  w.strSSID = u"office";
  w.strPassphrase = u"secret phrase";
  w.ipSettings.strIPv4Address = u"192.0.2.10";
  CWirelessNetworkSettings copy = w;
  copy.strSSID = u"lab";
  copy.ipSettings.strIPv4Address = u"192.0.2.20";
  EXPECT_EQ(w.strSSID, u"office");
  EXPECT_EQ(w.ipSettings.strIPv4Address, u"192.0.2.10");
  EXPECT_EQ(copy.strPassphrase, u"secret phrase");
  CWirelessCheckInfo check = w;
  EXPECT_EQ(check.strPassphrase, u"secret phrase");
}

}  // namespace
