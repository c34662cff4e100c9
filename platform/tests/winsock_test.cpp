/*
 * Checks the Winsock and IP helper functions that are handed out by their Windows names. The tests
 * ask pel_winsock_proc for a name, cast the pointer to the matching PFN_ type and call through it,
 * so both the lookup and the function behind it are exercised. Arguments and results use Windows
 * numbering for families, flags and errors. Startup is counted for the whole process, so the test
 * of it works from the count it finds. The descriptor test changes the process's file limit and
 * restores it at its end.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/iphlpapi.h"
#include "platform/winerror.h"
#include "platform/winsock.h"

namespace {
// The cast is unchecked, so T must be the type that belongs to the name. An unknown name yields a
// null pointer, which must not be called.
template <class T>
T entry(const char* name) {
  return reinterpret_cast<T>(pel_winsock_proc(name));
}
}  // namespace

TEST(Winsock, EntriesByWindowsName) {
  for (const char* name : {"WSAStartup", "socket", "__WSAFDIsSet", "WSAPoll", "getaddrinfo", "freeaddrinfo"})
    EXPECT_NE(pel_winsock_proc(name), nullptr) << name;
  // Clears the last error so that the code read below can only come from the failed lookup.
  SetLastError(0);
  EXPECT_EQ(pel_winsock_proc("WSAIoctl"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(pel_iphlpapi_proc("GetIfEntry"), nullptr);
  EXPECT_NE(pel_iphlpapi_proc("GetAdaptersAddresses"), nullptr);
}

TEST(Winsock, StartupIsCountedAndIpxIsRefused) {
  auto startup = entry<PFN_WSAStartup>("WSAStartup");
  auto cleanup = entry<PFN_WSACleanup>("WSACleanup");
  auto last = entry<PFN_WSAGetLastError>("WSAGetLastError");
  auto make = entry<PFN_socket>("socket");
  // Other code in the process may have started Winsock already, so the count is compared with this
  // value and not with zero.
  int before = pel_winsock_startup_count();
  WSADATA data;
  ASSERT_EQ(startup(0x0202, &data), 0);
  EXPECT_EQ(data.wVersion, 0x0202);
  EXPECT_EQ(pel_winsock_startup_count(), before + 1);
  EXPECT_EQ(make(ws::kAfIpx, ws::kSockDgram, ws::kNsprotoIpx), INVALID_SOCKET);
  EXPECT_EQ(last(), WSAEAFNOSUPPORT);
  EXPECT_EQ(cleanup(), 0);
  // Only when the count began at zero is a second cleanup one too many; otherwise it would use up
  // a startup that belongs to someone else.
  if (before == 0) {
    EXPECT_EQ(cleanup(), SOCKET_ERROR);
    EXPECT_EQ(last(), WSANOTINITIALISED);
  }
}

TEST(Winsock, WindowsFamiliesAndNumericZones) {
  auto resolve = entry<PFN_getaddrinfo>("getaddrinfo");
  auto name = entry<PFN_getnameinfo>("getnameinfo");
  auto release = entry<PFN_freeaddrinfo>("freeaddrinfo");
  struct Case {
    const char* text;
    int family;
    const char* back;
  };
  // Windows numbers IPv4 as 2 and IPv6 as 23, while Linux uses 10 for IPv6, so 23 shows that the
  // family was translated. The zone after the percent sign must survive the way there and back as
  // a number.
  for (const Case& c : std::vector<Case>{{"127.0.0.1", 2, "127.0.0.1"}, {"::1", 23, "::1"}, {"fe80::1%1", 23, "fe80::1%1"}}) {
    WS_ADDRINFO hints{};
    hints.ai_flags = ws::kAiPassive | ws::kAiNumericHost;
    hints.ai_socktype = ws::kSockDgram;
    WS_ADDRINFO* res = nullptr;
    ASSERT_EQ(resolve(c.text, nullptr, &hints, &res), 0) << c.text;
    EXPECT_EQ(res->ai_family, c.family);
    // The family stands in two places, the list entry and the socket address, and both must carry
    // the Windows number.
    EXPECT_EQ(res->ai_addr->sa_family, c.family);
    char host[1025];
    ASSERT_EQ(name(res->ai_addr, int(res->ai_addrlen), host, sizeof host, nullptr, 0, ws::kNiNumericHost), 0);
    EXPECT_STREQ(host, c.back);
    release(res);
  }
  WS_ADDRINFO hints{};
  // Numeric-only lookup rejects a host name without asking a name server, so the result does not
  // depend on the network.
  hints.ai_flags = ws::kAiNumericHost;
  WS_ADDRINFO* res = nullptr;
  EXPECT_EQ(resolve("printer.example", nullptr, &hints, &res), WSAHOST_NOT_FOUND);
}

// select's descriptor sets are arrays here, so a descriptor above 1023 is
// waited for like any other.
TEST(Winsock, WaitsOnHighDescriptors) {
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max < 2100) GTEST_SKIP() << "descriptor limit too low";
  rlimit raised = limit;
  // Descriptors must be below the soft limit, so 2100 leaves room for the 2050 used below.
  raised.rlim_cur = 2100;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
  auto make = entry<PFN_socket>("socket");
  auto close_socket = entry<PFN_closesocket>("closesocket");
  auto wait = entry<PFN_select>("select");
  auto poll = entry<PFN_WSAPoll>("WSAPoll");
  auto is_set = entry<PFN___WSAFDIsSet>("__WSAFDIsSet");
  SOCKET low = make(ws::kAfInet, ws::kSockDgram, 0);
  ASSERT_NE(low, INVALID_SOCKET);
  // Picks the number directly instead of opening two thousand files; 2050 is well past the 1024
  // descriptors a Linux fd_set can hold.
  int high = dup2(int(low), 2050);
  ASSERT_EQ(high, 2050);
  // The duplicate keeps the socket open, so only the low number goes away.
  close_socket(low);
  WS_FD_SET set{};
  set.fd_count = 1;
  set.fd_array[0] = SOCKET(high);
  WS_TIMEVAL zero{0, 0};
  // Nothing has been sent to this datagram socket, so it is not readable, and the zero timeout
  // makes the call return 0 at once.
  EXPECT_EQ(wait(0, &set, nullptr, nullptr, &zero), 0);
  // select rewrites the set to hold just the ready descriptors, so the one put in must be gone.
  EXPECT_EQ(is_set(SOCKET(high), &set), 0);
  WS_POLLFD p{SOCKET(high), ws::kPollIn, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0);
  // A datagram socket with an empty send buffer is writable at once, so the same descriptor now
  // counts as ready.
  p.events = ws::kPollOut;
  EXPECT_EQ(poll(&p, 1, 0), 1);
  EXPECT_NE(p.revents & ws::kPollWrNorm, 0);
  close_socket(SOCKET(high));
  setrlimit(RLIMIT_NOFILE, &limit);
}
