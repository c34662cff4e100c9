// Pending-image list: images a page collected, kept until the page is sent.
#include "IMAGELNK.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"
#include "TzDmItem.h"
#include "CMPIMAGE.h"

// calloc leaves the count 0 and both end pointers null, which is the empty list the other
// functions work from.
int ImgLnk_Create(IMAGELINK** out) {
  if (!out) return -2;
  *out = static_cast<IMAGELINK*>(std::calloc(1, sizeof(IMAGELINK)));
  return *out ? 0 : -2;
}
void ImgLnk_Destroy(IMAGELINK** list) {
  if (!list || !*list) return;
  ImgLnk_RemoveAll(*list);
  std::free(*list);
  *list = nullptr;
}
// Takes the first node until none is left, which suits ImgLnk_Remove, as that accepts only an end
// node. An empty list gives 0, a null one -1.
int ImgLnk_RemoveAll(IMAGELINK* list) {
  int result = -1;
  while (list && list->first) result = ImgLnk_Remove(list, list->first, TRUE, TRUE);
  return list ? 0 : result;
}
int ImgLnk_Remove(IMAGELINK* list, IMAGENODE* node, BOOL freePixels, BOOL freeBuffer) {
  // A node from the middle is refused with -1 and keeps its links and memory.
  if (!list || !node || (node != list->first && node != list->last)) return -1;
  // For a list of one node both blocks run: first becomes null here and last becomes null below,
  // which leaves the list empty.
  if (node == list->first) {
    list->first = node->next;
    if (list->first) list->first->previous = nullptr;
  }
  if (node == list->last) {
    list->last = node->previous;
    if (list->last) list->last->next = nullptr;
  }
  if (freeBuffer) std::free(node->ownedBuffer);
  // With freePixels FALSE the handle is lost with the node, so a caller that keeps the memory must
  // have copied the handle before.
  if (freePixels && node->pixels) {
    if (node->lockedPixels) GlobalUnlock(node->pixels);
    GlobalFree(node->pixels);
  }
  std::free(node);
  --list->count;
  return 0;
}
int ImgLnk_GetEnd(IMAGELINK* list, BOOL first, IMAGENODE** out) {
  if (!out) return -1;
  *out = nullptr;
  if (!list) return -1;
  *out = first ? list->first : list->last;
  return *out ? 0 : 1;
}
// Answers 1 with a null node after the last one. The link is read from the node itself, so a loop
// that removes nodes must fetch the next one first.
int ImgLnk_GetNext(IMAGELINK* list, IMAGENODE* node, IMAGENODE** out) {
  if (!out) return -1;
  *out = nullptr;
  if (!list || !node) return -1;
  *out = node->next;
  return *out ? 0 : 1;
}
int ImgLnk_GetGeometry(const IMAGENODE* node, BYTE* out) {
  if (!node || !out) return -1;
  std::memcpy(out, node->rects, sizeof node->rects);
  std::memcpy(out + sizeof node->rects, node->geometryExtra, sizeof node->geometryExtra);
  return 0;
}
int ImgLnk_GetTransform(const IMAGENODE* node, BYTE* out) {
  if (!node || !out) return -1;
  // The four rectangles fill 64 bytes, so the first value lands at offset 64, where
  // ImgLnk_WriteNodes reads the byte count.
  std::memcpy(out, node->transformRects, sizeof node->transformRects);
  std::memcpy(out + sizeof node->transformRects, node->transformValues, sizeof node->transformValues);
  return 0;
}
// Locks are not counted here: callers that lock twice share one lock, and a single ImgLnk_Unlock
// ends it for both.
int ImgLnk_Lock(IMAGENODE* node, void** pointer, HGLOBAL* handle) {
  if (!node || !pointer || !handle || !node->pixels) return -1;
  // One lock at a time: a second call answers the pointer already held.
  if (!node->lockedPixels) node->lockedPixels = GlobalLock(node->pixels);
  if (!node->lockedPixels) return -1;
  *pointer = node->lockedPixels;
  *handle = node->pixels;
  return 0;
}
// Accepts only the pointer and handle that ImgLnk_Lock gave out. Clearing lockedPixels keeps
// ImgLnk_Remove from unlocking the memory a second time.
int ImgLnk_Unlock(IMAGENODE* node, void* pointer, HGLOBAL handle) {
  if (!node || !pointer || !handle || pointer != node->lockedPixels || handle != node->pixels) return -1;
  GlobalUnlock(node->pixels);
  node->lockedPixels = nullptr;
  return 0;
}
// Copies 24 bytes, more than the 16 of one RECTL, so both buffers must be that large and must not
// overlap.
int ImgLnk_CopyRect(BYTE* out, const BYTE* in) { if (!out || !in) return -1; std::memcpy(out, in, 24); return 0; }

// The writer compresses the image in place through the front end; only a
// short read of the scratch file (the data is then lost) fails the flush.
int ImgLnk_WriteNodes(PDEV* pdev, const IMAGEWRITEREC* record) {
  if (!pdev || !record || !record->pixels) return IMGLNK_WRITE_FAILED;
  RECTL image{};
  LONG bytes = 0;
  std::memcpy(&image, record->transform, sizeof image);
  std::memcpy(&bytes, record->transform + 4 * sizeof(RECTL), sizeof bytes);
  const LONG width = image.right - image.left;
  const LONG height = image.bottom - image.top;
  if (width <= 0 || height <= 0 || bytes <= 0) return 0;  // nothing to compress
  // The request takes the addresses of kind and length, so both are local copies and the const
  // record stays as it was.
  BYTE kind = record->imageKind;
  BYTE compression = 0;
  DWORD length = DWORD(bytes);
  IMAGECOMPREQ request{};
  request.compressible = 1;
  // Colour images are 24-bit; the others one byte a pixel unless the
  // data is only as large as a bi-level bitmap.
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  // For 100 by 50 pixels the limit is 5000 bytes: 5000 bytes of data read as 8 bits a pixel, while
  // a bitmap of 16-byte rows has 800 and reads as 1.
  request.bitsPerPixel = kind == 4 ? 24 : uint64_t(length) >= pixels ? 8 : 1;
  request.width = width;
  request.height = height;
  request.compression = &compression;
  request.requested = record->imageBits;
  request.kind = &kind;
  request.length = &length;
  request.scratch = static_cast<SPOOLFILE*>(pdev->imageScratch);
  request.jpegMode = static_cast<BYTE>(record->imageParameter);
  request.rop = 0xCC;  // the flush draws every image as a plain copy
  request.compressor = static_cast<COMPIFLIB*>(pdev->compressor);
  if (CmpImage_Compress(&request, static_cast<BYTE*>(record->pixels)) == 0x1000) return IMGLNK_WRITE_FAILED;
  return 0;
}

// The spool file is attached to the device record before the list is made, so after -2 it is still
// there for ImgFile_Free to release. After -1 nothing has been attached.
int ImgFile_Create(PDEV* pdev) {
  if (!pdev) return -1;
  auto* file = static_cast<SPOOLFILE*>(std::calloc(1, sizeof(SPOOLFILE)));
  if (!file || JobOut_InitSpoolFile(file, 0, nullptr) != 0) {
    std::free(file);
    return -1;
  }
  const uint64_t item = TzDM_GetItemValue(&pdev->settings, pdev->printerData, 330, 3);
  file->imageCompression = item == 1 ? SPOOL_COMP_LOSSLESS : item == 2 ? SPOOL_COMP_JPEG : SPOOL_COMP_NONE;
  pdev->imageScratch = file;
  IMAGELINK* list = nullptr;
  if (ImgLnk_Create(&list) != 0) return -2;
  pdev->imageLink = list;
  return 0;
}

// Works on a partly built record too, since a null scratch file or list is skipped. Both pointers
// are cleared, so a second call does nothing.
void ImgFile_Free(PDEV* pdev) {
  if (!pdev) return;
  if (auto* file = static_cast<SPOOLFILE*>(pdev->imageScratch)) {
    // The file is deleted before its object is freed, because the delete works through that
    // object.
    if (JobOut_IsSpoolFileOpen(file) == 1) JobOut_DeleteSpoolFile(file);
    std::free(file);
    pdev->imageScratch = nullptr;
  }
  auto* list = static_cast<IMAGELINK*>(pdev->imageLink);
  ImgLnk_Destroy(&list);
  pdev->imageLink = nullptr;
}
