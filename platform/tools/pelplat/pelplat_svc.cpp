// pelplat svc: the declared services and their states; start and stop wait
// as the installer does, on the platform clock.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pelplat.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winsvc.h"
#include "platform/wintime.h"

namespace {

constexpr DWORD kWaitLimitMs = 30000;

const char* state_text(DWORD state) {
  switch (state) {
    case SERVICE_RUNNING: return "running";
    case SERVICE_START_PENDING: return "starting";
    case SERVICE_STOP_PENDING: return "stopping";
    default: return "stopped";
  }
}

// w must be non-null and terminated, since the u16string constructor looks for the NUL.
std::string utf8(const WCHAR* w) {
  std::string s;
  pel::utf16_to_utf8(std::u16string(w), s);
  return s;
}

int list(SC_HANDLE manager) {
  DWORD need = 0, count = 0;
  std::vector<BYTE> buffer;
  // The first call has no room and only asks for the size. If it succeeds there is nothing to
  // list: count stays 0 and the loop below does not run.
  if (!EnumServicesStatusW(manager, SERVICE_WIN32_OWN_PROCESS, SERVICE_STATE_ALL, nullptr, 0, &need, &count, nullptr)) {
    // ERROR_MORE_DATA is the expected answer to the sizing call; other codes are real failures.
    if (GetLastError() != ERROR_MORE_DATA) return pelplat_fail("svc list", GetLastError());
    buffer.resize(need);
    if (!EnumServicesStatusW(manager, SERVICE_WIN32_OWN_PROCESS, SERVICE_STATE_ALL,
                             reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data()), need, &need, &count, nullptr))
      return pelplat_fail("svc list", GetLastError());
  }
  // The name pointers in each entry point into the same buffer, so it has to outlive the loop.
  auto* items = reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    std::printf("%s\t%s\t%s\n", utf8(items[i].lpServiceName).c_str(), state_text(items[i].ServiceStatus.dwCurrentState),
                utf8(items[i].lpDisplayName).c_str());
  return 0;
}

// Waits while the service is in `pending`, by its wait hint (1 s without one).
int wait_while(SC_HANDLE service, DWORD pending, DWORD wanted, const char* what) {
  const ULONGLONG start = GetTickCount64();
  SERVICE_STATUS st{};
  for (;;) {
    if (!QueryServiceStatus(service, &st)) return pelplat_fail(what, GetLastError());
    if (st.dwCurrentState == wanted) return 0;
    // A state that is neither wanted nor pending ends the wait as a failure, for example a service
    // that falls back to stopped while it should be starting.
    if (st.dwCurrentState != pending) break;
    // The limit is checked before each sleep, so the last sleep can carry the wait past 30 s by up
    // to 5 s.
    if (GetTickCount64() - start >= kWaitLimitMs) {
      std::fprintf(stderr, "pelplat: %s: still %s after %u s\n", what, state_text(st.dwCurrentState),
                   kWaitLimitMs / 1000);
      return 1;
    }
    // The hint is capped so that a long one does not delay noticing the change: 20000 sleeps 5000
    // ms, 300 sleeps 300 ms and 0 sleeps 1000 ms.
    Sleep(st.dwWaitHint ? (st.dwWaitHint > 5000 ? 5000 : st.dwWaitHint) : 1000);
  }
  // The service's own exit code says more than its state, so the state is reported only when that
  // code is 0.
  if (st.dwWin32ExitCode) return pelplat_fail(what, st.dwWin32ExitCode);
  std::fprintf(stderr, "pelplat: %s: the service is %s\n", what, state_text(st.dwCurrentState));
  return 1;
}

int change(SC_HANDLE manager, const char* verb, const char* name) {
  std::u16string wide;
  // A name that does not convert is refused before any handle is open, so nothing needs closing
  // here.
  if (!pel::utf8_to_utf16(name, wide)) return pelplat_fail(name, ERROR_INVALID_NAME);
  // Built once as the label for the messages below, for example "svc start NAME".
  const std::string what = std::string("svc ") + verb + " " + name;
  SC_HANDLE service = OpenServiceW(manager, reinterpret_cast<const WCHAR*>(wide.c_str()), SERVICE_ALL_ACCESS);
  if (!service) return pelplat_fail(what.c_str(), GetLastError());
  int rc;
  // pelplat_svc lets only "start" and "stop" through, so the other branch is always a stop.
  if (!std::strcmp(verb, "start")) {
    rc = StartServiceW(service, 0, nullptr) ? wait_while(service, SERVICE_START_PENDING, SERVICE_RUNNING, what.c_str())
                                            : pelplat_fail(what.c_str(), GetLastError());
  } else {
    // ControlService needs somewhere to put a status, but wait_while queries a fresh one and does
    // not use this.
    SERVICE_STATUS st{};
    rc = ControlService(service, SERVICE_CONTROL_STOP, &st)
             ? wait_while(service, SERVICE_STOP_PENDING, SERVICE_STOPPED, what.c_str())
             : pelplat_fail(what.c_str(), GetLastError());
  }
  CloseServiceHandle(service);
  return rc;
}

}  // namespace

int pelplat_svc(int argc, char** argv) {
  const bool listing = argc == 2 && !std::strcmp(argv[1], "list");
  const bool changing = argc == 3 && (!std::strcmp(argv[1], "start") || !std::strcmp(argv[1], "stop"));
  if (!listing && !changing) {
    std::fputs("usage: pelplat svc list | svc start NAME | svc stop NAME\n", stderr);
    return 64;
  }
  // Listing asks for the enumerate right alone, so it does not depend on rights that only start
  // and stop need.
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, listing ? SC_MANAGER_ENUMERATE_SERVICE : SC_MANAGER_ALL_ACCESS);
  if (!manager) return pelplat_fail("svc", GetLastError());
  // list and change leave the manager handle open on all their returns; it is closed once, below.
  const int rc = listing ? list(manager) : change(manager, argv[1], argv[2]);
  CloseServiceHandle(manager);
  return rc;
}
