// The engine's spooler enumerations: each asks for the size, then the
// records.
#pragma once
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lu/ludll.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

namespace lu {

// `call(buffer, size, &needed, &count)`: first for the size, then again for
// the records, as often as the list grew in between (another process may add
// a printer at any time).
template <typename Call>
bool enumerate(Call call, std::vector<BYTE>& buffer, DWORD& count) {
  DWORD needed = 0;
  count = 0;
  if (call(nullptr, 0, &needed, &count)) return true;
  for (int round = 0; round < 64; ++round) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return false;
    buffer.assign(needed, 0);
    count = 0;
    if (call(buffer.data(), needed, &needed, &count)) return true;
  }
  return false;
}

bool enum_printers(DWORD flags, DWORD level, std::vector<BYTE>& buffer, DWORD& count);
// Level 2 records of `environment` (null: the one whose drivers load).
bool enum_drivers(const WCHAR* environment, std::vector<BYTE>& buffer, DWORD& count);
// Level 3 records (with monitor and dependent files) of the loaded environment,
// over `buffer`; nullopt when the spooler could not list them.
std::optional<std::span<const DRIVER_INFO_3W>> enum_drivers3(std::vector<BYTE>& buffer);
// The record of the driver named `name` (any case), or null.
const DRIVER_INFO_3W* find_driver(std::span<const DRIVER_INFO_3W> records, std::u16string_view name);
bool enum_ports(std::vector<BYTE>& buffer, DWORD& count);
bool enum_monitors(std::vector<BYTE>& buffer, DWORD& count);

}  // namespace lu
