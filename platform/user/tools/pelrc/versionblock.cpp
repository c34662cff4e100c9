#include "versionblock.h"

#include <algorithm>

namespace pel::rc {

namespace {

void put16(std::string& out, size_t at, size_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void add16(std::string& out, WORD v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void add32(std::string& out, DWORD v) {
  add16(out, static_cast<WORD>(v & 0xFFFF));
  add16(out, static_cast<WORD>(v >> 16));
}
void pad(std::string& out) {
  while (out.size() % 4) out += '\0';
}

bool node(const std::u16string& key, WORD type, const std::string& value, WORD valueLength,
          const std::vector<VersionNode>& children, std::string& out, std::string* why) {
  const size_t start = out.size();  // always aligned
  add16(out, 0);
  add16(out, valueLength);
  add16(out, type);
  for (char16_t c : key) add16(out, c);
  add16(out, 0);
  pad(out);
  out += value;
  for (const VersionNode& c : children) {
    pad(out);
    std::string value;
    WORD length = 0;
    if (c.block) {
      // children only
    } else if (c.text) {
      for (char16_t ch : c.textValue) add16(value, ch);
      add16(value, 0);
      length = static_cast<WORD>(std::min<size_t>(c.textValue.size() + 1, 0xFFFF));
    } else {
      value = c.bytes;
      length = static_cast<WORD>(std::min<size_t>(value.size(), 0xFFFF));
    }
    if (!node(c.key, c.block || c.text ? 1 : 0, value, length, c.children, out, why)) return false;
  }
  const size_t length = out.size() - start;
  if (length > 0xFFFF) {
    if (why) *why = "version block larger than 65535 bytes";
    return false;
  }
  put16(out, start, length);
  return true;
}

}  // namespace

bool build_version_block(const VersionFixed& f, const std::vector<VersionNode>& children, std::string& out,
                         std::string* why) {
  std::string fixed;
  for (DWORD v : {0xFEEF04BDu, 0x00010000u, f.fileMS, f.fileLS, f.productMS, f.productLS, f.flagsMask, f.flags, f.os,
                  f.type, f.subtype, 0u, 0u})
    add32(fixed, v);
  out.clear();
  if (!node(u"VS_VERSION_INFO", 0, fixed, static_cast<WORD>(fixed.size()), children, out, why)) return false;
  return true;
}

}  // namespace pel::rc
