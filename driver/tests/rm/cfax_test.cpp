/*
 * Checks the text records and the form call that the fax cover functions write into a caller's
 * buffer, and the opening and chunked reading of a form file. FaxFixture edits a printer model's
 * JSON, runs the generator on it and supplies the PDEV that the CFAX calls work from, so a test
 * must see ok() pass before it uses pdev. The text test reads the bytes back through its own
 * decoder, while the form call is compared with literal bytes. A character without a width or a
 * damaged font record must make the build call return -1.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CFax.h"
#include "Enable.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "psmem.h"
#include "platform/utf.h"
#include "ddd_env.h"
#include "devfont_record.h"
#include "platform/winfile.h"


namespace {

// A big-endian reader of the cover records, written from the record table.
struct Reader {
  const BYTE* p;
  size_t left;
  // The other reads all go through here. A request for more than is left fails without moving, so
  // p and left stay in step.
  bool take(size_t n, const BYTE** at) {
    if (n > left) return false;
    *at = p;
    p += n;
    left -= n;
    return true;
  }
  // Returns 0xDEADBEEF and consumes nothing when fewer than n bytes are left. With enough input,
  // the bytes 01 02 read with n = 2 give 0x0102.
  DWORD be(int n) {
    const BYTE* at = nullptr;
    if (!take(static_cast<size_t>(n), &at)) return 0xDEADBEEF;
    DWORD v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | at[i];
    return v;
  }
  // The four bytes are assembled as an integer first and then copied bit for bit, so the result
  // does not depend on the host's byte order: 3F 80 00 00 gives 1.0.
  float f() {
    const DWORD bits = be(4);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  std::string tag() {
    const BYTE* at = nullptr;
    return take(2, &at) ? std::string(reinterpret_cast<const char*>(at), 2) : "";
  }
};

struct Text {
  float x, y;
  std::vector<float> advances;
  std::string text;
};

struct Decoded {
  int fonts = 0, scales = 0;
  std::vector<WORD> fontIds;
  std::vector<float> sx;
  std::vector<Text> texts;
};

// The 19 header bytes must match exactly. After them each two-letter tag decides how many bytes
// follow, so an unknown tag ends the decoding with false: its length is not known.
bool Decode(const BYTE* data, size_t size, Decoded* d) {
  static const BYTE kHeader[19] = {'A', 'R', 'A', 'K', 2, 'A', 'L', 1, 0, 0, 0, 13, 'A', 'M', 2, 4, 0, 0, 0};
  if (size < 19 || std::memcmp(data, kHeader, 19) != 0) return false;
  Reader r{data + 19, size - 19};
  while (r.left) {
    const std::string tag = r.tag();
    if (tag == "DA") {
      ++d->fonts;
      d->fontIds.push_back(static_cast<WORD>(r.be(2)));
    } else if (tag == "Db") {
      ++d->scales;
      const float sx = r.f();
      // Only the first of the six floats is kept. The other five still have to be read, or the
      // next tag would be taken from the middle of this record.
      for (int i = 0; i < 5; ++i) r.f();
      d->sx.push_back(sx);
    } else if (tag == "Dd") {
      Text t;
      t.x = r.f();
      t.y = r.f();
      if (r.be(1) != 2) return false;
      const DWORD c = r.be(2);
      for (DWORD i = 0; i < c; ++i) t.advances.push_back(r.f());
      const DWORD l = r.be(2);
      const BYTE* at = nullptr;
      if (!r.take(l, &at)) return false;
      t.text.assign(reinterpret_cast<const char*>(at), l);
      d->texts.push_back(t);
    } else {
      return false;
    }
  }
  return true;
}

struct FaxFixture {
  DddFixture f{"7905"};
  // Declared after f, so it is destroyed before the fixture whose files it was made from.
  std::unique_ptr<FixturePrinter> printer;
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  PRINTERDATA pd{};
  // fontData: the data of device font 1, by default 600/1000 of the size
  // wide for every character but '~', which has no width.
  explicit FaxFixture(std::string fontData = DevFontHex(MakeDevFontRecord(CourierPlan()))) {
    // The 7905 model with device fonts 1 and 2 in table 27.
    std::ifstream in(std::string(PEL_DDD_FIXTURES) + "/model7905.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "\"27\": []", to = "\"27\": [1, 2]";
    const size_t at = json.find(from);
    if (at != std::string::npos) json.replace(at, from.size(), to);
    const std::string data = "\"data\": \"deadbeef\"";
    const size_t font = json.find(data);
    if (font != std::string::npos) json.replace(font, data.size(), "\"data\": \"" + fontData + "\"");
    const size_t file = json.find("\"file\": \"PW7905.DDD\"");
    // 20 is the length of the text searched for, quotes included. As with the other edits, the
    // JSON stays as it was when the text is not found.
    if (file != std::string::npos) json.replace(file, 20, "\"file\": \"PWFAX.DDD\"");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the generator reads it.
    std::ofstream(f.dir() + "/fax.json") << json;
    const std::string cmd = "/usr/bin/python3 " + std::string(PEL_DDDGEN) + " " + f.dir() + "/fax.json " + f.dir() +
                            " > /dev/null";
    // When the generator fails, printer stays null and ok() reports it.
    if (std::system(cmd.c_str()) == 0) printer = std::make_unique<FixturePrinter>(f, "PWFAX.DDD", "Fax cover");
    pdev->printerData = &pd;
    if (printer) pdev->printer = printer->handle();
    // Both items get 600, the resolution that the expected positions, advances and scales below
    // are worked out with.
    for (WORD id : {20, 21}) {
      const uint64_t dpi = 600;
      TzDM_SetItem(id, &pdev->settings, &pd, 2, 2, &dpi);
    }
  }
  bool ok() const { return f.ok() && printer && printer->ok(); }
};

TEST(CFax, TextRecordsOneFontAndScaleChangeEach) {
  FaxFixture fx;
  ASSERT_TRUE(fx.ok());
  std::vector<BYTE> record(FAXDEST_BYTES);
  CoverSheetSettings s{};
  // Four bytes are the one UTF-16 unit and its terminator; two letters take six.
  std::memcpy(s.title, u"T", 4);
  std::memcpy(s.senderName, u"AB", 6);
  std::memcpy(s.senderNumber1, u"12", 6);  // size 140 like the sender's number rows
  std::memcpy(s.senderNumber2, u"34", 6);  // the same size: no second scale record
  const int estimate = CFAX_GetTextRecordsSize(record.data(), &s, nullptr);
  // The 64 spare bytes let a result slightly above the estimate reach the EXPECT_LE below instead
  // of running off the buffer.
  std::vector<BYTE> out(static_cast<size_t>(estimate) + 64);
  const int written = CFAX_BuildTextRecords(record.data(), &s, nullptr, fx.pdev.get(), nullptr, out.data());
  ASSERT_GT(written, 0);
  EXPECT_LE(written, estimate);
  Decoded d;
  ASSERT_TRUE(Decode(out.data(), static_cast<size_t>(written), &d));
  EXPECT_EQ(d.fonts, 1);
  // One id with the value 3, not the two ids 1 and 2.
  EXPECT_EQ(d.fontIds, std::vector<WORD>({1 | 2}));
  EXPECT_EQ(d.scales, 3);  // 100, 145, 140
  ASSERT_EQ(d.texts.size(), 4u);
  EXPECT_EQ(d.texts[0].text, "T");
  // The title is right-aligned: half the size per byte to the left of 1397.
  EXPECT_FLOAT_EQ(d.texts[0].x, static_cast<int>(1397 - 100 / 10.0 * 25.4 / 72 * 0.5 * 10) * 600 / 254.0f);
  // A width of 600/1000 at size 100 is 60, and 60 * 600 / 72 / 10 gives an advance of 50.
  EXPECT_FLOAT_EQ(d.texts[0].advances[0], 600 * 100 / 1000.0f * 600 / 72 / 10);
  EXPECT_FLOAT_EQ(d.sx[0], 600 * 100 / 720.0f);
  EXPECT_EQ(d.texts[3].text, "34");
}

TEST(CFax, CharacterWithoutWidthFailsTheRecords) {
  FaxFixture fx;
  ASSERT_TRUE(fx.ok());
  std::vector<BYTE> record(FAXDEST_BYTES);
  CoverSheetSettings s{};
  std::memcpy(s.title, u"~", 4);
  std::vector<BYTE> out(4096);
  EXPECT_EQ(CFAX_BuildTextRecords(record.data(), &s, nullptr, fx.pdev.get(), nullptr, out.data()), -1);
}

TEST(CFax, DamagedFontRecordFailsTheRecords) {
  // Too short for a device-font record, and a width table past its end.
  DevFontRecordPlan past = CourierPlan();
  std::vector<uint8_t> cut = MakeDevFontRecord(past);
  cut.resize(cut.size() - 40);
  for (const std::string& data : {std::string("deadbeef"), DevFontHex(cut)}) {
    FaxFixture fx(data);
    // The damaged data must still pass through the generator and the printer, so that the failure
    // comes from building the records.
    ASSERT_TRUE(fx.ok());
    std::vector<BYTE> record(FAXDEST_BYTES);
    CoverSheetSettings s{};
    std::memcpy(s.title, u"T", 4);
    std::vector<BYTE> out(4096);
    EXPECT_EQ(CFAX_BuildTextRecords(record.data(), &s, nullptr, fx.pdev.get(), nullptr, out.data()), -1) << data;
  }
}

TEST(CFax, FormCallAndFormFile) {
  FaxFixture fx;
  ASSERT_TRUE(fx.ok());
  const char16_t* path = u"C:\\forms\\cover.frm";
  const void* cell = path;
  ASSERT_EQ(TzDM_SetItem(378, &fx.pdev->settings, &fx.pd, 6, 38, &cell), 0);
  ASSERT_EQ(CFAX_GetFormCallSize(fx.pdev.get()), 34);
  BYTE call[64];
  ASSERT_EQ(CFAX_BuildFormCall(fx.pdev.get(), call), 34);
  // The name is the path without folder and extension, after its 16-bit length 5. Six big-endian
  // floats follow, 1 0 0 1 0 0, then one zero byte: 2 + 2 + 5 + 24 + 1 = 34.
  const BYTE expected[34] = {'E', 'g', 0, 5, 'c', 'o', 'v', 'e', 'r', 0x3F, 0x80, 0, 0, 0, 0, 0, 0,
                             0,   0,   0, 0, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(call, expected, 34), 0);

  // Table 28 names "first" in the printer's driver folder.
  WCHAR* folder = TzPD_GetDriverFolder(fx.pdev->printer);
  ASSERT_NE(folder, nullptr);
  std::string driverFolder;
  pel::utf16_to_utf8(folder, driverFolder);
  psmem_memfree(folder, __FILE__, __LINE__);
  const std::string form = driverFolder + "/first";
  std::ofstream(form) << std::string(1500, 'F');
  HANDLE file = CFAX_OpenFormFile(fx.pdev.get());
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  BYTE chunk[16384];
  // 1500 bytes fit in one chunk, so the first read returns them all and the second returns 0 for
  // the end of the file.
  EXPECT_EQ(CFAX_ReadChunk(file, sizeof chunk, chunk), 1500);
  EXPECT_EQ(CFAX_ReadChunk(file, sizeof chunk, chunk), 0);
  unlink(form.c_str());
  // The link points to a file that exists, so the open is refused because of the link and not for
  // lack of a target.
  ASSERT_EQ(symlink((fx.f.dir() + "/fax.json").c_str(), form.c_str()), 0);
  EXPECT_EQ(CFAX_OpenFormFile(fx.pdev.get()), INVALID_HANDLE_VALUE);
}

}  // namespace
