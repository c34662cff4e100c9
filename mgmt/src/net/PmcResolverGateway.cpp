// The single resolver instance and the plain functions that reach it.
#include <cstring>
#include <mutex>

#include "net/CPmcResolver.h"
#include "net/CPmcResolverLegacy.h"
#include "net/IPmcResolver.h"
#include "util/CPmcByteString.h"
#include "util/PmcStatus.h"

namespace {
std::mutex g_lock;
IPmcResolver* g_resolver = nullptr;
}  // namespace

bool pmc_is_ipx_text(const char* text) {
  if (!text || std::strlen(text) != 21 || text[8] != ':') return false;
  for (int i = 0; i < 21; ++i) {
    if (i == 8) continue;
    char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

int32_t pmc_get_resolver(IPmcResolver** out) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_resolver) {
    // Static objects, not heap: the library's callers unload it, and the
    // resolver must go with it.
    if (pmc_socket_has_getaddrinfo()) {
      static CPmcResolver resolver;
      g_resolver = &resolver;
    } else {
      static CPmcResolverLegacy legacy;
      g_resolver = &legacy;
    }
  }
  if (out) *out = g_resolver;
  return 0;
}

int32_t pmc_to_numeric_host(const char* text, IPmcByteString** out) {
  IPmcResolver* r = nullptr;
  int32_t st = pmc_get_resolver(&r);
  return st != 0 ? st : r->to_numeric_host(text, out);
}

int32_t pmc_get_protocol(const char* text, int32_t* protocol) {
  IPmcResolver* r = nullptr;
  int32_t st = pmc_get_resolver(&r);
  return st != 0 ? st : r->get_protocol(text, protocol);
}

int32_t pmc_is_valid_host(const char* text, bool* valid) {
  if (!valid) return pmc::kBadArgument;
  *valid = false;
  int32_t protocol = 0;
  int32_t st = pmc_get_protocol(text, &protocol);
  *valid = st == 0 && protocol != 0;
  return st;
}

int32_t pmc_is_same_host(const char* a, const char* b, bool* same) {
  if (!same) return pmc::kBadArgument;
  *same = false;
  IPmcResolver* r = nullptr;
  int32_t st = pmc_get_resolver(&r);
  if (st != 0) return st;
  IPmcByteString* na = nullptr;
  IPmcByteString* nb = nullptr;
  if ((st = r->to_numeric_host(a, &na)) != 0) return st;
  if ((st = r->to_numeric_host(b, &nb)) != 0) {
    na->destroy();
    return st;
  }
  *same = na && nb && na->equals_string(nb);
  if (na) na->destroy();
  if (nb) nb->destroy();
  return 0;
}

int32_t pmc_is_transport_available(int32_t protocol, bool* available) {
  IPmcResolver* r = nullptr;
  int32_t st = pmc_get_resolver(&r);
  return st != 0 ? st : r->is_transport_available(protocol, available);
}
