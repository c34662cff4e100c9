#include "printers/name_pattern.h"

#include <string>

namespace probe {

namespace {

constexpr size_t kMaxWidth = 1024;  // a wider field is no printer name

std::u16string digits(unsigned long long v, unsigned base, bool upper) {
  const char16_t* set = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
  std::u16string out;
  do {
    out.insert(out.begin(), set[v % base]);
    v /= base;
  } while (v);
  return out;
}

size_t readNumber(const std::u16string& p, size_t& i) {
  size_t n = 0;
  while (i < p.size() && p[i] >= u'0' && p[i] <= u'9') {
    n = std::min(kMaxWidth, n * 10 + static_cast<size_t>(p[i] - u'0'));
    ++i;
  }
  return n;
}

}  // namespace

std::u16string FormatNamePattern(const std::u16string& p, const std::variant<std::u16string, long long>& value) {
  std::u16string out;
  bool filled = false;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] != u'%') {
      out += p[i];
      continue;
    }
    if (i + 1 < p.size() && p[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    if (filled) {
      out += p[i];
      continue;
    }
    size_t j = i + 1;
    bool left = false, zero = false, plus = false, space = false;
    for (; j < p.size(); ++j) {
      if (p[j] == u'-') left = true;
      else if (p[j] == u'0') zero = true;
      else if (p[j] == u'+') plus = true;
      else if (p[j] == u' ') space = true;
      else if (p[j] != u'#') break;
    }
    const size_t width = readNumber(p, j);
    bool hasPrecision = false;
    size_t precision = 0;
    if (j < p.size() && p[j] == u'.') {
      ++j;
      hasPrecision = true;
      precision = readNumber(p, j);
    }
    if (j < p.size() && (p[j] == u'l' || p[j] == u'h')) ++j;
    if (j >= p.size()) {
      out += p[i];
      continue;
    }
    const char16_t conv = p[j];
    std::u16string field;
    if (conv == u's' || conv == u'S') {
      if (std::holds_alternative<std::u16string>(value)) {
        field = std::get<std::u16string>(value);
      } else {
        const std::string d = std::to_string(std::get<long long>(value));
        field.assign(d.begin(), d.end());
      }
      if (hasPrecision && field.size() > precision) field.resize(precision);
    } else if (conv == u'd' || conv == u'i' || conv == u'u' || conv == u'x' || conv == u'X') {
      if (std::holds_alternative<std::u16string>(value)) {
        field = std::get<std::u16string>(value);
      } else {
        long long v = std::get<long long>(value);
        unsigned long long magnitude;
        std::u16string sign;
        if (conv == u'd' || conv == u'i') {
          magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
          sign = v < 0 ? u"-" : plus ? u"+" : space ? u" " : u"";
        } else {
          magnitude = static_cast<unsigned long long>(v) & 0xFFFFFFFFull;
        }
        std::u16string d = digits(magnitude, conv == u'x' || conv == u'X' ? 16 : 10, conv == u'X');
        if (hasPrecision && d.size() < precision) d.insert(0, precision - d.size(), u'0');
        if (zero && !left && !hasPrecision && sign.size() + d.size() < width)
          d.insert(0, width - sign.size() - d.size(), u'0');
        field = sign + d;
      }
    } else {
      // Not a conversion we fill: written as it stands.
      out += p[i];
      continue;
    }
    if (field.size() < width) {
      if (left) field.append(width - field.size(), u' ');
      else field.insert(0, width - field.size(), u' ');
    }
    out += field;
    filled = true;
    i = j;
  }
  return out;
}

}  // namespace probe
