// NetauxL.so: our stand-in for the network utility library, which is not
// part of this system. Netaux_GetIPInfo answers 32 for an address in
// 169.254.0.0/16 and 0 for any other; each call appends the address (never
// the community) to the file $PEL_NETAUX_LOG when that is set.
#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>

#include "platform/export.h"

PEL_EXPORT int Netaux_GetIPInfo(const char* address, const char* community) {
  (void)community;
  if (const char* log = std::getenv("PEL_NETAUX_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "Netaux_GetIPInfo %s\n", address ? address : "(null)");
      std::fclose(f);
    }
  }
  in_addr a{};
  if (!address || inet_pton(AF_INET, address, &a) != 1) return 0;
  return (ntohl(a.s_addr) & 0xFFFF0000u) == 0xA9FE0000u ? 32 : 0;
}
