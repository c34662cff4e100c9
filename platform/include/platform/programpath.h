// Test hook for the running program's path.
#pragma once

// GetModuleFileName of the null module answers `path` (a file path; its
// folder is then "the program's folder" for callers that ask). Null restores
// the real one. Module searches are not changed.
void pel_set_program_path(const char* path);
