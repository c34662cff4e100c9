// The INI walk both settings readers use.
#include <gtest/gtest.h>

#include <string>

#include "util/PmcIniText.h"

TEST(PmcIniText, SectionsAndEntriesInOrder) {
  struct Case {
    const char* text;
    const char* events;
  } cases[] = {
      {"[Log]\nMask = 31\n", "[Log]Mask=31;"},
      {"  [ Snmp ]  \r\nReadCommunity=oak\r\n", "[Snmp]ReadCommunity=oak;"},
      {"; note\n# note\n\nno equals sign\n[A]\nk=\n=v\n", "[A]k=;=v;"},
      {"[Broken\nk=v\n", "[]k=v;"},
      {"k = a = b\nlast=1", "k=a = b;last=1;"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string events;
    pmc_each_ini_entry(
        c.text, [&](const std::string& name) { events += "[" + name + "]"; },
        [&](const std::string& key, const std::string& value) { events += key + "=" + value + ";"; });
    EXPECT_EQ(events, c.events) << c.text;
  }
}

TEST(PmcIniText, TrimAndWipe) {
  EXPECT_EQ(pmc_ini_trim(" \t a b \r"), "a b");
  EXPECT_EQ(pmc_ini_trim(" \t\r"), "");
  std::string secret = "Kq7m";
  pmc_ini_wipe(secret);
  EXPECT_TRUE(secret.empty());
}
