// Typed reads of one section of the plug-in's own INI file, each with a
// default for an absent key.
#pragma once
#include <cstdint>
#include <string>

namespace probe {

class ProfileSection {
 public:
  ProfileSection(std::u16string file, std::u16string section);
  // A decimal number ("12abc" is 12, "abc" 0); absent, equal to the
  // default's text, too long or beyond 32 bits gives the default.
  int32_t GetInt(const std::u16string& key, int32_t defaultValue) const;
  // The whole value however long; the default when absent.
  std::u16string GetText(const std::u16string& key, const std::u16string& defaultValue) const;

 private:
  std::u16string file_;
  std::u16string section_;
};

}  // namespace probe
