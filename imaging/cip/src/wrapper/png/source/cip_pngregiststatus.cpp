/*
 * Looks up a libpng error text in a table by exact comparison and reports the status code found
 * there together with the caller's text. A message without an entry is reported as the general
 * CIP_STATUS_ERROR.
 */
#include "wrapper/png/source/cip_pngregiststatus.h"

#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

struct MessageCode {
  const char* message;
  CIP_StatusCode code;
};

// Texts must match the library's spelling character for character. Entries that include a chunk
// name, such as the CRC errors, are matched by the whole message.
const MessageCode kCodes[] = {
    {"PNG file corrupted by ASCII conversion", CIP_STATUS_ERROR_READ},
    {"Missing IHDR before IDAT", CIP_STATUS_ERROR_READ},
    {"Missing PLTE before IDAT", CIP_STATUS_ERROR_READ},
    {"too many length or distance symbols", CIP_STATUS_ERROR_READ},
    {"incorrect header check", CIP_STATUS_ERROR_READ},
    {"incorrect data check", CIP_STATUS_ERROR_READ},
    {"Not enough image data", CIP_STATUS_ERROR_READ},
    {"IHDR: CRC error", CIP_STATUS_ERROR_READ},
    {"PLTE: CRC error", CIP_STATUS_ERROR_READ},
    {"IDAT: CRC error", CIP_STATUS_ERROR_READ},
    {"IEND: CRC error", CIP_STATUS_ERROR_READ},
    {"Read error: cip_read_callback()", CIP_STATUS_ERROR_READ},
    {"Image width or height is zero in IHDR", CIP_STATUS_ERROR_INVALID_DATA},
    {"Unknown interlace method in IHDR", CIP_STATUS_ERROR_INVALID_DATA},
    {"Unknown compression method in IHDR", CIP_STATUS_ERROR_INVALID_DATA},
    {"Invalid IHDR data", CIP_STATUS_ERROR_INVALID_DATA},
    {"Invalid bit depth in IHDR", CIP_STATUS_ERROR_INVALID_DATA},
    {"Invalid color type in IHDR", CIP_STATUS_ERROR_INVALID_DATA},
    {"Invalid color type/bit depth combination in IHDR", CIP_STATUS_ERROR_INVALID_DATA},
    {"Write error: cip_write_callback()", CIP_STATUS_ERROR_IO},
};

// Leaves *code alone when nothing matches, so the caller's default survives.
bool find(const char* message, CIP_StatusCode* code) {
  for (const MessageCode& m : kCodes)
    if (std::strcmp(m.message, message) == 0) {
      *code = m.code;
      return true;
    }
  return false;
}

}  // namespace

// A null message is replaced because strcmp() needs a valid string.
void cip_png_regist_status(CIP_Manager* manager, const char* message, const char* text) {
  if (!manager) return;
  if (!message) message = "";
  if (std::strcmp(message, "Not a PNG file") == 0) return;
  // "IDAT: incorrect data check" has no entry as it stands; skipping 6 characters finds "incorrect
  // data check" and gives CIP_STATUS_ERROR_READ. The length test comes before the indexing, which
  // keeps it inside the string.
  CIP_StatusCode code = CIP_STATUS_ERROR;
  // Newer libpng puts the chunk name before some messages ("IDAT: incorrect data check").
  if (!find(message, &code) && std::strlen(message) > 6 && message[4] == ':' && message[5] == ' ')
    find(message + 6, &code);
  CIP_REPORT(manager, code, text);
}

}  // namespace cip
