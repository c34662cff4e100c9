/*
 * Answers the Windows service calls from service records kept in files; starting or stopping a
 * service here rewrites its record and launches no process. Opening checks the caller's rights and
 * keeps them in a kernel object behind the handle. Later calls get that object back, compare
 * rights and load the record afresh through a ServiceStore. A change sets a pending state with a
 * deadline, lets settle bring it up to the present, saves it and then logs it. Both enumeration
 * calls filter records by state and share one routine that fills the caller's buffer.
 */
#include "platform/winsvc.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../src/kernel_internal.h"
#include "platform/winerror.h"
#include "platform/winsecurity.h"
#include "platform/wintime.h"
#include "service_store.h"

namespace {

using pel::svc::Service;
using pel::svc::ServiceStore;

// What an ordinary user may ask for: reading, never changing.
constexpr DWORD kManagerRead = SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_QUERY_LOCK_STATUS |
                               0x00020000 /* READ_CONTROL */ | 0x80000000 /* GENERIC_READ */;
// SERVICE_INTERROGATE counts as reading because ControlService answers it from the stored record
// and saves nothing.
constexpr DWORD kServiceRead = SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_ENUMERATE_DEPENDENTS |
                               SERVICE_INTERROGATE | 0x00020000 | 0x80000000;
// In milliseconds. It caps only the hint that status_of derives itself, not one given in the
// record.
constexpr int64_t kMaxWaitHint = 5000;

struct ManagerObject : pel::kernel::KernelObject {
  DWORD access = 0;
};
// Holds no state, so each call loads the record again and sees what other processes have changed
// meanwhile.
struct ServiceObject : pel::kernel::KernelObject {
  std::string name;
  DWORD access = 0;
};

BOOL fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

SC_HANDLE to_sc(HANDLE h) { return reinterpret_cast<SC_HANDLE>(h); }
HANDLE to_handle(SC_HANDLE h) { return reinterpret_cast<HANDLE>(h); }

// Text that cannot be converted comes out empty, as null does. OpenServiceW then refuses it as an
// invalid name.
std::string utf8(LPCWSTR w) {
  std::string out;
  if (w && !pel::kernel::utf16_to_utf8(std::u16string(w), out)) out.clear();
  return out;
}

// The service behind a handle when it was opened with every right `need` names.
std::shared_ptr<ServiceObject> service_of(SC_HANDLE h, DWORD need, DWORD& error) {
  auto s = pel::kernel::handle_as<ServiceObject>(to_handle(h));
  // A handle of another kind, such as a manager's, yields no ServiceObject and is reported as
  // invalid, not as denied.
  error = !s ? ERROR_INVALID_HANDLE : (s->access & need) != need ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
  return error ? nullptr : s;
}

// One bit outside the read set is enough. SERVICE_QUERY_STATUS alone leaves 0; together with
// SERVICE_STOP it leaves SERVICE_STOP, and the caller must be an administrator.
bool wants_change(DWORD access, DWORD readRights) {
  // The generic and all-access forms name change rights too.
  return (access & ~readRights) != 0;
}

// The exit code is shown only once the service is stopped, so a start that is going to fail does
// not give itself away while pending.
SERVICE_STATUS status_of(const Service& s) {
  SERVICE_STATUS st{};
  st.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  st.dwCurrentState = s.state;
  st.dwControlsAccepted = s.state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  st.dwWin32ExitCode = s.state == SERVICE_STOPPED ? s.exitCode : 0;
  if (s.state == SERVICE_START_PENDING || s.state == SERVICE_STOP_PENDING) {
    const int64_t span = s.state == SERVICE_STOP_PENDING ? s.stopTime : s.startTime;
    // A hint of 0 or more in the record wins, even above the cap. StopTime 3000 with WaitHint 700
    // gives 700, StopTime 3000 alone gives 3000, and StopTime 40000 alone gives 5000.
    st.dwWaitHint = static_cast<DWORD>(s.waitHint >= 0 ? s.waitHint : std::min(span, kMaxWaitHint));
    st.dwCheckPoint = 1;
  }
  return st;
}

bool running(DWORD state) { return state == SERVICE_RUNNING; }

// Ignores case: a file may write spooler for the service Spooler.
bool depends_on(const Service& s, const std::string& name) {
  for (const std::string& d : s.dependOn)
    if (!strcasecmp(d.c_str(), name.c_str())) return true;
  return false;
}

// Dependents of `name`, each after those that depend on it in turn.
void collect_dependents(const std::vector<Service>& all, const std::string& name, std::vector<const Service*>& out,
                        int depth) {
  if (depth > 64) return;  // a cycle in the files
  for (const Service& s : all) {
    if (!depends_on(s, name)) continue;
    if (std::any_of(out.begin(), out.end(), [&](const Service* o) { return o == &s; })) continue;
    // Going deeper before adding s yields the stop order. With Fax depending on Spooler and
    // FaxHelper on Fax, the list for Spooler is FaxHelper, Fax. The pointers lead into `all`,
    // which must outlive `out` unchanged.
    collect_dependents(all, s.name, out, depth + 1);
    // Checked again because in a cycle the deeper calls may have added s already.
    if (std::none_of(out.begin(), out.end(), [&](const Service* o) { return o == &s; })) out.push_back(&s);
  }
}

// Records, then their texts, into the caller's buffer.
BOOL pack(const std::vector<const Service*>& chosen, ENUM_SERVICE_STATUSW* buffer, DWORD bufferSize,
          DWORD* bytesNeeded, DWORD* count) {
  std::vector<std::u16string> names, displays;
  size_t need = chosen.size() * sizeof(ENUM_SERVICE_STATUSW);
  for (const Service* s : chosen) {
    std::u16string n, d;
    pel::kernel::utf8_to_utf16(s->name, n);
    pel::kernel::utf8_to_utf16(s->displayName.empty() ? s->name : s->displayName, d);
    need += (n.size() + 1 + d.size() + 1) * sizeof(WCHAR);
    names.push_back(std::move(n));
    displays.push_back(std::move(d));
  }
  // The sum is kept in size_t and checked before it is narrowed to the caller's DWORD.
  if (need > 0xFFFFFFFFu) return fail(ERROR_NOT_ENOUGH_MEMORY);
  *bytesNeeded = static_cast<DWORD>(need);
  // The needed size is already reported, so a caller can ask with a null buffer and come back with
  // enough room. The count stays at the 0 both callers wrote. When nothing is chosen the need is 0
  // and even a null buffer succeeds.
  if (!buffer || bufferSize < need) return chosen.empty() ? TRUE : fail(ERROR_MORE_DATA);
  // The texts start right behind the last record, and the records point to them, so the names live
  // only as long as the caller's buffer.
  auto* text = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(buffer) + chosen.size() * sizeof(ENUM_SERVICE_STATUSW));
  for (size_t i = 0; i < chosen.size(); ++i) {
    buffer[i].lpServiceName = text;
    std::memcpy(text, names[i].c_str(), (names[i].size() + 1) * sizeof(WCHAR));
    text += names[i].size() + 1;
    buffer[i].lpDisplayName = text;
    std::memcpy(text, displays[i].c_str(), (displays[i].size() + 1) * sizeof(WCHAR));
    text += displays[i].size() + 1;
    buffer[i].ServiceStatus = status_of(*chosen[i]);
  }
  *count = static_cast<DWORD>(chosen.size());
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

SC_HANDLE OpenSCManagerW(LPCWSTR machine, LPCWSTR database, DWORD access) {
  // Null and empty both mean this machine; any other name is refused, even the machine's own.
  if (machine && machine[0]) {
    SetLastError(RPC_S_SERVER_UNAVAILABLE);
    return nullptr;
  }
  if (database && database[0] && strcasecmp(utf8(database).c_str(), "ServicesActive") != 0) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  if (wants_change(access, kManagerRead) && !IsUserAnAdmin()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  auto m = std::make_shared<ManagerObject>();
  m->access = access;
  SetLastError(ERROR_SUCCESS);
  return to_sc(pel::kernel::handle_insert(m));
}

SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR name, DWORD access) {
  if (!pel::kernel::handle_as<ManagerObject>(to_handle(manager))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const std::string n = utf8(name);
  if (!pel::svc::valid_name(n)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // Asked before the record is loaded, so a caller without the rights gets ERROR_ACCESS_DENIED
  // whether or not the service is declared.
  if (wants_change(access, kServiceRead) && !IsUserAnAdmin()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  Service s;
  {
    ServiceStore store;
    if (DWORD e = store.load(n, s)) {
      SetLastError(e);
      return nullptr;
    }
  }
  auto o = std::make_shared<ServiceObject>();
  o->name = s.name;
  o->access = access;
  SetLastError(ERROR_SUCCESS);
  return to_sc(pel::kernel::handle_insert(o));
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
  auto h = to_handle(handle);
  // Other kinds of kernel handle are turned away here, before handle_remove could be given one.
  if (!pel::kernel::handle_as<ManagerObject>(h) && !pel::kernel::handle_as<ServiceObject>(h))
    return fail(ERROR_INVALID_HANDLE);
  pel::kernel::handle_remove(h);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
  DWORD e;
  auto o = service_of(service, SERVICE_QUERY_STATUS, e);
  if (!o) return fail(e);
  if (!status) return fail(ERROR_INVALID_PARAMETER);
  ServiceStore store;
  Service s;
  if ((e = store.load(o->name, s))) return fail(e);
  *status = status_of(s);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// The control code is checked before the handle and its rights, so an unknown code is reported as
// such on any handle.
BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) {
  if (control != SERVICE_CONTROL_STOP && control != SERVICE_CONTROL_INTERROGATE)
    return fail(ERROR_INVALID_SERVICE_CONTROL);
  DWORD e;
  auto o = service_of(service, control == SERVICE_CONTROL_STOP ? SERVICE_STOP : SERVICE_INTERROGATE, e);
  if (!o) return fail(e);
  if (!status) return fail(ERROR_INVALID_PARAMETER);
  ServiceStore store;
  Service s;
  if ((e = store.load(o->name, s))) return fail(e);
  *status = status_of(s);
  // The status is filled by now, so a caller refused below still learns the current state.
  if (control == SERVICE_CONTROL_INTERROGATE) {
    SetLastError(ERROR_SUCCESS);
    return running(s.state) ? TRUE : fail(ERROR_SERVICE_NOT_ACTIVE);
  }
  if (s.state == SERVICE_STOPPED) return fail(ERROR_SERVICE_NOT_ACTIVE);
  if (s.state != SERVICE_RUNNING) return fail(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
  std::vector<Service> all;
  store.all(all);
  // Looks at direct dependents only, and a pending one blocks the stop as a running one does.
  for (const Service& d : all)
    if (depends_on(d, s.name) && d.state != SERVICE_STOPPED) return fail(ERROR_DEPENDENT_SERVICES_RUNNING);
  const int64_t now = pel_clock_unix_ms();
  s.state = SERVICE_STOP_PENDING;
  // With StopTime 0 the deadline is now and settle leaves the record stopped at once; with 40000
  // it stays pending.
  s.until = now + s.stopTime;
  s.exitCode = 0;
  pel::svc::settle(s, now);
  // Saving comes first, so a stop that could not be stored is not logged.
  if ((e = store.save(s))) return fail(e);
  store.record(s, "stop");
  *status = status_of(s);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL StartServiceW(SC_HANDLE service, DWORD, LPCWSTR*) {
  DWORD e;
  auto o = service_of(service, SERVICE_START, e);
  if (!o) return fail(e);
  ServiceStore store;
  Service s;
  if ((e = store.load(o->name, s))) return fail(e);
  // A pending stop is let through: the new state and deadline below replace it.
  if (s.state == SERVICE_RUNNING || s.state == SERVICE_START_PENDING) return fail(ERROR_SERVICE_ALREADY_RUNNING);
  for (const std::string& d : s.dependOn) {
    Service dep;
    // A dependency that is undeclared, unreadable or still starting fails the call like a stopped
    // one. It is not started on the way.
    if (store.load(d, dep) != ERROR_SUCCESS || !running(dep.state)) return fail(ERROR_SERVICE_DEPENDENCY_FAIL);
  }
  const int64_t now = pel_clock_unix_ms();
  s.state = SERVICE_START_PENDING;
  s.until = now + s.startTime;
  s.exitCode = 0;
  // The count goes down in the saved record, so FailStarts=1 spoils one start and spares the next.
  // The call still returns TRUE; the failure shows later as a stopped service with this exit code.
  if (s.failStarts > 0) {
    --s.failStarts;
    s.exitCode = ERROR_SERVICE_SPECIFIC_ERROR;
  }
  pel::svc::settle(s, now);
  if ((e = store.save(s))) return fail(e);
  store.record(s, "start");
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL EnumDependentServicesW(SC_HANDLE service, DWORD state, ENUM_SERVICE_STATUSW* buffer, DWORD bufferSize,
                            DWORD* bytesNeeded, DWORD* count) {
  DWORD e;
  auto o = service_of(service, SERVICE_ENUMERATE_DEPENDENTS, e);
  if (!o) return fail(e);
  if (!bytesNeeded || !count || state == 0 || (state & ~SERVICE_STATE_ALL)) return fail(ERROR_INVALID_PARAMETER);
  *bytesNeeded = 0;
  *count = 0;
  std::vector<Service> all;
  std::vector<const Service*> chosen;
  {
    ServiceStore store;
    store.all(all);
  }
  std::vector<const Service*> dependents;
  // The pointers lead into `all`, so it must live until pack has copied the texts.
  collect_dependents(all, o->name, dependents, 0);
  for (const Service* s : dependents) {
    const bool stopped = s->state == SERVICE_STOPPED;
    // Whatever is not stopped counts as active, pending starts and stops included.
    if ((stopped && (state & SERVICE_INACTIVE)) || (!stopped && (state & SERVICE_ACTIVE))) chosen.push_back(s);
  }
  return pack(chosen, buffer, bufferSize, bytesNeeded, count);
}

BOOL EnumServicesStatusW(SC_HANDLE manager, DWORD type, DWORD state, ENUM_SERVICE_STATUSW* buffer,
                         DWORD bufferSize, DWORD* bytesNeeded, DWORD* count, DWORD* resume) {
  auto m = pel::kernel::handle_as<ManagerObject>(to_handle(manager));
  if (!m) return fail(ERROR_INVALID_HANDLE);
  // Either the enumerate right or GENERIC_READ is enough.
  if (!(m->access & SC_MANAGER_ENUMERATE_SERVICE) && !(m->access & 0x80000000)) return fail(ERROR_ACCESS_DENIED);
  if (!bytesNeeded || !count || state == 0 || (state & ~SERVICE_STATE_ALL) || !(type & SERVICE_WIN32_OWN_PROCESS))
    return fail(ERROR_INVALID_PARAMETER);
  if (resume && *resume) return fail(ERROR_INVALID_PARAMETER);  // everything comes in one answer
  *bytesNeeded = 0;
  *count = 0;
  std::vector<Service> all;
  {
    ServiceStore store;
    store.all(all);
  }
  std::vector<const Service*> chosen;
  for (const Service& s : all) {
    const bool stopped = s.state == SERVICE_STOPPED;
    if ((stopped && (state & SERVICE_INACTIVE)) || (!stopped && (state & SERVICE_ACTIVE))) chosen.push_back(&s);
  }
  return pack(chosen, buffer, bufferSize, bytesNeeded, count);
}

bool pel_service_available(const char* name) {
  // Most machines declare no services: one stat, no lock.
  struct stat st;
  if (::stat(pel::svc::services_folder().c_str(), &st) != 0) return true;
  ServiceStore store;
  Service s;
  // An unreadable record gives another error and so counts as unavailable, and a service still
  // starting or stopping does too.
  const DWORD e = store.load(name ? name : "", s);
  // Undeclared services are taken as always running.
  return e == ERROR_SERVICE_DOES_NOT_EXIST || (e == ERROR_SUCCESS && running(s.state));
}
