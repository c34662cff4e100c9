// Service control over state files. Each service is a file named after it in
// <root>/services/ (names without case), in key=value lines:
//
//   DisplayName=Print Spooler
//   State=Running              Running or Stopped (default Stopped)
//   DependOnService=A,B        services it needs running
//   StopTime=40000             milliseconds a stop takes (default 0)
//   StartTime=2000             milliseconds a start takes (default 0)
//   WaitHint=1000              hint shown while pending (default: that time, at most 5000)
//   FailStarts=1               this many next starts end stopped, exit code 1066
//
// No process runs behind a service: a stop or start is pending until its time
// has passed on the platform clock (PEL_FAKE_TIME and Sleep move it in tests),
// and the next query sees it done. The platform writes Pending, Until and
// ExitCode lines of its own, and appends each accepted stop and start to
// <root>/services/.log ("<clock ms> stop NAME"). Changing a service takes an administrator
// (IsUserAnAdmin); querying does not.
#pragma once
#include "platform/wintypes.h"

struct SC_HANDLE__;
typedef SC_HANDLE__* SC_HANDLE;

constexpr DWORD RPC_S_SERVER_UNAVAILABLE = 1722;
constexpr DWORD ERROR_DEPENDENT_SERVICES_RUNNING = 1051;
constexpr DWORD ERROR_INVALID_SERVICE_CONTROL = 1052;
constexpr DWORD ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr DWORD ERROR_SERVICE_CANNOT_ACCEPT_CTRL = 1061;
constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
constexpr DWORD ERROR_SERVICE_SPECIFIC_ERROR = 1066;
constexpr DWORD ERROR_SERVICE_DEPENDENCY_FAIL = 1068;
constexpr DWORD ERROR_INVALID_SERVICE_NAME_CHARS = 123;  // ERROR_INVALID_NAME
constexpr DWORD ERROR_SERVICE_STATE_DAMAGED = 1392;      // ERROR_FILE_CORRUPT

constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
constexpr DWORD SC_MANAGER_CREATE_SERVICE = 0x0002;
constexpr DWORD SC_MANAGER_ENUMERATE_SERVICE = 0x0004;
constexpr DWORD SC_MANAGER_LOCK = 0x0008;
constexpr DWORD SC_MANAGER_QUERY_LOCK_STATUS = 0x0010;
constexpr DWORD SC_MANAGER_MODIFY_BOOT_CONFIG = 0x0020;
constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;

constexpr DWORD SERVICE_QUERY_CONFIG = 0x0001;
constexpr DWORD SERVICE_CHANGE_CONFIG = 0x0002;
constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
constexpr DWORD SERVICE_ENUMERATE_DEPENDENTS = 0x0008;
constexpr DWORD SERVICE_START = 0x0010;
constexpr DWORD SERVICE_STOP = 0x0020;
constexpr DWORD SERVICE_PAUSE_CONTINUE = 0x0040;
constexpr DWORD SERVICE_INTERROGATE = 0x0080;
constexpr DWORD SERVICE_USER_DEFINED_CONTROL = 0x0100;
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;

constexpr DWORD SERVICE_CONTROL_STOP = 1;
constexpr DWORD SERVICE_CONTROL_INTERROGATE = 4;

constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_START_PENDING = 2;
constexpr DWORD SERVICE_STOP_PENDING = 3;
constexpr DWORD SERVICE_RUNNING = 4;

constexpr DWORD SERVICE_ACTIVE = 1;
constexpr DWORD SERVICE_INACTIVE = 2;
constexpr DWORD SERVICE_STATE_ALL = 3;

constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;
constexpr DWORD SERVICE_ACCEPT_STOP = 0x1;

struct SERVICE_STATUS {
  DWORD dwServiceType;
  DWORD dwCurrentState;
  DWORD dwControlsAccepted;
  DWORD dwWin32ExitCode;
  DWORD dwServiceSpecificExitCode;
  DWORD dwCheckPoint;
  DWORD dwWaitHint;
};
static_assert(sizeof(SERVICE_STATUS) == 28, "SERVICE_STATUS is 28 bytes");

struct ENUM_SERVICE_STATUSW {
  WCHAR* lpServiceName;
  WCHAR* lpDisplayName;
  SERVICE_STATUS ServiceStatus;
};
static_assert(sizeof(ENUM_SERVICE_STATUSW) == 48, "ENUM_SERVICE_STATUSW keeps the 64-bit layout");

// The local machine only (null or empty name; another: RPC_S_SERVER_UNAVAILABLE);
// database null or "ServicesActive".
SC_HANDLE OpenSCManagerW(LPCWSTR machine, LPCWSTR database, DWORD access);
// Unknown: ERROR_SERVICE_DOES_NOT_EXIST; a name with '/', '\' or a leading
// '.': ERROR_INVALID_NAME.
SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR name, DWORD access);
BOOL CloseServiceHandle(SC_HANDLE handle);
// Services that depend on this one, directly or not, those to stop first
// first. Records, then their texts, in `buffer`; too small: ERROR_MORE_DATA
// with the bytes needed.
BOOL EnumDependentServicesW(SC_HANDLE service, DWORD state, ENUM_SERVICE_STATUSW* buffer, DWORD bufferSize,
                            DWORD* bytesNeeded, DWORD* count);
// SERVICE_CONTROL_STOP (running dependents: ERROR_DEPENDENT_SERVICES_RUNNING)
// and SERVICE_CONTROL_INTERROGATE.
// Every declared service of `state`, by name; `resume` must be null or 0.
BOOL EnumServicesStatusW(SC_HANDLE manager, DWORD type, DWORD state, ENUM_SERVICE_STATUSW* buffer,
                         DWORD bufferSize, DWORD* bytesNeeded, DWORD* count, DWORD* resume);
BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status);
// Every dependency must be running (else ERROR_SERVICE_DEPENDENCY_FAIL). A
// start asked while a stop is pending takes it over. Arguments are ignored.
BOOL StartServiceW(SC_HANDLE service, DWORD argc, LPCWSTR* argv);
BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status);

// True unless the service is declared and not running: callers that stand
// in for a service's clients ask this before each call.
bool pel_service_available(const char* name);
