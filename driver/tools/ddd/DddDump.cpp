#include "DddDump.h"

#include <cstdio>
#include <string_view>
#include <type_traits>
#include <utility>

#include "DAccess.h"
#include "platform/utf.h"

namespace {

constexpr WORD kKinds[19] = {3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21};

class Out {
 public:
  explicit Out(bool on) : on_(on) {}
  std::string s;
  void raw(std::string_view t) {
    if (on_) s += t;
  }
  void num(unsigned long v) {
    if (on_) s += std::to_string(v);
  }
  void text(const WCHAR* t) {
    if (!on_) return;
    if (!t) {
      s += "null";
      return;
    }
    std::string u;
    if (!pel::utf16_to_utf8(std::u16string_view(t), u)) u = "?";
    s += '"';
    for (unsigned char c : u) {
      if (c == '"' || c == '\\') {
        s += '\\';
        s += static_cast<char>(c);
      } else if (c < 0x20) {
        char b[8];
        std::snprintf(b, sizeof b, "\\u%04x", c);
        s += b;
      } else {
        s += static_cast<char>(c);
      }
    }
    s += '"';
  }
  void hex(const BYTE* p, size_t n) {
    if (!on_) {
      for (size_t i = 0; p && i < n; ++i) sink_ ^= p[i];  // still touch every byte
      return;
    }
    static const char d[] = "0123456789abcdef";
    s += '"';
    for (size_t i = 0; p && i < n; ++i) {
      s += d[p[i] >> 4];
      s += d[p[i] & 15];
    }
    s += '"';
  }
  void key(const char* k) {
    if (!on_) return;
    s += '"';
    s += k;
    s += "\": ";
  }
  void pair(const DENT_PAIR& p) {
    raw("[");
    num(p.x);
    raw(", ");
    num(p.y);
    raw("]");
  }
  void value(WORD type, WORD size, const void* v) {
    raw("{\"type\": ");
    num(type);
    raw(", \"value\": ");
    if (!v) raw("null");
    else if (type == 1 || type == 10) num(*static_cast<const DWORD*>(v));
    else if (type == 6) text(static_cast<const WCHAR*>(v));
    else hex(static_cast<const BYTE*>(v), size);
    raw("}");
  }
  void values515(const DLIST& l) {
    raw("[");
    for (WORD i = 0; i < l.count; ++i) {
      if (i) raw(", ");
      num(static_cast<const DENT_VALUE*>(l.items)[i].value);
    }
    raw("]");
  }
  template <class E>
  void attrValue(const E& e, bool withD) {
    raw("{\"a\": ");
    num(e.a);
    raw(", \"b\": ");
    num(e.b);
    raw(", \"c\": ");
    num(e.c);
    raw(", \"v\": ");
    value(e.valueType, e.valueSize, e.value);
    if constexpr (std::is_same_v<E, DENT_ATTRVALUE2>) {
      if (withD) {
        raw(", \"d\": ");
        num(e.d);
      }
    }
    raw("}");
  }
  void list517(const DLIST& l) {
    raw("[");
    for (WORD i = 0; i < l.count; ++i) {
      if (i) raw(", ");
      attrValue(static_cast<const DENT_ATTRVALUE*>(l.items)[i], false);
    }
    raw("]");
  }
  void list521(const DLIST& l) {
    raw("[");
    for (WORD i = 0; i < l.count; ++i) {
      if (i) raw(", ");
      attrValue(static_cast<const DENT_ATTRVALUE2*>(l.items)[i], true);
    }
    raw("]");
  }
  BYTE sink_ = 0;
  bool on_;

  void texts(WORD n, WCHAR* const* t) {
    raw("[");
    for (WORD i = 0; i < n; ++i) {
      if (i) raw(", ");
      text(t[i]);
    }
    raw("]");
  }
};

void Record(Out& o, const void* rec) {
  const auto* h = static_cast<const DRECHEAD*>(rec);
  o.raw("{\"id\": ");
  o.num(h->id);
  o.raw(h->origin == DF_MAIN ? ", \"file\": \"main\"" : ", \"file\": \"sub\"");
  auto field = [&](const char* k) {
    o.raw(", ");
    o.key(k);
  };
  switch (h->kind) {
    case 3: case 4: {
      const auto* r = static_cast<const DREC_ITEM*>(rec);
      field("name"), o.text(r->name);
      field("attr"), o.num(r->attribute);
      field("default"), o.num(r->defaultChoice);
      field("rule"), o.num(r->rule.value);
      field("choices"), o.values515(r->choices);
      field("a"), o.values515(r->listA);
      field("b"), o.values515(r->listB);
      field("link"), o.num(r->link.value);
      break;
    }
    case 5: case 6: {
      const auto* r = static_cast<const DREC_VALUEMAP*>(rec);
      field("name"), o.text(r->name);
      field("pairs"), o.raw("["), o.pair(r->first), o.raw(", "), o.pair(r->second), o.raw("]");
      field("attr"), o.num(r->attribute);
      field("keys"), o.values515(r->keys);
      field("values"), o.values515(r->values);
      field("flag"), o.num(r->flag);
      break;
    }
    case 7: case 8: {
      const auto* r = static_cast<const DREC_ATTRLIST*>(rec);
      field("head"), o.attrValue(r->value, false);
      field("attr"), o.num(r->attribute);
      field("name"), o.text(r->name);
      field("l521"), o.list521(r->list521);
      field("l517"), o.list517(r->list517);
      break;
    }
    case 9: {
      const auto* r = static_cast<const DREC_ENTRYLIST*>(rec);
      field("l521"), o.list521(r->list521);
      field("triple"), o.raw("["), o.num(r->triple.a), o.raw(", "), o.num(r->triple.b), o.raw(", "),
          o.num(r->triple.c.value), o.raw("]");
      break;
    }
    case 10: {
      const auto* r = static_cast<const DREC_PAPER*>(rec);
      field("name"), o.text(r->name);
      field("attr"), o.num(r->attribute);
      const std::pair<const char*, const DENT_PAIR*> pairs[] = {
          {"A", &r->a1}, {"C", &r->c1}, {"B", &r->b1}, {"D", &r->d1}};
      for (auto& [k, p] : pairs) field(k), o.raw("["), o.pair(p[0]), o.raw(", "), o.pair(p[1]), o.raw("]");
      field("paperId"), o.num(r->paperId);
      field("attr2"), o.num(r->attribute2);
      field("attr3"), o.num(r->attribute3);
      break;
    }
    case 11: {
      const auto* r = static_cast<const DREC_FONT*>(rec);
      field("name"), o.text(r->name);
      field("name2"), o.text(r->name2);
      field("texts1"), o.texts(r->count1, r->texts1);
      field("texts2"), o.texts(r->count2, r->texts2);
      field("data"), o.hex(r->data, r->dataSize);
      field("attr"), o.num(r->attribute);
      break;
    }
    case 12: {
      const auto* r = static_cast<const DREC_BITMAP*>(rec);
      field("format"), o.num(r->format);
      field("a"), o.num(r->a);
      field("b"), o.num(r->b);
      field("bitmap"), o.hex(r->packed, r->packedSize);
      break;
    }
    case 13: case 14: {
      const auto* r = static_cast<const DREC_CHOICE*>(rec);
      field("name"), o.text(r->name);
      field("linkedKind"), o.num(r->linkedKind);
      field("linkedId"), o.num(r->linkedId.value);
      field("rule"), o.num(r->rule.value);
      field("a"), o.values515(r->listA);
      field("b"), o.values515(r->listB);
      field("value"), o.value(r->valueType, r->valueSize, r->value);
      field("link"), o.num(r->link.value);
      break;
    }
    case 15: {
      const auto* r = static_cast<const DREC_TEXTLIST*>(rec);
      field("a"), o.num(r->a);
      field("l521"), o.list521(r->list521);
      field("text1"), o.text(r->text1);
      field("text2"), o.text(r->text2);
      break;
    }
    case 16: {
      const auto* r = static_cast<const DREC_DATALIST*>(rec);
      field("l521"), o.list521(r->list521);
      field("byte1"), o.num(r->byte1);
      field("byte2"), o.num(r->byte2);
      field("data"), o.hex(r->data, r->dataSize);
      break;
    }
    case 17: {
      const auto* r = static_cast<const DREC_SIZEPAIR*>(rec);
      field("pair1"), o.pair(r->first);
      field("pair2"), o.pair(r->second);
      break;
    }
    case 18: {
      const auto* r = static_cast<const DREC_BLOCK*>(rec);
      field("block"), o.hex(r->block->bytes, r->block->size);
      break;
    }
    case 19: {
      const auto* r = static_cast<const DREC_FLAGTEXT*>(rec);
      field("name"), o.text(r->name);
      field("flag"), o.num(r->flag);
      break;
    }
    case 20: {
      const auto* r = static_cast<const DREC_ARRAY*>(rec);
      field("a"), o.num(r->a);
      field("type"), o.num(r->elementType);
      field("size"), o.num(r->elementSize);
      field("elements"), o.raw("[");
      for (WORD i = 0; i < r->count; ++i) {
        if (i) o.raw(", ");
        o.hex(r->elements + static_cast<size_t>(i) * r->elementSize, r->elementSize);
      }
      o.raw("]");
      break;
    }
    case 21: {
      const auto* r = static_cast<const DREC_KEYEDLIST*>(rec);
      field("name"), o.text(r->name);
      field("entries"), o.raw("[");
      for (WORD i = 0; i < r->count; ++i) {
        if (i) o.raw(", ");
        o.raw("[");
        o.num(r->keys[i]);
        o.raw(", ");
        o.value(r->types[i], r->sizes[i], r->values[i]);
        o.raw("]");
      }
      o.raw("]");
      break;
    }
  }
  o.raw("}");
}

}  // namespace

std::string DddDump_ToJson(DFILEREADER* main, DFILEREADER* sub, WORD* rc, bool print) {
  WORD first = DF_OK;
  auto note = [&](WORD r) {
    if (first == DF_OK && r != DF_OK) first = r;
  };
  Out o(print);
  DREC_HEADER* h = nullptr;
  WORD r = DAccess_ReadHeader(main, &h);
  note(r);
  o.raw("{\n \"header\": ");
  if (h) {
    o.raw("{\"title\": "), o.text(h->title);
    o.raw(", \"version\": ["), o.num(h->major), o.raw(", "), o.num(h->minor), o.raw(", "), o.num(h->build);
    o.raw("], \"format\": "), o.num(h->formatVersion);
    o.raw(", \"model\": "), o.text(h->model);
    o.raw(", \"sub\": "), o.text(h->subName);
    o.raw("}");
    DFree_Header(h);
  } else {
    o.raw("null");
  }
  o.raw(",\n \"tables\": {");
  for (DWORD t = 1; t < 38; ++t) {
    o.raw(t > 1 ? ",\n  \"" : "\n  \"");
    o.num(t);
    o.raw("\": [");
    const WORD count = DAccess_GetTableCount(main, t);
    const WORD size = DFile_TableElementSize(t);
    for (WORD i = 0; i < count; ++i) {
      if (i) o.raw(", ");
      if (size) {
        BYTE b[4] = {};
        note(DAccess_ReadTableElement(main, t, size, i, b));
        o.num(b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned long>(b[3]) << 24);
      } else {
        WCHAR* text = nullptr;
        note(DAccess_GetTableString(main, t, i, &text));
        o.text(text);
        DAccess_FreeRecord(reinterpret_cast<void**>(&text), 0);
      }
    }
    o.raw("]");
  }
  o.raw("\n },\n \"records\": {");
  bool firstKind = true;
  Out part(print);
  for (WORD kind : kKinds) {
    part.s.clear();
    WORD count = 0;
    r = DFile_LocateRecord(2, main, sub, DF_MAIN, kind, 0, &count);
    note(r);
    for (WORD pos = 1; r == DF_OK && pos <= count; ++pos) {
      void* rec = nullptr;
      r = DAccess_LoadRecordByIndex(1, main, sub, kind, pos, &rec);
      note(r);
      if (r != DF_OK) {
        r = DF_OK;
        continue;
      }
      part.raw(pos > 1 ? ",\n   " : "\n   ");
      Record(part, rec);
      DAccess_FreeRecord(&rec, -1);
    }
    if (print && part.s.empty()) continue;
    o.raw(firstKind ? "\n  \"" : ",\n  \"");
    firstKind = false;
    o.num(kind);
    o.raw("\": [");
    o.raw(part.s);
    o.raw("]");
  }
  o.raw("\n }\n}\n");
  if (rc) *rc = first;
  return o.s;
}

std::string DddDump_File(const WCHAR* path, WORD* rc) {
  DFILEREADER main{}, sub{};
  const WORD open = DAccess_OpenDataFile(path, &main, &sub);
  if (open != DF_OK) {
    if (rc) *rc = open;
    return std::string();
  }
  std::string out = DddDump_ToJson(&main, &sub, rc);
  DAccess_CloseReaders(&main, &sub);
  return out;
}
