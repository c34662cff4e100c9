// The job description handed to the job-monitor library (ANSI texts).
#pragma once
#include "platform/wintypes.h"

constexpr DWORD MONITOR_PORT_CHARS = 259;
constexpr DWORD MONITOR_PRINTER_CHARS = 256;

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
