// Stand-in for the remote-install library: the plug-in only loads it and
// calls nothing, so it exports nothing but its name.
#include "platform/export.h"

PEL_EXPORT const char* PelRemoteName() { return "pelremote"; }
