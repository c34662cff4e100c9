// The network enumeration calls, as far as asking whether a network is there.
#pragma once
#include "platform/wintypes.h"

// The WNet calls answer error codes; these two are theirs alone.
constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_NO_NETWORK = 1222;

constexpr DWORD RESOURCE_CONNECTED = 1;
constexpr DWORD RESOURCE_GLOBALNET = 2;
constexpr DWORD RESOURCE_REMEMBERED = 3;
constexpr DWORD RESOURCETYPE_ANY = 0;
constexpr DWORD RESOURCETYPE_DISK = 1;
constexpr DWORD RESOURCETYPE_PRINT = 2;
struct NETRESOURCEW;

// Opens an enumeration of the global network when an interface other than
// loopback is up (else ERROR_NO_NETWORK); it lists nothing. Other scopes:
// ERROR_NOT_SUPPORTED.
DWORD WNetOpenEnumW(DWORD scope, DWORD type, DWORD usage, NETRESOURCEW* resource, HANDLE* enumeration);
DWORD WNetCloseEnum(HANDLE enumeration);
