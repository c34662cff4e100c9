#include "install/json_value.h"

#include <cstdlib>

namespace probe {

namespace {

class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}

  bool value(JsonValue* out, size_t depth) {
    if (depth > kJsonMaxDepth) return fail("nested too deeply");
    blanks();
    if (at_ >= s_.size()) return fail("a value is missing");
    const char c = s_[at_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      out->kind = JsonValue::Kind::kString;
      return string(&out->text);
    }
    if (word("true")) return out->kind = JsonValue::Kind::kBool, out->boolean = true, true;
    if (word("false")) return out->kind = JsonValue::Kind::kBool, true;
    if (word("null")) return out->kind = JsonValue::Kind::kNull, true;
    return number(out);
  }

  bool end() {
    blanks();
    return at_ == s_.size() || fail("text after the value");
  }
  const std::string& why() const { return why_; }

 private:
  bool fail(const char* reason) {
    if (why_.empty()) why_ = std::string(reason) + " at byte " + std::to_string(at_);
    return false;
  }
  void blanks() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }
  bool word(const char* w) {
    const size_t n = std::char_traits<char>::length(w);
    if (s_.compare(at_, n, w) != 0) return false;
    at_ += n;
    return true;
  }
  bool number(JsonValue* out) {
    const size_t start = at_;
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    size_t digits = 0;
    while (at_ < s_.size() && (isdigit(static_cast<unsigned char>(s_[at_])) || s_[at_] == '.' || s_[at_] == 'e' ||
                               s_[at_] == 'E' || s_[at_] == '+' || s_[at_] == '-')) {
      ++at_;
      ++digits;
    }
    if (digits == 0) return fail("not a value");
    const std::string text = s_.substr(start, at_ - start);
    char* stop = nullptr;
    out->number = std::strtod(text.c_str(), &stop);
    if (!stop || *stop != 0) return fail("a bad number");
    out->kind = JsonValue::Kind::kNumber;
    return true;
  }
  static void utf8(uint32_t cp, std::string* out) {
    if (cp < 0x80) {
      *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out += static_cast<char>(0xC0 | cp >> 6);
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out += static_cast<char>(0xE0 | cp >> 12);
      *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | cp >> 18);
      *out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool hex4(uint32_t* v) {
    if (at_ + 4 > s_.size()) return fail("a short escape");
    *v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[at_++];
      *v <<= 4;
      if (c >= '0' && c <= '9') *v |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') *v |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') *v |= static_cast<uint32_t>(c - 'A' + 10);
      else return fail("a bad escape");
    }
    return true;
  }
  bool string(std::string* out) {
    ++at_;  // the quote
    out->clear();
    while (at_ < s_.size()) {
      const char c = s_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (at_ >= s_.size()) break;
      const char e = s_[at_++];
      switch (e) {
        case '"': *out += '"'; break;
        case '\\': *out += '\\'; break;
        case '/': *out += '/'; break;
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(&cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF && s_.compare(at_, 2, "\\u") == 0) {
            at_ += 2;
            uint32_t low = 0;
            if (!hex4(&low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("a lone surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            return fail("a lone surrogate");
          }
          utf8(cp, out);
          break;
        }
        default: return fail("a bad escape");
      }
    }
    return fail("a string without its end");
  }
  bool array(JsonValue* out, size_t depth) {
    ++at_;
    out->kind = JsonValue::Kind::kArray;
    blanks();
    if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
    for (;;) {
      out->items.emplace_back();
      if (!value(&out->items.back(), depth + 1)) return false;
      blanks();
      if (at_ >= s_.size()) return fail("an array without its end");
      if (s_[at_] == ']') return ++at_, true;
      if (s_[at_++] != ',') return fail("a missing comma");
    }
  }
  bool object(JsonValue* out, size_t depth) {
    ++at_;
    out->kind = JsonValue::Kind::kObject;
    blanks();
    if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
    for (;;) {
      blanks();
      if (at_ >= s_.size() || s_[at_] != '"') return fail("a missing name");
      std::string name;
      if (!string(&name)) return false;
      blanks();
      if (at_ >= s_.size() || s_[at_++] != ':') return fail("a missing colon");
      out->names.push_back(std::move(name));
      out->values.emplace_back();
      if (!value(&out->values.back(), depth + 1)) return false;
      blanks();
      if (at_ >= s_.size()) return fail("an object without its end");
      if (s_[at_] == '}') return ++at_, true;
      if (s_[at_++] != ',') return fail("a missing comma");
    }
  }

  const std::string& s_;
  size_t at_ = 0;
  std::string why_;
};

}  // namespace

const JsonValue* JsonValue::get(const std::string& name) const {
  if (kind != Kind::kObject) return nullptr;
  for (size_t i = 0; i < names.size() && i < values.size(); ++i)
    if (names[i] == name) return &values[i];
  return nullptr;
}

bool ParseJson(const std::string& input, JsonValue* out, std::string* why) {
  *out = JsonValue{};
  if (input.size() > kJsonMaxInput) {
    if (why) *why = "over " + std::to_string(kJsonMaxInput) + " bytes";
    return false;
  }
  Reader r(input);
  if (r.value(out, 0) && r.end()) return true;
  if (why) *why = r.why();
  *out = JsonValue{};
  return false;
}

}  // namespace probe
