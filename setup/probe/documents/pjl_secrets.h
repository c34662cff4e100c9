// PJL command texts as a trace may show them: wireless keys and pass phrases
// are left out.
#pragma once
#include <string>

namespace probe {

// The value after each PASSPHRASE= and WEPKEY= (a quoted text, or up to the
// next blank or line end) is removed; the key stays.
std::u16string RedactPjlSecrets(const std::u16string& command);

}  // namespace probe
