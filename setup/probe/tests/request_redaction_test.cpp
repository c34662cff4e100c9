// Request texts as the trace log shows them: what lies inside the elements
// that carry communities, SNMP options and wireless keys stays out.
#include <gtest/gtest.h>

#include <string>

#include "protocol/request_redaction.h"

namespace {

using probe::RedactRequestText;

TEST(RedactRequestText, ElementContentsLeftOut) {
  struct Case {
    const char* name;
    std::u16string in, out;
  } cases[] = {
      {"nothing secret", u"<root><title>Model List</title></root>", u"<root><title>Model List</title></root>"},
      {"wireless key", u"<s><shared_key><string>K3Y</string></shared_key><index>1</index></s>",
       u"<s><shared_key></shared_key><index>1</index></s>"},
      {"community", u"<ro_community_name><string>pub</string></ro_community_name>",
       u"<ro_community_name></ro_community_name>"},
      {"option keeps its name attribute", u"<snmp_opt_attr name=\"ro_community_name\">\"pub\"</snmp_opt_attr>",
       u"<snmp_opt_attr name=\"ro_community_name\"></snmp_opt_attr>"},
      {"names in any case", u"<SHARED_KEY>k</Shared_Key>x", u"<SHARED_KEY></Shared_Key>x"},
      {"'>' inside an attribute", u"<shared_key a=\"1>2\">k</shared_key>", u"<shared_key a=\"1>2\"></shared_key>"},
      {"nested element of the same name", u"<shared_key><shared_key>a</shared_key>b</shared_key>c",
       u"<shared_key></shared_key>c"},
      {"close tag hidden in CDATA", u"<shared_key><![CDATA[</shared_key>k]]></shared_key>z",
       u"<shared_key></shared_key>z"},
      {"close tag hidden in a comment", u"<shared_key><!-- </shared_key> -->k</shared_key>z",
       u"<shared_key></shared_key>z"},
      {"never closed", u"<root><shared_key>k3y and the rest", u"<root><shared_key>"},
      {"start tag cut off", u"<root><shared_key", u"<root><shared_key"},
      {"empty element", u"<shared_key/><b>1</b>", u"<shared_key/><b>1</b>"},
      {"longer name is another element", u"<shared_keys>v</shared_keys>", u"<shared_keys>v</shared_keys>"},
      {"secret in a comment stays a comment", u"<!-- <shared_key> -->v", u"<!-- <shared_key> -->v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RedactRequestText(c.in), c.out);
  }
}

}  // namespace
