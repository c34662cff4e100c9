// The option reader and the device search against small agents answered
// in-process through a replaced socket: each agent serves a fixture data file
// plus its system group for GET and GET-NEXT, and a broadcast is answered by
// the agents in an order the test chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "net/DataGramSocket.h"
#include "snmp/CPmsBerDecoder.h"
#include "snmp/CPmsBerEncoder.h"
#include "snmp/PmsValueFactory.h"
#include "snmp/RequestSession.h"
#include "snmp_wire.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"
#include "vdm/CVDMDeviceFinder.h"
#include "vdm/CVDMGenericOption.h"

namespace {
const std::string kFixtures = std::string(PEL_LAB_DIR) + "/fixtures/";

// Dotted identifiers as arcs, so a map keeps them in an agent's walk order.
std::vector<uint32_t> arcs(const std::string& text) {
  std::vector<uint32_t> out;
  uint32_t v = 0;
  bool digits = false;
  for (char ch : text) {
    if (ch == '.') {
      if (digits) out.push_back(v);
      v = 0;
      digits = false;
    } else {
      v = v * 10 + uint32_t(ch - '0');
      digits = true;
    }
  }
  if (digits) out.push_back(v);
  return out;
}

struct Entry {
  std::string oid;
  int32_t tag;
  std::string text;
};

class Agent {
 public:
  Agent(const std::string& data, const std::string& object_id, const std::string& name) {
    std::ifstream in(data);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream s(line);
      std::string oid, type, value;
      s >> oid >> type;
      std::getline(s >> std::ws, value);
      set(oid.substr(1), type == "integer" ? pms_tag::kInteger : pms_tag::kOctetString, value);
    }
    set("1.3.6.1.2.1.1.1.0", pms_tag::kOctetString, "Agent " + name);
    set("1.3.6.1.2.1.1.2.0", pms_tag::kObjectId, object_id);
    set("1.3.6.1.2.1.1.5.0", pms_tag::kOctetString, name);
    set("1.3.6.1.2.1.1.6.0", pms_tag::kOctetString, "bench");
  }
  bool loaded() const { return entries_.size() > 10; }
  void set(const std::string& oid, int32_t tag, const std::string& text) { entries_[arcs(oid)] = {oid, tag, text}; }
  void set(const std::string& oid, int32_t value) { set(oid, pms_tag::kInteger, std::to_string(value)); }
  void erase(const std::string& oid) { entries_.erase(arcs(oid)); }

  // The Response to a request, empty when it cannot be read.
  std::vector<uint8_t> answer(const uint8_t* request, uint32_t length) {
    PmcHolder<IPmsSnmpPacket> packet(decode_message(request, length));
    if (!packet.get()) return {};
    IPmsPdu* pdu = packet->get_pdu();
    const bool next = pdu->get_kind() == 1;
    pdu->set_kind(2);
    IPmsVarBindList* list = pdu->get_bindings();
    for (int32_t i = 0; list && i < list->count(); ++i) {
      IPmsVarBind* b = list->get(i);
      std::vector<uint32_t> asked = arcs(b->get_oid()->text());
      auto it = next ? entries_.upper_bound(asked) : entries_.find(asked);
      if (it == entries_.end()) {
        b->set_value(pmc_create_value(next ? pms_tag::kEndOfMibView : pms_tag::kNoSuchObject, nullptr));
        continue;
      }
      if (next) b->set_oid(pmc_create_object_id_from_text(it->second.oid.c_str(), nullptr));
      IPmsSmiValue* v = nullptr;
      if (it->second.tag == pms_tag::kOctetString) {
        v = pmc_create_value(pms_tag::kOctetString, nullptr);
        v->set_octets(it->second.text.data(), uint32_t(it->second.text.size()));
      } else {
        v = pmc_create_value_from_text(it->second.text.c_str(), it->second.tag, nullptr);
      }
      b->set_value(v);
    }
    return encode_message(packet.get(), 65000);
  }

 private:
  std::map<std::vector<uint32_t>, Entry> entries_;
};

// The agents by host, the order in which they answer a broadcast, and a clock
// that a receive with nothing queued moves on by its time-out.
struct Network {
  std::map<std::string, Agent*> hosts;
  std::vector<std::string> broadcast_order;
  uint32_t now = 0;
};
Network* network = nullptr;

class LinkSocket final : public DataGramSocket {
 public:
  LinkSocket() : DataGramSocket(1) {}
  int32_t send(const void* data, uint32_t length, const IPmcNetworkAddress* to) override {
    std::string host = to && to->get_host() ? to->get_host() : "";
    std::vector<std::string> answering;
    if (host == "255.255.255.255")
      answering = network->broadcast_order;
    else if (network->hosts.count(host))
      answering.push_back(host);
    for (const std::string& from : answering) {
      std::vector<uint8_t> bytes = network->hosts.at(from)->answer(static_cast<const uint8_t*>(data), length);
      if (!bytes.empty()) queued_.emplace_back(std::move(bytes), from);
    }
    return 0;
  }
  int32_t receive(void* buffer, uint32_t capacity, int32_t time_out_ms, uint32_t* received,
                  IPmcNetworkAddress** source) override {
    if (queued_.empty()) {
      network->now += uint32_t(time_out_ms > 0 ? time_out_ms : 1);
      return pmc::kTimeout;
    }
    auto d = std::move(queued_.front());
    queued_.pop_front();
    ++network->now;
    uint32_t n = std::min<uint32_t>(capacity, uint32_t(d.first.size()));
    std::memcpy(buffer, d.first.data(), n);
    *received = n;
    *source = pmc_create_network_address_from_string(d.second.c_str(), 161, nullptr);
    return 0;
  }
  int32_t set_broadcast(bool) override { return 0; }

 private:
  std::deque<std::pair<std::vector<uint8_t>, std::string>> queued_;
};

class InProcessAgents : public ::testing::Test {
 protected:
  void SetUp() override {
    network = &net_;
    RequestSession::set_default_clock([] { return network->now; });
    RequestSession::set_default_socket_factory([](int32_t, uint16_t, DataGramSocket** out) {
      *out = new LinkSocket;
      return 0;
    });
    usm_ = new CVDMPluginUSM;
    VDMUSMData none{};
    usm_->assign(0, none, 1);
  }
  void TearDown() override {
    usm_->destroy();
    RequestSession::set_default_socket_factory(nullptr);
    RequestSession::set_default_clock(nullptr);
    network = nullptr;
  }
  Network net_;
  CVDMPluginUSM* usm_ = nullptr;
};

const char* const kNewer = "1.3.6.1.4.1.66604.1.11.93.2.5";
const char* const kOlder = "1.3.6.1.4.1.66604.1.11.93.1";
const std::string kPrompt = "1.3.6.1.4.1.66604.1.111.1.61.1.1.7.702.442";
const std::string kPromptPlus = "1.3.6.1.4.1.66604.1.111.1.61.1.1.7.702.443";
}  // namespace

// The newer layout's user prompt: the first answer is stored when 0 or more,
// and an answer of 1 to the second adds 2 to what is there.
TEST_F(InProcessAgents, NewerLayoutUserPromptSetting) {
  struct Case {
    int32_t first, second, want;
  } cases[] = {{0, 1, 2}, {-1, 1, 2}, {3, 0, 3}, {3, 1, 5}, {-1, 0, 0}, {1, 2, 1}};
  for (const Case& c : cases) {
    Agent agent(kFixtures + "newer.data", kNewer, "prompt");
    ASSERT_TRUE(agent.loaded());
    agent.set(kPrompt, c.first);
    agent.set(kPromptPlus, c.second);
    net_.hosts = {{"192.0.2.7", &agent}};
    CVDMGenericOption reader;
    ASSERT_EQ(reader.Init(IPmcNetworkAddress::kIpv4, "192.0.2.7", usm_, 100, 0, 0), 0);
    ASSERT_EQ(reader.getAccessDeviceType(), 1);
    ASSERT_EQ(reader.refresh_options(), 0) << c.first << "," << c.second;
    int32_t prompt = -100, length = -100;
    EXPECT_EQ(reader.get_option("UserPromptSetting", &prompt, 0), 0);
    EXPECT_EQ(prompt, c.want) << c.first << "," << c.second;
    // The third value of the same group is read as well.
    EXPECT_EQ(reader.get_option("MinPasswordLength", &length, 0), 0);
    EXPECT_EQ(length, 9);
  }
}

// Without an answer to the first object the refresh ends in that group; what
// the groups before it read stays readable.
TEST_F(InProcessAgents, NewerLayoutPromptWithoutAnswerEndsTheRefresh) {
  Agent agent(kFixtures + "newer.data", kNewer, "silent");
  ASSERT_TRUE(agent.loaded());
  agent.erase(kPrompt);
  net_.hosts = {{"192.0.2.7", &agent}};
  CVDMGenericOption reader;
  ASSERT_EQ(reader.Init(IPmcNetworkAddress::kIpv4, "192.0.2.7", usm_, 100, 0, 0), 0);
  EXPECT_NE(reader.refresh_options(), 0);
  const char* name = nullptr;
  bool fax = false;
  int32_t prompt = -100;
  EXPECT_EQ(reader.get_option("SysName", &name, 0), 0);
  EXPECT_STREQ(name, "silent");
  EXPECT_EQ(reader.get_option("FAXUnit", &fax, 0), 0);
  EXPECT_TRUE(fax);
  EXPECT_EQ(reader.get_option("UserPromptSetting", &prompt, 0), 0);
  EXPECT_EQ(prompt, 0);
}

// Entries run from the device admitted last to the one admitted first; a
// device that is not admitted takes no place in that order.
TEST_F(InProcessAgents, SearchListsNewestFirst) {
  Agent a(kFixtures + "older.data", kOlder, "alpha");
  Agent b(kFixtures + "newer.data", kNewer, "bravo");
  Agent c(kFixtures + "older.data", kOlder, "charlie");
  Agent foreign(kFixtures + "older.data", "1.3.6.1.4.1.66605.1.1", "foreign");
  net_.hosts = {{"192.0.2.11", &a}, {"192.0.2.12", &b}, {"192.0.2.13", &c}, {"192.0.2.14", &foreign}};
  struct Case {
    std::vector<std::string> answers;
    std::vector<std::string> listed;
  } cases[] = {
      {{"192.0.2.11", "192.0.2.12"}, {"192.0.2.12 bravo", "192.0.2.11 alpha"}},
      {{"192.0.2.12", "192.0.2.11"}, {"192.0.2.11 alpha", "192.0.2.12 bravo"}},
      {{"192.0.2.13", "192.0.2.14", "192.0.2.11", "192.0.2.12"},
       {"192.0.2.12 bravo", "192.0.2.11 alpha", "192.0.2.13 charlie"}},
  };
  for (const Case& k : cases) {
    net_.broadcast_order = k.answers;
    CVDMDeviceFinder finder;
    int count = -1;
    ASSERT_EQ(finder.prepare(IPmcNetworkAddress::kIpv4, "255.255.255.255", usm_, 200, 0, 0), 0);
    ASSERT_EQ(finder.search(&count), 0);
    EXPECT_EQ(count, int(k.listed.size()));
    char address[64], name[64], reserved[64], object_id[64];
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<std::string> got;
      while (finder.next_device(address, name, reserved, object_id)) got.push_back(std::string(address) + " " + name);
      EXPECT_EQ(got, k.listed) << "pass " << pass;
      finder.reset_position();
    }
  }
}
