/*
 * Converts a port's community string between clear text and its sealed, stored form, for narrow
 * and wide callers. The wide versions convert to UTF-8, call the narrow ones and wipe their clear
 * copy afterwards. A failure shows only as an empty result.
 */
#include "platform/port_community.h"

#include <string.h>

#include "platform/keys.h"
#include "platform/utf.h"

namespace pel {

namespace {

void wipe(std::string& s) {
  // explicit_bzero is not optimised away as a plain memset could be. It must come before clear(),
  // which sets the size to zero.
  explicit_bzero(s.data(), s.size());
  s.clear();
}

void wipe(std::u16string& s) {
  explicit_bzero(s.data(), s.size() * sizeof(char16_t));
  s.clear();
}

}  // namespace

std::string port_community_at_rest(const std::string& community) {
  std::string stored, why;
  if (community.empty() || !seal_secret_text(community, &stored, &why)) return {};
  return stored;
}

std::u16string port_community_at_rest(const std::u16string& community) {
  std::string narrow;
  if (!utf16_to_utf8(community, narrow)) return {};
  const std::string stored = port_community_at_rest(narrow);
  wipe(narrow);
  std::u16string out;
  return utf8_to_utf16(stored, out) ? out : std::u16string();
}

std::string port_community_in_clear(const std::string& stored) {
  std::string plain, why;
  if (!open_secret_text(stored, &plain, &why)) return {};
  return plain;
}

std::u16string port_community_in_clear(const std::u16string& stored) {
  std::string narrow;
  if (!utf16_to_utf8(stored, narrow)) return {};
  std::string plain = port_community_in_clear(narrow);
  std::u16string out;
  // A failed conversion can leave the first part of the clear text in `out`.
  if (!utf8_to_utf16(plain, out)) wipe(out);
  wipe(plain);
  return out;
}

bool port_community_is_clear(const std::string& stored) {
  return !stored.empty() && !is_sealed_secret_text(stored);
}

}  // namespace pel
