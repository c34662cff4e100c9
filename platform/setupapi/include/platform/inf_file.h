// An INF file read with the system's rules: section and key names without
// case, quoted values with doubled quotes, %key% replaced from [Strings] in
// one pass, '\' at a line's end joining the next line, ';' comments; UTF-16LE
// when the file starts with its byte-order mark, else the ANSI code page.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

namespace pel::setup {

// SetupAPI's syntax codes.
constexpr DWORD ERROR_EXPECTED_SECTION_NAME = 0xE0000000u;
constexpr DWORD ERROR_BAD_SECTION_NAME_LINE = 0xE0000001u;
constexpr DWORD ERROR_SECTION_NAME_TOO_LONG = 0xE0000002u;
constexpr DWORD ERROR_GENERAL_SYNTAX = 0xE0000003u;
constexpr DWORD ERROR_SECTION_NOT_FOUND = 0xE0000101u;
constexpr DWORD ERROR_LINE_NOT_FOUND = 0xE0000102u;
constexpr DWORD ERROR_CLASS_MISMATCH = 0xE0000203u;

// Limits a file must keep: its size, a logical line (continuations joined)
// and a section name, in characters.
constexpr uint64_t kInfMaxBytes = uint64_t(16) << 20;
constexpr size_t kInfMaxLine = 16384;
constexpr size_t kInfMaxSectionName = 255;

struct InfLine {
  unsigned number = 0;  // the first physical line, from 1
  bool has_key = false;
  std::u16string key;
  std::vector<std::u16string> fields;  // after the '=' (or the whole line without a key)
};

struct InfSection {
  std::u16string name;
  std::vector<InfLine> lines;
};

class InfFile {
 public:
  // ERROR_SUCCESS, or a code with the line in *error_line and a sentence in *why.
  DWORD load(const std::string& path, unsigned* error_line = nullptr, std::string* why = nullptr);
  DWORD parse(std::string_view bytes, unsigned* error_line = nullptr, std::string* why = nullptr);

  const std::vector<InfSection>& sections() const { return sections_; }
  const InfSection* section(std::u16string_view name) const;
  // The first line of a section with that key, or null.
  const InfLine* line(std::u16string_view section, std::u16string_view key) const;
  // Field 1 of that line; empty when there is none.
  std::u16string value(std::u16string_view section, std::u16string_view key) const;

 private:
  std::vector<InfSection> sections_;
};

bool same_text(std::u16string_view a, std::u16string_view b);
std::string to_utf8(std::u16string_view s);
std::u16string to_utf16(std::string_view s);

}  // namespace pel::setup
