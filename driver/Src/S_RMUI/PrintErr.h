// The per-document print error log "PrintErr.log" in the per-user work
// folder: one line for each document whose image transfers failed.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

struct PDEV;

constexpr DWORD PRINTERR_IMAGE_TRANSFER = 0x1;  // "E00001"

// Clears the bits; the log is on only for TZMMR output.
void PrintErr_Begin(PDEV* pdev);
void PrintErr_NoteError(DWORD bits);
// 1 when the line was written or nothing was due, 0 on a failure.
int PrintErr_WriteAtEnd(PDEV* pdev);
void PrintErr_Reset();

int PrintErr_GetLogPath(char* out, size_t size);
// "yyyy/mm/dd hh:mm:ss name codes\n"; 0 when it does not fit.
int PrintErr_FormatLine(const char* docName, DWORD bits, char* out, size_t size);
// Appends to the log, never through a link; created 0600 when missing.
int PrintErr_AppendLine(const char* path, const char* line);
