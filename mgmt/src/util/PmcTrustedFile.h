// Reads the library's settings file only when it can be trusted: a regular
// file, not reached through a link, owned by root or the running user and not
// writable by group or others. Both the log and the SNMP settings read it so.
#pragma once
#include <cstdint>
#include <string>

// 0 with the file's bytes (at most about 1 MiB); kNotFound when there is no
// file; kBadArgument or kSystemCall with a reason otherwise.
int32_t pmc_read_trusted_file(const std::string& path, std::string& content, std::string* reason);
