// Our codec against Net-SNMP's agent, inside the test's own namespace; the
// agent listens on loopback only and Net-SNMP's tools cross-check answers.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "../temp_dir.h"
#include "common/wait_until.h"
#include "lab_util.h"
#include "net/DataGramSocket.h"
#include "snmp/CPmsBerDecoder.h"
#include "snmp/CPmsBerEncoder.h"
#include "snmp/CPmcFindDeviceSnmp.h"
#include "snmp/CPmcGetData.h"
#include "snmp/CPmsCommunityTarget.h"
#include "snmp/PmsValueFactory.h"
#include "snmp/CPmsUsmTarget.h"
#include "snmp/v3RequestSession.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"

namespace {
// snmpd with a generated configuration, stopped by the pid we started.
class Agent {
 public:
  // A set test leaves sysLocation to the agent, which then takes sets on it.
  explicit Agent(const TempDir& dir, bool fixed_location = true) {
    std::string conf = dir.file("snmpd.conf");
    std::ofstream(conf) << (fixed_location ? "syslocation shelf\n" : "") << "agentAddress udp:127.0.0.1:161\n"
                           "rocommunity walnut 127.0.0.1\n"
                           "rocommunity pine 127.0.0.1 .1.3.6.1.2.1.1\n"
                           "sysdescr Lab printer 7\n"
                           "sysobjectid .1.3.6.1.4.1.99999.7\n"
                           "sysname lab-printer\n"
                           "sysservices 72\n"
                           "createUser Driver MD5 Kq7mWz2vRt9bXn4cLp8s DES Hv3jTy6nQe1wZa5uMd0g\n"
                           "createUser md5aes MD5 md5aes-auth AES md5aes-priv\n"
                           "createUser shades SHA shades-auth DES shades-priv\n"
                           "createUser shaaes SHA shaaes-auth AES shaaes-priv\n"
                           "createUser authonly SHA authonly-auth\n"
                           "createUser nobody1\n"
                           "rouser Driver priv\nrouser md5aes priv\nrouser shades priv\nrouser shaaes priv\n"
                           "rouser authonly auth\nrouser nobody1 noauth\n"
                           "createUser viewer SHA viewer-auth AES viewer-priv\n"
                           "rouser viewer priv .1.3.6.1.2.1.1\n"
                           "createUser writer SHA writer-auth AES writer-priv\n"
                           "rwuser writer priv\n"
                           "syscontact nobody\n";
    pid_ = fork();
    if (pid_ == 0) {
      setenv("SNMP_PERSISTENT_DIR", state_.path().c_str(), 1);
      setenv("MIBS", "", 1);
      // snmpd complains about MIB files it need not read.
      if (!freopen("/dev/null", "w", stderr)) _exit(127);
      execl("/usr/sbin/snmpd", "snmpd", "-f", "-C", "-c", conf.c_str(), "-Lf", dir.file("snmpd.log").c_str(),
            "-p", dir.file("snmpd.pid").c_str(), "-I", "-hr_storage,hr_device", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Wait until it answers; each try is bounded by snmpget's own time-out.
    started_ = pel_test::wait_until("snmpd on 127.0.0.1", 120, [this] { return ready(); }, pid_);
  }
  ~Agent() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const {
    int rc = -1;
    run("snmpget -v1 -c walnut -t 0.2 -r 0 -On 127.0.0.1 1.3.6.1.2.1.1.1.0 >/dev/null 2>&1", &rc);
    return rc == 0;
  }
  // Why the start did not come, when it did not.
  const std::string& why() const { return started_.why; }

 private:
  TempDir state_{TempDir::memory_base()};
  pid_t pid_ = -1;
  pel_test::Waited started_;
};

IPmsSnmpPacket* request(int version, int kind, int32_t id, const char* name) {
  IPmsSnmpPacket* p = pmc_create_packet(nullptr);
  IPmsSnmpTarget* t = pmc_create_community_target(nullptr);
  t->set_version(version);
  t->set_max_message_size(1400);
  void* c = nullptr;
  t->query(3, &c);
  static_cast<IPmsCommunityTarget*>(c)->set_community("walnut");
  p->set_target(t);
  IPmsPdu* pdu = pmc_create_pdu(nullptr);
  pdu->set_kind(kind);
  pdu->set_request_id(id);
  pdu->add(pmc_create_object_id_from_text(name, nullptr), pmc_create_value(pms_tag::kNull, nullptr));
  p->set_pdu(pdu);
  return p;
}

// One exchange through our codec and socket; the answer's status.
int32_t exchange(IPmsSnmpPacket* req, IPmsSnmpPacket* answer) {
  CPmsRawPacket raw;
  CPmsBerEncoder* e = pmc_create_ber_encoder(nullptr);
  e->set_buffer(&raw);
  int32_t st = e->translate_message(req);
  e->release();
  if (st != 0) return st;
  DataGramSocket* s = nullptr;
  if ((st = pmc_create_datagram_socket_any(1, &s)) != 0) return st;
  PmcHolder<IPmcNetworkAddress> to(pmc_create_network_address());
  to->set_address("127.0.0.1", 1, 161);
  st = s->send(raw.start(), raw.data_length(), to.get());
  uint8_t buffer[2048];
  uint32_t got = 0;
  IPmcNetworkAddress* from = nullptr;
  if (st == 0) st = s->receive(buffer, sizeof buffer, 3000, &got, &from);
  if (from) from->destroy();
  s->destroy();
  if (st != 0) return st;
  CPmsRawPacket in;
  in.attach(buffer, got, 0);
  CPmsBerDecoder* d = pmc_create_ber_decoder(nullptr);
  d->set_buffer(&in);
  d->set_translate_type(0);
  st = d->translate_message(answer);
  d->release();
  return st;
}

std::string text_of(IPmsSmiValue* v) {
  PmcHolder<IPmcByteString> t(v->to_text_object(nullptr));
  return t.get() && t->data() ? std::string(t->data(), t->length()) : std::string();
}

std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '"' || s.back() == ' ')) s.pop_back();
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  return s;
}
}  // namespace

TEST(LabAgent, GetAndWalkMatchNetSnmpTools) {
  REQUIRE_NETLAB();
  TempDir dir;
  Agent agent(dir);
  ASSERT_TRUE(agent.ready()) << agent.why() << run("cat " + dir.file("snmpd.log"));

  for (int version : {0, 1}) {
    PmcHolder<IPmsSnmpPacket> req(request(version, 0, 4242, "1.3.6.1.2.1.1.1.0"));
    PmcHolder<IPmsSnmpPacket> answer(pmc_create_packet(nullptr));
    ASSERT_EQ(exchange(req.get(), answer.get()), 0) << version;
    IPmsPdu* pdu = answer->get_pdu();
    EXPECT_EQ(pdu->get_kind(), 2);
    EXPECT_EQ(pdu->get_request_id(), 4242);
    EXPECT_EQ(answer->get_target()->get_version(), version);
    ASSERT_EQ(pdu->get_bindings()->count(), 1);
    std::string tool = run("snmpget -v" + std::string(version ? "2c" : "1") +
                           " -c walnut -Ovq 127.0.0.1 1.3.6.1.2.1.1.1.0 2>/dev/null");
    EXPECT_EQ(text_of(pdu->get_bindings()->get(0)->get_value()), trim(tool));
  }

  // A v2c GET of a missing object answers with an exception value.
  PmcHolder<IPmsSnmpPacket> req(request(1, 0, 7, "1.3.6.1.2.1.1.99.0"));
  PmcHolder<IPmsSnmpPacket> answer(pmc_create_packet(nullptr));
  ASSERT_EQ(exchange(req.get(), answer.get()), 0);
  EXPECT_EQ(answer->get_pdu()->get_bindings()->get(0)->get_value()->tag(), pms_tag::kNoSuchObject);

  // GETNEXT through the system group gives snmpwalk's names in its order.
  std::vector<std::string> ours;
  std::string name = "1.3.6.1.2.1.1";
  for (int32_t id = 100; id < 200; ++id) {
    PmcHolder<IPmsSnmpPacket> next(request(0, 1, id, name.c_str()));
    PmcHolder<IPmsSnmpPacket> got(pmc_create_packet(nullptr));
    ASSERT_EQ(exchange(next.get(), got.get()), 0);
    if (got->get_pdu()->get_error_status() != 0) break;
    name = got->get_pdu()->get_bindings()->get(0)->get_oid()->text();
    if (name.rfind("1.3.6.1.2.1.1.", 0) != 0) break;
    ours.push_back("." + name);
  }
  std::istringstream walk(run("snmpwalk -v1 -c walnut -On -Oq 127.0.0.1 1.3.6.1.2.1.1 2>/dev/null"));
  std::vector<std::string> theirs;
  for (std::string line; std::getline(walk, line);) theirs.push_back(line.substr(0, line.find(' ')));
  EXPECT_FALSE(ours.empty());
  EXPECT_EQ(ours, theirs);
}

TEST(LabAgent, RequestObjectsReadTheAgent) {
  REQUIRE_NETLAB();
  TempDir dir;
  Agent agent(dir);
  ASSERT_TRUE(agent.ready()) << agent.why() << run("cat " + dir.file("snmpd.log"));
  auto make = [](const char* community, int32_t version) {
    CPmcGetData* g = pmc_create_get_data(nullptr);
    if (community) g->set_community(community);
    EXPECT_EQ(g->init("127.0.0.1", 1, 161, version, "", 0, 0, 0, "", "", "", 2000, 1, 0), 0);
    return g;
  };
  {
    // The default community is walnut; version code 1 still goes out as v1.
    PmcHolder<CPmcGetData> g(make(nullptr, 1));
    EXPECT_EQ(g->active_target()->get_version(), 0);
    EXPECT_EQ(g->active_target()->get_max_message_size(), 1400u);
    g->add_oid_string("1.3.6.1.2.1.1.1", true);
    char text[8];
    EXPECT_EQ(g->get_data(text, sizeof text), 0);
    EXPECT_STREQ(text, "Lab pri");
  }
  {
    PmcHolder<CPmcGetData> g(make("walnut", 0));
    g->add_oid_string("1.3.6.1.2.1.1.7", true);
    int32_t services = -1;
    EXPECT_EQ(g->get_data(&services), 0);
    EXPECT_EQ(std::to_string(services), trim(run("snmpget -v1 -c walnut -Ovq 127.0.0.1 1.3.6.1.2.1.1.7.0")));
  }
  struct Case {
    const char* name;
    const char* oid;
    int32_t status;
  } refusals[] = {{"missing object", "1.3.6.1.2.1.1.99", -7}, {"string as integer", "1.3.6.1.2.1.1.1", -5}};
  for (const Case& c : refusals) {
    PmcHolder<CPmcGetData> g(make("walnut", 0));
    g->add_oid_string(c.oid, true);
    int32_t value = 0;
    EXPECT_EQ(g->get_data(&value), c.status) << c.name;
  }
  // The walk of the last subtree of a community's view ends with 0.
  for (const char* community : {"walnut", "pine"}) {
    PmcHolder<CPmcGetData> g(make(community, 0));
    PmcHolder<IPmsPduList> rows(pmc_create_pdu_list(nullptr));
    EXPECT_EQ(g->walk(rows.get(), "1.3.6.1.2.1.1"), 0) << community;
    int lines = 0;
    std::istringstream walk(run(std::string("snmpwalk -v1 -c ") + community + " -On -Oq 127.0.0.1 1.3.6.1.2.1.1"));
    for (std::string line; std::getline(walk, line);) lines += line.rfind(".1.3.6.1.2.1.1.", 0) == 0;
    EXPECT_EQ(rows->count(), lines) << community;
  }
  // A broadcast request to the agent's own address collects its one answer.
  CPmcFindDeviceSnmp* f = pmc_create_find_device_snmp(nullptr);
  ASSERT_EQ(f->init("127.0.0.1", 1, 161, 0, "", 0, 0, 0, "", "", "", 1500, 0, 0), 0);
  f->add_oid_string("1.3.6.1.2.1.1.2");
  IPmsSnmpPacketList* answers = nullptr;
  EXPECT_EQ(f->send_broad_cast(&answers), 0);
  PmcHolder<IPmsSnmpPacketList> hold(answers);
  ASSERT_NE(answers, nullptr);
  EXPECT_EQ(answers->count(), 1);
  f->destroy();
}

// A scripted responder for answers snmpd never gives.
TEST(LabAgent, ScriptedAnswers) {
  REQUIRE_NETLAB();
  struct Case {
    const char* mode;
    bool walk;
    int32_t status;
    int rows;
  } cases[] = {{"stuck", true, -250, 1}, {"null", false, -7, 0}, {"error5", true, -7, 0}, {"error5", false, -7, 0}};
  for (const Case& c : cases) {
    std::string command = std::string("/usr/bin/python3 ") + PEL_LAB_DIR + "/responder.py 1161 " + c.mode + " " +
                          (c.rows ? "2" : "1");
    FILE* responder = popen(command.c_str(), "r");
    ASSERT_NE(responder, nullptr);
    char line[16] = {};
    ASSERT_NE(fgets(line, sizeof line, responder), nullptr);  // "ready"
    PmcHolder<CPmcGetData> g(pmc_create_get_data(nullptr));
    ASSERT_EQ(g->init("127.0.0.1", 1, 1161, 0, "", 0, 0, 0, "", "", "", 3000, 0, 0), 0);
    if (c.walk) {
      PmcHolder<IPmsPduList> rows(pmc_create_pdu_list(nullptr));
      EXPECT_EQ(g->walk(rows.get(), "1.3.6.1.2.1.1"), c.status) << c.mode;
      EXPECT_EQ(rows->count(), c.rows);
    } else {
      g->add_oid_string("1.3.6.1.2.1.1.7", true);
      int32_t value = 0;
      EXPECT_EQ(g->get_data(&value), c.status) << c.mode;
    }
    pclose(responder);
  }
}

TEST(LabAgent, SnmpV3ThroughNetSnmp) {
  REQUIRE_NETLAB();
  TempDir dir;
  Agent agent(dir);
  ASSERT_TRUE(agent.ready()) << agent.why() << run("cat " + dir.file("snmpd.log"));
  struct Case {
    const char* user;
    int32_t level, auth, priv;
    const char* auth_phrase;
    const char* priv_phrase;
    int32_t status;
  } cases[] = {
      {"Driver", 2, 1, 1, "Kq7mWz2vRt9bXn4cLp8s", "Hv3jTy6nQe1wZa5uMd0g", 0},
      {"md5aes", 2, 1, 2, "md5aes-auth", "md5aes-priv", 0},
      {"shades", 2, 2, 1, "shades-auth", "shades-priv", 0},
      {"shaaes", 2, 2, 2, "shaaes-auth", "shaaes-priv", 0},
      {"authonly", 1, 2, 0, "authonly-auth", "", 0},
      {"nobody1", 0, 0, 0, "", "", 0},
      // Right, wrong, right in one process.
      {"shaaes", 2, 2, 2, "shaaes-wrong", "shaaes-priv", -214},
      {"shaaes", 2, 2, 2, "shaaes-auth", "shaaes-priv", 0},
      {"Driver", 2, 1, 1, "Kq7mWz2vRt9bXn4cLp8x", "Hv3jTy6nQe1wZa5uMd0g", -214},
      {"Driver", 2, 1, 1, "Kq7mWz2vRt9bXn4cLp8s", "Hv3jTy6nQe1wZa5uMd0g", 0},
  };
  std::string want = trim(run("snmpget -v1 -c walnut -Ovq 127.0.0.1 1.3.6.1.2.1.1.1.0 2>/dev/null"));
  for (const Case& c : cases) {
    PmcHolder<CPmcGetData> g(pmc_create_get_data(nullptr));
    ASSERT_EQ(g->init("127.0.0.1", 1, 161, 2, c.user, c.level, c.auth, c.priv, c.auth_phrase, c.priv_phrase, "",
                      3000, 1, 0), 0);
    g->add_oid_string("1.3.6.1.2.1.1.1", true);
    char text[128] = {};
    EXPECT_EQ(g->get_data(text, sizeof text), c.status) << c.user << " " << c.auth_phrase;
    if (c.status == 0) {
      EXPECT_EQ(text, want) << c.user;
    }
  }
}

// A set carries its values: an OCTET STRING the agent stores, and an INTEGER
// on a read-only object that the agent refuses with the binding's index.
TEST(LabAgent, SnmpV3SetCarriesValues) {
  REQUIRE_NETLAB();
  TempDir dir;
  Agent agent(dir, false);
  ASSERT_TRUE(agent.ready()) << agent.why() << run("cat " + dir.file("snmpd.log"));
  PmcHolder<IPmsSnmpTarget> target(pmc_create_usm_target(nullptr));
  target->set_version(2);
  target->set_time_out(3000);
  target->set_retries(1);
  PmcHolder<IPmcNetworkAddress> address(pmc_create_network_address_from_string("127.0.0.1", 161, nullptr));
  ASSERT_EQ(target->set_address(address.get()), 0);
  void* q = nullptr;
  target->query(5, &q);
  auto* usm = static_cast<IPmsUsmTarget*>(q);
  usm->set_security_name("writer");
  usm->set_security_level(2);
  usm->set_auth_protocol(2);
  usm->set_priv_protocol(2);
  usm->set_auth_pass_phrase("writer-auth");
  usm->set_priv_pass_phrase("writer-priv");
  struct Case {
    const char* oid;
    int32_t tag;
    const char* value;
    int32_t error_status, error_index;
  } cases[] = {
      {"1.3.6.1.2.1.1.6.0", pms_tag::kOctetString, "rack 3, row 12", 0, 0},
      {"1.3.6.1.2.1.1.7.0", pms_tag::kInteger, "4", 17, 1},  // sysServices: notWritable
  };
  for (const Case& c : cases) {
    PmcHolder<IPmsPdu> pdu(pmc_create_pdu(nullptr));
    pdu->set_kind(3);
    IPmsSmiValue* v = pmc_create_value(c.tag, nullptr);
    ASSERT_EQ(v->set_from_text(c.value), 0);
    pdu->add(pmc_create_object_id_from_text(c.oid, nullptr), v);
    v3RequestSession* session = pmc_create_v3_request_session(nullptr);
    EXPECT_EQ(session->send_sync(pdu.get(), target.get()), 0) << c.oid;
    session->release();
    EXPECT_EQ(pdu->get_error_status(), c.error_status) << c.oid;
    EXPECT_EQ(pdu->get_error_index(), c.error_index) << c.oid;
  }
  EXPECT_EQ(trim(run("snmpget -v1 -c walnut -Ovq 127.0.0.1 1.3.6.1.2.1.1.6.0 2>/dev/null")), "rack 3, row 12");
}

TEST(LabAgent, SnmpV3WalkEndsAtTheViewsEnd) {
  REQUIRE_NETLAB();
  TempDir dir;
  Agent agent(dir);
  ASSERT_TRUE(agent.ready()) << agent.why() << run("cat " + dir.file("snmpd.log"));
  PmcHolder<CPmcGetData> g(pmc_create_get_data(nullptr));
  ASSERT_EQ(g->init("127.0.0.1", 1, 161, 2, "viewer", 2, 2, 2, "viewer-auth", "viewer-priv", "", 3000, 1, 0), 0);
  PmcHolder<IPmsPduList> rows(pmc_create_pdu_list(nullptr));
  EXPECT_EQ(g->walk(rows.get(), "1.3.6.1.2.1.1"), 0);
  std::istringstream walk(run("snmpwalk -v3 -l authPriv -u viewer -a SHA -A viewer-auth -x AES -X viewer-priv "
                              "-On -Oq 127.0.0.1 1.3.6.1.2.1.1 2>/dev/null"));
  int lines = 0;
  // snmpwalk also prints the end of the view as a line of its own.
  for (std::string line; std::getline(walk, line);)
    lines += line.rfind(".1.3.6.1.2.1.1.", 0) == 0 && line.find("No more variables") == std::string::npos;
  EXPECT_GT(lines, 5);
  EXPECT_EQ(rows->count(), lines);
}

namespace {
// The packets of an "snmpget -d" dump, in order.
std::vector<std::vector<uint8_t>> dumped_packets(const std::string& dump) {
  std::vector<std::vector<uint8_t>> packets;
  std::istringstream in(dump);
  size_t want = 0;
  for (std::string line; std::getline(in, line);) {
    unsigned n = 0;
    if (std::sscanf(line.c_str(), "Sending %u bytes", &n) == 1 || std::sscanf(line.c_str(), "Received %u byte", &n) == 1) {
      packets.emplace_back();
      want = n;
      continue;
    }
    if (packets.empty() || line.size() < 6 || line[4] != ':') continue;
    std::istringstream hex(line.substr(6, 52));
    for (std::string byte; packets.back().size() < want && hex >> byte;)
      packets.back().push_back(uint8_t(std::stoul(byte, nullptr, 16)));
  }
  return packets;
}
}  // namespace

TEST(LabAgent, NetSnmpPacketsDecodeAndEncodeAlike) {
  REQUIRE_NETLAB();
  TempDir dir;
  Agent agent(dir);
  ASSERT_TRUE(agent.ready()) << agent.why();
  for (const char* version : {"1", "2c"}) {
    auto packets = dumped_packets(run(std::string("snmpget -d -v") + version +
                                      " -c walnut 127.0.0.1 1.3.6.1.2.1.1.1.0 1.3.6.1.2.1.1.2.0 "
                                      "1.3.6.1.2.1.1.3.0 1.3.6.1.2.1.1.99.0 2>&1"));
    ASSERT_GE(packets.size(), 2u) << version;
    for (const auto& bytes : packets) {
      CPmsRawPacket in;
      in.allocate(uint32_t(bytes.size()));
      std::copy(bytes.begin(), bytes.end(), in.begin());
      PmcHolder<IPmsSnmpPacket> p(pmc_create_packet(nullptr));
      CPmsBerDecoder* d = pmc_create_ber_decoder(nullptr);
      d->set_buffer(&in);
      d->set_translate_type(0);
      ASSERT_EQ(d->translate_message(p.get()), 0) << version;
      d->release();
      p->get_target()->set_max_message_size(1400);
      CPmsRawPacket out;
      CPmsBerEncoder* e = pmc_create_ber_encoder(nullptr);
      e->set_buffer(&out);
      ASSERT_EQ(e->translate_message(p.get()), 0) << version;
      e->release();
      EXPECT_EQ(std::vector<uint8_t>(out.start(), out.start() + out.data_length()), bytes) << version;
    }
  }
}

TEST(LabAgent, ThreadsMixV1AndV3) {
  REQUIRE_NETLAB();
  TempDir dir;
  Agent agent(dir);
  ASSERT_TRUE(agent.ready()) << agent.why();
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 5; ++i) {
        bool v3 = (t + i) % 2 == 0;
        PmcHolder<CPmcGetData> g(pmc_create_get_data(nullptr));
        int32_t st = v3 ? g->init("127.0.0.1", 1, 161, 2, "shaaes", 2, 2, 2, "shaaes-auth", "shaaes-priv", "", 2000, 1, 0)
                        : g->init("127.0.0.1", 1, 161, 0, "", 0, 0, 0, "", "", "", 2000, 1, 0);
        if (st == 0) st = g->add_oid_string("1.3.6.1.2.1.1.5", true);
        char text[32] = {};
        if (st == 0) st = g->get_data(text, sizeof text);
        if (st != 0 || std::string(text) != "lab-printer") ++failures;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

namespace {
// snmpd in an agent namespace of its own on the lab's bridge, listening on
// every address there; stopped through the lab script by the pid we started.
class BridgedAgent {
 public:
  BridgedAgent(const TempDir& dir, const std::string& address, bool with_user) : address_(address) {
    std::string conf = dir.file(("snmpd-" + address + ".conf").c_str());
    std::ofstream(conf) << "agentAddress udp:0.0.0.0:161\n"
                           "rocommunity walnut 192.0.2.0/24\n"
                           "sysname agent-" << address << "\n"
                        << (with_user ? "createUser shaaes SHA shaaes-auth AES shaaes-priv\nrouser shaaes priv\n" : "");
    std::string persistent = state_.file(("state-" + address).c_str());
    std::string log = dir.file(("snmpd-" + address + ".log").c_str());
    std::string pidfile = dir.file(("snmpd-" + address + ".pid").c_str());
    std::string with_prefix = address + "/24";
    mkdir(persistent.c_str(), 0700);
    pid_ = fork();
    if (pid_ == 0) {
      setenv("SNMP_PERSISTENT_DIR", persistent.c_str(), 1);
      setenv("MIBS", "", 1);
      // snmpd complains about MIB files it need not read.
      if (!freopen("/dev/null", "w", stderr)) _exit(127);
      execl("/bin/bash", "bash", PEL_NETLAB_SCRIPT, "--agent", with_prefix.c_str(), "--", "/usr/sbin/snmpd", "-f",
            "-C", "-c", conf.c_str(), "-Lf", log.c_str(), "-p", pidfile.c_str(), "-I", "-hr_storage,hr_device",
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~BridgedAgent() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  pel_test::Waited wait_ready() const {
    return pel_test::wait_until("the agent at " + address_, 120, [this] {
      int rc = -1;
      run("snmpget -v1 -c walnut -t 0.2 -r 0 " + address_ + " 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1", &rc);
      return rc == 0;
    }, pid_);
  }

 private:
  std::string address_;
  TempDir state_{TempDir::memory_base()};
  pid_t pid_ = -1;
};
}  // namespace

// The engine-ID probe goes to the limited broadcast; each answering agent
// then gets the request with its own engine ID. The agent that does not
// know the user is left out.
TEST(LabAgent, EngineIdBroadcastSkipsTheAgentWithoutTheUser) {
  REQUIRE_NETLAB();
  TempDir dir;
  BridgedAgent a(dir, "192.0.2.11", true), b(dir, "192.0.2.12", false), c(dir, "192.0.2.13", true);
  for (const BridgedAgent* agent : {&a, &b, &c}) {
    const pel_test::Waited up = agent->wait_ready();
    ASSERT_TRUE(up) << up.why;
  }

  CPmcFindDeviceSnmp* f = pmc_create_find_device_snmp(nullptr);
  ASSERT_EQ(f->init("255.255.255.255", 1, 161, 2, "shaaes", 2, 2, 2, "shaaes-auth", "shaaes-priv", "", 1500, 0, 0), 0);
  f->add_oid_string("1.3.6.1.2.1.1.5");
  IPmsSnmpPacketList* answers = nullptr;
  EXPECT_EQ(f->send_broad_cast(&answers), 0);
  f->destroy();
  PmcHolder<IPmsSnmpPacketList> hold(answers);
  ASSERT_NE(answers, nullptr);
  std::vector<std::string> names;
  auto* it = answers->create_iterator(nullptr);
  for (; answers->current(it); it = answers->next(it)) {
    IPmsSnmpPacket* p = answers->current(it);
    EXPECT_EQ(p->get_pdu()->get_error_status(), 0);
    names.push_back(std::string(p->get_target()->get_address()->get_host()) + " " +
                    text_of(p->get_pdu()->get_bindings()->get(0)->get_value()));
  }
  answers->destroy_iterator(it);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"192.0.2.11 agent-192.0.2.11", "192.0.2.13 agent-192.0.2.13"}));
}
