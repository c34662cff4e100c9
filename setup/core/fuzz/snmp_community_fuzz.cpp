// Any bytes as the management library's settings file "<root>/pelmgmt.ini":
// the read community is the file's value when a port can take it whole, and
// the default "walnut" otherwise.
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "pel_fuzz_folder.h"
#include "system/snmp_community.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = pel_fuzz::root() + "/pelmgmt.ini";
  pel_fuzz::put(path, data, size, 0644);
  const std::u16string community = setupcore::SnmpReadCommunity();
  check(!community.empty() && community.size() <= 32);
  check(community.find(u'\0') == std::u16string::npos);
  // Others may not write the file it trusts.
  ::chmod(path.c_str(), 0666);
  check(setupcore::SnmpReadCommunity() == u"walnut");
  return 0;
}
