// A driver user-interface module for the tools' tests: it answers the paper
// capability with the numbers of $PEL_TEST_PAPERS ("256,256,5"), and with an
// error when that is unset, so a printer's paper list is the test's to set.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/export.h"
#include "platform/winddiui.h"

namespace {

constexpr WORD kDcPapers = 2;
constexpr DWORD kGdiError = 0xFFFFFFFF;

std::vector<WORD> papers() {
  std::vector<WORD> out;
  const char* list = std::getenv("PEL_TEST_PAPERS");
  while (list && *list) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(list, &end, 10);
    if (end == list) break;
    out.push_back(static_cast<WORD>(n));
    list = *end == ',' ? end + 1 : end;
  }
  return out;
}

}  // namespace

PEL_EXPORT DWORD DrvDeviceCapabilities(HANDLE, LPWSTR, WORD capability, void* output, DEVMODEW*) {
  if (capability != kDcPapers || !std::getenv("PEL_TEST_PAPERS")) return kGdiError;
  const std::vector<WORD> list = papers();
  if (output && !list.empty()) std::memcpy(output, list.data(), list.size() * sizeof(WORD));
  return static_cast<DWORD>(list.size());
}
