// The graphics engine reaches the spooler only through this table, so that
// it can be tested with fakes and joined to the real spooler in one place.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/wintypes.h"

struct PelGdiDc;

struct GdiSpoolHooks {
  // Opens the named printer; the handle is what the driver gets as its
  // printer handle and hands back to EngWritePrinter.
  std::function<BOOL(const std::u16string& printer, HANDLE* handle)> open_printer;
  std::function<BOOL(HANDLE printer)> close_printer;
  // The rendering module's file path and the driver data file of a printer.
  std::function<BOOL(HANDLE printer, std::string* module_path, std::string* data_file)>
      driver_files;
  // The printer's default device mode (whole record with its driver part);
  // may be left empty: the engine then starts from a plain DEVMODEW.
  std::function<std::vector<BYTE>(HANDLE printer)> default_devmode;
  // One spool job per document: answers the job id (0 on failure).
  std::function<DWORD(HANDLE printer, const std::u16string& doc_name,
                      const std::u16string& output)>
      start_doc;
  // Page bounds of the open job, so the spooler counts the pages.
  std::function<BOOL(HANDLE printer)> start_page;
  std::function<BOOL(HANDLE printer)> end_page;
  std::function<BOOL(HANDLE printer, const void* data, DWORD size, DWORD* written)> write;
  std::function<BOOL(HANDLE printer)> end_doc;
  std::function<BOOL(HANDLE printer)> abort_doc;
  // The printer's configuration module hears of each DC and document step
  // (DOCUMENTEVENT_*); empty, no module is told and every step goes on.
  std::function<int(HANDLE printer, PelGdiDc* dc, int event, ULONG cbIn, void* in, ULONG cbOut, void* out)>
      document_event;
};

// The spooler library's calls: the table the engine starts with.
GdiSpoolHooks GdiDefaultSpoolHooks();
// Replaces the process-wide table (copied). Calls whose hook is empty fail.
void GdiSetSpoolHooks(const GdiSpoolHooks& hooks);
// A copy, so that a table replaced meanwhile does not change under a caller.
GdiSpoolHooks GdiGetSpoolHooks();
