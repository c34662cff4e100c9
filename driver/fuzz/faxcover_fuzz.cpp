// A direct-fax block: every destination it names, laid out as a cover sheet.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FaxLib.h"

// Composes up to four destinations from the input into one reused record and builds cover entries
// from each; the first two bytes also pick layout switches.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> record(FAXDEST_BYTES);
  CoverSheetSettings settings{};
  if (size >= 2) {
    settings.detailsOff = data[0] & 1;
    settings.layoutVariant = data[1] & 1;
  }
  settings.dialPrefix = 1;
  const CoverDialPrefixes prefixes{u"9", u"0"};
  for (WORD index = 0; index < 4; ++index) {
    // The first index refused ends the loop; later ones go untried.
    if (!FaxLib_ComposeDestination(data, static_cast<DWORD>(size), index, record.data())) break;
    COVERTEXTENTRY* entries = nullptr;
    int count = 0;
    // A successful build hands over the entries, so each pass frees its own.
    if (FaxLib_BuildCoverEntries(record.data(), &settings, &prefixes, &entries, &count)) FaxLib_Free(entries);
  }
  return 0;
}
