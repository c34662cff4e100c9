// Jobs that each wait on a device of their own, run a few at a time: one
// after the other, a search's per-device questions cost a round trip each.
#pragma once
#include <cstddef>
#include <functional>

namespace probe {

// Runs job(worker, index) for every index below `count` on up to `workers`
// threads (worker below `workers`), each index once; returns when all are
// done. Where no thread can be started the rest runs on the caller's.
void RunConcurrently(size_t count, size_t workers, const std::function<void(size_t worker, size_t index)>& job);

}  // namespace probe
