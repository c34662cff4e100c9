// The printer-name patterns of the driver model file (PRINTERNAME_NET,
// PRINTERNAME_ADD) are texts of the medium, not format strings of ours: their
// one conversion is filled here, so a pattern can never read an argument
// that is not there.
#pragma once
#include <string>
#include <variant>

namespace probe {

// Fills the first conversion of `pattern` ('%' with flags "-0 +#", a width
// and a precision, then one of s S d i u x X; "ls" and "hs" too) with
// `value`: a text under a text conversion, a number under a number one (a
// number under a text conversion is written in decimal, a text under a
// number conversion as it is). "%%" is one '%'. Every other character,
// later conversions included, is written as it stands.
std::u16string FormatNamePattern(const std::u16string& pattern, const std::variant<std::u16string, long long>& value);

}  // namespace probe
