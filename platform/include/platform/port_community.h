// The "SNMP Community" value of a Standard TCP/IP port at rest in the
// machine hive (Monitors\Standard TCP/IP Port\Ports\<port>): sealed under
// the machine's key (keys.h), never in clear. Whoever writes the value
// stores port_community_at_rest of the community; whoever reads it takes
// port_community_in_clear of what stands there. The monitor's records
// (PORT_DATA_2, the spooler's SpoolPort) carry the community in clear.
#pragma once
#include <string>

namespace pel {

// The stored form of a community: sealed. Empty for an empty community and
// when the machine has no keys: the port is then kept without a community.
std::string port_community_at_rest(const std::string& community);
std::u16string port_community_at_rest(const std::u16string& community);

// The community of a stored value: a sealed one opened; a clear value of an
// older installation as it is (the spooler seals it at its next change of
// the hive); empty when a sealed one does not open with this machine's key.
std::string port_community_in_clear(const std::string& stored);
std::u16string port_community_in_clear(const std::u16string& stored);

// Whether a stored value is an older installation's clear community, to be
// sealed when the hive is next written.
bool port_community_is_clear(const std::string& stored);

}  // namespace pel
