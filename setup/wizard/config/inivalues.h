// How the configuration file's values read: lists, switches, numbers,
// language variants and paths beside the program.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/inisectionreader.h"
#include "config/modelsetting.h"

// The UI languages a key may have a "KEY.<id>" variant for, in the order tried.
extern const int gLangVariantIDs[11];

// Case-blind for ASCII letters, the only ones the file's words use.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
std::u16string TrimBlanks(std::u16string_view s);
// Tokens between commas; a run of commas is one separator, tokens keep their blanks.
std::vector<std::u16string> SplitList(std::u16string_view s);
// Leading blanks, a sign and digits; nothing when no digit comes (or beyond 32 bits).
std::optional<int> ParseDecimal(std::u16string_view s);
// As the C library reads a number: no digit is 0.
int DecimalOrZero(std::u16string_view s);
std::u16string DecimalText(long long n);

// An off-unless switch is on for anything but "OFF"; an on-only one only for "ON".
bool OffUnless(const CIniSectionReader& r, std::u16string_view key, std::u16string_view def);
bool OnOnly(const CIniSectionReader& r, std::u16string_view key, std::u16string_view def);

// The plain key's entry first (even empty), then each non-empty variant.
LangValueList ReadLangList(const CIniSectionReader& r, std::u16string_view key);

// A path of the file ('\' or '/' between names) below a folder; empty for an
// absolute path or one that steps up, which would leave the medium.
std::u16string ResolveBelow(std::u16string_view folder, std::u16string_view relative);
bool PathExists(const std::u16string& path);

// The names of a section's keys; empty when the section is missing or bare.
std::vector<std::u16string> ReadKeyNames(const std::u16string& file, const std::u16string& section);
