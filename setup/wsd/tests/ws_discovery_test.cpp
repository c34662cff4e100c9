// The WSD component's reading of peers' messages, its programs' arguments
// and its HTTP rules, against messages in the forms real devices send.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "wsd/wsd_arguments.h"
#include "wsd/wsd_client.h"
#include "wsd/ws_discovery.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so a caller has to check for
// it. Binary mode keeps the line ends as they are in the seed.
std::string seed(const std::string& name) {
  std::ifstream in(std::string(PEL_WSD_SEEDS) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A name is the pair of namespace and local name. The tests compare these pairs, so the prefix a
// sender chose plays no part.
const wsd::QName kPrinter{wsd::kPrint, "PrintDeviceType"};
const wsd::QName kDevice{wsd::kDevices, "Device"};
const std::string kProbeId = "urn:uuid:11111111-2222-4333-8444-555555555555";

TEST(WsDiscovery, MatchesAreReadByNamespaceNotPrefix) {
  struct Case {
    const char* name;
    std::string message;
    std::string relatesTo;
    bool ok;
    std::vector<wsd::Match> matches;
  } cases[] = {
      {"the fake printer's ProbeMatches", seed("wsd_message_fuzz/probe_matches.xml"), kProbeId, true,
       {{"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61",
         {kDevice, kPrinter},
         {"http://192.0.2.61:5357/6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61"}}}},
      {"other prefixes, a default namespace, types over two lines", seed("wsd_message_fuzz/other_prefixes.xml"),
       kProbeId, true,
       {{"urn:uuid:7d2c3f1f-9e46-4a7b-8c8f-3b72e1d1aa72",
         {kDevice, kPrinter},
         {"http://192.0.2.72:5357/x", "http://[fd00:2::72]:5357/x"}}}},
      {"ResolveMatches", seed("wsd_message_fuzz/resolve_matches.xml"), "", true,
       {{"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61",
         {kPrinter},
         {"http://192.0.2.61:5357/6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61"}}}},
      {"an answer to another message", seed("wsd_message_fuzz/probe_matches.xml"),
       "urn:uuid:00000000-2222-4333-8444-555555555555", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this check, a missing seed would let the row that expects a refusal pass for the
    // wrong reason.
    ASSERT_FALSE(c.message.empty());
    std::vector<wsd::Match> got;
    EXPECT_EQ(wsd::ParseMatches(c.message.data(), c.message.size(), c.relatesTo, &got), c.ok);
    // After a refusal the contents of the list are left unchecked, so callers should not count on
    // them.
    if (c.ok) {
      EXPECT_EQ(got, c.matches);
    }
  }
}

TEST(WsDiscovery, MessagesThatAreRefused) {
  const std::string good = seed("wsd_message_fuzz/probe_matches.xml");
  // Changes the first occurrence only, in a fresh copy of the good message. If the text is not in
  // the seed, find gives npos and replace throws, so a seed that has drifted fails the test
  // instead of quietly testing the unchanged message.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* name;
    std::string message;
    // How many types remain after reading. The seed has two: an undeclared prefix costs its type,
    // leaving 1, while a prefix bound to another namespace keeps its type under that namespace,
    // leaving 2.
    size_t types;
  } cases[] = {
      // The prefix "wprt" is the sender's word for some namespace, not a name of its own.
      {"a type whose prefix is not declared", replaced("wprt:PrintDeviceType", "zz:PrintDeviceType"), 1},
      {"a type prefix bound to another namespace",
       replaced("xmlns:wprt=\"http://schemas.microsoft.com/windows/2006/08/wdp/print\"",
                "xmlns:wprt=\"urn:other\""),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<wsd::Match> got;
    // The message itself is still accepted in both rows; one bad type does not discard the match
    // that carries it.
    ASSERT_TRUE(wsd::ParseMatches(c.message.data(), c.message.size(), "", &got));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].types.size(), c.types);
    // Whether dropped or kept, the altered type must not pass for the printer type.
    EXPECT_EQ(std::count(got[0].types.begin(), got[0].types.end(), kPrinter), 0);
  }
  // Each entry breaks one rule: a document type declaration, the envelope namespace of another
  // SOAP version, an action that is not a match, a message cut in half, a run of opening brackets,
  // and a size past the limit. The last is the good message with spaces after it, so its length is
  // the only thing wrong with it.
  const std::string refused[] = {
      "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x \"y\">]>" + good.substr(good.find("<soap:Envelope")),
      replaced("http://www.w3.org/2003/05/soap-envelope", "http://schemas.xmlsoap.org/soap/envelope/"),
      replaced("/discovery/ProbeMatches<", "/discovery/Hello<"),
      good.substr(0, good.size() / 2),
      std::string(200, '<'),
      good + std::string(wsd::kMaxMessageBytes, ' '),
  };
  for (const std::string& m : refused) {
    std::vector<wsd::Match> got;
    // The excerpt keeps a failure readable, as one of these messages is longer than
    // kMaxMessageBytes.
    EXPECT_FALSE(wsd::ParseMatches(m.data(), m.size(), "", &got)) << m.substr(0, 120);
  }
}

TEST(WsDiscovery, MetadataAndHardwareIds) {
  // The hardware ID is "WSDPRINT\" with the maker and the model joined without a separator and
  // their spaces turned into underscores: "Lab" and "PEL WIDE 3600" give "LabPEL_WIDE_3600". An
  // ampersand stays, as "Lab & Co" shows.
  struct Case {
    const char* name;
    std::string message;
    wsd::DeviceMetadata metadata;
    const char* hardwareId;
  } cases[] = {
      {"the fake printer's", seed("wsd_metadata_fuzz/metadata.xml"), {"Lab", "PEL WIDE 3600", "wide1"},
       "WSDPRINT\\LabPEL_WIDE_3600"},
      {"other prefixes, the first of two names", seed("wsd_metadata_fuzz/other_prefixes.xml"),
       {"Lab & Co", "PEL WIDE 4800", "Bench printer"}, "WSDPRINT\\Lab_&_CoPEL_WIDE_4800"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wsd::DeviceMetadata got;
    ASSERT_TRUE(wsd::ParseMetadata(c.message.data(), c.message.size(), &got));
    EXPECT_EQ(got, c.metadata);
    EXPECT_EQ(wsd::HardwareId(got), c.hardwareId);
  }
  // This message is accepted as a match elsewhere in these tests, so it is refused here for what
  // it carries and not for bad XML.
  const std::string matches = seed("wsd_message_fuzz/probe_matches.xml");
  wsd::DeviceMetadata none;
  EXPECT_FALSE(wsd::ParseMetadata(matches.data(), matches.size(), &none));
}

TEST(WsDiscovery, OurMessagesAreReadBackByTheSameRules) {
  // A ProbeMatch wrapped in our own envelope: what we send uses the same
  // namespaces we read.
  const std::string probe = wsd::ProbeMessage(wsd::ProbeKind::kPrinter, kProbeId);
  EXPECT_NE(probe.find("<wsd:Types>wprt:PrintDeviceType</wsd:Types>"), std::string::npos);
  EXPECT_NE(wsd::ProbeMessage(wsd::ProbeKind::kDevice, kProbeId).find("<wsd:Types>wsdp:Device</wsd:Types>"),
            std::string::npos);
  // Our Resolve is turned into an answer by three edits: the opening tag, the closing tag and the
  // end of the action. The endpoint and the namespace declarations stay as we wrote them, and
  // those are what the reader is tested on.
  std::string resolve = wsd::ResolveMessage("urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61", kProbeId);
  const std::string body = "<wsd:Resolve>";
  resolve.replace(resolve.find(body), body.size(), "<wsd:ResolveMatches><wsd:ResolveMatch>");
  // 14 is the length of "</wsd:Resolve>". The closing bracket in the search text keeps it from
  // matching the longer tag names.
  resolve.replace(resolve.find("</wsd:Resolve>"), 14, "</wsd:ResolveMatch></wsd:ResolveMatches>");
  // 9 is the length of "/Resolve<". The "<" ties the match to the end of the action's text, so the
  // tags are left alone.
  resolve.replace(resolve.find("/Resolve<"), 9, "/ResolveMatches<");
  std::vector<wsd::Match> got;
  ASSERT_TRUE(wsd::ParseMatches(resolve.data(), resolve.size(), "", &got));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].endpoint, "urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61");
  // A message ID has the same "urn:uuid:" form as an endpoint, so the endpoint check serves for
  // both.
  EXPECT_TRUE(wsd::ValidEndpoint(wsd::NewMessageId()));
}

TEST(WsdArguments, SwitchesAndTheirValues) {
  // A value follows its switch without a space and may stand in one pair of quotes: /wait"10"
  // gives 10. A /uuid asks for an installation and goes with /wait alone; a search needs /name,
  // /wait and /filename, though the name may be empty. Refused rows stop after the flag and leave
  // the other fields at their defaults.
  struct Case {
    std::vector<std::string> args;
    bool ok;
    bool install = false;
    const char* name = "";
    uint32_t wait = 0;
    const char* file = "";
    const char* uuid = "";
  } cases[] = {
      {{"/nameLab", "/wait3000", "/filenameWSDRUNNER1"}, true, false, "Lab", 3000, "WSDRUNNER1", ""},
      {{"/name\"Lab Co\"", "/wait\"10\"", "/filename\"/srv/out/x\""}, true, false, "Lab Co", 10, "/srv/out/x", ""},
      {{"/name", "/wait0", "/filenamef"}, true, false, "", 0, "f", ""},
      {{"/uuid\"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61\"", "/wait\"180000\""}, true, true, "", 180000, "",
       "urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61"},
      {{"/uuid6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61", "/wait1"}, false},
      {{"/uuidurn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff6;", "/wait1"}, false},
      {{"/nameA\"B", "/wait1", "/filenamef"}, false},
      {{"/nameA\tB", "/wait1", "/filenamef"}, false},
      {{"/nameLab", "/wait-1", "/filenamef"}, false},
      {{"/nameLab", "/wait3600001", "/filenamef"}, false},
      {{"/nameLab", "/wait1"}, false},
      {{"/nameLab", "/filenamef"}, false},
      {{"/wait1", "/wait2", "/filenamef"}, false},
      {{"/uuidurn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61", "/wait1", "/filenamef"}, false},
      {{"--help"}, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    wsd::Arguments got;
    std::string why;
    ASSERT_EQ(wsd::ParseArguments(c.args, &got, &why), c.ok) << why;
    if (!c.ok) {
      // A refusal has to give its reason, and the parsed fields are not looked at after one.
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(got.install, c.install);
    EXPECT_EQ(got.name, c.name);
    EXPECT_EQ(got.waitMs, c.wait);
    EXPECT_EQ(got.filename, c.file);
    EXPECT_EQ(got.uuid, c.uuid);
  }
}

// One HTTP answer on a loopback port, whatever is asked.
class OneAnswer {
 public:
  explicit OneAnswer(std::string answer) : answer_(std::move(answer)) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the kernel picks a free one and getsockname reads it back. Tests
    // running side by side therefore do not compete for a fixed number.
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    // Started last, when the socket is listening and the port is known, so a client can connect as
    // soon as the constructor returns.
    thread_ = std::thread([this] { serve(); });
  }
  ~OneAnswer() {
    // The shutdown makes the blocked accept fail, which ends the loop in serve. The descriptor is
    // closed after the join, so its number cannot be reused while the thread still holds it.
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dev"; }
  int served() const { return served_; }

 private:
  void serve() {
    for (;;) {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      ++served_;
      std::string request;
      char buffer[4096];
      // The whole request is read before the answer goes out, since closing a socket with unread
      // data can reset the connection and lose the answer. A client that stops early ends the wait
      // too, through the read result.
      while (request.find("</soap:Envelope>") == std::string::npos) {
        const ssize_t n = read(c, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      (void)!write(c, answer_.data(), answer_.size());
      close(c);
    }
  }
  std::string answer_;
  int fd_ = -1;
  int port_ = 0;
  int served_ = 0;
  std::thread thread_;
};

// Extra headers must each end in CRLF, or be empty, because the Connection line follows them
// directly. The length is taken from the body, so an oversized reply declares its true size.
std::string http(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers +
         "Connection: close\r\n\r\n" + body;
}

TEST(WsdMetadataFetch, HttpOnlyNoRedirectsAndACap) {
  const std::string metadata = seed("wsd_metadata_fuzz/metadata.xml");
  // This server would give good metadata, so a redirect that was followed would make the fetch
  // succeed and raise its count. It stands before the table because its URL goes into a Location
  // header there.
  OneAnswer redirected(http("200 OK", "", metadata));
  // The server error and the oversized reply both carry the valid metadata, so the status or the
  // size alone has to cause the refusal.
  struct Case {
    const char* name;
    std::string answer;
    bool ok;
  } cases[] = {
      {"a metadata reply", http("200 OK", "Content-Type: application/soap+xml\r\n", metadata), true},
      {"a redirect is not followed", http("302 Found", "Location: " + redirected.url() + "\r\n", ""), false},
      {"a server error", http("500 Internal Server Error", "", metadata), false},
      {"a reply past 64 KiB", http("200 OK", "", metadata + std::string(wsd::kMaxMessageBytes, ' ')), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own server and port, and its thread has ended before the next row starts.
    OneAnswer server(c.answer);
    wsd::FoundDevice d;
    d.endpoint = "urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61";
    d.xaddrs = {server.url()};
    EXPECT_EQ(wsd::FetchMetadata(&d), c.ok);
    if (c.ok) {
      EXPECT_EQ(d.metadata.friendlyName, "wide1");
    }
  }
  EXPECT_EQ(redirected.served(), 0);
  std::string reply;
  // Other schemes must be refused by the URL alone, before anything is fetched.
  for (const char* url : {"https://127.0.0.1:1/", "file:///etc/hostname", "ftp://127.0.0.1/", "gopher://x/"})
    EXPECT_FALSE(wsd::HttpPost(url, "x", &reply)) << url;
}

TEST(WsdRecords, RecordsAndTheirAddresses) {
  wsd::FoundDevice d;
  d.endpoint = "urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61";
  d.xaddrs = {"http://[fd00:2::61]:5357/a", "http://192.0.2.61:5357/a"};
  d.sourceIPv4 = "192.0.2.99";
  d.metadata = {"Lab", "PEL WIDE 3600", ""};
  // The IPv6 address comes first in the list but is passed over, and an IPv4 address in the list
  // wins over the one the answer came from.
  EXPECT_EQ(wsd::DeviceIPv4(d), "192.0.2.61");
  const wsd::WsdRecord r = wsd::MakeRecord(d, "02005E102061");
  EXPECT_EQ(std::u16string(r.deviceName), u"PEL WIDE 3600");  // no FriendlyName: the model's
  EXPECT_EQ(std::u16string(r.deviceId), u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61");
  EXPECT_EQ(std::u16string(r.address), u"192.0.2.61");
  EXPECT_EQ(std::u16string(r.macAddress), u"02005E102061");
  d.xaddrs = {"http://[fd00:2::61]:5357/a"};
  // With no IPv4 address left in the list, the source address of the answer is used.
  EXPECT_EQ(wsd::DeviceIPv4(d), "192.0.2.99");
}

}  // namespace

namespace {

// A device's XAddrs send the installer back to the device only.
TEST(WsdXAddrs, OnlyAddressesTheDeviceAnsweredFrom) {
  const std::vector<std::string> dualStack = {"192.0.2.61", "fe80::61"};
  struct Case {
    const char* url;
    // The addresses the device answered from. With none, no URL is admitted, as the last row
    // shows.
    std::vector<std::string> sources;
    bool admitted;
  } cases[] = {
      {"http://192.0.2.61:5357/a", dualStack, true},
      {"http://192.0.2.61/a", {"192.0.2.61"}, true},
      {"http://192.0.2.61", {"192.0.2.61"}, true},
      // Answered over IPv4, its IPv6 address: the same device answered from it.
      {"http://[fe80::61]:5357/a", dualStack, true},
      {"http://[FE80:0::61%25eth0]:5357/a", dualStack, true},
      {"http://[fe80::61]:5357/a", {"192.0.2.61"}, false},
      {"http://192.0.2.62:5357/a", dualStack, false},
      {"http://127.0.0.1:5357/a", dualStack, false},
      // Forms that reach another host than the one they seem to name.
      {"http://192.0.2.61@192.0.2.62:5357/a", dualStack, false},
      {"http://192.0.2.62@192.0.2.61/a", dualStack, false},
      {"http://192.0.2.61\\@192.0.2.62/a", dualStack, false},
      {"http://0xc0.0.2.61/a", dualStack, false},
      {"http://3221226045/a", dualStack, false},
      {"http://printer.local:5357/a", dualStack, false},
      {"http://192.0.2.61:99999999/a", dualStack, false},
      {"http://192.0.2.61:80x/a", dualStack, false},
      {"http://[fe80::61/a", dualStack, false},
      {"https://192.0.2.61/a", dualStack, false},
      {"http://[::ffff:192.0.2.61]/a", {"192.0.2.61"}, true},
      {"http://192.0.2.61/a", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(wsd::XAddrOfSource(c.url, c.sources), c.admitted) << c.url;
  // The host comes back in lower case, without brackets, zone or port, ready to be compared with a
  // source address.
  EXPECT_EQ(wsd::XAddrHost("http://[FE80::61%25eth0]:5357/a"), "fe80::61");
  EXPECT_EQ(wsd::XAddrHost("http://192.0.2.61:5357/a"), "192.0.2.61");
}

}  // namespace
