#include "PjlLine.h"

#include <cstring>
#include <vector>

#include "Ctrl_Bnd.h"
#include "platform/codepage.h"

namespace {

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

}  // namespace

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
  char* out = text;
  for (const char* in = text; *in; ++in) {
    const BYTE b = static_cast<BYTE>(*in);
    if (IsDBCSLeadByteEx(cp, b) && in[1]) {
      // A trail byte belongs to its character, whatever its value.
      *out++ = *in++;
      *out++ = *in;
      continue;
    }
    if (!Unquotable(b)) *out++ = *in;
  }
  *out = 0;
}

int PjlLine_ToAnsi(const WCHAR* text, char* out, int bytes) {
  if (!out || bytes <= 0) return 0;
  out[0] = 0;
  if (!text) return 0;
  std::string ansi;
  if (!pel::wide_to_multibyte(GetACP(), std::u16string_view(text), ansi)) return 0;
  const std::string fitted = PjlLine_Fit(ansi, 0, bytes);
  std::memcpy(out, fitted.c_str(), fitted.size() + 1);
  return 1;
}

std::string PjlLine_Fit(const std::string& line, size_t tailBytes, int bytes) {
  if (bytes <= 0) return {};
  const size_t room = static_cast<size_t>(bytes) - 1;
  if (line.size() <= room) return line;
  if (tailBytes > line.size()) tailBytes = line.size();
  if (tailBytes > room) tailBytes = 0;
  const size_t keep = room - tailBytes;
  const size_t headBytes = line.size() - tailBytes;
  const UINT cp = GetACP();
  size_t pos = 0;
  while (pos < headBytes) {
    const size_t step = IsDBCSLeadByteEx(cp, static_cast<BYTE>(line[pos])) && pos + 1 < headBytes ? 2 : 1;
    if (pos + step > keep) break;
    pos += step;
  }
  return line.substr(0, pos) + line.substr(headBytes, tailBytes);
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
