// A raw TCP printer that does not take the whole job: it ends its side
// early, closes, resets or stops reading. The job stays in error with its
// bytes; only a peer that read everything counts as delivered.
#include <vector>

#include "spool_fixture.h"
#include "tcp_peer.h"

namespace {

void add_tcp_printer(const std::string& name, int port, int timeout_seconds) {
  pel::SpoolPort p;
  p.name = "IP_127.0.0.1_" + std::to_string(port);
  p.kind = "tcp";
  p.host = "127.0.0.1";
  p.port = port;
  p.timeout_seconds = timeout_seconds;
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_port(p, &error)) << error;
  pel::SpoolPrinter pr;
  pr.name = name;
  pr.driver = "PEL Wide";
  pr.port = p.name;
  ASSERT_TRUE(pel::SpoolStore::add_printer(pr, &error)) << error;
}

TEST_F(SpoolTest, TcpPeerThatDoesNotTakeTheWholeJobLeavesItInError) {
  struct Case {
    Peer how;
    const char* what;
    bool delivered;
    const char* says;  // in the job's status, when in error
  } cases[] = {
      {Peer::ReadsAll, "reads everything", true, ""},
      {Peer::EndsItsSideAfterPart, "ends its side after a part", false, "closed the connection"},
      {Peer::ClosesAfterPart, "closes after a part", false, "sending to"},
      {Peer::ResetsAfterPart, "resets after a part", false, "sending to"},
      {Peer::NeverReads, "never reads", false, "takes nothing"},
  };
  // More than the loopback socket buffers hold, so the sender is still
  // writing when the peer acts.
  const std::string bytes = pattern(32u << 20, 9);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TcpPeer peer(c.how);
    ASSERT_NE(peer.port(), 0);
    const std::u16string name = u"Net Plotter " + std::u16string(1, char16_t(u'A' + n++));
    add_tcp_printer(narrow(name.c_str()), peer.port(), 1);
    HANDLE h = open(name.c_str());
    ASSERT_NE(h, nullptr);
    const DWORD id = print(h, bytes, nullptr, 1 << 20);
    ASSERT_NE(id, 0u);
    peer.finish();
    auto job = pel::SpoolStore::job(id);
    if (c.delivered) {
      EXPECT_FALSE(job.has_value());
      EXPECT_EQ(peer.got(), bytes.size());
    } else {
      ASSERT_TRUE(job.has_value());
      EXPECT_EQ(job->status, JOB_STATUS_ERROR);
      EXPECT_NE(job->status_text.find(c.says), std::string::npos) << job->status_text;
      EXPECT_EQ(read_all(pel::SpoolStore::job_bytes_path(id)), bytes) << "kept for a resend";
    }
    ClosePrinter(h);
  }
}

}  // namespace
