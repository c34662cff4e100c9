// The resource data LockResource handed out, found again by its address:
// an indirect dialog template carries no size of its own.
#pragma once
#include <string>

namespace pel::user {

// The data starting at `at`, or null when LockResource never gave it.
const std::string* locked_resource(const void* at);

}  // namespace pel::user
