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
// STILL_ACTIVE while the process runs.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// The Windows command-line rules: blanks and tabs separate words; "..." groups;
// 2n backslashes before a quote give n backslashes and the quote groups,
// 2n+1 give n backslashes and a literal quote; "" inside a group is a quote.
// The first word ends at the first blank unless quoted, backslashes literal.
std::vector<std::string> pel_split_command_line(std::string_view line);

typedef HMODULE HINSTANCE;
// Also in winuser.h; whichever comes first defines them.
#ifndef PEL_SW_HIDE_DEFINED
#define PEL_SW_HIDE_DEFINED
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
#endif
constexpr int SE_ERR_NOASSOC = 31;
// "open" (or a null verb) hands the file to `xdg-open FILE` when that program
// is on PATH, without waiting. Answers a value above 32 on success, else
// SE_ERR_NOASSOC (no xdg-open, other verbs) or an error code.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCommand);
