// Tokens of an option text: blanks separate, double quotes group.
#include "options.h"

#include "lu/state.h"
#include "wide.h"

namespace {
WCHAR g_option[TZLU_MAX_PATH];
size_t g_cursor = 0;
}  // namespace

void lu::reset_option_cursor() { g_cursor = 0; }

void TzLu_SetOptionParam(const WCHAR* text) { lu::copy(g_option, lu::view(text)); }

int TzLu_GetOptionParam(WCHAR* out) {
  const size_t end = lu::len(g_option);
  if (g_cursor >= end) return 0;
  size_t i = g_cursor;
  while (i < end && g_option[i] == u' ') ++i;
  std::u16string token;
  if (i < end && g_option[i] == u'"') {
    ++i;
    // A quote ends the token only when a blank or the end follows it.
    while (i < end && !(g_option[i] == u'"' && (i + 1 == end || g_option[i + 1] == u' '))) token += g_option[i++];
    if (i < end) ++i;
  } else {
    while (i < end && g_option[i] != u' ') token += g_option[i++];
  }
  if (i < end && g_option[i] == u' ') ++i;
  g_cursor = i;
  lu::copy(out, token);
  return token.empty() ? 0 : 1;
}
