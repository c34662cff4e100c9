// The WSD port monitor: ports named for the device's UUID, refused records,
// the PnP-X identifier each port answers, deletion, and jobs sent raw to
// the device's address.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/wsdxcv.h"
#include "spool_fixture.h"
#include "tcp_peer.h"

namespace {

// Drives the WSD port monitor through XcvDataW and checks its answers against the spool store. A
// test builds a WSD_PORT_DATA with record() and sends it with xcv(), which opens a monitor
// (",XcvMonitor ...") or a single port (",XcvPort ...") and folds both kinds of failure into one
// status. Each test adds the port it needs before asking about it, deleting it or printing to it.
const char16_t kEndpoint[] = u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61";

// Copies the texts without a terminator and relies on the zeroed struct to end them, so a text
// that fills its field (260 or 128 units) stays unended. Lengths are doubled because memcpy counts
// bytes and a UTF-16 unit has two. Port 0 leaves the choice to the monitor, which the first test
// expects to be 9100.
WSD_PORT_DATA record(const std::u16string& endpoint, const std::u16string& host, DWORD port = 0) {
  WSD_PORT_DATA d{};
  std::memcpy(d.sztEndpoint, endpoint.data(), std::min<size_t>(endpoint.size(), 260) * 2);
  std::memcpy(d.sztHostAddress, host.data(), std::min<size_t>(host.size(), 128) * 2);
  d.dwPortNumber = port;
  return d;
}

// One command; the monitor's status (~0 when the call failed) and its answer text.
DWORD xcv(const char16_t* target, const char16_t* command, const void* input, DWORD size,
          std::u16string* answer = nullptr) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(target, &h, &admin)) return ~0u;
  WCHAR out[300] = {};
  DWORD needed = 0, status = ~0u;
  // The return value tells whether the call went through, status what the monitor made of the
  // command; a test that looked at one alone would miss the other's failures.
  const BOOL ok = XcvDataW(h, command, static_cast<BYTE*>(const_cast<void*>(input)), size,
                           reinterpret_cast<BYTE*>(out), sizeof out, &needed, &status);
  ClosePrinter(h);
  // Stops at the first null; the zeroed buffer makes this an empty text when the monitor writes
  // nothing.
  if (answer) *answer = out;
  return ok ? status : ~0u;
}

class WsdPortMonitorTest : public SpoolTest {};

TEST_F(WsdPortMonitorTest, PortsAreNamedForTheDeviceAndRecordsChecked) {
  const auto good = record(kEndpoint, u"192.0.2.61");
  std::u16string name;
  ASSERT_EQ(xcv(u",XcvMonitor WSD Port", u"AddPort", &good, sizeof good, &name), ERROR_SUCCESS);
  EXPECT_EQ(name, u"WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61");
  auto unended = record(kEndpoint, u"192.0.2.62");
  // Overwrites the whole field, terminator included, so no end can be found inside it.
  for (auto& c : unended.sztEndpoint) c = u'a';
  struct Case {
    const char* what;
    WSD_PORT_DATA data;
    DWORD size, status;
  };
  // Order matters for the first case: it is a duplicate because the same record was added above.
  const Case cases[] = {
      {"the same device again", good, sizeof good, ERROR_ALREADY_EXISTS},
      {"no urn: prefix", record(u"uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff62", u"192.0.2.62"), sizeof good,
       ERROR_INVALID_PARAMETER},
      {"not a UUID", record(u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ffzz", u"192.0.2.62"), sizeof good,
       ERROR_INVALID_PARAMETER},
      {"a name, not an address", record(u"urn:uuid:6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff62", u"printer.local"),
       sizeof good, ERROR_INVALID_PARAMETER},
      {"short record", good, sizeof good - 4, ERROR_INVALID_PARAMETER},
      {"endpoint without its end", unended, sizeof good, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xcv(u",XcvMonitor WSD Port", u"AddPort", &c.data, c.size), c.status) << c.what;
  const auto port = pel::SpoolStore::port("WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61");
  ASSERT_TRUE(port);
  EXPECT_EQ(port->host, "192.0.2.61");
  EXPECT_EQ(port->port, 9100);
  // Also shows that none of the refused records left a port behind.
  EXPECT_EQ(pel::SpoolStore::ports().size(), 2u);  // FILE: and the WSD port
}

TEST_F(WsdPortMonitorTest, PortsAnswerTheirIdentifier) {
  const auto d = record(kEndpoint, u"192.0.2.61");
  ASSERT_EQ(xcv(u",XcvMonitor WSD Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
  std::u16string id;
  // The name differs in case from the one the port was given, so this checks that lookup ignores
  // case while the identifier comes back as first written.
  EXPECT_EQ(xcv(u",XcvPort wsd-6C1B2F0E-8d35-4f6a-9b7e-2a61d0c0ff61", u"PnPXID", nullptr, 0, &id), ERROR_SUCCESS);
  EXPECT_EQ(id, kEndpoint);
  // The size question first, as callers ask it.
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u",XcvPort WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61", &h, nullptr));
  DWORD needed = 0, status = 0;
  // Here the call succeeds and the shortage is told in status. The needed size is in bytes with
  // the terminator: 45 characters and a null make 92.
  ASSERT_TRUE(XcvDataW(h, u"PnPXID", nullptr, 0, nullptr, 0, &needed, &status));
  EXPECT_EQ(status, ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(needed, sizeof kEndpoint);
  ClosePrinter(h);
  // Ports of other monitors have none.
  pel::SpoolPort tcp;
  tcp.name = "IP_192.0.2.9";
  tcp.kind = "tcp";
  tcp.host = "192.0.2.9";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_port(tcp, &error)) << error;
  EXPECT_EQ(xcv(u",XcvPort IP_192.0.2.9", u"PnPXID", nullptr, 0), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(xcv(u",XcvPort FILE:", u"PnPXID", nullptr, 0), ERROR_NOT_SUPPORTED);
}

TEST_F(WsdPortMonitorTest, DeletedByItsOwnMonitorOnly) {
  const auto d = record(kEndpoint, u"192.0.2.61");
  ASSERT_EQ(xcv(u",XcvMonitor WSD Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
  const std::u16string name = u"WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61";
  // Bytes with the terminator: the name has 40 characters, so (40 + 1) * 2 = 82.
  const DWORD size = static_cast<DWORD>((name.size() + 1) * 2);
  // A port of another monitor counts as unknown, and the next deletion succeeds because this one
  // left it in place.
  EXPECT_EQ(xcv(u",XcvMonitor Standard TCP/IP Port", u"DeletePort", name.c_str(), size), ERROR_UNKNOWN_PORT);
  EXPECT_EQ(xcv(u",XcvMonitor WSD Port", u"DeletePort", name.c_str(), size), ERROR_SUCCESS);
  EXPECT_FALSE(pel::SpoolStore::port("WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61"));
  EXPECT_EQ(xcv(u",XcvMonitor WSD Port", u"DeletePort", name.c_str(), size), ERROR_UNKNOWN_PORT);
  // Made again, it answers again.
  ASSERT_EQ(xcv(u",XcvMonitor WSD Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
  EXPECT_EQ(xcv(u",XcvPort WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61", u"PnPXID", nullptr, 0), ERROR_SUCCESS);
}

TEST_F(WsdPortMonitorTest, JobsGoRawToTheDevice) {
  // Must exist before the record is made, since the record carries the port number it listens on.
  TcpPeer device(Peer::ReadsAll);
  const auto d = record(kEndpoint, u"127.0.0.1", static_cast<DWORD>(device.port()));
  ASSERT_EQ(xcv(u",XcvMonitor WSD Port", u"AddPort", &d, sizeof d), ERROR_SUCCESS);
  pel::SpoolPrinter p;
  p.name = "Lab WSD";
  p.driver = "PEL Wide";
  p.port = "WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  HANDLE h = open(u"Lab WSD");
  const std::string bytes = pattern(100000, 7);
  ASSERT_NE(print(h, bytes, nullptr), 0u);
  ClosePrinter(h);
  device.finish();
  // Raw means nothing is added or dropped, so the count must be exactly 100000.
  EXPECT_EQ(device.got(), bytes.size());
}

}  // namespace
