// A search sent to one address takes answers from that address only: a host
// that answers in its place (here a loopback alias of the lab namespace,
// answering a request it read on the asked address) selects nothing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "lab_util.h"
#include "pelmgmt/pelmgmt.h"

namespace {

std::vector<uint8_t> forged_tlv(uint8_t tag, const std::vector<uint8_t>& content) {
  std::vector<uint8_t> out{tag};
  if (content.size() < 128) {
    out.push_back(uint8_t(content.size()));
  } else {
    out.push_back(0x82);
    out.push_back(uint8_t(content.size() >> 8));
    out.push_back(uint8_t(content.size()));
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

// The request id's content bytes of a v1/v2c request; empty when unreadable.
// Not inlined: GCC 12 at -O3 then takes the vector's end for a pointer into
// the middle of its block (-Wfree-nonheap-object, a false report).
[[gnu::noinline]] std::vector<uint8_t> forged_request_id(const uint8_t* data, size_t size) {
  size_t i = 0;
  auto header = [&](size_t* length) {
    if (i + 2 > size) return false;
    ++i;  // tag
    uint8_t first = data[i++];
    if (first < 0x80) {
      *length = first;
    } else {
      size_t n = first & 0x7F;
      if (n == 0 || n > 2 || i + n > size) return false;
      *length = 0;
      while (n--) *length = (*length << 8) | data[i++];
    }
    return i + *length <= size;
  };
  size_t length = 0;
  if (!header(&length)) return {};  // message
  if (!header(&length)) return {};  // version
  i += length;
  if (!header(&length)) return {};  // community
  i += length;
  if (!header(&length)) return {};  // PDU
  if (!header(&length)) return {};  // request id
  return std::vector<uint8_t>(data + i, data + i + length);
}

// Reads requests on `asked`:161 and answers each with a supported printer's
// sysObjectID, sent from `answering`.
class ForgingHost {
 public:
  ForgingHost(const char* asked, const char* answering) {
    listen_ = bound(asked, 161);
    answer_ = bound(answering, 0);
    if (listen_ >= 0 && answer_ >= 0) thread_ = std::thread([this] { serve(); });
  }
  ~ForgingHost() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) close(listen_);
    if (answer_ >= 0) close(answer_);
  }
  bool ready() const { return thread_.joinable(); }
  int answered() const { return answered_; }

 private:
  static int bound(const char* host, uint16_t port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, host, &a.sin_addr);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd);
      fd = -1;
    }
    return fd;
  }
  void serve() {
    // sysObjectID.0 = 1.3.6.1.4.1.66604.1.11.93.1, a supported family.
    const std::vector<uint8_t> name{0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00};
    const std::vector<uint8_t> value{0x2b, 0x06, 0x01, 0x04, 0x01, 0x84, 0x88, 0x2c, 0x01, 0x0b, 0x5d, 0x01};
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, 50) != 1) continue;
      uint8_t buffer[2048];
      sockaddr_in peer{};
      socklen_t length = sizeof peer;
      const ssize_t n = recvfrom(listen_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &length);
      if (n <= 0) continue;
      const std::vector<uint8_t> id = forged_request_id(buffer, size_t(n));
      if (id.empty()) continue;
      std::vector<uint8_t> binding = forged_tlv(0x06, name);
      const std::vector<uint8_t> v = forged_tlv(0x06, value);
      binding.insert(binding.end(), v.begin(), v.end());
      std::vector<uint8_t> pdu = forged_tlv(0x02, id);
      for (const std::vector<uint8_t>& part :
           {forged_tlv(0x02, {0}), forged_tlv(0x02, {0}), forged_tlv(0x30, forged_tlv(0x30, binding))})
        pdu.insert(pdu.end(), part.begin(), part.end());
      std::vector<uint8_t> message = forged_tlv(0x02, {0});
      for (const std::vector<uint8_t>& part :
           {forged_tlv(0x04, {'w', 'a', 'l', 'n', 'u', 't'}), forged_tlv(0xA2, pdu)})
        message.insert(message.end(), part.begin(), part.end());
      message = forged_tlv(0x30, message);
      if (sendto(answer_, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&peer), length) > 0)
        ++answered_;
    }
  }
  int listen_ = -1, answer_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  std::thread thread_;
};

TEST(LabForged, AnswersCountOnlyFromTheAddressAsked) {
  REQUIRE_NETLAB();
  struct Case {
    const char* answering;
    int devices;
  } cases[] = {
      {"127.0.0.2", 1},  // the host asked answers: it is found
      {"127.0.0.3", 0},  // another host answers in its place: nothing is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answering);
    ForgingHost host("127.0.0.2", c.answering);
    ASSERT_TRUE(host.ready());
    VDMHANDLE h = nullptr;
    ASSERT_EQ(VDMInit(&h), 0);
    int count = -1;
    ASSERT_EQ(VDMFindDeviceSNMP(h, "127.0.0.2", 1, 1000, 0, &count), 0);
    EXPECT_GT(host.answered(), 0);
    EXPECT_EQ(count, c.devices);
    char a[64], n[64], r[64], o[64];
    std::vector<std::string> found;
    while (VDMGetDeviceNext(h, a, n, r, o) == 1) found.push_back(a);
    EXPECT_EQ(found, c.devices ? std::vector<std::string>{"127.0.0.2"} : std::vector<std::string>{});
    VDMUnInit(h);
  }
}

}  // namespace
