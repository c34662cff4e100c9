/*
 * Turns a numeric error code into its fixed English message by a binary search over one constant
 * table. The table holds three families of codes in a single ascending order: system errors, the
 * window layer's codes spelled out here as numbers, and socket errors cast to DWORD. The search
 * relies on that order, so it is checked while compiling and a misplaced row stops the build.
 * Nothing here is written at run time, so lookups need no lock and no set-up call, and the views
 * handed out point at string literals that last as long as the program.
 */
#include "errortext.h"

#include <algorithm>
#include <iterator>

#include "platform/winerror.h"
#include "platform/winmessage.h"
#include "platform/winsock.h"

namespace {

// The window layer's codes (winuser.h); that layer sits above this library.
constexpr DWORD kInvalidWindowHandle = 1400, kInvalidMenuHandle = 1401, kInvalidAccelHandle = 1403,
                kCannotFindWndClass = 1407, kClassAlreadyExists = 1410, kClassDoesNotExist = 1411,
                kInvalidIndex = 1413, kControlIdNotFound = 1421, kMenuItemNotFound = 1456, kTimeout = 1460;

// Rows are plain constants, so the table needs no construction at start-up and can be searched
// from code that runs before main. A new row goes where its number falls, not beside a related
// name: the printer codes, for instance, come after kTimeout (1460) because their numbers are
// higher.
struct Text {
  // The search key, compared as an unsigned number. It is the bare code: a value with other bits
  // set, such as the HRESULT 0x80070005 that wraps access denied (5), is not reduced to 5 before
  // the comparison.
  DWORD code;
  // A zero-terminated literal whose length is not stored, so pel_error_text counts it on a hit; a
  // null here would make that count read through a null pointer. A new text must bring its own CR
  // LF, since nothing adds it later.
  const char16_t* text;
};

// Sorted by code; a test checks that every code the headers declare has a line.
constexpr Text kTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The file was not found.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The path was not found.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is not valid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"There is not enough memory to complete the operation.\r\n"},
    {ERROR_BAD_FORMAT, u"The file is not in a format that can be loaded.\r\n"},
    {ERROR_INVALID_DATA, u"The data is not valid.\r\n"},
    {ERROR_NOT_SAME_DEVICE, u"The file cannot be moved to a different disk.\r\n"},
    {ERROR_NO_MORE_FILES, u"There are no more files.\r\n"},
    {ERROR_WRITE_FAULT, u"The device could not be written to.\r\n"},
    {ERROR_SHARING_VIOLATION, u"The file is in use by another process.\r\n"},
    {ERROR_HANDLE_EOF, u"The end of the file was reached.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n"},
    {ERROR_BAD_NETPATH, u"The network path was not found.\r\n"},
    {ERROR_FILE_EXISTS, u"The file already exists.\r\n"},
    {ERROR_INVALID_PARAMETER, u"A parameter is not valid.\r\n"},
    {ERROR_BUFFER_OVERFLOW, u"The buffer is too small for the data.\r\n"},
    {ERROR_DISK_FULL, u"The disk is full.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed is too small.\r\n"},
    {ERROR_INVALID_NAME, u"The file name, folder name or volume label is not valid.\r\n"},
    {ERROR_INVALID_LEVEL, u"The information level is not valid.\r\n"},
    {ERROR_MOD_NOT_FOUND, u"The module was not found.\r\n"},
    {ERROR_PROC_NOT_FOUND, u"The procedure was not found.\r\n"},
    {ERROR_NEGATIVE_SEEK, u"The file pointer cannot be set before the start of the file.\r\n"},
    {ERROR_DIR_NOT_EMPTY, u"The folder is not empty.\r\n"},
    {ERROR_BAD_PATHNAME, u"The path is not valid.\r\n"},
    {ERROR_ALREADY_EXISTS, u"The file or object already exists.\r\n"},
    {ERROR_BAD_EXE_FORMAT, u"The file is not a module that can be loaded.\r\n"},
    {ERROR_NO_DATA, u"There is no data.\r\n"},
    {ERROR_MORE_DATA, u"More data is available.\r\n"},
    {ERROR_NO_MORE_ITEMS, u"There are no more items.\r\n"},
    {ERROR_NOT_OWNER, u"The caller does not own the object.\r\n"},
    {ERROR_MR_MID_NOT_FOUND, u"There is no message text for the code.\r\n"},
    {ERROR_CAN_NOT_COMPLETE, u"The operation cannot be completed.\r\n"},
    {ERROR_INVALID_FLAGS, u"The flags are not valid.\r\n"},
    {ERROR_FILE_INVALID, u"The file has been changed or removed and is no longer valid.\r\n"},
    {ERROR_BADDB, u"The registry hive is damaged.\r\n"},
    {ERROR_CANTREAD, u"The registry could not be read.\r\n"},
    {ERROR_CANTWRITE, u"The registry could not be written.\r\n"},
    {ERROR_KEY_DELETED, u"The registry key has been deleted.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION, u"The text has no mapping in the target code page.\r\n"},
    {ERROR_MAPPED_ALIGNMENT, u"The offset of the view is not aligned.\r\n"},
    {ERROR_OLD_WIN_VERSION, u"The program needs a newer version of the system.\r\n"},
    {ERROR_NO_ASSOCIATION, u"No program is associated with the file.\r\n"},
    {ERROR_NOT_FOUND, u"The element was not found.\r\n"},
    {ERROR_CANCELLED, u"The operation was cancelled by the user.\r\n"},
    {ERROR_NETWORK_UNREACHABLE, u"The network cannot be reached.\r\n"},
    {ERROR_NOT_ALL_ASSIGNED, u"Not all privileges or groups referenced are assigned to the caller.\r\n"},
    {ERROR_NO_SUCH_PRIVILEGE, u"A specified privilege does not exist.\r\n"},
    {ERROR_PRIVILEGE_NOT_HELD, u"A required privilege is not held by the client.\r\n"},
    {kInvalidWindowHandle, u"The window handle is not valid.\r\n"},
    {kInvalidMenuHandle, u"The menu handle is not valid.\r\n"},
    {kInvalidAccelHandle, u"The accelerator table handle is not valid.\r\n"},
    {kCannotFindWndClass, u"The window class was not found.\r\n"},
    {kClassAlreadyExists, u"The window class already exists.\r\n"},
    {kClassDoesNotExist, u"The window class does not exist.\r\n"},
    {kInvalidIndex, u"The index is not valid.\r\n"},
    {kControlIdNotFound, u"The control was not found.\r\n"},
    {kMenuItemNotFound, u"The menu item was not found.\r\n"},
    {kTimeout, u"The wait timed out.\r\n"},
    {ERROR_UNKNOWN_PRINTER_DRIVER, u"The printer driver is not known.\r\n"},
    {ERROR_INVALID_PRINTER_NAME, u"The printer name is not valid.\r\n"},
    {ERROR_INVALID_DATATYPE, u"The data type is not valid.\r\n"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, u"The module holds no resource data.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, u"The module holds no resource of that type.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, u"The module holds no resource of that name.\r\n"},
    {ERROR_RESOURCE_LANG_NOT_FOUND, u"The module holds no resource in that language.\r\n"},
    {ERROR_INVALID_FORM_NAME, u"The form name is not valid.\r\n"},
    {ERROR_INVALID_PRINTER_STATE, u"The printer is in a state that does not allow the operation.\r\n"},
    {ERROR_CANT_RESOLVE_FILENAME, u"The file name could not be resolved.\r\n"},
    {ERROR_SPL_NO_STARTDOC, u"No document was started on the printer.\r\n"},
    {DWORD(WSAEINTR), u"A blocking call was interrupted.\r\n"},
    {DWORD(WSAEBADF), u"The file handle is not valid.\r\n"},
    {DWORD(WSAEACCES), u"The socket operation is not permitted.\r\n"},
    {DWORD(WSAEFAULT), u"An address given to a socket call is not valid.\r\n"},
    {DWORD(WSAEINVAL), u"An argument of a socket call is not valid.\r\n"},
    {DWORD(WSAEMFILE), u"Too many sockets are open.\r\n"},
    {DWORD(WSAEWOULDBLOCK), u"The operation would block on a non-blocking socket.\r\n"},
    {DWORD(WSAENOTSOCK), u"The handle is not a socket.\r\n"},
    {DWORD(WSAEMSGSIZE), u"The datagram is larger than the buffer or the protocol allows.\r\n"},
    {DWORD(WSAENOPROTOOPT), u"The socket option is not known or not supported.\r\n"},
    {DWORD(WSAEPROTONOSUPPORT), u"The protocol is not supported.\r\n"},
    {DWORD(WSAESOCKTNOSUPPORT), u"The socket type is not supported in this address family.\r\n"},
    {DWORD(WSAEOPNOTSUPP), u"The operation is not supported on this socket.\r\n"},
    {DWORD(WSAEAFNOSUPPORT), u"The address family is not supported.\r\n"},
    {DWORD(WSAEADDRINUSE), u"The address is already in use.\r\n"},
    {DWORD(WSAEADDRNOTAVAIL), u"The address is not available on this machine.\r\n"},
    {DWORD(WSAENETDOWN), u"The network is down.\r\n"},
    {DWORD(WSAENETUNREACH), u"The network cannot be reached.\r\n"},
    {DWORD(WSAECONNABORTED), u"The connection was aborted on this machine.\r\n"},
    {DWORD(WSAECONNRESET), u"The connection was reset by the peer.\r\n"},
    {DWORD(WSAENOBUFS), u"No buffer space is available for the socket.\r\n"},
    {DWORD(WSAEISCONN), u"The socket is already connected.\r\n"},
    {DWORD(WSAENOTCONN), u"The socket is not connected.\r\n"},
    {DWORD(WSAETIMEDOUT), u"The peer did not answer in time.\r\n"},
    {DWORD(WSAECONNREFUSED), u"The peer refused the connection.\r\n"},
    {DWORD(WSAEHOSTUNREACH), u"The host cannot be reached.\r\n"},
    {DWORD(WSASYSNOTREADY), u"The network subsystem is not ready.\r\n"},
    {DWORD(WSAVERNOTSUPPORTED), u"The requested socket interface version is not supported.\r\n"},
    {DWORD(WSANOTINITIALISED), u"The socket layer has not been started.\r\n"},
    {DWORD(WSATYPE_NOT_FOUND), u"The class type was not found.\r\n"},
    {DWORD(WSAHOST_NOT_FOUND), u"The host name is not known.\r\n"},
    {DWORD(WSATRY_AGAIN), u"The host name could not be resolved now; try again later.\r\n"},
    {DWORD(WSANO_RECOVERY), u"The name lookup failed for good.\r\n"},
    {DWORD(WSANO_DATA), u"The name is known but has no address of the requested kind.\r\n"},
};

// Compares neighbouring rows only, which is enough because order between neighbours gives order
// over the whole table. Equal codes count as unsorted too, so two names for one number cannot both
// have a row: 1401 followed by 1403 passes, while 1401 followed by 1401 or by 1400 answers false.
constexpr bool Sorted() {
  // Starts at 1 because each step looks back at i - 1; from 0 it would index before the table,
  // which a constant expression does not allow.
  for (size_t i = 1; i < std::size(kTexts); ++i)
    if (kTexts[i - 1].code >= kTexts[i].code) return false;
  return true;
}
// Without this check a row in the wrong place would still compile, and the search could step past
// it and report a known code as having no text.
static_assert(Sorted(), "the table is searched by halves");

}  // namespace

// An empty answer means that the code has no row, not that it stands for success: ERROR_SUCCESS
// has a text of its own. The size leaves out the terminating zero, though one does follow the text
// on a hit. On a miss data() is a null pointer, so test for empty before using it as a C string.
std::u16string_view pel_error_text(DWORD code) {
  const Text* end = std::end(kTexts);
  // Finds the first row whose code is not below the one asked for, in about seven comparisons for
  // a table of this size. The lambda takes a row on the left and a bare number on the right
  // because lower_bound compares an element with the value, and the two have different types here.
  const Text* it = std::lower_bound(std::begin(kTexts), end, code, [](const Text& t, DWORD c) { return t.code < c; });
  // Both tests are needed, in this order. A code above the last row gives end, which must not be
  // read. A code in a gap gives the next higher row: 1402 stops at kInvalidAccelHandle (1403),
  // fails the comparison and answers an empty view.
  return it != end && it->code == code ? std::u16string_view(it->text) : std::u16string_view();
}
