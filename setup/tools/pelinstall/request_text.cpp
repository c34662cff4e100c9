#include "request_text.h"

#include <cstring>
#include <utility>

namespace pelinstall {

std::string XmlText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

std::string Unescaped(const std::string& s) {
  static const std::pair<const char*, char> refs[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    bool done = false;
    for (const auto& [ref, c] : refs)
      if (s.compare(i, std::strlen(ref), ref) == 0) {
        out += c;
        i += std::strlen(ref) - 1;
        done = true;
        break;
      }
    if (!done) out += s[i];
  }
  return out;
}

}  // namespace pelinstall
