#include "JOBDATA.h"

#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"
#include "platform/winsync.h"
#include "DrvIO.h"
#include "psmem.h"

namespace {

bool has_mirror(const JOBDATA* jd) { return jd->mirror != INVALID_HANDLE_VALUE && jd->mirror != nullptr; }

bool send_printer(JOBDATA* jd, const void* data, DWORD n) {
  DWORD written = 0;
  return jd->printer && WritePrinter(jd->printer, const_cast<void*>(data), n, &written) && written == n;
}

bool send_mirror(JOBDATA* jd, const void* data, DWORD n) {
  DWORD written = 0;
  return has_mirror(jd) && WriteFile(jd->mirror, data, n, &written, nullptr) && written == n;
}

bool send_spool(JOBDATA* jd, const void* data, DWORD n) {
  return JobOut_SeekSpoolFileEnd(&jd->spool) >= 0 && JobOut_WriteSpoolFile(&jd->spool, data, n) == static_cast<int>(n);
}

// Bytes go where the state sends them: a recorded page's bytes belong in the
// spool file, and a mirror-only channel has no spooler to write to.
bool send(JOBDATA* jd, WORD state, const void* data, DWORD n) {
  switch (state) {
    case JOBDATA_RECORDING: return send_spool(jd, data, n);
    case JOBDATA_SPOOLER: return send_printer(jd, data, n);
    case JOBDATA_MIRROR_ONLY: return send_mirror(jd, data, n);
    case JOBDATA_SPOOLER_AND_MIRROR: {
      const bool printed = send_printer(jd, data, n);
      return send_mirror(jd, data, n) && printed;
    }
    default: return false;
  }
}

bool valid_entry(const JOBDATA* jd, WORD page, DWORD size) {
  return page >= jd->firstPage && page < jd->firstPage + VarArray_GetCount(&jd->entries) &&
         size == static_cast<DWORD>(VarArray_GetElementSize(&jd->entries));
}

bool safe_folder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return false;
  size_t start = 0;
  while (start <= folder.size()) {
    size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    if (folder.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Makes the file without following a link; an existing file must be regular.
bool create_regular(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

int ask_without_store(HMODULE owner) {
  constexpr UINT kNoFolderText = 2;
  WCHAR text[512] = {};
  if (!owner || LoadStringW(owner, kNoFolderText, text, 512) <= 0) text[0] = 0;
  const int answer =
      MessageBoxW(nullptr, text, u"\u8b66\u544a", MB_OKCANCEL | MB_ICONWARNING | MB_SETFOREGROUND);
  return answer == IDOK ? 0 : -1;
}

void free_arrays(JOBDATA* jd) {
  VarArray_Free(&jd->entries);
  VarArray_Free(&jd->offsets);
}

}  // namespace

JOBDATA* JobData_Create(HMODULE owner) {
  auto* jd = static_cast<JOBDATA*>(TZ_ALLOC(sizeof(JOBDATA)));
  if (!jd) return nullptr;
  jd->mirror = INVALID_HANDLE_VALUE;
  jd->printer = nullptr;
  jd->state = JOBDATA_CLOSED;
  jd->owner = owner;
  if (JobData_Reset(jd) != 0) {
    TZ_FREE(jd);
    return nullptr;
  }
  return jd;
}

int JobData_Reset(JOBDATA* jd) {
  if (!jd) return -1;
  jd->firstPage = 0;
  jd->pageCount = 0;
  jd->blitState = 0;
  jd->band = nullptr;
  jd->planeBuffers[0] = jd->planeBuffers[1] = nullptr;
  jd->monoLibrary = nullptr;
  jd->monoConvert = nullptr;
  std::memset(jd->scratch, 0, sizeof jd->scratch);
  jd->pjlPath[0] = 0;
  jd->prdPath[0] = 0;
  std::memset(&jd->fax, 0, sizeof jd->fax);
  VarArray_Init(&jd->entries);
  VarArray_Init(&jd->offsets);
  return JobOut_InitSpoolFile(&jd->spool, 0, jd->owner);
}

int JobData_Free(JOBDATA* jd) {
  if (!jd) return -1;
  jd->firstPage = 0;
  jd->pageCount = 0;
  free_arrays(jd);
  // A directory left open by an aborted job still holds its spool file.
  if (JobOut_IsSpoolFileOpen(&jd->spool)) JobOut_DeleteSpoolFile(&jd->spool);
  JobOut_InitSpoolFile(&jd->spool, 0, jd->owner);
  for (char* path : {jd->pjlPath, jd->prdPath}) {
    if (path[0]) DeleteFileA(path);
    path[0] = 0;
  }
  if (has_mirror(jd)) CloseHandle(jd->mirror);
  TZ_FREE(jd);
  return 0;
}

int JobData_OpenOwn(JOBDATA* jd, HANDLE printer) {
  if (!jd) return -1;
  const int rc = JobOut_InitSpoolFile(&jd->spool, 1, jd->owner);
  jd->printer = printer;
  if (!printer) {
    jd->state = JOBDATA_CLOSED;
    return -1;
  }
  jd->state = JOBDATA_SPOOLER;
  jd->buffered = 0;
  return rc;
}

int JobData_Flush(JOBDATA* jd) {
  if (!jd) return -1;
  const DWORD n = jd->buffered;
  jd->buffered = 0;  // failed bytes are dropped; the -1 fails the job
  if (jd->state == JOBDATA_CLOSED) return -1;
  if (n == 0) return 0;
  return send(jd, jd->state, jd->buffer, n) ? 0 : -1;
}

int JobData_Write(JOBDATA* jd, DWORD length, const void* data) {
  if (!jd) return -1;
  if (length == 0) return 0;
  if (!data) return -1;
  if (jd->buffered + length <= JOBDATA_BUFFER_BYTES) {
    std::memcpy(jd->buffer + jd->buffered, data, length);
    jd->buffered += length;
    return static_cast<int>(length);
  }
  const WORD state = jd->state;
  const bool flushed = JobData_Flush(jd) == 0;
  const bool sent = send(jd, state, data, length);
  return flushed && sent ? static_cast<int>(length) : -1;
}

int JobData_SetState(JOBDATA* jd, WORD state) {
  if (!jd || jd->state > JOBDATA_RECORDING) return -1;
  const int rc = JobData_Flush(jd);
  jd->state = state;
  return rc;
}

int JobData_CloseOwn(JOBDATA* jd) {
  if (!jd || !jd->printer) return -1;
  const int rc = JobData_Flush(jd);
  jd->printer = nullptr;
  jd->state = JOBDATA_CLOSED;
  return rc;
}

int JobData_OpenMirror(JOBDATA* jd, const WCHAR* path) {
  if (!jd || jd->state != JOBDATA_SPOOLER || !path) return -1;
  HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  if (has_mirror(jd)) CloseHandle(jd->mirror);
  jd->mirror = h;
  jd->state = JOBDATA_SPOOLER_AND_MIRROR;
  return 0;
}

int JobData_LeaveMirror(JOBDATA* jd) {
  if (!jd) return -1;
  const int rc = JobData_SetState(jd, JOBDATA_SPOOLER);
  if (has_mirror(jd)) CloseHandle(jd->mirror);
  jd->mirror = INVALID_HANDLE_VALUE;
  return rc;
}

int JobData_Discard(JOBDATA* jd, DWORD length, const void* data) {
  if (!jd || jd->state == JOBDATA_CLOSED || (length > 0 && !data)) return -1;
  return static_cast<int>(length);
}

int JobData_BeginDirectory(JOBDATA* jd, WORD firstPage, WORD capacity) {
  if (!jd) return -1;
  jd->firstPage = firstPage;
  jd->pageCount = 0;
  if (VarArray_Create(&jd->entries, sizeof(PAGEENTRY), capacity) == 0 &&
      VarArray_Create(&jd->offsets, sizeof(PAGEOFFSETRECORD), capacity) == 0 &&
      BandChain_Init(&jd->chain, &jd->spool) == 0 && JobOut_CreateSpoolFile(&jd->spool) == 0)
    return 0;
  free_arrays(jd);
  return -1;
}

int JobData_BeginPage(JOBDATA* jd, WORD page) {
  if (!jd || page != jd->firstPage + jd->pageCount) return -1;
  if (JobData_Flush(jd) < 0 && jd->state != JOBDATA_CLOSED) return -1;
  const WORD slot = static_cast<WORD>(page - jd->firstPage);
  if (slot >= VarArray_GetCount(&jd->entries) && VarArray_Grow(&jd->entries) != 0) return -1;
  if (slot >= VarArray_GetCount(&jd->offsets) && VarArray_Grow(&jd->offsets) != 0) return -1;
  if (VarArray_Clear(&jd->entries, slot, 0) != 0) return -1;
  const int size = JobOut_GetSpoolFileSize(&jd->spool);
  if (size < 0) return -1;
  const PAGEOFFSETRECORD rec{static_cast<DWORD>(size), static_cast<DWORD>(size), -1};
  if (VarArray_Set(&jd->offsets, slot, &rec) != 0) return -1;
  if (jd->chain.state == BANDCHAIN_WRITING) BandChain_EndWrite(&jd->chain, &jd->spool);
  if (BandChain_BeginWrite(&jd->chain, &jd->spool) != 0) return -1;
  jd->state = JOBDATA_RECORDING;
  return 0;
}

int JobData_EndPage(JOBDATA* jd) {
  if (!jd || jd->state != JOBDATA_RECORDING) return -1;
  if (JobData_Flush(jd) < 0) return -1;
  const WORD slot = static_cast<WORD>(jd->pageCount);
  PAGEOFFSETRECORD rec{};
  if (VarArray_Get(&jd->offsets, slot, &rec) != 0) return -1;
  rec.chain = BandChain_EndWrite(&jd->chain, &jd->spool);
  const int size = JobOut_GetSpoolFileSize(&jd->spool);
  if (size < 0) return -1;
  rec.end = static_cast<DWORD>(size);
  if (VarArray_Set(&jd->offsets, slot, &rec) != 0) return -1;
  jd->state = JOBDATA_SPOOLER;
  ++jd->pageCount;
  return 0;
}

int JobData_EndDirectory(JOBDATA* jd) {
  if (!jd) return -1;
  jd->firstPage = 0;
  jd->pageCount = 0;
  free_arrays(jd);
  return JobOut_DeleteSpoolFile(&jd->spool);
}

int JobData_ReadEntry(JOBDATA* jd, WORD page, DWORD size, void* entry) {
  if (!jd || !valid_entry(jd, page, size)) return -1;
  return VarArray_Get(&jd->entries, static_cast<WORD>(page - jd->firstPage), entry);
}

int JobData_WriteEntry(JOBDATA* jd, WORD page, DWORD size, const void* entry) {
  if (!jd || !valid_entry(jd, page, size)) return -1;
  return VarArray_Set(&jd->entries, static_cast<WORD>(page - jd->firstPage), entry);
}

int JobData_StoreInFolder(JOBDATA* jd, const WCHAR* folder, const WCHAR* name) {
  if (!jd || !folder || !name) return -1;
  std::string dir, file;
  if (!pel::utf16_to_utf8(folder, dir) || !pel::utf16_to_utf8(name, file)) return ask_without_store(jd->owner);
  for (std::string* text : {&dir, &file})
    for (char& c : *text)
      if (c == '\\') c = '/';
  if (!safe_folder(dir) || !plain_name(file)) return ask_without_store(jd->owner);
  if (!CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return ask_without_store(jd->owner);
  if (dir.back() != '/') dir += '/';
  const std::string path = dir + file + ".qfd";
  if (!create_regular(path)) return 0;  // refused: the job goes on without the copy
  std::u16string wide;
  if (!pel::utf8_to_utf16(path, wide)) return 0;
  JobData_OpenMirror(jd, wide.c_str());
  return 0;
}

int JobData_OpenRawJob(JOBDATA* jd, HANDLE printer, const WCHAR* docName) {
  if (!jd) return -1;
  HANDLE job = DrvIO_OpenRawJob(printer, docName);
  if (!job) {
    jd->state = JOBDATA_CLOSED;
    return -1;
  }
  jd->printer = job;
  jd->buffered = 0;
  jd->state = JOBDATA_SPOOLER;
  return 0;
}

int JobData_CloseRawJob(JOBDATA* jd) {
  if (!jd || !jd->printer) return -1;
  const int rc = JobData_Flush(jd);
  if (!DrvIO_CloseRawJob(jd->printer)) return -1;
  jd->printer = nullptr;
  jd->state = JOBDATA_CLOSED;
  return rc;
}

int JobData_WriteBandRecord(JOBDATA* jd, SHORT type, WORD length, const void* data) {
  if (!jd || !JobOut_IsSpoolFileOpen(&jd->spool)) return -1;
  if (JobData_Flush(jd) < 0 || JobOut_SeekSpoolFileEnd(&jd->spool) < 0) return -1;
  return BandChain_WriteRecord(&jd->chain, &jd->spool, type, length, data);
}

int JobData_ReplayPage(JOBDATA* jd, WORD pageNumber) {
  if (!jd || pageNumber < jd->firstPage || pageNumber >= jd->firstPage + jd->pageCount) return -1;
  PAGEOFFSETRECORD rec{};
  if (VarArray_Get(&jd->offsets, static_cast<WORD>(pageNumber - jd->firstPage), &rec) != 0) return -1;
  if (rec.end < rec.start) return -1;
  return BandChain_BeginRead(&jd->chain, &jd->spool, &rec);
}

int JobData_ReadBandData(JOBDATA* jd, DWORD n, void* buffer) {
  return jd ? BandChain_ReadData(&jd->chain, &jd->spool, n, buffer) : -1;
}

int JobData_ReadBandHeader(JOBDATA* jd, BANDRECORDHEADER* header) {
  return jd ? BandChain_ReadHeader(&jd->chain, &jd->spool, header) : -1;
}

int JobData_ReadBandRecordData(JOBDATA* jd, DWORD n, void* buffer) {
  if (!jd) return -1;
  // The record's data must lie before the next header.
  const BANDCHAIN& c = jd->chain;
  if (c.nextHeader > c.limit || n > static_cast<DWORD>(c.nextHeader - c.readPos)) return -1;
  return BandChain_ReadRaw(&jd->chain, &jd->spool, n, buffer);
}

int JobData_EndReplay(JOBDATA* jd) { return jd ? BandChain_EndRead(&jd->chain, &jd->spool) : -1; }
