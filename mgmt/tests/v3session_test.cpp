// The SNMPv3 session's use of Net-SNMP as a library inside other programs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "net/CPmcNetworkAddress.h"
#include "snmp/CPmsUsmTarget.h"
#include "snmp/PmsValueFactory.h"
#include "snmp/v3RequestSession.h"
#include "temp_dir.h"
#include "util/CPmcList.h"

// Net-SNMP reports on stderr when it has no log handler; setting it up must
// not fill an installer's output with MIB modules it cannot find.
TEST(v3RequestSession, LeavesTheCallersStderrAlone) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string path = dir.file("stderr");
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(file, 0);
  std::fflush(stderr);
  int saved = dup(2);
  ASSERT_GE(saved, 0);
  dup2(file, 2);
  close(file);

  PmcHolder<IPmsSnmpTarget> target(pmc_create_usm_target(nullptr));
  target->set_version(2);
  target->set_time_out(50);
  target->set_retries(0);
  // Loopback's discard port: nothing answers.
  PmcHolder<IPmcNetworkAddress> address(pmc_create_network_address_from_string("127.0.0.1", 9, nullptr));
  target->set_address(address.get());
  void* q = nullptr;
  target->query(5, &q);
  auto* usm = static_cast<IPmsUsmTarget*>(q);
  usm->set_security_name("nobody");
  usm->set_security_level(0);
  PmcHolder<IPmsPdu> pdu(pmc_create_pdu(nullptr));
  pdu->set_kind(0);
  pdu->add(pmc_create_object_id_from_text("1.3.6.1.2.1.1.2.0", nullptr), pmc_create_value(pms_tag::kNull, nullptr));
  v3RequestSession* session = pmc_create_v3_request_session(nullptr);
  int32_t status = session->send_sync(pdu.get(), target.get());
  session->release();

  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  EXPECT_NE(status, 0);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "");
}
