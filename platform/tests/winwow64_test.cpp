// Callers written for 32-bit Windows ask whether they run under WOW64; the
// answer is whether the machine is 64-bit, told apart by the kernel's own
// machine name as uname(1) prints it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/winerror.h"
#include "platform/winwow64.h"

namespace {

std::string uname_machine() {
  std::string out;
  // If the command cannot be started the result stays empty, and the test's assertion on it stops
  // there.
  if (FILE* p = ::popen("uname -m", "r")) {
    char buf[64];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

TEST(Wow64, AnswersWhetherTheMachineIs64Bit) {
  const std::string machine = uname_machine();
  ASSERT_FALSE(machine.empty());
  // Any name outside this list is expected to answer FALSE, so a further 64-bit machine needs its
  // name added here.
  const bool wide = machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" || machine == "s390x" ||
                    machine == "riscv64";
  // 7 is neither TRUE nor FALSE, so the comparison fails unless the call writes its answer.
  BOOL wow = 7;
  ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow));
  EXPECT_EQ(wow, wide ? TRUE : FALSE) << machine;
}

TEST(Wow64, RefusesBadArguments) {
  struct Case {
    const char* what;
    HANDLE process;
    bool out;
    DWORD error;
  } cases[] = {
      {"made-up handle", reinterpret_cast<HANDLE>(0x7777), true, ERROR_INVALID_HANDLE},
      {"null handle", nullptr, true, ERROR_INVALID_HANDLE},
      {"no answer field", GetCurrentProcess(), false, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BOOL wow = 7;
    SetLastError(0);
    // The last case passes a good handle with a null answer pointer, so that each bad argument is
    // tested by itself.
    EXPECT_FALSE(IsWow64Process(c.process, c.out ? &wow : nullptr));
    EXPECT_EQ(GetLastError(), c.error);
    // A refused call must leave the caller's variable untouched.
    EXPECT_EQ(wow, 7);
  }
}

TEST(Wow64, RedirectionCallsSucceedAndPairUp) {
  // Starts as a non-null value to show that the call overwrites it with null; that null is then
  // what the revert call has to accept.
  void* saved = reinterpret_cast<void*>(1);
  EXPECT_TRUE(Wow64DisableWow64FsRedirection(&saved));
  EXPECT_EQ(saved, nullptr);
  EXPECT_TRUE(Wow64RevertWow64FsRedirection(saved));
  // Here the place for the old value may be null, unlike the answer field of IsWow64Process.
  EXPECT_TRUE(Wow64DisableWow64FsRedirection(nullptr));
  EXPECT_TRUE(Wow64EnableWow64FsRedirection(0));
  EXPECT_TRUE(Wow64EnableWow64FsRedirection(1));
}

}  // namespace
