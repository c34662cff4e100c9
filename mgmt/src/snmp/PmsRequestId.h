// Request ids come from one process-wide counter that starts at a random
// value, so that a late answer to an earlier process is not taken for ours.
#pragma once
#include <cstdint>

int32_t pms_next_request_id();
