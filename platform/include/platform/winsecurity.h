// Who the user is, for the callers that ask "is this an administrator?".
// Every form answers the one platform question: may this user change the
// machine's state, that is write the machine hive and the spool root (root,
// or the owner of both)? Asked from the files' owners, writing nothing.
#pragma once
#include "platform/wintypes.h"

typedef void* PSID;

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};

constexpr SID_IDENTIFIER_AUTHORITY SECURITY_NT_AUTHORITY_VALUE{{0, 0, 0, 0, 0, 5}};
#define SECURITY_NT_AUTHORITY SECURITY_NT_AUTHORITY_VALUE
constexpr DWORD SECURITY_BUILTIN_DOMAIN_RID = 32;
constexpr DWORD DOMAIN_ALIAS_RID_ADMINS = 544;
constexpr DWORD DOMAIN_ALIAS_RID_USERS = 545;

// TRUE when the user may change the machine's state (see above).
BOOL IsUserAnAdmin();

// Builds a SID of up to eight sub-authorities; free it with FreeSid.
BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE subAuthorityCount, DWORD sub0,
                              DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                              PSID* sid);
LPVOID FreeSid(PSID sid);
// `token` must be null (the calling thread's). The built-in Administrators
// group: IsUserAnAdmin; the built-in Users group: everyone; any other SID:
// not a member.
BOOL CheckTokenMembership(HANDLE token, PSID sid, BOOL* isMember);
