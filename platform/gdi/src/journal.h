// The recorded page: every drawing call of a printer DC becomes a record in
// page coordinates; at page end the records are replayed band by band.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine.h"
#include "font.h"

namespace pel::gdi {

struct BrushDesc {
  enum Kind { Null, Solid, Hatch, Pattern } kind = Solid;
  ULONG color = 0;  // blue-low
  ULONG back = 0xFFFFFF;
  ULONG hatch = 0;
  std::shared_ptr<Surface> pattern;
};
// Fills an engine brush from its description.
void brush_make(const BrushDesc& desc, Brush& out);

struct PenDesc {
  bool null = false;
  bool geometric = false;
  double width = 1;
  ULONG color = 0;  // blue-low
  ULONG join = JOIN_ROUND;
  ULONG cap = ENDCAP_ROUND;
  std::vector<FLOAT_LONG> style;
};

// What a record needs to be drawn on one band.
struct Target {
  Device* device = nullptr;  // null for a memory bitmap
  SURFOBJ* so = nullptr;
  POINTL origin{0, 0};  // page position of the surface's top-left
};

class Record {
 public:
  virtual ~Record() = default;
  // Bounds in page pixels, before the clip.
  virtual RECTL bounds() const = 0;
  virtual BOOL play(const Target& t, CLIPOBJ* clip) = 0;
  std::optional<Region> clip;  // page pixels
};

class BltRecord : public Record {
 public:
  RECTL dst{};  // may be inverted for mirrored stretches
  std::shared_ptr<Surface> src;
  std::vector<ULONG> xlate;  // colour table of src, blue-low
  RECTL srect{};
  std::shared_ptr<Surface> mask;
  POINTL morg{0, 0};
  BrushDesc brush;
  ULONG rop4 = 0xCCCC;
  ULONG stretch_mode = COLORONCOLOR;
  RECTL bounds() const override { return rect_normal(dst); }
  BOOL play(const Target& t, CLIPOBJ* clip) override;
};

class PathDrawRecord : public Record {
 public:
  enum Kind { Stroke = 1, Fill = 2, StrokeFill = 3 } kind = Stroke;
  Path path;  // page coordinates, 28.4
  PenDesc pen;
  BrushDesc brush;
  ULONG mix = 0x0D0D;
  FLONG fill_mode = FP_ALTERNATEMODE;
  RECTL bounds() const override;
  BOOL play(const Target& t, CLIPOBJ* clip) override;
};

class TextRecord : public Record {
 public:
  std::shared_ptr<FontFace> face;
  std::vector<HGLYPH> glyphs;
  std::vector<POINTL> origins;  // baseline origins, page pixels
  std::vector<WCHAR> chars;
  ULONG color = 0;
  std::optional<RECTL> opaque;
  ULONG back = 0xFFFFFF;
  RECTL box{};  // ink and opaque bounds
  RECTL bounds() const override { return box; }
  BOOL play(const Target& t, CLIPOBJ* clip) override;
};

// Draws each record on a surface whose top-left is `origin` on the page:
// records wholly outside are skipped, the others get the clip they need.
BOOL journal_play(std::vector<std::unique_ptr<Record>>& records, const Target& t);

}  // namespace pel::gdi
