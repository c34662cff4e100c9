// Request texts as the trace log may show them: the contents of elements that
// carry an SNMP community, an SNMP option or a wireless key are left out, so
// none reaches a log file that may lie in a shared folder.
#pragma once
#include <string>

namespace probe {

// Every element named shared_key, ro_community_name or snmp_opt_attr keeps
// its tags and loses what lies between them. An element left open loses
// everything after its start tag; comments and CDATA inside are skipped
// whole, so no close tag hidden in them ends the element early.
std::u16string RedactRequestText(const std::u16string& request);

}  // namespace probe
