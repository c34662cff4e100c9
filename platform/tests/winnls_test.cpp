/*
 * Checks how the Windows language numbers are chosen: the user's from the locale variables, the
 * system's from the Language entry in config/platform.ini under the root folder. LocaleEnv and
 * RootEnv supply the settings. The question is asked again for each case, so an answer kept from
 * an earlier one would fail.
 */
#include "platform/winnls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "root_env.h"

namespace {

// Sets the three locale variables for one case and puts them back after.
class LocaleEnv {
 public:
  // Null unsets a variable and "" sets it to empty text. Each old value is copied before any
  // variable changes.
  LocaleEnv(const char* all, const char* messages, const char* lang) {
    for (int i = 0; i < 3; ++i) {
      const char* old = std::getenv(kVars[i]);
      had_[i] = old != nullptr;
      if (old) old_[i] = old;
    }
    Set(kVars[0], all);
    Set(kVars[1], messages);
    Set(kVars[2], lang);
  }
  ~LocaleEnv() {
    for (int i = 0; i < 3; ++i) Set(kVars[i], had_[i] ? old_[i].c_str() : nullptr);
  }

 private:
  static void Set(const char* var, const char* value) {
    if (value) setenv(var, value, 1);
    else unsetenv(var);
  }
  static constexpr const char* kVars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  bool had_[3] = {};
  std::string old_[3];
};

TEST(LanguageIds, UserLanguageFollowsTheLocale) {
  // The first variable that is set and not empty decides, in the order all, messages, lang: German
  // in the first beats Japanese and English and gives 1031. With two empty ones the third counts,
  // giving 1042. Unknown locales fall back to 1033.
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    LANGID id;
  } cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", 1041},
      {nullptr, nullptr, "en_US.UTF-8", 1033},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", 1041},
      {"de_DE.UTF-8", "ja_JP.UTF-8", "en_US.UTF-8", 1031},
      {nullptr, nullptr, "zh_HK.UTF-8", 3076},
      {nullptr, nullptr, "pt_PT@euro", 2070},
      {nullptr, nullptr, "pt_BR", 1046},
      {nullptr, nullptr, "C", 1033},
      {nullptr, nullptr, "POSIX", 1033},
      {nullptr, nullptr, "xx_YY", 1033},
      {nullptr, nullptr, nullptr, 1033},
      {"", "", "ko_KR.UTF-8", 1042},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "(unset)");
    LocaleEnv env(c.all, c.messages, c.lang);
    EXPECT_EQ(GetUserDefaultLangID(), c.id);
  }
}

TEST(LanguageIds, SystemLanguageIsTheConfiguredOne) {
  RootEnv root;
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(GetSystemDefaultLangID(), 1033);
  std::filesystem::create_directories(root.root() + "/config");
  // 70000 does not fit the 16 bits of a LANGID and would be cut to 4464, so it is rejected like
  // text that is no number.
  for (auto [text, id] : {std::pair<const char*, LANGID>{"1041", 1041}, {"junk", 1033}, {"70000", 1033}}) {
    SCOPED_TRACE(text);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(root.root() + "/config/platform.ini") << "[System]\nLanguage=" << text << "\n";
    EXPECT_EQ(GetSystemDefaultLangID(), id);
  }
}

}  // namespace
