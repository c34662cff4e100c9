// FormatMessageW over the platform's own table of system texts.
#include "platform/winmessage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errortext.h"
#include "platform/codepage.h"
#include "platform/winerror.h"
#include "platform/winmem.h"

namespace {

// The longest text handed out, as the system's own buffer limit.
constexpr size_t kMaxChars = 32767;

bool LanguageKnown(DWORD language) {
  const WORD primary = PRIMARYLANGID(static_cast<WORD>(language));
  return language <= 0xFFFF && (primary == LANG_NEUTRAL || primary == LANG_ENGLISH);
}

// Where the inserts come from: numbered reads from an array, or a walk of
// the variable arguments to the wanted slot.
class Inserts {
 public:
  Inserts(DWORD flags, va_list* arguments) : array_((flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) != 0), list_(arguments) {}
  bool Available() const { return list_ != nullptr; }
  uintptr_t Slot(unsigned number) const {
    if (array_) return reinterpret_cast<const uintptr_t*>(list_)[number - 1];
    va_list walk;
    va_copy(walk, *list_);
    uintptr_t value = 0;
    for (unsigned i = 0; i < number; ++i) value = va_arg(walk, uintptr_t);
    va_end(walk);
    return value;
  }

 private:
  bool array_;
  va_list* list_;
};

void AppendNarrow(std::u16string& out, const std::string& text) {
  for (unsigned char c : text) out += static_cast<char16_t>(c);
}

// One insert with its printf form; false when the form is not one we take.
bool FormatInsert(std::u16string& out, const std::string& form, uintptr_t value) {
  const size_t conversion = form.find_first_of("dioxXucsS");
  if (conversion == std::string::npos || conversion + 1 != form.size()) return false;
  const std::string flagsAndWidth = form.substr(0, conversion);
  // Sizes: h, l, w, I64, ll; each argument fills a 64-bit slot anyway.
  std::string plain;
  std::string size;
  for (size_t i = 0; i < flagsAndWidth.size(); ++i) {
    const char c = flagsAndWidth[i];
    if (std::strchr("-+ #0123456789.", c)) {
      if (!size.empty()) return false;
      plain += c;
    } else if (c == 'h' || c == 'l' || c == 'w' || c == 'L') {
      size += c;
    } else if (flagsAndWidth.compare(i, 3, "I64") == 0) {
      size += "I64";
      i += 2;
    } else {
      return false;
    }
  }
  if (plain.find('*') != std::string::npos) return false;
  const char kind = form[conversion];
  const bool narrowText = (kind == 's' && size == "h") || (kind == 'S' && size != "l" && size != "w");
  if (kind == 's' || kind == 'S') {
    std::u16string text;
    if (narrowText) {
      const char* s = reinterpret_cast<const char*>(value);
      if (s && !pel::multibyte_to_wide(GetACP(), s, text)) return false;
      if (!s) text = u"(null)";
    } else {
      const auto* s = reinterpret_cast<const char16_t*>(value);
      text = s ? std::u16string(s) : std::u16string(u"(null)");
    }
    // Width and precision count characters.
    const bool left = plain.find('-') != std::string::npos;
    size_t width = 0, precision = std::u16string::npos;
    const size_t dot = plain.find('.');
    const size_t digits = plain.find_first_not_of("-+ #0");
    if (digits != std::string::npos && digits != dot) width = std::strtoul(plain.c_str() + digits, nullptr, 10);
    if (dot != std::string::npos) precision = std::strtoul(plain.c_str() + dot + 1, nullptr, 10);
    if (precision < text.size()) text.resize(precision);
    const size_t pad = width > text.size() ? width - text.size() : 0;
    if (pad > kMaxChars) return false;
    if (!left) out.append(pad, u' ');
    out += text;
    if (left) out.append(pad, u' ');
    return true;
  }
  if (kind == 'c') {
    out += static_cast<char16_t>(value);
    return true;
  }
  // Numbers: 64-bit with I64 or ll, else 32-bit as the slot's low half.
  const bool wide64 = size == "I64" || size == "ll";
  std::string cform = "%" + plain + (wide64 ? "ll" : "") + kind;
  char text[128];
  int n;
  if (wide64)
    n = std::snprintf(text, sizeof text, cform.c_str(), static_cast<unsigned long long>(value));
  else if (kind == 'd' || kind == 'i')
    n = std::snprintf(text, sizeof text, cform.c_str(), static_cast<int>(static_cast<uint32_t>(value)));
  else
    n = std::snprintf(text, sizeof text, cform.c_str(), static_cast<unsigned>(value));
  if (n < 0 || static_cast<size_t>(n) >= sizeof text) return false;
  AppendNarrow(out, text);
  return true;
}

// The message with its escapes and inserts; false with the last error set.
bool Expand(std::u16string_view message, DWORD flags, va_list* arguments, std::u16string& out) {
  const bool ignoreInserts = (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
  const bool oneLine = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == FORMAT_MESSAGE_MAX_WIDTH_MASK;
  const Inserts inserts(flags, arguments);
  for (size_t i = 0; i < message.size(); ++i) {
    if (out.size() > kMaxChars) break;
    const char16_t c = message[i];
    if (oneLine && (c == u'\r' || c == u'\n')) {
      // A CR LF pair is one break; the joined text keeps a blank in its place.
      if (c == u'\r' && i + 1 < message.size() && message[i + 1] == u'\n') ++i;
      if (!out.empty() && out.back() != u' ') out += u' ';
      continue;
    }
    if (c != u'%' || i + 1 == message.size()) {
      out += c;
      continue;
    }
    const char16_t e = message[++i];
    if (e == u'0') return true;
    if (e >= u'1' && e <= u'9') {
      const size_t start = i - 1;
      unsigned number = e - u'0';
      if (i + 1 < message.size() && message[i + 1] >= u'0' && message[i + 1] <= u'9')
        number = number * 10 + (message[++i] - u'0');
      std::string form = "s";
      if (i + 1 < message.size() && message[i + 1] == u'!') {
        const size_t close = message.find(u'!', i + 2);
        if (close == std::u16string_view::npos) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return false;
        }
        form.clear();
        for (size_t k = i + 2; k < close; ++k) {
          if (message[k] > 0x7F) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
          }
          form += static_cast<char>(message[k]);
        }
        i = close;
      }
      if (ignoreInserts) {
        out.append(message.substr(start, i + 1 - start));
        continue;
      }
      if (!inserts.Available() || !FormatInsert(out, form, inserts.Slot(number))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
      }
      continue;
    }
    switch (e) {
      case u'n': out += u"\r\n"; break;
      case u'r': out += u'\r'; break;
      case u't': out += u'\t'; break;
      case u'b': out += u' '; break;
      default: out += e; break;  // %% %. %! and "% "
    }
  }
  if (out.size() > kMaxChars) {
    SetLastError(ERROR_MORE_DATA);
    return false;
  }
  return true;
}

}  // namespace

DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, WCHAR* buffer, DWORD size,
                     va_list* arguments) {
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view message;
  if (flags & FORMAT_MESSAGE_FROM_STRING) {
    if (!source) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    message = reinterpret_cast<const char16_t*>(source);
  } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    if (!LanguageKnown(languageId)) {
      SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
      return 0;
    }
    message = pel_error_text(messageId);
    if (message.empty()) {
      SetLastError(ERROR_MR_MID_NOT_FOUND);
      return 0;
    }
  } else {
    // A module's own message table: modules carry none here.
    SetLastError((flags & FORMAT_MESSAGE_FROM_HMODULE) ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string text;
  if (!Expand(message, flags, arguments, text)) return 0;
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // The caller's minimum, within the same limit as the text.
    const size_t chars = std::max<size_t>(text.size() + 1, std::min<size_t>(size, kMaxChars + 1));
    auto* block = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, chars * sizeof(WCHAR)));
    if (!block) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *reinterpret_cast<WCHAR**>(buffer) = block;
  } else {
    if (text.size() + 1 > size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  }
  return static_cast<DWORD>(text.size());
}
