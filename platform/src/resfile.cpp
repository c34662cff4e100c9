/*
 * Reads string resources from text with one "id, tab, value" entry per line into a map by id.
 * Blank lines, "#" lines and lines whose first word is not a number are skipped; a malformed
 * string line ends the parse with its line number. After a failure the map still holds the strings
 * read before it.
 */
#include "platform/resfile.h"

#include "platform/utf.h"

namespace pel {

namespace {

bool fail(std::string* error, size_t line, const char* why) {
  if (error) *error = "line " + std::to_string(line) + ": " + why;
  return false;
}

}  // namespace

bool parse_res_strings(std::string_view text, std::map<UINT, std::u16string>& strings, std::string* error) {
  strings.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // The last line may lack a newline; the rest of the text is then consumed, which ends the
    // loop.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    std::string_view id = line.substr(0, line.find_first_of("\t "));
    bool numeric = !id.empty();
    for (char c : id) numeric &= c >= '0' && c <= '9';
    if (!numeric) continue;  // another kind of resource
    // The first blank after the id must be the tab itself: "12 x" fails, and so does a bare "12".
    if (tab != id.size()) return fail(error, lineNo, "string without a tab");
    // The length test comes first, so stoul never gets a number too large for it.
    if (id.size() > 5 || std::stoul(std::string(id)) > 65535) return fail(error, lineNo, "id beyond 65535");
    UINT n = static_cast<UINT>(std::stoul(std::string(id)));
    std::string value;
    std::string_view raw = line.substr(tab + 1);
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        value += raw[i];
        continue;
      }
      if (++i == raw.size()) return fail(error, lineNo, "escape at the end of the line");
      switch (raw[i]) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case '\\': value += '\\'; break;
        default: return fail(error, lineNo, "unknown escape");
      }
    }
    std::u16string wide;
    if (!utf8_to_utf16(value, wide)) return fail(error, lineNo, "text is not UTF-8");
    // Ids are compared as numbers, so "7" and "007" collide.
    if (!strings.emplace(n, std::move(wide)).second) return fail(error, lineNo, "repeated id");
  }
  return true;
}

}  // namespace pel
