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

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x1;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x2;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x8;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x20;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x40;

// With one of the data flags (LOAD_LIBRARY_AS_DATAFILE, _EXCLUSIVE,
// LOAD_LIBRARY_AS_IMAGE_RESOURCE) the module is only data: "NAME.dll" opens
// the resource file "NAME.res" (see platform/resfile.h) under the same rules
// of names and folders, and no code is ever loaded for it. A missing file
// gives ERROR_MOD_NOT_FOUND, a malformed one ERROR_BAD_FORMAT. `file` must be
// null. Without a data flag it is LoadLibraryW.
HMODULE LoadLibraryExW(const WCHAR* path, HANDLE file, DWORD flags);
HMODULE LoadLibraryExA(const char* path, HANDLE file, DWORD flags);

// String `id` of a data module, or of a code module (from the ".res" file
// beside its ".so"; a null module means the program's own, beside it).
// Answers the characters copied without the terminator, cut to size - 1.
// A size of 0 stores a pointer to the module's own, unterminated copy of the
// text in *(const WCHAR**)buffer and answers its length. Missing string:
// 0 with ERROR_RESOURCE_NAME_NOT_FOUND.
int LoadStringW(HMODULE module, UINT id, WCHAR* buffer, int size);
// The same text in the ANSI code page, cut without splitting a character.
int LoadStringA(HMODULE module, UINT id, char* buffer, int size);

// The handle of a code module already loaded by LoadLibrary under that
// name (the same rules of names and folders; a bare name only beside the
// program), without loading it or counting a load: null with
// ERROR_MOD_NOT_FOUND when it is not loaded (or was freed). A null name
// answers null. The handle stays valid only while its loads last.
HMODULE GetModuleHandleA(const char* path);
HMODULE GetModuleHandleW(const WCHAR* path);

// Only functions the module itself exports are found, not those of the
// libraries it uses. Unknown name: ERROR_PROC_NOT_FOUND; null or unknown
// module: ERROR_INVALID_PARAMETER / ERROR_MOD_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, const char* name);

// Unknown or already freed handle: FALSE with ERROR_MOD_NOT_FOUND. A data
// module has no functions (ERROR_PROC_NOT_FOUND).
BOOL FreeLibrary(HMODULE module);

// The full path of the file loaded for the module, or of the running program
// for a null module. Answers the length without the terminator; when the
// buffer is too small it holds the truncated, terminated path, and the answer
// is `size` with ERROR_INSUFFICIENT_BUFFER. Failure answers 0.
// A data module answers the path of its resource file.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size);

// The loader's message for this thread's last failed LoadLibrary, or "".
const char* pel_module_error_text();
