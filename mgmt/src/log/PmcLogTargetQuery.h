// The interface query every log target answers the same way.
#pragma once
#include <cstdint>

// The base and target identifiers give `target`; the file-target identifier
// gives `file` when it is not null. -2 for a null identifier or out-argument,
// -4 for any other identifier.
int32_t pmc_log_target_answer(const char* id, void** out, void* target, void* file);
