// Starting programs with the Windows calls. A command line is split by the
// Windows rules and the program is started directly (posix_spawn), never
// through a shell, with only descriptors 0-2 open.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/winmodule.h"
#include "platform/wintypes.h"

struct SECURITY_ATTRIBUTES;

struct STARTUPINFOA {
  DWORD cb;
  char* lpReserved;
  char* lpDesktop;
  char* lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

constexpr DWORD STARTF_USESHOWWINDOW = 0x1;
constexpr DWORD STARTF_USESTDHANDLES = 0x100;
constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x400;
constexpr DWORD STILL_ACTIVE = 259;

// The program is the application name if given, else the command line's first
// word; '\' becomes '/', and a final ".exe" (any case) is dropped. A bare name
// is looked for beside the running program, then on PATH. `environment` is an
// ANSI block ("A=B\0C=D\0\0"); null inherits. STARTF_USESTDHANDLES hands
// file handles to the child as descriptors 0-2. The child's exit code is
// its exit status, or 128 + the signal that ended it.
BOOL CreateProcessA(LPCSTR applicationName, char* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                    SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation);
struct STARTUPINFOW {
  DWORD cb;
  WCHAR* lpReserved;
  WCHAR* lpDesktop;
  WCHAR* lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
// As CreateProcessA, the texts UTF-16 (turned into UTF-8). Only an ANSI
// environment block is taken: CREATE_UNICODE_ENVIRONMENT is refused.
BOOL CreateProcessW(LPCWSTR applicationName, WCHAR* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                    SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, STARTUPINFOW* startupInfo,
                    PROCESS_INFORMATION* processInformation);
// STILL_ACTIVE while the process runs.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// The Windows command-line rules: blanks and tabs separate words; "..." groups;
// 2n backslashes before a quote give n backslashes and the quote groups,
// 2n+1 give n backslashes and a literal quote; "" inside a group is a quote.
// The first word ends at the first blank unless quoted, backslashes literal.
std::vector<std::string> pel_split_command_line(std::string_view line);

// The process id behind a process handle; 0 with ERROR_INVALID_HANDLE.
DWORD GetProcessId(HANDLE process);

// Ends the process with SIGKILL (the exit code is then 128 + 9).
BOOL TerminateProcess(HANDLE process, UINT exitCode);

// Starts the program at the absolute path `program` with `args` as its
// argument vector (args[0] the program's name), no shell and no command line
// to split; a process handle, or null with the last error set.
HANDLE pel_start_program(const std::string& program, const std::vector<std::string>& args);

// The absolute path of one of the platform's own programs, which lie in the
// folder of the platform library; empty when it is not there.
std::string pel_platform_program(const char* name);

typedef HMODULE HINSTANCE;
// Also in winuser.h; whichever comes first defines them.
#ifndef PEL_SW_HIDE_DEFINED
#define PEL_SW_HIDE_DEFINED
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
#endif
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;

// The shell's start calls. Verbs:
// - "open" (or none) of a program (an executable file, found as
//   CreateProcessA finds it) starts it directly with `parameters` split by
//   the Windows rules, never through a shell; "open" of anything else hands
//   the file to `xdg-open FILE` when that program is on PATH.
// - "runas" starts a program as the administrator: directly when the caller
//   already is root, else by absolute path through `pkexec` with the
//   arguments as a vector. No pkexec, or the user cancels or fails to
//   authenticate (pkexec ends with 126 or 127): ERROR_CANCELLED. Passwords
//   are asked by polkit's own agent and never pass through here. The
//   setting [System] Elevator of config/platform.ini names another elevator:
//   "pkexec:/absolute/path" (another pkexec), or "record:FILE" (FILE relative
//   to the root folder unless absolute), which appends each request as a line
//   "runas<TAB>program<TAB>arg..." (tab, newline and backslash written as
//   \t, \n, \\) and starts nothing.
// Nothing is waited for, except that "runas" through pkexec returns once the
// program runs (or pkexec has ended).
HINSTANCE ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCommand);

constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

struct PelRegKey;
struct SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCWSTR lpClass;
  PelRegKey* hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};
static_assert(sizeof(SHELLEXECUTEINFOW) == 112, "SHELLEXECUTEINFOW is 112 bytes");

// As ShellExecuteW; FALSE with the last error set on failure (hInstApp then
// holds the old-style code). With SEE_MASK_NOCLOSEPROCESS, hProcess is the
// started process (null when nothing was started: a recorded request, or a
// file handed to xdg-open).
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
