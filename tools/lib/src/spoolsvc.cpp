// The engine's control of the "Spooler" service: starting it, and restarting
// it with the services that depend on it, through the service manager. Every
// wait runs on the platform clock.
#include <string>
#include <vector>

#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/winerror.h"
#include "platform/winsvc.h"
#include "platform/wintime.h"
#include "wide.h"

namespace {

constexpr UINT kTextCannotStop = 7;
constexpr UINT kTextCannotRestart = 8;
constexpr int kStartTries = 15;
constexpr DWORD kMaxWait = 30000;
const WCHAR kSpooler[] = u"Spooler";
// The library's own text, not one of LuRes.
const WCHAR kSpoolerNotStarted[] = u"Spooler ｻｰﾋﾞｽの開始に失敗しました。";

DWORD wait_interval(const SERVICE_STATUS& status) {
  if (status.dwWaitHint == 0) return 1000;
  return status.dwWaitHint > 5000 ? 5000 : status.dwWaitHint;
}

bool nt_kind() {
  const int os = TzLu_GetOS();
  return os >= TZLU_OS_NT40 && os <= TZLU_OS_WIN64;
}

struct ServiceHandle {
  SC_HANDLE h;
  ~ServiceHandle() {
    if (h) CloseServiceHandle(h);
  }
};

// The stand-in runs a spooler that no service record declares, always up:
// there is nothing to start or restart then.
bool spooler_undeclared(SC_HANDLE manager) {
  SC_HANDLE s = OpenServiceW(manager, kSpooler, SERVICE_QUERY_STATUS);
  if (s) {
    CloseServiceHandle(s);
    return false;
  }
  return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
}

}  // namespace

int CTzLuInst::StopService(SC_HANDLE manager, const WCHAR* name) {
  ServiceHandle service{OpenServiceW(manager, name, SERVICE_ALL_ACCESS)};
  if (!service.h) return 0;
  SERVICE_STATUS status{};
  if (!ControlService(service.h, SERVICE_CONTROL_STOP, &status)) {
    // One that is stopped already is what the caller wants.
    return QueryServiceStatus(service.h, &status) && status.dwCurrentState == SERVICE_STOPPED ? 1 : 0;
  }
  if (status.dwCurrentState == SERVICE_STOPPED) return 1;
  const DWORD start = GetTickCount();
  do {
    Sleep(wait_interval(status));
    if (!QueryServiceStatus(service.h, &status)) return 0;
    if (status.dwCurrentState == SERVICE_STOPPED) return 1;
    if (status.dwCurrentState != SERVICE_STOP_PENDING) return 0;
  } while (GetTickCount() - start < kMaxWait);
  return 0;
}

int CTzLuInst::StartServiceW(SC_HANDLE manager, const WCHAR* name) {
  ServiceHandle service{OpenServiceW(manager, name, SERVICE_ALL_ACCESS)};
  if (!service.h) return 0;
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(service.h, &status)) return 0;
  if (status.dwCurrentState == SERVICE_RUNNING) return 1;
  // A start already under way is waited for, not asked again: asking would
  // be refused at once and spend the caller's tries without waiting.
  if (status.dwCurrentState != SERVICE_START_PENDING && !::StartServiceW(service.h, 0, nullptr)) return 0;
  Sleep(1000);
  const DWORD start = GetTickCount();
  for (;;) {
    if (!QueryServiceStatus(service.h, &status)) return 0;
    if (status.dwCurrentState == SERVICE_RUNNING) return 1;
    if (status.dwCurrentState != SERVICE_START_PENDING) return 0;
    if (GetTickCount() - start >= kMaxWait) return 0;
    Sleep(wait_interval(status));
  }
}

int CTzLuInst::GetDependentSerivces(SC_HANDLE manager, const WCHAR* name, CStringList& list) {
  ServiceHandle service{OpenServiceW(manager, name, SERVICE_ALL_ACCESS)};
  if (!service.h) return 0;
  DWORD need = 0, count = 0;
  std::vector<unsigned char> buffer;
  bool ok = EnumDependentServicesW(service.h, SERVICE_STATE_ALL, nullptr, 0, &need, &count) != FALSE;
  if (!ok && GetLastError() == ERROR_MORE_DATA) {
    buffer.resize(need);
    ok = EnumDependentServicesW(service.h, SERVICE_STATE_ALL, reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data()),
                                need, &need, &count) != FALSE;
  }
  if (!ok) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const auto* records = reinterpret_cast<const ENUM_SERVICE_STATUSW*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (records[i].ServiceStatus.dwCurrentState != SERVICE_STOPPED) list.AddTail(lu::view(records[i].lpServiceName));
  return 1;
}

int CTzLuInst::InitSpooler() {
  if (!nt_kind()) return 1;
  int result = 0;
  if (SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {
    if (spooler_undeclared(manager)) result = 1;
    for (int i = 0; i < kStartTries && !result; ++i) result = StartServiceW(manager, kSpooler);
    CloseServiceHandle(manager);
  }
  if (!result) SilentMessageBox(TZLU_EXIT_SYSTEM, kSpoolerNotStarted);
  return result;
}

int CTzLuInst::RebootSpooler() {
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, TzLu_GetResString(ResHandle, UserLangID, kTextCannotStop));
    return 0;
  }
  if (spooler_undeclared(manager)) {
    CloseServiceHandle(manager);
    return 1;
  }
  CStringList services;
  if (!GetDependentSerivces(manager, kSpooler, services)) {
    CloseServiceHandle(manager);
    SilentMessageBox(TZLU_EXIT_SYSTEM, TzLu_GetResString(ResHandle, UserLangID, kTextCannotStop));
    return 0;
  }
  services.AddTail(kSpooler);
  const size_t count = services.GetCount();
  auto start = [&](size_t i) {
    for (int t = 0; t < kStartTries; ++t)
      if (StartServiceW(manager, services.GetAt(i).c_str())) return true;
    return false;
  };
  for (size_t i = 0; i < count; ++i) {
    if (StopService(manager, services.GetAt(i).c_str())) continue;
    // Whatever this restart stopped runs again, the one that would not stop
    // included (a start takes over a pending stop): nothing is left down.
    for (size_t j = i + 1; j-- > 0;) start(j);
    CloseServiceHandle(manager);
    SilentMessageBox(TZLU_EXIT_SYSTEM, TzLu_GetResString(ResHandle, UserLangID, kTextCannotStop));
    return 0;
  }
  Sleep(1000);
  bool all = true;
  for (size_t i = count; i-- > 0;) {
    if (start(i)) continue;
    if (all) SilentMessageBox(TZLU_EXIT_SYSTEM, TzLu_GetResString(ResHandle, UserLangID, kTextCannotRestart));
    all = false;
  }
  CloseServiceHandle(manager);
  return all ? 1 : 0;
}
