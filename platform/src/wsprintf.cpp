#include "platform/wsprintf.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/utf.h"
#include "platform/winerror.h"

namespace {

constexpr int kWindowsLimit = 1024;

template <typename Char>
std::basic_string<Char> from_ascii(const char* s) {
  std::basic_string<Char> out;
  for (; *s; ++s) out += static_cast<Char>(*s);
  return out;
}

// The text of a string argument in the output's character type.
template <typename Char>
bool string_text(const pel::FormatArg& a, bool wantWide, std::basic_string<Char>& out) {
  using K = pel::FormatArg::Kind;
  if (a.kind() == K::Null) {
    out = from_ascii<Char>("(null)");
    return true;
  }
  if (a.kind() != (wantWide ? K::Wide : K::Narrow)) return false;
  if constexpr (std::is_same_v<Char, WCHAR>) {
    if (wantWide) out = a.wide();
    else pel::multibyte_to_wide(CP_ACP, a.narrow(), out);
  } else {
    if (wantWide) pel::wide_to_multibyte(CP_ACP, std::u16string_view(a.wide(), pel::wide_length(a.wide())), out);
    else out = a.narrow();
  }
  return true;
}

template <typename Char>
bool format(const Char* f, pel::FormatArgs args, std::basic_string<Char>& out) {
  constexpr bool kWide = std::is_same_v<Char, WCHAR>;
  out.clear();
  size_t next = 0;
  if (!f || (args.count && !args.items)) return false;
  for (size_t i = 0; f[i];) {
    if (f[i] != '%') {
      out += f[i++];
      continue;
    }
    ++i;
    if (f[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool left = false, zero = false;
    for (;; ++i) {
      if (f[i] == '-') left = true;
      else if (f[i] == '0') zero = true;
      else break;
    }
    size_t width = 0;
    while (f[i] >= '0' && f[i] <= '9') {
      width = width * 10 + static_cast<size_t>(f[i++] - '0');
      if (width > static_cast<size_t>(kWindowsLimit)) return false;
    }
    char size = 0;
    if (f[i] == 'l' || f[i] == 'h') size = static_cast<char>(f[i++]);
    const Char conv = f[i];
    if (!conv) return false;
    ++i;
    if (next >= args.count) return false;
    const pel::FormatArg& a = args.items[next++];
    std::basic_string<Char> field;
    bool number = false;
    switch (conv) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X': {
        if (a.kind() != pel::FormatArg::Kind::Number || !a.in_range() || size == 'h') return false;
        const uint32_t bits = static_cast<uint32_t>(a.number());
        char buf[16];
        if (conv == 'd' || conv == 'i') snprintf(buf, sizeof buf, "%d", static_cast<int32_t>(bits));
        else if (conv == 'u') snprintf(buf, sizeof buf, "%u", bits);
        else snprintf(buf, sizeof buf, conv == 'x' ? "%x" : "%X", bits);
        field = from_ascii<Char>(buf);
        number = true;
        break;
      }
      case 'c': {
        if (a.kind() != pel::FormatArg::Kind::Number || !a.in_range()) return false;
        const bool wantWide = size == 'l' || (size == 0 && kWide);
        if (wantWide) {
          std::u16string one(1, static_cast<char16_t>(a.number() & 0xFFFF));
          if constexpr (kWide) field = one;
          else pel::wide_to_multibyte(CP_ACP, one, field);
        } else {
          std::string one(1, static_cast<char>(a.number() & 0xFF));
          if constexpr (kWide) pel::multibyte_to_wide(CP_ACP, one, field);
          else field = one;
        }
        break;
      }
      case 's':
        if (!string_text<Char>(a, size == 'l' || (size == 0 && kWide), field)) return false;
        break;
      default:
        return false;
    }
    if (field.size() < width) {
      const size_t pad = width - field.size();
      if (left) {
        field.append(pad, ' ');
      } else if (zero && number) {
        size_t at = field[0] == '-' ? 1 : 0;
        field.insert(at, pad, '0');
      } else {
        field.insert(0, pad, ' ');
      }
    }
    out += field;
  }
  return next == args.count;
}

template <typename Char>
int format_into(Char* out, int size, const Char* f, pel::FormatArgs args) {
  if (!out || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::basic_string<Char> text;
  if (!format(f, args, text)) {
    out[0] = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, text.data(), n * sizeof(Char));
  out[n] = 0;
  return static_cast<int>(n);
}

}  // namespace

int wvsprintfW(WCHAR* out, LPCWSTR format, pel::FormatArgs args) {
  return format_into(out, kWindowsLimit, format, args);
}

int wvsprintfA(char* out, LPCSTR format, pel::FormatArgs args) {
  return format_into(out, kWindowsLimit, format, args);
}

int wvnsprintfW(WCHAR* out, int size, LPCWSTR format, pel::FormatArgs args) {
  return format_into(out, size, format, args);
}

int wvnsprintfA(char* out, int size, LPCSTR format, pel::FormatArgs args) {
  return format_into(out, size, format, args);
}
