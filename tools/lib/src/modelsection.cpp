// The engine's models-section lookup through the INF's "Manufacturer" line.
#include <vector>

#include "infdecoration.h"
#include "lu/files.h"
#include "lu/tzluinst.h"
#include "wide.h"

// For a line "Maker,NTx86,NTamd64" the key is looked up in "Maker." followed by the decoration the
// chooser prefers, or in plain "Maker" when it prefers none. out is emptied first, so an early 0
// leaves an empty text.
int CTzLuInst::GetModelSectionName(const WCHAR* inf, const WCHAR* key, WCHAR* out, DWORD size) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  WCHAR joined[1024] = {};
  if (TzLu_GetPrivateProfileStringMultiKey(u"Manufacturer", nullptr, joined, 1024, inf) == 0) return 0;
  const std::u16string_view text = lu::view(joined);
  const size_t comma = text.find(u',');
  // Without a comma the count is npos, which takes the whole text as the section name.
  std::u16string section(text.substr(0, comma));
  if (comma != std::u16string_view::npos) {
    CInfDecoration chooser;
    std::u16string_view rest = text.substr(comma + 1);
    for (;;) {
      const size_t next = rest.find(u',');
      // An empty last piece is no token.
      if (next == std::u16string_view::npos && rest.empty()) break;
      // Pieces are offered in the line's order, without surrounding blanks.
      chooser.Consider(lu::trimmed(rest.substr(0, next)));
      if (next == std::u16string_view::npos) break;
      rest = rest.substr(next + 1);
    }
    const std::u16string best = chooser.GetBest();
    if (!best.empty()) section += u"." + best;
  }
  return static_cast<int>(TzLu_GetPrivateProfileString(section.c_str(), key, u"", out, size, inf));
}
