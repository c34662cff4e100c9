// The network listing against the lab's smbd (scripts/smblab.sh --run):
// shares of a server without IPC$, a share's folders, a guest refused
// nothing it may see, and listings at once on a slow share each in time.
// Skipped outside the lab.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/winerror.h"
#include "platform/winnetwk.h"
#include "platform/winsync.h"

namespace {

// A result of one enumeration. rc is the code that ended it: the failure of the open, or whatever
// stopped the loop, so a complete listing carries ERROR_NO_MORE_ITEMS and not NO_ERROR. The sets
// drop order and duplicates, leaving the tests independent of the server's order.
struct Listed {
  DWORD rc = NO_ERROR;
  std::set<std::u16string> names;
  std::set<DWORD> types;
};

Listed list(const std::u16string& remote, DWORD displayType = RESOURCEDISPLAYTYPE_GENERIC) {
  Listed out;
  NETRESOURCEW r{};
  r.dwDisplayType = displayType;
  r.lpRemoteName = const_cast<LPWSTR>(remote.c_str());
  HANDLE e = nullptr;
  out.rc = WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, &r, &e);
  if (out.rc != NO_ERROR) return out;
  // Too small for a long listing on purpose or not, the loop copes: entries come in batches and
  // each name is copied into the set before the next call overwrites the buffer. The alignment
  // lets it be read as an array of NETRESOURCEW.
  alignas(8) unsigned char buffer[512];
  for (;;) {
    // Both are read and written by the call, so they are set anew each round; a count of
    // 0xFFFFFFFF asks for as many entries as fit.
    DWORD count = 0xFFFFFFFF, size = sizeof buffer;
    out.rc = WNetEnumResourceW(e, &count, buffer, &size);
    if (out.rc != NO_ERROR) break;
    for (DWORD i = 0; i < count; ++i) {
      const auto* n = reinterpret_cast<const NETRESOURCEW*>(buffer) + i;
      out.names.insert(n->lpRemoteName);
      out.types.insert(n->dwType);
    }
  }
  WNetCloseEnum(e);
  return out;
}

class WNetLab : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* ip = std::getenv("PEL_SMBLAB");
    // The skip returns from SetUp and keeps the test body from running, so no test sees an empty
    // server.
    if (!ip) GTEST_SKIP() << "outside the SMB lab";
    const std::string s(ip);
    // Widening byte by byte is enough for the ASCII of an IP address; the literal is two
    // backslashes.
    server = u"\\\\" + std::u16string(s.begin(), s.end());
  }
  std::u16string server;
};

TEST_F(WNetLab, AServerListsItsDiskAndPrinterSharesButNotIpc) {
  const Listed l = list(server);
  EXPECT_EQ(l.rc, static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  // Sets are compared whole, so an IPC$ entry would fail the test as surely as a missing share.
  EXPECT_EQ(l.names, (std::set<std::u16string>{server + u"\\lab-files", server + u"\\lab-printer"}));
  EXPECT_EQ(l.types, (std::set<DWORD>{RESOURCETYPE_DISK, RESOURCETYPE_PRINT}));
}

TEST_F(WNetLab, AShareListsItsFoldersAndAFolderItsOwn) {
  EXPECT_EQ(list(server + u"\\lab-files").names,
            (std::set<std::u16string>{server + u"\\lab-files\\alpha", server + u"\\lab-files\\beta",
                                      server + u"\\lab-files\\gamma"}));
  EXPECT_EQ(list(server + u"\\lab-files\\beta").names, std::set<std::u16string>{server + u"\\lab-files\\beta\\deep"});
}

TEST_F(WNetLab, NamesThatAreNoPathAndMissingPeersFail) {
  EXPECT_EQ(list(server + u"\\lab-files\\..\\x").rc, static_cast<DWORD>(ERROR_BAD_NETPATH));
  EXPECT_EQ(list(u"server-without-slashes").rc, static_cast<DWORD>(ERROR_BAD_NETPATH));
  EXPECT_EQ(list(server + u"\\no-such-share").rc, static_cast<DWORD>(ERROR_NO_NETWORK));
  // The address lies in a block reserved for documentation, so no host should answer.
  EXPECT_EQ(list(u"\\\\192.0.2.99").rc, static_cast<DWORD>(ERROR_NO_NETWORK)) << "nobody there";
}

// Listings take turns and each connection to lab-slow is held a second at
// the server: the last of six starts after five seconds, and still has its
// own time.
TEST_F(WNetLab, ListingsStartedTogetherEachHaveTheirOwnTime) {
  const std::u16string slow = server + u"\\lab-slow";
  // Sized before any thread starts: the references stay valid, and each thread writes its own
  // element, read only after the joins.
  std::vector<Listed> got(6);
  std::vector<std::thread> threads;
  for (Listed& g : got) threads.emplace_back([&g, &slow] { g = list(slow); });
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].rc, static_cast<DWORD>(ERROR_NO_MORE_ITEMS)) << "listing " << i;
    EXPECT_EQ(got[i].names, (std::set<std::u16string>{slow + u"\\empty", slow + u"\\full"})) << "listing " << i;
  }
}

TEST_F(WNetLab, ASmallBufferAsksForMore) {
  NETRESOURCEW r{};
  r.lpRemoteName = const_cast<LPWSTR>(server.c_str());
  HANDLE e = nullptr;
  ASSERT_EQ(WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, &r, &e), NO_ERROR);
  // The four DWORDs of a NETRESOURCEW alone fill 16 bytes, leaving no room for its pointers, so
  // not even one entry fits.
  alignas(8) unsigned char small[16];
  DWORD count = 1, size = sizeof small;
  EXPECT_EQ(WNetEnumResourceW(e, &count, small, &size), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_GT(size, sizeof small);
  WNetCloseEnum(e);
}

}  // namespace
