// The spool file object: a temporary file with a position and a size, for the
// job's bulky intermediate data. Each file is recorded in the registry so a
// later job can remove what a crashed one left behind.
#pragma once
#include "platform/winmodule.h"
#include "platform/wintypes.h"

constexpr int SPOOLFILE_PATH_CHARS = 260;

// Requested image compression of an image scratch object.
constexpr BYTE SPOOL_COMP_NONE = 1;
constexpr BYTE SPOOL_COMP_JPEG = 4;
constexpr BYTE SPOOL_COMP_LOSSLESS = 8;

struct SPOOLFILE {
  HMODULE module;  // texts of the disk-full prompt
  HANDLE file;
  WCHAR path[SPOOLFILE_PATH_CHARS];
  DWORD size;      // highest position a write reached
  DWORD position;
  LONG usable;     // 0 after init and after a refused disk-full retry
  BYTE imageCompression;
};

// The registry key holding one subkey per temporary file.
extern const WCHAR JOBOUT_TEMPFILE_KEY[];

int JobOut_InitSpoolFile(SPOOLFILE* file, int purge, HMODULE module);
int JobOut_CreateSpoolFile(SPOOLFILE* file);
int JobOut_DeleteSpoolFile(SPOOLFILE* file);
int JobOut_IsSpoolFileOpen(const SPOOLFILE* file);
int JobOut_GetSpoolFileSize(const SPOOLFILE* file);
int JobOut_ReadSpoolFile(SPOOLFILE* file, void* buffer, DWORD n);
int JobOut_WriteSpoolFile(SPOOLFILE* file, const void* buffer, DWORD n);
int JobOut_SeekSpoolFile(SPOOLFILE* file, LONG offset);
int JobOut_SeekSpoolFileEnd(SPOOLFILE* file);
int JobOut_RecordTempFile(const WCHAR* path);
int JobOut_ForgetTempFile(const WCHAR* path);
// Removes leftover "TZP" files of the per-user temporary folder and their
// records; records naming anything else are dropped and their files left.
// A file another job holds locked stays with its record.
int JobOut_PurgeTempFiles();
void JobOut_SlashPath(WCHAR* path);
