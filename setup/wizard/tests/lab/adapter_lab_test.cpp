// The first adapter's addresses inside the network lab (scripts/netlab.sh):
// what GetAdapterAddresses answers equals what "ip" prints, and a namespace
// with nothing but loopback gives no address and "0.0.0.0" twice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/uihelpers.h"

namespace {

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), p)) out += buffer.data();
  ::pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::string MaskOf(int prefix) {
  const uint32_t m = prefix ? ~0u << (32 - prefix) : 0;
  return std::to_string(m >> 24) + "." + std::to_string((m >> 16) & 255) + "." + std::to_string((m >> 8) & 255) +
         "." + std::to_string(m & 255);
}

bool InLab() { return std::getenv("PEL_NETLAB") != nullptr; }

TEST(AdapterLab, FirstAdapterEqualsWhatIpPrints) {
  if (!InLab()) GTEST_SKIP() << "runs inside scripts/netlab.sh";
  if (std::getenv("PEL_ONLY_LOOPBACK")) GTEST_SKIP() << "the loopback namespace's run";
  // A gateway on the lab's bridge, so that there is one to read.
  ASSERT_EQ(std::system("ip route replace default via 192.0.2.254 dev pelbr0"), 0);
  // The first Ethernet device with IPv4 as ip lists them, its address and prefix.
  const std::string dev = Output("ip -o link show | awk -F': ' '/link\\/ether/ { print $2; exit }' | sed 's/@.*//'");
  ASSERT_FALSE(dev.empty());
  const std::string cidr = Output("ip -4 -o addr show dev " + dev + " | awk '{ print $4; exit }'");
  const std::string via = Output("ip route show default dev " + dev + " | awk '/via/ { print $3; exit }'");
  ASSERT_NE(cidr.find('/'), std::string::npos);
  std::u16string address, mask, gateway;
  GetAdapterAddresses(&address, &mask, &gateway);
  EXPECT_EQ(Narrow(address), cidr.substr(0, cidr.find('/')));
  EXPECT_EQ(Narrow(mask), MaskOf(std::stoi(cidr.substr(cidr.find('/') + 1))));
  EXPECT_EQ(Narrow(gateway), via);
  EXPECT_EQ(via, "192.0.2.254");
}

TEST(AdapterLab, OnlyLoopbackGivesNoAddress) {
  if (!InLab()) GTEST_SKIP() << "runs inside scripts/netlab.sh";
  if (!std::getenv("PEL_ONLY_LOOPBACK")) {
    // This program again, in a namespace of its own with loopback only.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(std::system(("PEL_ONLY_LOOPBACK=1 unshare --net sh -c 'ip link set lo up && \"" + self +
                           "\" --gtest_filter=AdapterLab.OnlyLoopbackGivesNoAddress'")
                              .c_str()),
              0);
    return;
  }
  std::u16string address = u"kept", mask, gateway;
  GetAdapterAddresses(&address, &mask, &gateway);
  EXPECT_EQ(Narrow(address), "");
  EXPECT_EQ(Narrow(mask), "0.0.0.0");
  EXPECT_EQ(Narrow(gateway), "0.0.0.0");
}

}  // namespace
