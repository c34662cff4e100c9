// The engine's models-section lookup through the INF's "Manufacturer" line.
#include <vector>

#include "infdecoration.h"
#include "lu/files.h"
#include "lu/tzluinst.h"
#include "wide.h"

namespace {

std::u16string trimmed(std::u16string_view s) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

}  // namespace

int CTzLuInst::GetModelSectionName(const WCHAR* inf, const WCHAR* key, WCHAR* out, DWORD size) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  WCHAR joined[1024] = {};
  if (TzLu_GetPrivateProfileStringMultiKey(u"Manufacturer", nullptr, joined, 1024, inf) == 0) return 0;
  const std::u16string_view text = lu::view(joined);
  const size_t comma = text.find(u',');
  std::u16string section(text.substr(0, comma));
  if (comma != std::u16string_view::npos) {
    CInfDecoration chooser;
    std::u16string_view rest = text.substr(comma + 1);
    for (;;) {
      const size_t next = rest.find(u',');
      // An empty last piece is no token.
      if (next == std::u16string_view::npos && rest.empty()) break;
      chooser.Consider(trimmed(rest.substr(0, next)));
      if (next == std::u16string_view::npos) break;
      rest = rest.substr(next + 1);
    }
    const std::u16string best = chooser.GetBest();
    if (!best.empty()) section += u"." + best;
  }
  return static_cast<int>(TzLu_GetPrivateProfileString(section.c_str(), key, u"", out, size, inf));
}
