// Typed reads of one section of one INI file, with defaults, and two path helpers.
#pragma once
#include <string>
#include <string_view>

#include "platform/wintypes.h"

class CIniSectionReader {
 public:
  // Longer values are refused (the default comes back) rather than grown without end.
  static constexpr size_t kMaxValueChars = 1u << 20;

  CIniSectionReader(std::u16string file, std::u16string section)
      : file_(std::move(file)), section_(std::move(section)) {}

  // The whole value however long; the default when the key is absent.
  std::u16string ReadString(std::u16string_view key, std::u16string_view defaultValue) const;
  // Blanks, a sign and digits up to the first other character ("12abc" is
  // 12, "abc" 0); the default when absent, longer than 254 characters or
  // beyond 32 bits.
  int ReadInt(std::u16string_view key, int defaultValue) const;

 private:
  enum class Read { kValue, kTooLong, kAbsent };
  Read ReadChecked(std::u16string_view key, std::u16string_view defaultValue, size_t size,
                   std::u16string& value) const;
  std::u16string file_;
  std::u16string section_;
};

// The path without its last component ("/a/b/c.ini" gives "/a/b").
std::u16string GetFolderOfPath(std::u16string_view path);
// The path and a further component joined by one separator; FALSE when the
// result would not fit 260 characters.
BOOL AppendPath(std::u16string_view path, std::u16string_view more, std::u16string& joined);
