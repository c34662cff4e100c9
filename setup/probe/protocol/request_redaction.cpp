#include "protocol/request_redaction.h"

#include "config/text_util.h"

namespace probe {

namespace {

const char16_t* const kSecretElements[] = {u"shared_key", u"ro_community_name", u"snmp_opt_attr"};

bool startsWith(const std::u16string& text, size_t at, const std::u16string& prefix) {
  return text.compare(at, prefix.size(), prefix) == 0;
}

bool nameEnd(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'/' || c == u'>';
}

// The element name starting at `at` (after '<' or "</").
std::u16string nameAt(const std::u16string& text, size_t at) {
  size_t end = at;
  while (end < text.size() && !nameEnd(text[end])) ++end;
  return text.substr(at, end - at);
}

bool isSecret(const std::u16string& name) {
  for (const char16_t* secret : kSecretElements)
    if (EqualsNoCase(name, secret)) return true;
  return false;
}

// Past a comment, CDATA section or processing instruction starting at `at`;
// npos when `at` starts none of them. An unterminated one runs to the end.
size_t skipSpecial(const std::u16string& text, size_t at) {
  static const struct {
    const char16_t* open;
    const char16_t* close;
  } kinds[] = {{u"<!--", u"-->"}, {u"<![CDATA[", u"]]>"}, {u"<?", u"?>"}};
  for (const auto& k : kinds) {
    if (!startsWith(text, at, k.open)) continue;
    size_t end = text.find(k.close, at + std::char_traits<char16_t>::length(k.open));
    return end == std::u16string::npos ? text.size() : end + std::char_traits<char16_t>::length(k.close);
  }
  return std::u16string::npos;
}

// Past the '>' of the tag starting at `at`; quoted attribute values may hold
// '>'. `selfClosing` tells whether it ended in "/>".
size_t tagEnd(const std::u16string& text, size_t at, bool* selfClosing) {
  char16_t quote = 0;
  for (size_t i = at + 1; i < text.size(); ++i) {
    char16_t c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'>') {
      *selfClosing = text[i - 1] == u'/';
      return i + 1;
    }
  }
  *selfClosing = false;
  return text.size();
}

// Where the close tag of the element whose content starts at `from` begins;
// the end of the text when it is never closed.
size_t closeTagAt(const std::u16string& text, size_t from, const std::u16string& name) {
  int depth = 1;
  size_t i = from;
  while (i < text.size()) {
    if (text[i] != u'<') {
      ++i;
      continue;
    }
    size_t past = skipSpecial(text, i);
    if (past != std::u16string::npos) {
      i = past;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == u'/') {
      if (EqualsNoCase(nameAt(text, i + 2), name) && --depth == 0) return i;
      bool unused;
      i = tagEnd(text, i, &unused);
      continue;
    }
    bool selfClosing = false;
    size_t end = tagEnd(text, i, &selfClosing);
    if (!selfClosing && EqualsNoCase(nameAt(text, i + 1), name)) ++depth;
    i = end;
  }
  return text.size();
}

}  // namespace

std::u16string RedactRequestText(const std::u16string& request) {
  std::u16string out;
  out.reserve(request.size());
  size_t i = 0;
  while (i < request.size()) {
    if (request[i] != u'<') {
      out += request[i++];
      continue;
    }
    size_t past = skipSpecial(request, i);
    if (past != std::u16string::npos) {
      out.append(request, i, past - i);
      i = past;
      continue;
    }
    bool selfClosing = false;
    size_t end = tagEnd(request, i, &selfClosing);
    out.append(request, i, end - i);
    const bool closing = i + 1 < request.size() && request[i + 1] == u'/';
    if (!closing && !selfClosing) {
      const std::u16string name = nameAt(request, i + 1);
      if (isSecret(name)) {
        i = closeTagAt(request, end, name);
        continue;
      }
    }
    i = end;
  }
  return out;
}

}  // namespace probe
