// Cursors from resource data (a "BINARY" resource's bytes): the hot spot, the
// image over its AND mask as ImageMagick reads the same bytes from a .cur
// file, refusals of malformed data, and the shapes the presenter is told.
// Cursors of a module: a .cur file compiled by pelrc, loaded by number.
#include <cstring>
#include <map>

#include "harness.h"
#include "platform/resitems.h"
#include "platform/winresource.h"
#include "recording_presenter.h"

namespace {

// Copies the value's bytes as they lie in memory, which on a little-endian host puts the low byte
// first, as cursor resources, bitmaps and .cur files have it. The builders below assemble their
// test data from this and put32.
void put16(std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }
void put32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

// A 16 x 16 24-bit cursor resource: hot spot, DIB header of twice the
// height, colour rows (bottom-up), AND rows. Left half red, right half blue;
// the top-left 8 x 8 square transparent (AND 1 over black).
std::string colour_cursor(uint16_t hx, uint16_t hy) {
  std::string s;
  put16(s, hx);
  put16(s, hy);
  // The height is 32 for a 16-row image because the colour rows and the AND rows are counted
  // together.
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 16, 32, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  s.append(reinterpret_cast<const char*>(&h), sizeof h);
  // Counting down writes the bottom row first. A row is 16 x 3 = 48 bytes, already a multiple of
  // 4, so it needs no padding.
  for (int row = 15; row >= 0; --row)
    for (int x = 0; x < 16; ++x) {
      const bool clear = row < 8 && x < 8;
      // The bytes are blue, green, red: columns under 8 give 0, 0, FF and the others FF, 0, 0. The
      // clear square is black because the colour is combined with the ground by XOR where the mask
      // is 1, and only 0 leaves the ground unchanged.
      const char bgr[3] = {char(clear || x < 8 ? 0 : 0xFF), 0, char(clear || x >= 8 ? 0 : 0xFF)};
      s.append(bgr, 3);
    }
  for (int row = 15; row >= 0; --row) {
    // A mask row is 16 bits padded to 4 bytes. FF in the first byte marks columns 0 to 7 in the
    // top eight rows.
    const unsigned char bits[4] = {static_cast<unsigned char>(row < 8 ? 0xFF : 0), 0, 0, 0};
    s.append(reinterpret_cast<const char*>(bits), 4);
  }
  return s;
}

// The resource's bytes as a one-image .cur file (the hot spot moves into the
// directory entry).
std::string cur_file(const std::string& res) {
  std::string f;
  put16(f, 0);
  put16(f, 2);  // cursor
  put16(f, 1);
  f += char(16);
  f += char(16);
  f += char(0);
  f += char(0);
  f.append(res.data(), 4);  // hot spot x, y
  // The size leaves out the 4 bytes of hot spot, which are not part of the image in a file. The
  // image then starts at 22, after the 6-byte header and one 16-byte entry.
  put32(f, static_cast<uint32_t>(res.size() - 4));
  put32(f, 6 + 16);
  f.append(res.substr(4));
  return f;
}

// A side x side 32-bit cursor resource: opaque blue but for a clear left column.
std::string square_cursor(int side, uint16_t hx, uint16_t hy) {
  std::string s;
  put16(s, hx);
  put16(s, hy);
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), side, 2 * side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  s.append(reinterpret_cast<const char*>(&h), sizeof h);
  // The rows are all alike, so their bottom-up order doesn't matter. A pixel of 0 has no alpha,
  // and 0xFF0000FF is full alpha with only blue set.
  for (int row = 0; row < side; ++row)
    for (int x = 0; x < side; ++x) put32(s, x == 0 ? 0 : 0xFF0000FFu);
  // One bit a pixel, rounded up to whole 32-bit units: a side of 32 gives 63 / 32 * 4 = 4 bytes,
  // and 33 would give 8.
  const int maskStride = (side + 31) / 32 * 4;
  for (int row = 0; row < side; ++row) {
    std::string bits(static_cast<size_t>(maskStride), '\0');
    // The highest bit is the leftmost pixel, so 0x80 marks column 0 alone and agrees with the
    // alpha of 0 there.
    bits[0] = static_cast<char>(0x80);
    s += bits;
  }
  return s;
}

// Cursor resources (hot spot, then the image) as one .cur file.
std::string cur_file_of(const std::vector<std::string>& images) {
  std::string f;
  put16(f, 0);
  put16(f, 2);
  put16(f, static_cast<uint16_t>(images.size()));
  // The first image starts after the 6-byte header and all entries, at 38 for two images. The
  // offset then grows by each image's size, so the last loop must append the images in the order
  // of their entries.
  uint32_t at = static_cast<uint32_t>(6 + 16 * images.size());
  for (const std::string& res : images) {
    BITMAPINFOHEADER h;
    // The header lies 4 bytes in, after the hot spot. It is copied out because bytes in a string
    // need not be aligned for the struct.
    std::memcpy(&h, res.data() + 4, sizeof h);
    f += static_cast<char>(h.biWidth);
    // The directory gives the height of the image alone, half of what the bitmap header counts.
    f += static_cast<char>(h.biHeight / 2);
    f += char(0);
    f += char(0);
    f.append(res.data(), 4);
    put32(f, static_cast<uint32_t>(res.size() - 4));
    put32(f, at);
    at += static_cast<uint32_t>(res.size() - 4);
  }
  for (const std::string& res : images) f += res.substr(4);
  return f;
}

// pelrc's output for a script whose files are `files`.
std::string compile_with(const std::string& script, const std::map<std::string, std::string>& files,
                         std::string* error = nullptr) {
  std::string res;
  // Takes the place of the disk: names in the script are looked up in the map, and a name that
  // isn't there fails as a file that can't be read.
  auto reader = [&files](const std::string& n, std::string& out) {
    auto it = files.find(n);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  };
  // An empty string means the compile failed, so callers test for that and read the message
  // through error if they passed one.
  return pel::rc::compile(script, reader, res, error) ? res : "";
}

std::vector<uint32_t> draw_on(HICON icon, int w, int h, COLORREF ground) {
  BITMAPINFO bmi{};
  // The negative height makes the rows run from the top, so pixel x, y is at y * w + x in the
  // result.
  bmi.bmiHeader = BITMAPINFOHEADER{40, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* p = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bm);
  HBRUSH b = CreateSolidBrush(ground);
  RECT all{0, 0, w, h};
  // The ground must be there before the icon is drawn, because clear pixels show it and inverting
  // pixels are computed from it.
  FillRect(dc, &all, b);
  DeleteObject(b);
  // A width and height of 0 without DI_DEFAULTSIZE draw the icon at its own size, so nothing is
  // scaled.
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  // The pixels are copied out while the bitmap exists, since p points into its memory.
  std::vector<uint32_t> out(static_cast<uint32_t*>(p), static_cast<uint32_t*>(p) + w * h);
  // The top byte is no part of the colour, so it is cleared to let results compare with plain
  // 0xRRGGBB values.
  for (auto& v : out) v &= 0xFFFFFF;
  // The DC goes first, because a bitmap still selected into a DC can't be deleted.
  DeleteDC(dc);
  DeleteObject(bm);
  return out;
}

TEST(Cursors, FromResourceDataAsImageMagickReadsThem) {
  const std::string res = colour_cursor(3, 5);
  HICON c = CreateIconFromResource(reinterpret_cast<const BYTE*>(res.data()), static_cast<DWORD>(res.size()), FALSE,
                                   0x00030000);
  ASSERT_NE(c, nullptr);
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(c, &ii));
  EXPECT_FALSE(ii.fIcon);
  EXPECT_EQ(ii.xHotspot, 3u);
  EXPECT_EQ(ii.yHotspot, 5u);
  // GetIconInfo makes new bitmaps that the caller has to delete. The cursor is still whole
  // afterwards and is drawn below.
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  const std::vector<uint32_t> ours = draw_on(c, 16, 16, RGB(255, 255, 255));
  // ImageMagick reads the same image from a .cur file: RGBA, the mask as alpha.
  peltest::TempDir dir;
  const std::string cur = dir.path() + "/c.cur", rgba = dir.path() + "/c.rgba";
  peltest::write_file(cur, cur_file(res));
  // Needs ImageMagick's convert on the path. Any status but 0 ends the test here, before the
  // output is read.
  ASSERT_EQ(std::system(("convert 'cur:" + cur + "' -depth 8 'rgba:" + rgba + "' 2>/dev/null").c_str()), 0);
  const std::string theirs = peltest::read_file(rgba);
  ASSERT_EQ(theirs.size(), 16u * 16 * 4);
  int clear = 0;
  for (int i = 0; i < 256; ++i) {
    const auto* px = reinterpret_cast<const unsigned char*>(theirs.data()) + 4 * i;
    // Where the alpha is 0 the wanted colour is white, the ground given to draw_on. Elsewhere red,
    // green and blue are packed in the order draw_on returns.
    const uint32_t want = px[3] == 0 ? 0xFFFFFF : (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
    clear += px[3] == 0;
    ASSERT_EQ(ours[i], want) << i % 16 << "," << i / 16;
  }
  EXPECT_EQ(clear, 64) << "ImageMagick sees the transparent square";
  DestroyIcon(c);
}

TEST(Cursors, MalformedDataIsRefused) {
  const std::string good = colour_cursor(0, 0);
  // Changes one header field in a copy of the good data, so that each such row has a single reason
  // to be refused.
  auto with_header = [&](auto change) {
    std::string s = good;
    BITMAPINFOHEADER h;
    std::memcpy(&h, s.data() + 4, sizeof h);
    change(h);
    std::memcpy(s.data() + 4, &h, sizeof h);
    return s;
  };
  // Most limits are tested at their edge: one byte short, a height of 31 that can't be split into
  // two equal halves, and a hot spot at 16 where the last column is 15.
  const struct {
    const char* what;
    std::string data;
    DWORD version;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 1), 0x00030000},
      {"only a hot spot", good.substr(0, 4), 0x00030000},
      {"an older version", good, 0x00020000},
      {"odd height", with_header([](BITMAPINFOHEADER& h) { h.biHeight = 31; }), 0x00030000},
      {"upside down", with_header([](BITMAPINFOHEADER& h) { h.biHeight = -32; }), 0x00030000},
      {"too wide", with_header([](BITMAPINFOHEADER& h) { h.biWidth = 70000; }), 0x00030000},
      {"compressed", with_header([](BITMAPINFOHEADER& h) { h.biCompression = 1; }), 0x00030000},
      {"16 bits", with_header([](BITMAPINFOHEADER& h) { h.biBitCount = 16; }), 0x00030000},
      {"header size past the data", with_header([](BITMAPINFOHEADER& h) { h.biSize = 0x7FFFFFFF; }), 0x00030000},
      {"hot spot outside", colour_cursor(16, 0), 0x00030000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CreateIconFromResource(reinterpret_cast<const BYTE*>(c.data.data()), static_cast<DWORD>(c.data.size()),
                                     FALSE, c.version),
              nullptr)
        << c.what;
  EXPECT_EQ(CreateIconFromResource(nullptr, 100, FALSE, 0x00030000), nullptr);
  // A size other than the image's own would need stretching.
  EXPECT_EQ(CreateIconFromResourceEx(reinterpret_cast<const BYTE*>(good.data()), static_cast<DWORD>(good.size()),
                                     FALSE, 0x00030000, 32, 32, 0),
            nullptr);
}

TEST(Cursors, MonochromeCursorsKeepAndInvert) {
  // 8 x 8 on grey, a column pair each: AND 0 / XOR 0 is black, AND 0 / XOR 1
  // white, AND 1 / XOR 0 keeps the grey, AND 1 / XOR 1 inverts it.
  std::string s;
  put16(s, 1);
  put16(s, 2);
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 8, 16, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  s.append(reinterpret_cast<const char*>(&h), sizeof h);
  // The colour table of a 1-bit image, index 0 black and index 1 white, stands between the header
  // and the bits.
  put32(s, 0x000000);
  put32(s, 0xFFFFFF);
  // 0x33 is 00110011 and 0x0F is 00001111, read from the left column. put32 writes that byte
  // first, and its three zero bytes pad the 8-pixel row to 4 bytes.
  for (int i = 0; i < 8; ++i) put32(s, 0x33u);  // XOR (first in the data: the lower half): columns 2, 3, 6, 7
  for (int i = 0; i < 8; ++i) put32(s, 0x0Fu);  // AND: columns 4 to 7
  HICON c = CreateIconFromResource(reinterpret_cast<const BYTE*>(s.data()), static_cast<DWORD>(s.size()), FALSE,
                                   0x00030000);
  ASSERT_NE(c, nullptr);
  const std::vector<uint32_t> px = draw_on(c, 8, 8, RGB(0x80, 0x80, 0x80));
  // The last pair is the grey with its bits flipped: 0x80 XOR 0xFF = 0x7F in each channel.
  const uint32_t want[8] = {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x808080, 0x808080, 0x7F7F7F, 0x7F7F7F};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(px[y * 8 + x], want[x]) << x << "," << y;
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(c, &ii));
  EXPECT_EQ(ii.xHotspot, 1u);
  EXPECT_EQ(ii.yHotspot, 2u);
  // A monochrome cursor has no colour bitmap, since its mask holds both halves, so there is one
  // bitmap to delete.
  DeleteObject(ii.hbmMask);
  DestroyIcon(c);
}

TEST(Cursors, ThePresenterIsToldTheShape) {
  ::setenv("PEL_FAKE_TIME", "1700000000", 1);
  auto* presenter = new peltest::RecordingPresenter;
  std::vector<UINT> shapes;
  presenter->cursors = &shapes;
  pel_set_presenter(presenter);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"PelCursorTest";
  RegisterClassExW(&wc);
  HWND w = CreateWindowExW(0, u"PelCursorTest", u"", WS_POPUP | WS_VISIBLE, 4000, 0, 50, 50, nullptr, nullptr,
                           nullptr, nullptr);
  SetActiveWindow(w);
  SetCursor(nullptr);
  // Forgets the shapes told while the window was made and activated, so the list compared below
  // holds just the calls that follow.
  shapes.clear();
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  ASSERT_NE(hand, nullptr);
  const std::string res = colour_cursor(0, 0);
  HCURSOR made = CreateIconFromResource(reinterpret_cast<const BYTE*>(res.data()), static_cast<DWORD>(res.size()),
                                        FALSE, 0x00030000);
  ASSERT_NE(made, nullptr);
  SetCursor(hand);
  EXPECT_EQ(GetCursor(), hand);
  SetCursor(made);
  EXPECT_EQ(GetCursor(), made);
  // A destroyed cursor is no longer the current one.
  DestroyIcon(made);
  EXPECT_EQ(GetCursor(), nullptr);
  SetCursor(hand);
  // Three SetCursor calls give three entries: the hand's own number, 32512 for the cursor made
  // from data, and the hand again. Destroying the current cursor adds none.
  EXPECT_EQ(shapes, (std::vector<UINT>{32649, 32512, 32649}));
  DestroyWindow(w);
  pel_pump();
  // The recorder writes to the local vector, so it is unset before the vector goes out of scope.
  pel_set_presenter(nullptr);
}

TEST(Cursors, ModuleCursorsCompiledFromACurFile) {
  // Two images: a 24-bit 16 x 16 and a 32-bit 32 x 32, numbered 1 and 2 as
  // they come; the directory 9 lists both.
  const std::string small = colour_cursor(3, 5), large = square_cursor(32, 7, 9);
  const std::string res = compile_with("9 CURSOR \"two.cur\"\n", {{"two.cur", cur_file_of({small, large})}});
  ASSERT_FALSE(res.empty());
  pel::ResourceFile file;
  ASSERT_TRUE(file.parse(res));
  ASSERT_NE(file.find(pel::ResType::Cursor, 1), nullptr);
  // Compared byte for byte: pelrc has to take the hot spot from the directory entry and put it
  // back in front of the image, the reverse of cur_file_of.
  EXPECT_EQ(*file.find(pel::ResType::Cursor, 1), small);
  EXPECT_EQ(*file.find(pel::ResType::Cursor, 2), large);
  std::string dir;
  // An image's entry is seven words: width, doubled height, planes, bits, the size as low and high
  // half, and the cursor's number. The sizes include the hot spot: 4 + 40 + 768 + 64 = 876 and 4 +
  // 40 + 4096 + 128 = 4268, so both high halves are 0.
  for (unsigned v : {0u, 2u, 2u,  // reserved, cursor, count
                     16u, 32u, 1u, 24u, static_cast<unsigned>(small.size()), 0u, 1u,
                     32u, 64u, 1u, 32u, static_cast<unsigned>(large.size()), 0u, 2u})
    put16(dir, static_cast<uint16_t>(v));  // the sizes as two halves
  ASSERT_NE(file.find(pel::ResType::GroupCursor, 9), nullptr);
  EXPECT_EQ(*file.find(pel::ResType::GroupCursor, 9), dir);

  peltest::TempDir tmp;
  peltest::write_file(tmp.path() + "/curs.res", res);
  // No curs.dll is written, just curs.res beside that name, so the load has to find the module's
  // resources there.
  HMODULE m = LoadLibraryExA((tmp.path() + "/curs.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(FindResourceExW(m, RT_GROUP_CURSOR, MAKEINTRESOURCEW(9), 0), nullptr);
  EXPECT_NE(FindResourceExW(m, RT_CURSOR, MAKEINTRESOURCEW(2), 0), nullptr);
  // The cursor-sized image, shared: the same handle again, and it outlives DestroyIcon.
  HCURSOR c = LoadCursorW(m, MAKEINTRESOURCEW(9));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(LoadCursorW(m, MAKEINTRESOURCEW(9)), c);
  EXPECT_TRUE(DestroyIcon(c));
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(c, &ii));
  EXPECT_FALSE(ii.fIcon);
  // 7 and 9 belong to the 32 x 32 image. The small one has 3 and 5, so this also shows which of
  // the two was chosen.
  EXPECT_EQ(ii.xHotspot, 7u);
  EXPECT_EQ(ii.yHotspot, 9u);
  BITMAP bm{};
  GetObjectW(ii.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 32);
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  const std::vector<uint32_t> px = draw_on(c, 32, 32, RGB(0, 255, 0));
  EXPECT_EQ(px[0], 0x00FF00u);   // the clear column shows the ground
  EXPECT_EQ(px[1], 0x0000FFu);   // BGRA blue as 0x00RRGGBB
  EXPECT_EQ(LoadImageW(m, MAKEINTRESOURCEW(9), IMAGE_CURSOR, 0, 0, 0), c);
  // A number the module lacks, and a system shape's number asked of the module.
  SetLastError(0);
  EXPECT_EQ(LoadCursorW(m, MAKEINTRESOURCEW(10)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // With a module given, the number is looked up in that module alone, and its one group is 9.
  EXPECT_EQ(LoadCursorW(m, IDC_HAND), nullptr);
  FreeLibrary(m);
}

TEST(Cursors, MalformedModuleDirectoriesAreRefused) {
  const std::string image = square_cursor(32, 0, 0);
  // Builds a raw directory from words: reserved, type and count, then seven words an image, the
  // last being the number of the cursor it refers to.
  auto dir = [](std::initializer_list<unsigned> words) {
    std::string d;
    for (unsigned v : words) put16(d, static_cast<uint16_t>(v));
    return d;
  };
  const struct {
    const char* what;
    std::string dir;
  } cases[] = {
      {"cut short", dir({0, 2})},
      {"no images", dir({0, 2, 0})},
      {"an icon directory", dir({0, 1, 1, 32, 64, 1, 32, 0, 0, 1})},
      {"two images, one entry", dir({0, 2, 2, 32, 64, 1, 32, 0, 0, 1})},
      {"a missing image", dir({0, 2, 1, 32, 64, 1, 32, 0, 0, 7})},
  };
  std::string res;
  // The rows become groups 20 to 24 of one module. The cursor 1 added after them is well formed,
  // so what fails is the directory and not the image it names.
  for (size_t i = 0; i < std::size(cases); ++i)
    res += pel::ResourceFile::line(pel::ResType::GroupCursor, static_cast<UINT>(20 + i), 0, cases[i].dir);
  res += pel::ResourceFile::line(pel::ResType::Cursor, 1, 0, image);
  peltest::TempDir tmp;
  peltest::write_file(tmp.path() + "/bad.res", res);
  HMODULE m = LoadLibraryExA((tmp.path() + "/bad.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Clears the last error so a value from the row before can't pass for this one's. The wanted
    // ERROR_INVALID_DATA differs from the answer for a group that doesn't exist.
    SetLastError(0);
    EXPECT_EQ(LoadCursorW(m, MAKEINTRESOURCEW(static_cast<UINT>(20 + i))), nullptr) << cases[i].what;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << cases[i].what;
  }
  FreeLibrary(m);
}

TEST(Cursors, PelrcRefusesMalformedCurFiles) {
  const std::string good = cur_file_of({colour_cursor(0, 0)});
  std::string png = good;
  // Offset 22 is where the only image starts, after 6 + 16 bytes. The start of a PNG signature
  // replaces the bitmap header's first field.
  png.replace(22, 4, "\x89PNG");
  std::string past = good;
  // Byte 14 is the low byte of the size in the entry. The size 872 is 0x368, which becomes 0x3FF =
  // 1023, and 22 + 1023 is past the file's 894 bytes.
  past[14] = static_cast<char>(0xFF);  // the image's size, far past the end
  std::string icon = good;
  // Byte 2 holds the file's type: 1 for icons, 2 for cursors.
  icon[2] = 1;
  const struct {
    const char* what;
    std::string file;
    const char* error;
  } cases[] = {
      {"an icon file", icon, "line 1: c.cur: not a cursor file"},
      {"no images", good.substr(0, 4) + std::string("\0\0", 2),
       "line 1: c.cur: no images or a directory past the file's end"},
      {"directory cut short", good.substr(0, 12), "line 1: c.cur: no images or a directory past the file's end"},
      {"image past the end", past, "line 1: c.cur: an image past the file's end"},
      {"a PNG image", png, "line 1: c.cur: cursor images must be bitmaps"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(compile_with("1 CURSOR \"c.cur\"\n", {{"c.cur", c.file}}, &error), "") << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  // Many entries of one large image would be copied many times.
  std::string big = cur_file_of({colour_cursor(0, 0)});
  // Two entries that share an image of nearly 9 MiB add up to nearly 18, over the limit of 16,
  // although the file itself stays under 10.
  big.resize(size_t{9} << 20);
  big[4] = 2;
  // Copies the first entry in behind itself, which moves the image from 22 to 38. Both entries
  // then need the new offset and size.
  big.insert(22, big.substr(6, 16));
  for (size_t at : {size_t{6 + 12}, size_t{6 + 16 + 12}}) big[at] = 6 + 32;  // both images' offsets
  // The size field is 8 bytes into an entry. Both are set to reach from 38 to the end of the file,
  // so neither is refused as running past it.
  for (size_t at : {size_t{6 + 8}, size_t{6 + 16 + 8}}) {
    const uint32_t size = static_cast<uint32_t>(big.size() - 38);
    std::memcpy(&big[at], &size, 4);
  }
  std::string error;
  EXPECT_EQ(compile_with("1 CURSOR \"c.cur\"\n", {{"c.cur", big}}, &error), "");
  EXPECT_EQ(error, "line 1: c.cur: images larger than 16 MiB together");
  // The map does hold this name, so the reader would have found it: the refusal comes from the
  // compiler, because of the path.
  EXPECT_EQ(compile_with("1 CURSOR \"../c.cur\"\n", {{"../c.cur", good}}, &error), "");
  EXPECT_EQ(error, "line 1: cannot read ../c.cur");
}

TEST(Cursors, ThePresenterGetsAMadeCursorsPixels) {
  ::setenv("PEL_FAKE_TIME", "1700000000", 1);
  auto* presenter = new peltest::RecordingPresenter;
  std::vector<peltest::RecordingPresenter::Image> images;
  presenter->images = &images;
  pel_set_presenter(presenter);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"PelCursorImageTest";
  RegisterClassExW(&wc);
  HWND w = CreateWindowExW(0, u"PelCursorImageTest", u"", WS_POPUP | WS_VISIBLE, 4000, 0, 50, 50, nullptr, nullptr,
                           nullptr, nullptr);
  SetActiveWindow(w);
  SetCursor(nullptr);
  // Colour: the clear column has no alpha, the rest is opaque blue.
  const std::string colour = square_cursor(32, 7, 9);
  HCURSOR c = CreateIconFromResource(reinterpret_cast<const BYTE*>(colour.data()), static_cast<DWORD>(colour.size()),
                                     FALSE, 0x00030000);
  ASSERT_NE(c, nullptr);
  SetCursor(c);
  // One picture for one SetCursor of a made cursor; setting no cursor before it added none.
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 32);
  EXPECT_EQ(images[0].height, 32);
  EXPECT_EQ(images[0].hot.x, 7);
  EXPECT_EQ(images[0].hot.y, 9);
  ASSERT_EQ(images[0].argb.size(), 32u * 32);
  EXPECT_EQ(images[0].argb[0] >> 24, 0u);
  // Index 33 is row 1, column 1 of an image 32 wide, the first opaque pixel of its row. Index 0
  // lies in the clear column.
  EXPECT_EQ(images[0].argb[33], 0xFF0000FFu);
  // Monochrome, a column pair each: black, white, clear, and inverting shown black.
  std::string mono;
  put16(mono, 0);
  put16(mono, 0);
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 8, 16, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  mono.append(reinterpret_cast<const char*>(&h), sizeof h);
  put32(mono, 0x000000);
  put32(mono, 0xFFFFFF);
  for (int i = 0; i < 8; ++i) put32(mono, 0x33u);
  for (int i = 0; i < 8; ++i) put32(mono, 0x0Fu);
  HCURSOR m = CreateIconFromResource(reinterpret_cast<const BYTE*>(mono.data()), static_cast<DWORD>(mono.size()),
                                     FALSE, 0x00030000);
  ASSERT_NE(m, nullptr);
  SetCursor(m);
  ASSERT_EQ(images.size(), 2u);
  ASSERT_EQ(images[1].argb.size(), 64u);
  // Alpha can cover what lies beneath or let it through but can't invert it, so the AND 1 / XOR 1
  // columns become opaque black.
  const uint32_t want[8] = {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0xFF000000, 0xFF000000};
  // One row is enough, as all eight rows were built from the same bits.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(images[1].argb[8 * 5 + x], want[x]) << x;
  // Takes the cursor off before the handles are destroyed, so neither is the current one at that
  // moment.
  SetCursor(nullptr);
  DestroyIcon(c);
  DestroyIcon(m);
  DestroyWindow(w);
  pel_pump();
  pel_set_presenter(nullptr);
}

}  // namespace
