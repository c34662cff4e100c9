// Expansion of a compressed setup file into its plain form.
#pragma once
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

namespace lu {

// Writes the plain form of `from` to `to` through a new file beside `to`
// renamed into place, so a failure leaves no part of `to`. A file that is not
// compressed is copied as it is. False with the last error set.
bool expand_file(const std::string& from, const std::string& to);

// The size of a compressed `from` once expanded, learnt by expanding it in
// memory; the result is kept so that the next expand_file of the same,
// unchanged file writes it instead of expanding again. False (nothing kept)
// for a plain, damaged or large file: the caller sizes it the long way.
bool expanded_size(const std::string& from, uint64_t& size);

// Copies bytes through a new file beside `to` renamed into place.
bool copy_file(const std::string& from, const std::string& to);

}  // namespace lu
