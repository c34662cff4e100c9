#include "BandChain.h"

int BandChain_Init(BANDCHAIN* chain, SPOOLFILE* file) {
  if (!chain || !file) return -1;
  *chain = BANDCHAIN{BANDCHAIN_IDLE, -1, -1, -1, 0, 0};
  return 0;
}

int BandChain_BeginWrite(BANDCHAIN* chain, SPOOLFILE* file) {
  if (!chain || !file || chain->state != BANDCHAIN_IDLE) return -1;
  const int end = JobOut_SeekSpoolFileEnd(file);
  if (end < 0) return -1;
  chain->firstHeader = -1;
  chain->lastHeader = -1;
  chain->limit = end;
  chain->state = BANDCHAIN_WRITING;
  return 0;
}

int BandChain_WriteRecord(BANDCHAIN* chain, SPOOLFILE* file, SHORT type, WORD length, const void* data) {
  if (!chain || !file || chain->state != BANDCHAIN_WRITING || (length > 0 && !data)) return -1;
  const int size = JobOut_GetSpoolFileSize(file);
  if (size < 0) return -1;
  // The chain changes only once the record is on file, so a failure leaves it as it was.
  const LONG h = size;
  if (chain->firstHeader != -1) {
    const DWORD distance = static_cast<DWORD>(h - chain->lastHeader);
    if (JobOut_SeekSpoolFile(file, chain->lastHeader + 4) < 0 ||
        JobOut_WriteSpoolFile(file, &distance, sizeof distance) != static_cast<int>(sizeof distance))
      return -1;
  }
  const BANDRECORDHEADER header{type, length, 0};
  if (JobOut_SeekSpoolFile(file, h) < 0 ||
      JobOut_WriteSpoolFile(file, &header, sizeof header) != static_cast<int>(sizeof header))
    return -1;
  if (length > 0 && JobOut_WriteSpoolFile(file, data, length) != length) return -1;
  const LONG limit = h + static_cast<LONG>(sizeof header) + length;
  if (JobOut_GetSpoolFileSize(file) != limit) return -1;
  if (chain->firstHeader == -1) chain->firstHeader = h;
  chain->lastHeader = h;
  chain->limit = limit;
  return 0;
}

int BandChain_EndWrite(BANDCHAIN* chain, SPOOLFILE* file) {
  if (!chain || !file || chain->state != BANDCHAIN_WRITING) return -1;
  const int size = JobOut_GetSpoolFileSize(file);
  if (size < 0) return -1;
  chain->limit = size;
  chain->state = BANDCHAIN_IDLE;
  return chain->firstHeader;
}

int BandChain_BeginRead(BANDCHAIN* chain, SPOOLFILE* file, const PAGEOFFSETRECORD* offsets) {
  if (!chain || !file || !offsets || chain->state != BANDCHAIN_IDLE) return -1;
  chain->state = BANDCHAIN_READING;
  chain->readPos = static_cast<LONG>(offsets->start);
  chain->limit = static_cast<LONG>(offsets->end);
  chain->firstHeader = offsets->chain;
  chain->nextHeader = offsets->chain == -1 ? static_cast<LONG>(offsets->end) : offsets->chain;
  return 0;
}

int BandChain_ReadData(BANDCHAIN* chain, SPOOLFILE* file, DWORD n, void* buffer) {
  if (!chain || !file || chain->state != BANDCHAIN_READING) return -1;
  if (chain->readPos > chain->limit || chain->nextHeader < chain->readPos) return -1;
  const DWORD room = static_cast<DWORD>(chain->nextHeader - chain->readPos);
  const DWORD count = n < room ? n : room;
  if (count == 0) return 0;
  if (!buffer || JobOut_SeekSpoolFile(file, chain->readPos) < 0) return -1;
  if (JobOut_ReadSpoolFile(file, buffer, count) != static_cast<int>(count)) return -1;
  chain->readPos += static_cast<LONG>(count);
  return static_cast<int>(count);
}

int BandChain_ReadHeader(BANDCHAIN* chain, SPOOLFILE* file, BANDRECORDHEADER* header) {
  if (!chain || !file || !header || chain->state != BANDCHAIN_READING) return -1;
  if (chain->readPos > chain->limit || chain->readPos != chain->nextHeader) return -1;
  if (chain->readPos >= chain->limit) return BANDCHAIN_PAGE_DONE;
  BANDRECORDHEADER h;
  if (JobOut_SeekSpoolFile(file, chain->readPos) < 0 ||
      JobOut_ReadSpoolFile(file, &h, sizeof h) != static_cast<int>(sizeof h))
    return -1;
  // The file may have been damaged: a next header lies past this one and
  // inside the page, or the chain is broken.
  if (h.distance && (h.distance < sizeof h || h.distance > static_cast<DWORD>(chain->limit - chain->readPos)))
    return -1;
  chain->readPos += sizeof h;
  chain->nextHeader = h.distance ? chain->nextHeader + static_cast<LONG>(h.distance) : chain->limit;
  *header = h;
  return 0;
}

int BandChain_ReadRaw(BANDCHAIN* chain, SPOOLFILE* file, DWORD n, void* buffer) {
  if (!chain || !file || (n > 0 && !buffer)) return -1;
  if (n == 0) return 0;
  if (JobOut_SeekSpoolFile(file, chain->readPos) < 0) return -1;
  const int read = JobOut_ReadSpoolFile(file, buffer, n);
  if (read < 0) return -1;
  chain->readPos += read;
  return 0;
}

int BandChain_EndRead(BANDCHAIN* chain, SPOOLFILE* file) {
  if (!chain || chain->state != BANDCHAIN_READING) return -1;
  chain->state = BANDCHAIN_IDLE;
  return 0;
}
