#include "PjlLine.h"

#include <cstring>
#include <vector>

#include "Ctrl_Bnd.h"
#include "TzLibSvc.h"
#include "cCom.h"
#include "platform/codepage.h"
#include "platform/utf.h"

namespace {

// The owner name item, whole.
constexpr size_t kOwnerChars = 1024;
// Longest owner name the printer keeps, in ANSI bytes.
constexpr size_t kOwnerBytes = 31;

// Templates are at most a line; values at most a few hundred characters.
constexpr int kFormatChars = 4096;

bool Unquotable(unsigned c) { return c == '"' || c < 0x20 || c == 0x7F; }

// Length in characters of the template's text after its last conversion.
template <typename C>
size_t TailLength(const C* format) {
  const size_t n = std::char_traits<C>::length(format);
  size_t tail = 0;
  for (size_t i = 0; i < n; ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < n && format[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < n && (format[j] == '-' || format[j] == '0' || (format[j] >= '1' && format[j] <= '9') ||
                     format[j] == 'l' || format[j] == 'h'))
      ++j;
    tail = j < n ? j + 1 : n;
    i = tail - 1;
  }
  return n - tail;
}

// The longest start of `text` of at most `room` bytes that ends on a
// character boundary.
size_t WholeCharacters(UINT cp, std::string_view text, size_t room) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t step = PjlLine_CharBytes(cp, text, pos);
    if (pos + step > room) break;
    pos += step;
  }
  return pos;
}

}  // namespace

size_t PjlLine_CharBytes(UINT codePage, std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  const UINT cp = codePage == CP_ACP ? GetACP() : codePage;
  if (cp == CP_UTF8) {
    // A malformed sequence is no character: its bytes go one at a time.
    char32_t c = 0;
    const size_t n = pel::utf8_decode_one(text, pos, c);
    return n ? n : 1;
  }
  return IsDBCSLeadByteEx(cp, static_cast<BYTE>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

void PjlLine_Wipe(void* data, size_t bytes) {
  volatile unsigned char* b = static_cast<volatile unsigned char*>(data);
  while (bytes--) *b++ = 0;
}

void PjlLine_Wipe(std::string& text) {
  PjlLine_Wipe(text.data(), text.size());
  text.clear();
}

int PjlLine_Write(PDEV* pdev, const char* line) {
  if (!line || !*line) return 0;
  CtrlBnd_WritePjl(pdev, line);
  return 1;
}

void PjlLine_CleanQuoted(WCHAR* text) {
  if (!text) return;
  WCHAR* out = text;
  for (const WCHAR* in = text; *in; ++in)
    if (!Unquotable(*in)) *out++ = *in;
  *out = 0;
}

void PjlLine_CleanQuoted(char* text) {
  if (!text) return;
  const UINT cp = GetACP();
  const std::string_view all(text);
  size_t out = 0;
  for (size_t in = 0; in < all.size();) {
    // A character is kept whole or not at all. No code page has a quote or
    // a control byte as a trail byte, so a lead byte before one is no
    // character: it goes, and the byte after it is looked at on its own
    // (a line feed there would otherwise end the line for the printer).
    const size_t n = PjlLine_CharBytes(cp, all, in);
    bool keep = true;
    for (size_t k = 0; k < n; ++k) keep = keep && !Unquotable(static_cast<BYTE>(text[in + k]));
    if (!keep) {
      ++in;
      continue;
    }
    std::memmove(text + out, text + in, n);
    out += n;
    in += n;
  }
  text[out] = 0;
}

int PjlLine_ToAnsi(const WCHAR* text, char* out, int bytes) {
  if (!out || bytes <= 0) return 0;
  out[0] = 0;
  if (!text) return 0;
  std::string ansi;
  if (!pel::wide_to_multibyte(GetACP(), std::u16string_view(text), ansi)) return 0;
  // Secrets pass through here too.
  const size_t n = WholeCharacters(GetACP(), ansi, static_cast<size_t>(bytes) - 1);
  std::memcpy(out, ansi.data(), n);
  out[n] = 0;
  PjlLine_Wipe(ansi);
  return 1;
}

std::string PjlLine_QuotedValue(const WCHAR* text, int bytes) {
  if (!text || bytes <= 0) return {};
  std::u16string wide(text);
  PjlLine_CleanQuoted(wide.data());
  std::string ansi;
  const bool converted = pel::wide_to_multibyte(GetACP(), std::u16string_view(wide.c_str()), ansi);
  PjlLine_Wipe(wide.data(), wide.size() * sizeof(WCHAR));
  if (!converted) return {};
  PjlLine_CleanQuoted(ansi.data());
  const size_t n = WholeCharacters(GetACP(), std::string_view(ansi.c_str()), static_cast<size_t>(bytes) - 1);
  PjlLine_Wipe(ansi.data() + n, ansi.size() - n);
  ansi.resize(n);
  return ansi;
}

std::string PjlLine_Quoted(int bytes, const char* prefix, const WCHAR* value, const char* suffix) {
  const std::string_view head(prefix ? prefix : ""), tail(suffix ? suffix : "");
  const int fixed = static_cast<int>(head.size() + tail.size());
  std::string v = PjlLine_QuotedValue(value, bytes > fixed ? bytes - fixed : 0);
  std::string line;
  line.reserve(head.size() + v.size() + tail.size());
  line.append(head).append(v).append(tail);
  PjlLine_Wipe(v);
  return line;
}

std::u16string PjlLine_UserName(const WCHAR* name, size_t limitBytes) {
  std::u16string kept(name ? name : u"");
  PjlLine_CleanQuoted(kept.data());
  kept.resize(std::char_traits<char16_t>::length(kept.c_str()));
  // Measured whole: a form cut to a little more than the limit can end on a
  // character boundary inside the limit while the name goes on.
  const size_t room = kept.size() * 4 + 2;  // no UTF-16 unit takes more than 4 bytes
  const size_t bytes = PjlLine_QuotedValue(kept.c_str(), static_cast<int>(room < 0x7FFFFFFF ? room : 0x7FFFFFFF)).size();
  // A name that does not convert names nobody either.
  return bytes > limitBytes || (bytes == 0 && !kept.empty()) ? std::u16string(u"UnknownUser") : kept;
}

std::u16string PjlLine_OwnerName(PDEV* pdev) {
  std::vector<WCHAR> name(kOwnerChars, 0);
  switch (cCom_GetOwnerSource(pdev)) {
    case 0: tzLib_GetPrintableUserName(256, name.data()); break;
    case 1: cCom_GetOwnerName1(pdev, name.data()); break;
    default: cCom_GetOwnerName2(pdev, name.data()); break;
  }
  name.back() = 0;
  return PjlLine_UserName(name.data(), kOwnerBytes);
}

std::string PjlLine_Fit(const std::string& line, size_t tailBytes, int bytes) {
  if (bytes <= 0) return {};
  const size_t room = static_cast<size_t>(bytes) - 1;
  if (line.size() <= room) return line;
  if (tailBytes > line.size()) tailBytes = line.size();
  if (tailBytes > room) tailBytes = 0;
  const size_t headBytes = line.size() - tailBytes;
  const size_t kept = WholeCharacters(GetACP(), std::string_view(line).substr(0, headBytes), room - tailBytes);
  return line.substr(0, kept) + line.substr(headBytes, tailBytes);
}

std::string PjlLine_FormatWide(int bytes, LPCWSTR format, pel::FormatArgs args) {
  if (!format) return {};
  std::vector<WCHAR> wide(kFormatChars);
  if (wvnsprintfW(wide.data(), kFormatChars, format, args) <= 0) return {};
  std::string line;
  if (!pel::wide_to_multibyte(GetACP(), std::u16string_view(wide.data()), line)) return {};
  // The template's tail is plain ASCII, one byte a character.
  return PjlLine_Fit(line, TailLength(format), bytes);
}

std::string PjlLine_FormatNarrow(int bytes, const char* format, pel::FormatArgs args) {
  if (!format) return {};
  std::vector<char> narrow(kFormatChars);
  if (wvnsprintfA(narrow.data(), kFormatChars, format, args) <= 0) return {};
  return PjlLine_Fit(std::string(narrow.data()), TailLength(format), bytes);
}
