#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/keys.h"
#include "temp_dir.h"
#include "util/CPmcSnmpSettings.h"
#include "util/CVDMPluginUSM.h"

namespace {
VDMUSMData record(const char* name, int32_t level, int32_t auth, int32_t priv) {
  VDMUSMData r;
  std::memset(&r, 0, sizeof r);
  std::strncpy(r.security_name, name, sizeof r.security_name - 1);
  r.security_level = level;
  r.auth_protocol = auth;
  r.priv_protocol = priv;
  return r;
}

struct Usm {
  CVDMPluginUSM* p = new CVDMPluginUSM;
  ~Usm() { p->destroy(); }
};
}  // namespace

TEST(CVDMPluginUSM, RecordOverBuiltInUser) {
  struct Case {
    int32_t version;
    VDMUSMData rec;
    int32_t selector;
    int32_t want_version;
    const char* name;
    int32_t level, auth, priv;
    const char* auth_phrase;
  } cases[] = {
      {2, record("", 0, 0, 0), 1, 2, "Driver", 0, 0, 0, "Kq7mWz2vRt9bXn4cLp8s"},
      {2, record("", 2, 2, 2), 0, 2, "Vdrivers", 2, 2, 2, "Rb8kNf2xVc6qJm9tWs3h"},
      {3, record("", 7, 1, 1), 1, -1, "Driver", 2, 1, 1, "Kq7mWz2vRt9bXn4cLp8s"},
      {1, record("ops", 1, 1, 2), 1, 1, "ops", 1, 1, 2, "Kq7mWz2vRt9bXn4cLp8s"},
  };
  for (const Case& c : cases) {
    Usm u;
    u.p->assign(c.version, c.rec, c.selector);
    EXPECT_EQ(u.p->get_version(), c.want_version) << c.name;
    EXPECT_STREQ(u.p->get_security_name(), c.name);
    EXPECT_EQ(u.p->get_security_level(), c.level) << c.name;
    EXPECT_EQ(u.p->get_auth_protocol(), c.auth) << c.name;
    EXPECT_EQ(u.p->get_priv_protocol(), c.priv) << c.name;
    EXPECT_STREQ(u.p->get_auth_passphrase(), c.auth_phrase) << c.name;
    EXPECT_FALSE(CVDMPluginUSM::has_full_credentials(c.rec));
  }
}

TEST(CVDMPluginUSM, TextsAreReadOnlyWithinTheirFields) {
  VDMUSMData r = record("", 2, 1, 1);
  std::memset(r.security_name, 'n', sizeof r.security_name);  // no NUL in the field
  std::memset(r.auth_pass_phrase, 'a', sizeof r.auth_pass_phrase);
  std::memset(r.priv_pass_phrase, 'p', sizeof r.priv_pass_phrase);
  Usm u;
  u.p->assign(2, r, 1);
  EXPECT_EQ(std::strlen(u.p->get_security_name()), 63u);
  EXPECT_EQ(std::string(u.p->get_auth_passphrase()), std::string(63, 'a'));
  EXPECT_EQ(std::string(u.p->get_priv_passphrase()), std::string(63, 'p'));
  EXPECT_TRUE(CVDMPluginUSM::has_full_credentials(r));
}

TEST(CPmcSnmpSettings, DefaultsAndFile) {
  TempDir dir;
  CPmcSnmpSettings none;
  EXPECT_EQ(none.read(dir.file("missing.ini")), -7);
  EXPECT_EQ(none.read_community, "walnut");
  EXPECT_EQ(none.users[0].name, "Driver");
  EXPECT_EQ(none.users[1].priv_pass_phrase, "Gz4pLw7dYe0rTn5vBk1q");

  std::string path = dir.file("pelmgmt.ini");
  std::ofstream(path) << "[Log]\nMask=31\n[Snmp]\nReadCommunity = oak\n[User1]\nName=Service\n"
                         "AuthPassPhrase=abcdefgh12\nPrivPassPhrase=ijklmnop34\n";
  chmod(path.c_str(), 0600);
  CPmcSnmpSettings changed;
  ASSERT_EQ(changed.read(path), 0);
  EXPECT_EQ(changed.read_community, "oak");
  EXPECT_EQ(changed.users[0].name, "Service");
  EXPECT_EQ(changed.users[0].auth_pass_phrase, "abcdefgh12");
  EXPECT_EQ(changed.users[1].name, "Vdrivers");

  chmod(path.c_str(), 0620);
  CPmcSnmpSettings untrusted;
  std::string reason;
  EXPECT_EQ(untrusted.read(path, &reason), -2);
  EXPECT_EQ(untrusted.read_community, "walnut");
  EXPECT_EQ(untrusted.users[0].name, "Driver");
  EXPECT_FALSE(reason.empty());
}

// Runs in a child process whose PEL_ROOT holds a settings file (below).
TEST(CVDMPluginUSM, DISABLED_ChildUsesChangedUser1) {
  Usm u;
  VDMUSMData empty;
  std::memset(&empty, 0, sizeof empty);
  u.p->assign(2, empty, 1);
  ASSERT_STREQ(u.p->get_security_name(), "Service");
  ASSERT_STREQ(u.p->get_auth_passphrase(), "abcdefgh12");
  u.p->assign(2, empty, 0);
  ASSERT_STREQ(u.p->get_security_name(), "Vdrivers");
}

TEST(CVDMPluginUSM, ChangedUser1FromTheSettingsFile) {
  TempDir dir;
  std::string path = dir.file("pelmgmt.ini");
  std::ofstream(path) << "[User1]\nName=Service\nAuthPassPhrase=abcdefgh12\n";
  chmod(path.c_str(), 0600);
  std::string command = "PEL_ROOT=" + dir.path() + " /proc/" + std::to_string(getpid()) +
                        "/exe --gtest_also_run_disabled_tests"
                        " --gtest_filter=CVDMPluginUSM.DISABLED_ChildUsesChangedUser1 > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// Sealed secrets in the settings file read as their plain texts; one that
// does not open keeps its default and says why.
TEST(CPmcSnmpSettings, SealedSecrets) {
  TempDir dir;
  const std::string root = dir.file("root");
  const char* saved = std::getenv("PEL_ROOT");
  const std::string before = saved ? saved : "";
  setenv("PEL_ROOT", root.c_str(), 1);
  std::filesystem::create_directories(root + "/config");
  const std::string keys = root + "/config/secrets.ini";
  std::ofstream(keys) << "[keys]\nDataKey=" << std::string(64, 'a') << "\nNonce=" << std::string(24, 'b')
                      << "\nLegacyKey=01020304\nKeyId0=" << std::string(64, 'c') << "\nKeyId1=" << std::string(64, 'd')
                      << "\nPublicBlob=" << std::string(566, 'e') << "\n";
  chmod(keys.c_str(), 0600);
  std::string community, phrase, error;
  ASSERT_TRUE(pel::seal_secret_text("oak-7Qx", &community, &error)) << error;
  ASSERT_TRUE(pel::seal_secret_text("abcdefgh12", &phrase, &error)) << error;
  std::string damaged = phrase;
  damaged.back() = damaged.back() == '0' ? '1' : '0';
  const std::string path = dir.file("pelmgmt.ini");
  std::ofstream(path) << "[Snmp]\nReadCommunity=" << community << "\n[User1]\nAuthPassPhrase=" << phrase
                      << "\nPrivPassPhrase=" << damaged << "\n";
  chmod(path.c_str(), 0600);
  CPmcSnmpSettings s;
  std::string reason;
  ASSERT_EQ(s.read(path, &reason), 0);
  EXPECT_EQ(s.read_community, "oak-7Qx");
  EXPECT_EQ(s.users[0].auth_pass_phrase, "abcdefgh12");
  EXPECT_EQ(s.users[0].priv_pass_phrase, CPmcSnmpSettings().users[0].priv_pass_phrase);
  EXPECT_NE(reason.find("PrivPassPhrase"), std::string::npos) << reason;
  if (saved) setenv("PEL_ROOT", before.c_str(), 1);
  else unsetenv("PEL_ROOT");
}
