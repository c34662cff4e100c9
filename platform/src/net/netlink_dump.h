// One rtnetlink dump request and the walk over its answers.
#pragma once
#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>
#include <functional>

// Asks for a dump of `type` with `body` (the family's header) after the
// netlink header, then hands each message, its length checked against what
// was received, to `each` until the dump ends, an error message comes, `each`
// answers false, or nothing arrives for a second. `buffer` is the receive
// size. True only when the dump was read to its end (NLMSG_DONE).
bool pel_netlink_dump(uint16_t type, const void* body, size_t length, size_t buffer,
                      const std::function<bool(const nlmsghdr&)>& each);
