// A printer's access-point reply as any UTF-16 lines: read into records with
// and without WEP, and walked past its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/access_point_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i + 1 < size; i += 2) {
    // Units are little-endian; an odd last byte is dropped.
    const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == u'\n') lines.emplace_back();
    else lines.back() += c;
  }
  for (int wep = 0; wep <= 1; ++wep) {
    // A new list for each round keeps results read without WEP from reaching the round with it.
    probe::AccessPointList list;
    list.ParseReply(lines);
    list.ReadDataStatus();
    const int32_t count = list.BuildEntries(wep);
    if (count >= 0 && list.Entries().size() > static_cast<size_t>(count)) abort();
    list.SetPosition(0);
    probe::AccessPointInfo ap{};
    // The <= makes one call more than there are entries, so the last call asks past the end.
    for (size_t k = 0; k <= list.Entries().size(); ++k) {
      const int32_t index = list.GetNextEntry(&ap);
      if (ap.ssid[255] != 0) abort();
      // The ranges hold just for a returned entry, so a negative index skips them.
      if (index >= 0 && (ap.security < 1 || ap.security > 4 || ap.signal < 1 || ap.signal > 3)) abort();
    }
  }
  return 0;
}
