// Expansion of a compressed setup file into its plain form.
#pragma once
#include <string>

#include "platform/wintypes.h"

namespace lu {

// Writes the plain form of `from` to `to` through a new file beside `to`
// renamed into place, so a failure leaves no part of `to`. A file that is not
// compressed is copied as it is. False with the last error set.
bool expand_file(const std::string& from, const std::string& to);

// Copies bytes through a new file beside `to` renamed into place.
bool copy_file(const std::string& from, const std::string& to);

}  // namespace lu
