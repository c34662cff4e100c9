/*
 * Hands out zero-filled GlobalAlloc blocks and counts how many are alive, so that a leak report
 * can be written to the trace log. An allocation raises the shared counter and the free of a
 * non-null block lowers it; a resize goes through both, so the count stays even. The report writes
 * nothing until psmem_InitLeakCheck has read the printer's setting and turned it on.
 */
#include "psmem.h"

#include <atomic>
#include <cstring>
#include <string>

#include "TraceLog.h"
#include "platform/winmem.h"
#include "platform/winspool.h"

namespace {
// A diagnostic figure only; atomic so that concurrent modules do not tear it.
std::atomic<LONG> g_live{0};
bool g_report = false;
}  // namespace

void* psmem_memalloc(size_t bytes, const char* file, int line) {
  void* p = GlobalAlloc(GPTR, bytes);
  if (p) ++g_live;
  return p;
}

void psmem_memfree(void* block, const char* file, int line) {
  if (!block) {
    TraceLog_WriteLine(u"psmem_memfree error: Free NULL memory.!!");
    std::u16string where;
    for (const char* c = file ? file : ""; *c; ++c) where += static_cast<char16_t>(static_cast<unsigned char>(*c));
    TraceLog_Printf(u"[%s](%d)", where.c_str(), line);
    return;
  }
  GlobalFree(block);
  --g_live;
}

// The data moves to a new block, and the old one is freed only after the copy, so on failure the
// caller still owns it. Growing from 10 to 16 bytes copies 10 and leaves the last 6 zero.
void* psmem_memrealloc(void* block, size_t oldSize, size_t newSize) {
  void* p = psmem_memalloc(newSize, __FILE__, __LINE__);
  if (!p) return nullptr;
  if (block) {
    std::memcpy(p, block, oldSize < newSize ? oldSize : newSize);
    psmem_memfree(block, __FILE__, __LINE__);
  }
  return p;
}

LONG psmem_GetLiveCount() { return g_live.load(); }

int psmem_InitLeakCheck(HANDLE printer) {
  DWORD type = 0, needed = 0, mode = 0;
  // The value counts only when exactly one DWORD came back: 6 turns the report on (6 & 4 = 4), 3
  // does not.
  g_report = printer && GetPrinterDataW(printer, u"MODE", &type, reinterpret_cast<LPBYTE>(&mode), sizeof mode,
                                        &needed) == ERROR_SUCCESS &&
             needed == sizeof mode && (mode & 4) != 0;
  return 1;
}

int psmem_ReportLeaks(int openDeviceRecords) {
  if (!g_report) return 1;
  const long live = g_live.load();
  if (openDeviceRecords > 0)
    TraceLog_Printf(u"Memory leak count = %ld (Caused by application = %ld)", live, 7L * openDeviceRecords);
  else
    TraceLog_Printf(u"Memory Leak Count = %ld", live);
  return 1;
}
