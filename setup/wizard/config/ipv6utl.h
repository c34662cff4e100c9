// Checks and expands IPv6 address texts typed by the user. Works on text
// alone; the check is deliberately lenient (see IsValidIPv6).
#pragma once
#include <string>

#include "platform/wintypes.h"

class CIPv6Utl {
 public:
  virtual ~CIPv6Utl() = default;

  // Only hex digits, ':' and zone characters; at most one "::"; eight groups,
  // or three to eight with "::"; a group over four characters only after the
  // first and with a '%' followed by no letter. Groups are not checked to be
  // hex or non-empty.
  BOOL IsValidIPv6(std::u16string address) const;
  // Groups into `groups` (element 7 the leftmost); those the text does not
  // name keep their value. FALSE only for a null array.
  BOOL ParseIPv6(std::u16string address, int* groups) const;
  // The groups after a "::", from the right (element 0 the rightmost).
  BOOL ParseIPv6Reverse(std::u16string rest, int* groups) const;
  // Eight groups of at least four lower-case hex digits; a zone is dropped.
  BOOL GetFullIPv6(std::u16string address, std::u16string& full) const;
};
