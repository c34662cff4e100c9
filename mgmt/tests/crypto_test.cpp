#include <gtest/gtest.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <string>
#include <vector>

#include "snmp/NNetSnmpAdvapi32API.h"

namespace api = NNetSnmpAdvapi32API;

namespace {
using Bytes = std::vector<uint8_t>;

std::string hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}
Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
}  // namespace

TEST(NNetSnmpAdvapi32API, HmacMatchesRfc2202) {
  struct Case {
    bool md5;
    Bytes key;
    std::string data;
    const char* mac;
  } cases[] = {
      {true, Bytes(16, 0x0b), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
      {false, Bytes(20, 0x0b), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {true, bytes("Jefe"), "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
      {true, Bytes(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
      {false, Bytes(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
  };
  for (const Case& c : cases) {
    uint8_t mac[20];
    size_t n = sizeof mac;
    ASSERT_EQ(api::hmac(c.md5, c.key.data(), c.key.size(), reinterpret_cast<const uint8_t*>(c.data.data()),
                        c.data.size(), mac, &n),
              0);
    EXPECT_EQ(hex(mac, n), c.mac) << c.data;
  }
}

TEST(NNetSnmpAdvapi32API, PassPhraseKeysMatchRfc3414AndNetSnmp) {
  struct Case {
    bool md5;
    const char* ku;
  } cases[] = {{true, "9faf3283884e92834ebc9847d8edd963"}, {false, "9fb5cc0381497b3793528939ff788d5d79145211"}};
  const std::string phrase = "maplesyrup";
  for (const Case& c : cases) {
    uint8_t key[20];
    size_t n = sizeof key;
    ASSERT_EQ(api::hash_ku(c.md5, 1048576, reinterpret_cast<const uint8_t*>(phrase.data()), phrase.size(), key, &n), 0);
    EXPECT_EQ(hex(key, n), c.ku);
    oid md5_oid[] = {1, 3, 6, 1, 6, 3, 10, 1, 1, 2};
    oid sha_oid[] = {1, 3, 6, 1, 6, 3, 10, 1, 1, 3};
    u_char theirs[USM_AUTH_KU_LEN];
    size_t theirs_len = sizeof theirs;
    ASSERT_EQ(generate_Ku(c.md5 ? md5_oid : sha_oid, 10, reinterpret_cast<const u_char*>(phrase.data()),
                          phrase.size(), theirs, &theirs_len),
              SNMPERR_SUCCESS);
    EXPECT_EQ(hex(theirs, theirs_len), c.ku);
  }
}

TEST(NNetSnmpAdvapi32API, DesPadsAndAesKeepsTheLength) {
  const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const uint8_t iv[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  Bytes plain(20);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 7);
  uint8_t cipher[32], back[32];
  int32_t status = -1;
  ASSERT_EQ(api::encrypt_des(plain.data(), 20, cipher, key, iv, &status), 24u);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(api::decrypt_des(cipher, 24, back, key, iv, &status), 24u);
  EXPECT_EQ(Bytes(back, back + 20), plain);
  EXPECT_EQ(Bytes(back + 20, back + 24), Bytes(4, 4));

  ASSERT_EQ(api::encrypt_aes(plain.data(), 20, cipher, key, iv, &status), 20u);
  EXPECT_NE(Bytes(cipher, cipher + 20), plain);
  ASSERT_EQ(api::decrypt_aes(cipher, 20, back, key, iv, &status), 20u);
  EXPECT_EQ(Bytes(back, back + 20), plain);
}
