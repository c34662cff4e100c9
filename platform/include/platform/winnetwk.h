// The network enumeration calls: whether a network is there, and the
// network's workgroups, servers, shares and a share's folders, read over SMB
// as a guest (Samba's client library, loaded on first use; listings take
// turns, and each has 5 seconds once its turn comes).
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

typedef WCHAR* LPWSTR;

// The WNet calls answer error codes; these two are theirs alone.
constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_NO_NETWORK = 1222;

constexpr DWORD RESOURCE_CONNECTED = 1;
constexpr DWORD RESOURCE_GLOBALNET = 2;
constexpr DWORD RESOURCE_REMEMBERED = 3;
constexpr DWORD RESOURCETYPE_ANY = 0;
constexpr DWORD RESOURCETYPE_DISK = 1;
constexpr DWORD RESOURCETYPE_PRINT = 2;
constexpr DWORD RESOURCEUSAGE_CONNECTABLE = 1;
constexpr DWORD RESOURCEUSAGE_CONTAINER = 2;
constexpr DWORD RESOURCEDISPLAYTYPE_GENERIC = 0, RESOURCEDISPLAYTYPE_DOMAIN = 1, RESOURCEDISPLAYTYPE_SERVER = 2,
                RESOURCEDISPLAYTYPE_SHARE = 3, RESOURCEDISPLAYTYPE_DIRECTORY = 9;

struct NETRESOURCEW {
  DWORD dwScope;
  DWORD dwType;
  DWORD dwDisplayType;
  DWORD dwUsage;
  LPWSTR lpLocalName;
  LPWSTR lpRemoteName;  // "\\server", "\\server\share", "\\server\share\folder", or a workgroup's name
  LPWSTR lpComment;
  LPWSTR lpProvider;
};
static_assert(sizeof(NETRESOURCEW) == 48 && offsetof(NETRESOURCEW, lpRemoteName) == 24, "NETRESOURCEW layout");

// Opens an enumeration of the global network when an interface other than
// loopback is up (else ERROR_NO_NETWORK). Without a resource it lists the
// workgroups that NetBIOS browsing finds; a workgroup (RESOURCEDISPLAYTYPE_DOMAIN)
// lists its servers, "\\server" its disk and printer shares (containers and
// leaves; IPC shares are not listed), "\\server\share[\folder...]" the
// folders inside. Nothing is asked of the network before the first
// WNetEnumResourceW. Other scopes: ERROR_NOT_SUPPORTED.
DWORD WNetOpenEnumW(DWORD scope, DWORD type, DWORD usage, NETRESOURCEW* resource, HANDLE* enumeration);
// Up to *count entries (0xFFFFFFFF: as many as fit), their texts after them
// in the buffer; ERROR_MORE_DATA with *size the bytes the next entry needs,
// ERROR_NO_MORE_ITEMS at the end, ERROR_NO_NETWORK when the peer does not
// answer or refuses.
DWORD WNetEnumResourceW(HANDLE enumeration, DWORD* count, void* buffer, DWORD* size);
DWORD WNetCloseEnum(HANDLE enumeration);
