// Walks the text of an INI settings file line by line. Lines are trimmed of
// blanks; empty lines and those starting with ';' or '#' are passed over, as
// are lines with no '=' outside a section header. The copies the walk makes
// of each line are wiped, so secrets in the file do not linger in freed memory.
#pragma once
#include <functional>
#include <string>

// on_section(name) for every "[name]" line (an empty name when ']' is
// missing); on_entry(key, value) for every "key = value" line. The value is
// wiped after on_entry returns: keep a copy of it there.
void pmc_each_ini_entry(const std::string& content, const std::function<void(const std::string& name)>& on_section,
                        const std::function<void(const std::string& key, const std::string& value)>& on_entry);

// Blanks (space, tab, carriage return) cut from both ends.
std::string pmc_ini_trim(const std::string& s);
// Overwrites the text's bytes, then empties it.
void pmc_ini_wipe(std::string& s);
