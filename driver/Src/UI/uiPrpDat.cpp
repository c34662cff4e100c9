/*
 * Turns a sheet's tab definitions into the page array that the Windows property sheet takes, and
 * fetches the driver's help file path. Both results are new allocations that the caller frees, the
 * array with uiPrpDat_FreePages.
 */
#include "uiPrpDat.h"

#include <cstring>
#include <string>

#include "TzRegdat.h"
#include "psmem.h"
#include "platform/winspool.h"

PROPSHEETPAGEW* uiPrpDat_BuildPages(const TABDEF* const* tabs, int count, int* pageCount) {
  if (!tabs || count <= 0 || !pageCount) return nullptr;
  int pages = 0;
  // Counts with the same test as the filling loop below, so the array fits exactly: three tabs of
  // which one has no page give two records.
  for (int i = 0; i < count; ++i) pages += tabs[i] && tabs[i]->page;
  if (!pages) return nullptr;
  auto* out = static_cast<PROPSHEETPAGEW*>(psmem_memalloc(sizeof(PROPSHEETPAGEW) * pages, __FILE__, __LINE__));
  if (!out) return nullptr;
  std::memset(out, 0, sizeof(PROPSHEETPAGEW) * pages);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (!tabs[i] || !tabs[i]->page) continue;
    const PAGEDEF* page = tabs[i]->page;
    PROPSHEETPAGEW& p = out[n++];
    p.dwSize = sizeof p;
    p.dwFlags = PSP_HASHELP;
    p.pszTemplate = MAKEINTRESOURCEW(page->templateId);
    p.pfnDlgProc = page->dialogProc;
    // Without PSP_USETITLE the sheet takes the title from the dialog template.
    if (page->titleId != UI_NO_ID) {
      p.dwFlags |= PSP_USETITLE;
      p.pszTitle = MAKEINTRESOURCEW(page->titleId);
    }
  }
  *pageCount = n;
  return out;
}

void uiPrpDat_FreePages(PROPSHEETPAGEW* pages) {
  if (pages) psmem_memfree(pages, __FILE__, __LINE__);
}

WCHAR* uiPrpDat_GetHelpFilePath(HANDLE printer) {
  auto* info = static_cast<DRIVER_INFO_3W*>(tzRegdat_GetDriverInfo(printer, 3));
  WCHAR* copy = nullptr;
  if (info && info->pHelpFile) {
    const size_t n = std::char_traits<char16_t>::length(info->pHelpFile);
    // The path lies in the driver-info buffer released below, so it is copied with its terminator
    // first.
    copy = static_cast<WCHAR*>(psmem_memalloc((n + 1) * sizeof(WCHAR), __FILE__, __LINE__));
    if (copy) std::memcpy(copy, info->pHelpFile, (n + 1) * sizeof(WCHAR));
  }
  if (info) tzRegdat_FreeBuffer(info);
  return copy;
}
