/*
 * Runs GetUserGeoID against a config/platform.ini that is rewritten below the test root before
 * each lookup. Consecutive cases expect different ids, 94, then 244, then -1, so an answer kept
 * from an earlier read would fail.
 */
#include "platform/wingeo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/winmodule.h"
#include "root_env.h"

namespace {

TEST(UserGeoId, NationFromThePlatformSettings) {
  RootEnv root;
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(GetUserGeoID(GEOCLASS_NATION), GEOID_NOT_AVAILABLE) << "no settings file";
  std::filesystem::create_directories(root.root() + "/config");
  struct Case {
    const char* settings;
    GEOID id;
  } cases[] = {
      {"[System]\nGeoId=94\n", 94},         {"[system]\ngeoid = 244\n", 244},
      {"[System]\nGeoId=\n", -1},           {"[System]\nGeoId=DE\n", -1},
      {"[System]\nGeoId=94x\n", -1},        {"[System]\nGeoId=-5\n", -1},
      {"[System]\nGeoId=99999999999\n", -1}, {"[Other]\nGeoId=94\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // The stream is a temporary: the file is truncated, written and closed by the end of this
    // statement, before the lookup reads it.
    std::ofstream(root.root() + "/config/platform.ini") << c.settings;
    EXPECT_EQ(GetUserGeoID(GEOCLASS_NATION), c.id);
  }
  // The last case left no usable id, which would make the class check below pass for any class.
  std::ofstream(root.root() + "/config/platform.ini") << "[System]\nGeoId=94\n";
  EXPECT_EQ(GetUserGeoID(14), GEOID_NOT_AVAILABLE) << "only the nation class";
  // Callers find it by name, as on the system they were written for.
  using Fn = GEOID (*)(GEOCLASS);
  Fn byName = reinterpret_cast<Fn>(GetProcAddress(LoadLibraryA("kernel32"), "GetUserGeoID"));
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName(GEOCLASS_NATION), 94);
}

}  // namespace
