// Loading of code modules by their Windows names. "NAME.dll" loads the
// shared object "NAME.so" from the same folder; see LoadLibraryA.
#pragma once
#include "platform/winerror.h"
#include "platform/wintypes.h"

struct PelModuleHandle;
typedef PelModuleHandle* HMODULE;
// Cast to the function type before calling.
typedef void* FARPROC;

// Backslashes become '/'. A file name ending in ".dll" (any case) is loaded as
// the same name ending in ".so"; one without an extension gets ".so", and a
// trailing '.' means "no extension". A bare name is looked for in the running
// program's folder first, then where the dynamic loader looks.
// Loading the same module again answers the same handle; each load needs a
// FreeLibrary. Failure answers null and sets the last error:
// ERROR_INVALID_PARAMETER (null, empty or badly encoded name),
// ERROR_PATH_NOT_FOUND (the folder does not exist), ERROR_MOD_NOT_FOUND
// (no such file, or it could not be loaded: see pel_module_error_text).
HMODULE LoadLibraryA(const char* path);
HMODULE LoadLibraryW(const WCHAR* path);

// Only functions the module itself exports are found, not those of the
// libraries it uses. Unknown name: ERROR_PROC_NOT_FOUND; null or unknown
// module: ERROR_INVALID_PARAMETER / ERROR_MOD_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, const char* name);

// Unknown or already freed handle: FALSE with ERROR_MOD_NOT_FOUND.
BOOL FreeLibrary(HMODULE module);

// The full path of the file loaded for the module, or of the running program
// for a null module. Answers the length without the terminator; when the
// buffer is too small it holds the truncated, terminated path, and the answer
// is `size` with ERROR_INSUFFICIENT_BUFFER. Failure answers 0.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// The loader's message for this thread's last failed LoadLibrary, or "".
const char* pel_module_error_text();
