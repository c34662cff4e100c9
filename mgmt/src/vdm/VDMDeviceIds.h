// Tests on system object identifiers shared by discovery and the device check.
#pragma once

// Begins with "1.3.6.1.4.1." and, less its last five components, ends with ".66604.101".
bool vdm_has_vendor_suffix(const char* identifier);
// Begins with prefix and then ends or continues with ".".
bool vdm_is_under(const char* identifier, const char* prefix);
