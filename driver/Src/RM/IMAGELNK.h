// The pending-image list: images a page collected, flushed (and compressed)
// before the page goes into the job.
#pragma once
#include "platform/devmode.h"
#include "platform/winmem.h"
#include "platform/wintypes.h"
#include "JobOut.h"

struct PDEV;

struct IMAGENODE {
  IMAGENODE* next;
  IMAGENODE* previous;
  // Geometry, copied out as one 56-byte block.
  RECTL rects[3];
  BYTE geometryExtra[8];
  // Freed with the node on request; when set, a CLIPPATHCOPY followed by
  // its data in the same block, the clip the image is drawn under.
  void* ownedBuffer;
  // Transform block, copied out as one 72-byte block: the first rectangle
  // is the image in its own pixels, the first value the pixel data's bytes.
  RECTL transformRects[4];
  LONG transformValues[2];
  HGLOBAL pixels;      // movable memory with the pixel data
  void* lockedPixels;  // valid while pixels is locked
};
static_assert(sizeof(RECTL) * 3 + 8 == 56, "node geometry block is 56 bytes");
static_assert(sizeof(RECTL) * 4 + 8 == 72, "node transform block is 72 bytes");

struct IMAGELINK {
  LONG count;
  IMAGENODE* first;
  IMAGENODE* last;
  BYTE groupState[24];  // images grouped for the outside colour engine
};

int ImgLnk_Create(IMAGELINK** out);
void ImgLnk_Destroy(IMAGELINK** list);
int ImgLnk_RemoveAll(IMAGELINK* list);
int ImgLnk_Remove(IMAGELINK* list, IMAGENODE* node, BOOL freePixels, BOOL freeBuffer);
int ImgLnk_GetEnd(IMAGELINK* list, BOOL first, IMAGENODE** out);
int ImgLnk_GetNext(IMAGELINK* list, IMAGENODE* node, IMAGENODE** out);
int ImgLnk_GetGeometry(const IMAGENODE* node, BYTE* out);
int ImgLnk_GetTransform(const IMAGENODE* node, BYTE* out);
int ImgLnk_Lock(IMAGENODE* node, void** pointer, HGLOBAL* handle);
int ImgLnk_Unlock(IMAGENODE* node, void* pointer, HGLOBAL handle);
int ImgLnk_CopyRect(BYTE* out, const BYTE* in);

// The image temporary-file object of the device record (imageScratch): a
// spool file whose imageCompression is the image bits setting, 8 when item
// 330 is 1, 4 when it is 2, else 1. With it the pending-image list
// (imageLink). 0, -1 when the file cannot be set up, -2 without the list.
int ImgFile_Create(PDEV* pdev);
// Deletes the file when open, frees the object and destroys the list.
void ImgFile_Free(PDEV* pdev);

// One pending image as the flush hands it to the image writer.
struct IMAGEWRITEREC {
  BYTE transform[72];
  void* pixels;  // locked while the writer runs
  HGLOBAL handle;
  BYTE imageKind;
  LONG imageParameter;
  BYTE imageBits;     // the image temporary-file object's setting
  void* output;       // the device record's output stream
};

// The writer's answer that fails the flush.
constexpr int IMGLNK_WRITE_FAILED = 4096;

// Hands one image to the image writer; 0 written.
int ImgLnk_WriteNodes(PDEV* pdev, const IMAGEWRITEREC* record);
// Writes every pending image of a page under SRCCOPY and its own clip and
// removes it; 0, or -1 when anything failed (the list is then emptied).
int ImgLnk_Flush(PDEV* pdev, struct COLORCONV* conv, IMAGELINK* list);
