// The job description handed to the job-monitor library (ANSI texts).
#pragma once
#include "platform/wintypes.h"

struct QUAYLIBJOBINFO;

constexpr DWORD MONITOR_PORT_CHARS = 259;
constexpr DWORD MONITOR_PRINTER_CHARS = 256;
constexpr DWORD MONITOR_USER_CHARS = 63;
constexpr DWORD MONITOR_MODEL_CHARS = 80;
// The monitor's job identifier as the job control keeps it.
constexpr DWORD MONITOR_JOBID_CHARS = 65;

struct MONITORJOBINFO {
  LONG kind;  // 0 a print job
  LONG reserved[2];
  LONG jobFlags;  // 2 when item 334 is 1
  const char* portName;
  const char* documentName;
  const char* modelName;
  const char* printerName;
  const char* userName;
  const char* text6;  // not used by kind 0
  const char* text7;
};

// The settings library's form of a print job's description; false when a
// text it needs is missing.
bool XJclInfo_ToLibraryJob(const MONITORJOBINFO* job, QUAYLIBJOBINFO* out);
// The identifier as it may stand between the quotes of a PJL line: '"',
// bytes below 0x20 and 0x7F are left out. out has room for bytes.
void XJclInfo_PjlSafeText(const char* text, char* out, size_t bytes);
