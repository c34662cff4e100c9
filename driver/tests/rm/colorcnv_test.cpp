// Colour conversion of a job: requested kinds from the settings, the stages
// of an image, the pending images with the outside engine, the grouping of
// images and the profile message.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ColorCnv.h"
#include "ColorJud.h"
#include "Enable.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "icc_maker.h"
#include "prompt_hook.h"
#include "item_device.h"
#include "rm_env.h"
#include "platform/winmem.h"
#include "platform/winmsgbox.h"
#include "platform/winmodule.h"

namespace {

// Job settings that items are set in.
struct Settings : ItemDevice {
  // Item 293 = 2: a colour model, which offers the colour items.
  Settings() {
    set({{293, 2}});
  }
  void setText(WORD id, const std::string& utf8) {
    std::u16string text;
    pel::utf8_to_utf16(utf8, text);
    ItemDevice::setText(id, text);
  }
  // Points into the device's own record, so it is valid only while this object lives.
  const void* job() const { return &pdev->settings; }
};

// Owns one conversion object. The destructor also runs when creation failed or the test has
// already destroyed the object; that works because ColorCnv_Destroy clears the pointer and answers
// 0 for a null one.
struct Conv {
  COLORCONV* conv = nullptr;
  ~Conv() { ColorCnv_Destroy(&conv); }
};

// Answers the prompts of one scope. The count starts again at zero, so g_prompts holds only the
// prompts raised since, and the destructor takes the hook away, or later tests would go on getting
// this answer. The lambda copies the number, because the constructor's parameter is gone by the
// time a prompt comes.
struct Answer {
  explicit Answer(int answer) {
    g_prompts = 0;
    g_answer = [answer] { return answer; };
  }
  ~Answer() { g_answer = nullptr; }
};

// A row's items go into fresh settings, and requestedKinds has to come out as the sum of its bits.
// Common values give 0x020 for the matrix and 0x040 for the gray pair, so {273, 2}, {282, 5},
// {1309, 1} gives 0x060, and gray output (item 270) leaves 0x020. With item 1314 set, the values
// of the classes count instead, and the result uses the bits 0x001 to 0x010.
TEST(ColorCnv, SettingsToRequestedKinds) {
  RmEnv env;
  icc::TempDir dir;
  cmsHPROFILE monitor = icc::MakeMonitor(2.2);
  ASSERT_TRUE(icc::Save(monitor, dir.file("first.icc")));
  ASSERT_TRUE(icc::Save(monitor, dir.file("second.icc")));
  cmsCloseProfile(monitor);
  const std::string first = dir.file("first.icc"), second = dir.file("second.icc");
  // Item 1305 lets the second profile stand for the first, which works only when the first is
  // asked for through item 1303: with both the result is 0x100 | 0x200 = 0x300, without 1303 it is
  // 0.
  struct Case {
    const char* name;
    Items items;
    WORD kinds;
  } cases[] = {
      {"nothing", {}, 0},
      {"common values without classes", {{274, 10}}, 0},
      {"common matrix", {{273, 1}, {274, 10}}, 0x020},
      {"common matrix and gray pair", {{273, 2}, {282, 5}, {1309, 1}}, 0x060},
      {"gray output drops the gray pair", {{273, 2}, {282, 5}, {1309, 1}, {270, 1}}, 0x020},
      {"per class", {{1314, 1}, {273, 7}, {275, 5}, {280, -5}, {285, 20}, {1306, 1}, {1309, 1}}, 0x01F},
      {"per class, text only asked", {{1314, 1}, {273, 1}, {275, 5}, {276, 5}, {277, 5}}, 0x001},
      {"per class ignores common values", {{1314, 1}, {273, 7}, {274, 50}}, 0},
      {"simulated monitor", {{286, 1}, {287, 1}, {288, 3}}, 0x080},
      {"monitor with temperature index 3", {{286, 1}, {287, 3}}, 0x080},
      {"monitor with index 6", {{286, 1}, {287, 6}}, 0},
      {"first profile", {{286, 2}, {1303, 1}}, 0x100},
      {"first profile not flagged", {{286, 2}, {1304, 0}}, 0},
      {"second profile", {{286, 2}, {1304, 1}}, 0x200},
      {"second is the first", {{286, 2}, {1303, 1}, {1304, 1}, {1305, 1}}, 0x300},
      {"second is a first never read", {{286, 2}, {1304, 1}, {1305, 1}}, 0},
      {"outside engine", {{291, 2}}, 0x400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    s.set(c.items);
    s.setText(289, first);
    s.setText(290, second);
    Conv conv;
    ASSERT_EQ(ColorCnv_Create(&conv.conv, s.job(), nullptr, nullptr), 0);
    EXPECT_EQ(conv.conv->requestedKinds, c.kinds);
  }
}

// Without item 1314 the three classes share one object: the text, graphics and image pointers all
// name matrices[0]. Code that changes or releases one of them therefore touches the others too.
TEST(ColorCnv, ObjectsMadeForTheKinds) {
  RmEnv env;
  icc::TempDir dir;
  cmsHPROFILE scanner = icc::MakeScanner(1.0);
  ASSERT_TRUE(icc::Save(scanner, dir.file("s.icc")));
  cmsCloseProfile(scanner);
  {
    Settings s;
    s.set({{273, 7}, {274, 10}, {1306, 1}});
    Conv c;
    ASSERT_EQ(ColorCnv_Create(&c.conv, s.job(), nullptr, nullptr), 0);
    EXPECT_EQ(c.conv->textMatrix, &c.conv->matrices[0]);
    EXPECT_EQ(c.conv->graphicsMatrix, c.conv->textMatrix);
    EXPECT_EQ(c.conv->imageMatrix, c.conv->textMatrix);
    EXPECT_EQ(c.conv->graphicsGrayPair, c.conv->textGrayPair);
    // Value 10 of item 274 becomes an offset of 0.5 * 10 = 5 in 16.16 fixed point, that is 5 << 16
    // = 327680.
    EXPECT_EQ(c.conv->matrices[0].offset[0], 5 << 16);
  }
  {
    // Item 287 = 3 asks for the monitor but makes no profile.
    Settings s;
    s.set({{286, 1}, {287, 3}});
    Conv c;
    ASSERT_EQ(ColorCnv_Create(&c.conv, s.job(), nullptr, nullptr), 0);
    EXPECT_EQ(c.conv->monitorProfile, nullptr);
    c.conv->imageKinds = CCI_MONITOR;
    const BYTE pixel[3] = {10, 20, 30};
    BYTE out[3];
    EXPECT_EQ(ColorCnv_ConvertImage(c.conv, pixel, out, 1, 1, nullptr, nullptr, 0, 4, 24), 1);
    EXPECT_EQ(std::memcmp(pixel, out, 3), 0);
  }
  {
    // Flag item 1305: one profile object named twice, released once.
    Settings s;
    s.set({{286, 2}, {1303, 1}, {1304, 1}, {1305, 1}});
    s.setText(289, dir.file("s.icc"));
    Conv c;
    ASSERT_EQ(ColorCnv_Create(&c.conv, s.job(), nullptr, nullptr), 0);
    EXPECT_EQ(c.conv->firstProfile, &c.conv->profileA);
    EXPECT_EQ(c.conv->secondProfile, &c.conv->profileA);
    EXPECT_EQ(c.conv->profileA.kind, 1);
    EXPECT_EQ(ColorCnv_Destroy(&c.conv), 0);
    EXPECT_EQ(c.conv, nullptr);
  }
  Conv none;
  EXPECT_EQ(ColorCnv_Destroy(&none.conv), 0);
  EXPECT_EQ(ColorCnv_Destroy(nullptr), -1);
  EXPECT_EQ(ColorCnv_Create(nullptr, &none, nullptr, nullptr), -1);
  EXPECT_EQ(ColorCnv_Create(&none.conv, nullptr, nullptr, nullptr), -1);
}

// The path names a file that is no ICC profile, so Create has to ask once. OK goes on without the
// profile: result 0 and both profile pointers null. Cancel ends creation with -3 for the first
// profile or -4 for the second, and leaves no object.
TEST(ColorCnv, UnusableProfileAsksTheUser) {
  RmEnv env;
  icc::TempDir dir;
  std::ofstream(dir.file("bad.icc")) << "not a profile";
  struct Case {
    const char* name;
    WORD flag;
    WORD pathItem;
    int answer;
    int result;
  } cases[] = {
      {"first, OK", 1303, 289, IDOK, 0},
      {"first, Cancel", 1303, 289, IDCANCEL, -3},
      {"second, OK", 1304, 290, IDOK, 0},
      {"second, Cancel", 1304, 290, IDCANCEL, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    s.set({{286, 2}, {c.flag, 1}});
    s.setText(c.pathItem, dir.file("bad.icc"));
    Answer answer(c.answer);
    COLORCONV* conv = nullptr;
    EXPECT_EQ(ColorCnv_Create(&conv, s.job(), nullptr, nullptr), c.result);
    EXPECT_EQ(g_prompts, 1);
    if (c.result == 0) {
      ASSERT_NE(conv, nullptr);
      EXPECT_EQ(conv->firstProfile, nullptr);
      EXPECT_EQ(conv->secondProfile, nullptr);
      ColorCnv_Destroy(&conv);
    } else {
      EXPECT_EQ(conv, nullptr);
    }
  }
}

TEST(ColorCnv, ProfileMessageKeepsItsTextAndCaption) {
  RmEnv env;
  // The answers are used up in order, one per message: CANCEL goes to the call with -3, which
  // hands that code back, and OK to the call with -4, which gives 0.
  setenv("PEL_MSGBOX_ANSWERS", "CANCEL,OK", 1);
  COLORCNVVALUES values{};
  EXPECT_EQ(ColorCnv_ConfirmProfileProblem(nullptr, &values, -3), -3);
  EXPECT_EQ(ColorCnv_ConfirmProfileProblem(nullptr, &values, -4), 0);
  unsetenv("PEL_MSGBOX_ANSWERS");
  const char* tmp = getenv("TMPDIR");
  ASSERT_NE(tmp, nullptr);
  std::string log;
  for (const auto& e : std::filesystem::recursive_directory_iterator(tmp))
    if (e.path().filename() == "msgbox.log") log = std::string(std::istreambuf_iterator<char>(std::ifstream(e.path()).rdbuf()), {});
  EXPECT_NE(log.find("not use message"), std::string::npos) << log;
  EXPECT_NE(log.find("ICCプロファイルが使用できません。"), std::string::npos) << log;
  EXPECT_NE(log.find("色補正を実施せず印刷処理を続行します。"), std::string::npos) << log;
}

// The stages are selected by writing imageKinds before the calls, so one stage is seen at a time.
// The result tells the form of the output: 1 for three bytes a pixel or palette entry, 2 for one
// gray byte a pixel, -1 for refused arguments.
TEST(ColorCnv, ImageStages) {
  RmEnv env;
  Settings s;
  s.set({{1314, 1}, {273, 4}, {285, 100}, {270, 1}});
  Conv c;
  ASSERT_EQ(ColorCnv_Create(&c.conv, s.job(), nullptr, nullptr), 0);
  ASSERT_NE(c.conv->imageMatrix, nullptr);
  const BYTE pixels[6] = {255, 255, 255, 0, 0, 0};
  BYTE out[6] = {};
  // Inverted gray: white 0, black 255, one byte a pixel.
  c.conv->imageKinds = CCI_INVERTED_GRAY;
  EXPECT_EQ(ColorCnv_ConvertImage(c.conv, pixels, out, 2, 1, nullptr, nullptr, 0, 4, 24), 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 255);
  // The matrix (contrast 100) on palette entries.
  c.conv->imageKinds = CCI_MATRIX;
  const BYTE palette[6] = {100, 100, 100, 200, 200, 200};
  BYTE paletteOut[6] = {};
  // A palette image is converted through its entries: no pixels are passed, and the 2 counts
  // entries. With contrast 100 a gray value v becomes 1.3 * v - 76.5, so 100 goes to about 53.5
  // and 200 to about 183.5; the expected bytes come from ColorMath_ApplyMatrix to get the same
  // rounding.
  EXPECT_EQ(ColorCnv_ConvertImage(c.conv, nullptr, nullptr, 0, 0, palette, paletteOut, 2, 11, 8), 1);
  ColorAdjustMatrix m;
  ColorMath_BuildAdjustMatrix(&m, 0, 0, 100);
  BYTE expected[6];
  ColorMath_ApplyMatrix(&m, palette, expected, 2);
  EXPECT_EQ(std::memcmp(paletteOut, expected, 6), 0);
  // Nothing asked copies; bad kinds fail.
  c.conv->imageKinds = 0;
  EXPECT_EQ(ColorCnv_ConvertImage(c.conv, pixels, out, 2, 1, nullptr, nullptr, 0, 4, 24), 1);
  EXPECT_EQ(std::memcmp(pixels, out, 6), 0);
  EXPECT_EQ(ColorCnv_ConvertImage(c.conv, pixels, out, 2, 1, nullptr, nullptr, 0, 4, 8), -1);
  EXPECT_EQ(ColorCnv_ConvertImage(c.conv, pixels, out, 0, 1, nullptr, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(ColorCnv_ConvertImage(nullptr, pixels, out, 2, 1, nullptr, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(ColorCnv_ConvertImage(c.conv, nullptr, nullptr, 0, 0, palette, paletteOut, 300, 11, 8), -1);
}

// Colours are three bytes in the order blue, green, red. The next to last argument picks the
// class: 0 records its stages in textKinds, 1 in graphicsKinds, and 2 is refused.
TEST(ColorCnv, TextAndGraphicsColours) {
  RmEnv env;
  Settings s;
  s.set({{273, 3}, {274, 10}, {1306, 1}, {286, 1}, {287, 1}, {288, 1}});
  Conv c;
  ASSERT_EQ(ColorCnv_Create(&c.conv, s.job(), nullptr, nullptr), 0);
  const BYTE gray[3] = {90, 90, 90}, red[3] = {0, 0, 200};
  BYTE out[3] = {};
  LONG judge = 0;
  EXPECT_EQ(ColorCnv_ConvertColor(c.conv, &judge, nullptr, s.job(), gray, out, 1, 1, 0, 0, FALSE), 1);
  EXPECT_EQ(c.conv->textKinds, 0x001 | 0x004);  // exact gray: no stages
  EXPECT_EQ(std::memcmp(out, gray, 3), 0);
  // Cleared so that nothing the gray call left in judge can bear on the red one.
  judge = 0;
  EXPECT_EQ(ColorCnv_ConvertColor(c.conv, &judge, nullptr, s.job(), red, out, 1, 1, 0, 0, FALSE), 1);
  EXPECT_EQ(c.conv->textKinds, 0x002 | 0x008);
  EXPECT_EQ(std::memcmp(out, red, 3), 0);  // the colour itself is unchanged
  EXPECT_EQ(ColorCnv_ConvertColor(c.conv, &judge, nullptr, s.job(), gray, out, 1, 1, 0, 1, FALSE), 1);
  EXPECT_EQ(c.conv->graphicsKinds, 0x002 | 0x008);  // no gray check for graphics
  // The items change after Create, and the next call still follows them, because ConvertColor
  // reads the job settings passed to it and not only what Create took from them.
  s.set({{270, 1}, {1311, 1}});
  EXPECT_EQ(ColorCnv_ConvertColor(c.conv, &judge, nullptr, s.job(), red, out, 1, 1, 0, 1, FALSE), 1);
  EXPECT_EQ(c.conv->graphicsKinds, 0x020);
  EXPECT_EQ(ColorCnv_ConvertColor(c.conv, &judge, nullptr, s.job(), red, out, 65536, 1, 0, 1, FALSE), -5);
  EXPECT_EQ(ColorCnv_ConvertColor(c.conv, &judge, nullptr, s.job(), red, out, 1, 1, 0, 2, FALSE), -1);
}

// All steps share one state, so their order matters. 6 starts a group, 7 joins it, and 8 answers
// the 8-bit image, the other raster operation and the other kind. 100x50 remembers both sizes;
// 100x80 matches by width, so from then on only the width counts, and 100x90 joins too. The fourth
// image starts anew although its width matches: the group already holds the 3 images given as the
// last argument.
TEST(ColorCnv, GroupingSequence) {
  COLORGROUPSTATE state{};
  struct Step {
    LONG width, height, bits, kind;
    DWORD rop;
    int result;
  } steps[] = {
      {100, 50, 24, 2, 204, 6}, {100, 80, 24, 2, 204, 7}, {100, 90, 24, 2, 204, 7}, {100, 90, 24, 2, 204, 6},
      {120, 90, 24, 2, 204, 7},  // only the height remembered
      {100, 50, 8, 2, 204, 8},   {100, 50, 24, 2, 0x66, 8}, {100, 50, 24, 1, 204, 8},
      {100, 50, 32, 2, 204, 6},  {50, 50, 32, 2, 204, 7},   // the height matches, the width is forgotten
  };
  for (const Step& s : steps)
    EXPECT_EQ(ColorCnv_ClassifyForEngine(&state, s.width, s.height, s.bits, s.kind, s.rop, 3), s.result)
        << s.width << "x" << s.height << " " << s.bits;
  EXPECT_EQ(ColorCnv_ClassifyForEngine(nullptr, 1, 1, 24, 2, 204, 3), -1);
}

// A pending image of width x 1 pixels of the given bytes.
void AddImage(IMAGELINK* list, const std::vector<BYTE>& bytes) {
  auto* node = static_cast<IMAGENODE*>(std::calloc(1, sizeof(IMAGENODE)));
  node->pixels = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(node->pixels), bytes.data(), bytes.size());
  GlobalUnlock(node->pixels);
  // The rectangle and the byte count have to agree with the memory, since ColorCnv_ConvertPending
  // refuses a node that claims more. Six bytes give a 2x1 rectangle and a size of 6.
  node->transformRects[0] = {0, 0, static_cast<LONG>(bytes.size() / 3), 1};
  node->transformValues[0] = static_cast<LONG>(bytes.size());
  node->previous = list->last;
  if (list->last) list->last->next = node;
  else list->first = node;
  list->last = node;
  ++list->count;
}

// Copies the bytes before unlocking, as the pointer counts only while the memory is locked.
// Comparing the result with a vector relies on GlobalSize giving the exact size asked for.
std::vector<BYTE> Pixels(IMAGENODE* node) {
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(node->pixels));
  std::vector<BYTE> bytes(p, p + GlobalSize(node->pixels));
  GlobalUnlock(node->pixels);
  return bytes;
}

// A printer whose data file names `engine` as the colour engine, with both
// test engines in the driver folder.
struct EnginePrinter {
  // Declared before printer so that it is destroyed after it; the printer is built on this
  // fixture.
  DddFixture f{"7905"};
  std::unique_ptr<FixturePrinter> printer;
  // Builds the data file in two steps: Python replaces table 21 of the model's JSON by the engine
  // name, then the generator works from that JSON. If either fails, printer stays null and
  // handle() gives null, which the tests assert on.
  explicit EnginePrinter(const std::string& engine) {
    const std::string json = f.dir() + "/engine.json";
    const std::string edit = "/usr/bin/python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                             "d['tables']['21']=[sys.argv[3]]; json.dump(d,open(sys.argv[2],'w'))\" " +
                             std::string(PEL_DDD_FIXTURES) + "/model7905.json " + json + " '" + engine + "'";
    const std::string gen = "/usr/bin/python3 " + std::string(PEL_DDDGEN) + " " + json + " " + f.dir();
    if (std::system(edit.c_str()) != 0 || std::system(gen.c_str()) != 0) return;
    std::filesystem::copy_file(PEL_QCE_DOUBLE, f.dir() + "/qce_double.so");
    std::filesystem::copy_file(PEL_QCE_PARTIAL, f.dir() + "/qce_partial.so");
    // A copy one folder up makes the name ../qce_double.dll point at a real library, so its
    // refusal in EngineNameMustBePlain is due to the path and not to a missing file.
    std::filesystem::copy_file(PEL_QCE_DOUBLE, f.dir() + "/../qce_double.so");
    printer = std::make_unique<FixturePrinter>(f, "PW7905.DDD", "Colour engine");
  }
  HANDLE handle() const { return printer && printer->ok() ? printer->handle() : nullptr; }
};

template <typename F>
F Entry(HMODULE lib, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(lib, name));
}

// Runs the same images with an engine whose end step succeeds (0) and one whose end step fails
// (1). Both images are announced with param before end; only after a good end is convert called
// per image. After a bad one no convert follows and CCI_ENGINE is cleared from imageKinds, so the
// images go on without the engine.
TEST(ColorCnv, OutsideEngineSequence) {
  EnginePrinter p("qce_double.dll");
  ASSERT_NE(p.handle(), nullptr);
  Settings s;
  s.set({{291, 3}, {1314, 1}, {273, 4}, {277, 50}});
  for (int endAnswer : {0, 1}) {
    SCOPED_TRACE(endAnswer);
    Conv c;
    ASSERT_EQ(ColorCnv_Create(&c.conv, s.job(), nullptr, p.handle()), 0);
    ASSERT_NE(c.conv->engineLibrary, nullptr);
    ASSERT_NE(c.conv->engineHandle, 0u);
    auto log = Entry<const char* (*)()>(c.conv->engineLibrary, "QceDouble_Log");
    auto reset = Entry<void (*)(int)>(c.conv->engineLibrary, "QceDouble_Reset");
    ASSERT_TRUE(log && reset);
    EXPECT_EQ(std::string(log()).rfind("load(", 0), 0u);  // given the data path
    EXPECT_EQ(c.conv->engineMode, 3);
    reset(endAnswer);
    c.conv->engineMode = 3;
    c.conv->imageKinds = CCI_ENGINE | CCI_MATRIX;
    EXPECT_EQ(ColorCnv_EngineFormat(c.conv), 4);
    IMAGELINK* list = nullptr;
    ASSERT_EQ(ImgLnk_Create(&list), 0);
    const std::vector<BYTE> first = {10, 20, 30, 40, 50, 60}, second = {200, 100, 0};
    AddImage(list, first);
    AddImage(list, second);
    EXPECT_EQ(ColorCnv_ConvertPending(c.conv, list, TRUE), 0);
    if (endAnswer == 0) {
      EXPECT_EQ(std::string(log()), "begin(3) param(2x1,10) param(1x1,200) end convert convert delete ");
      EXPECT_EQ(c.conv->imageKinds & CCI_ENGINE, CCI_ENGINE);
    } else {
      EXPECT_EQ(std::string(log()), "begin(3) param(2x1,10) param(1x1,200) end delete ");
      EXPECT_EQ(c.conv->imageKinds & CCI_ENGINE, 0);
    }
    // The engine inverts; the image matrix applies either way.
    std::vector<BYTE> expected = first;
    if (endAnswer == 0)
      for (BYTE& b : expected) b = static_cast<BYTE>(255 - b);
    ColorMath_ApplyMatrix(c.conv->imageMatrix, expected.data(), expected.data(), 2);
    EXPECT_EQ(Pixels(list->first), expected);
    EXPECT_EQ(list->first->lockedPixels, nullptr);
    ImgLnk_Destroy(&list);
    // Destroy deletes the parameters and frees the engine; a load of our own
    // keeps the library to read its log.
    WCHAR path[1024];
    ASSERT_GT(GetModuleFileNameW(c.conv->engineLibrary, path, 1024), 0u);
    HMODULE keep = LoadLibraryW(path);
    ASSERT_EQ(keep, c.conv->engineLibrary);
    reset(0);
    ASSERT_EQ(ColorCnv_Destroy(&c.conv), 0);
    EXPECT_EQ(std::string(log()), "delete free ");
    FreeLibrary(keep);
  }
}

TEST(ColorCnv, EngineNameMustBePlain) {
  struct Case {
    const char* engine;
    bool library;
    bool handle;
  } cases[] = {
      {"qce_double.dll", true, true},
      {"qce_partial.dll", true, false},  // an entry missing: loaded, no handle
      {"../qce_double.dll", false, false},
      {"sub/qce_double.dll", false, false},
      {"..\\\\qce_double.dll", false, false},
      {"missing.dll", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    EnginePrinter p(c.engine);
    ASSERT_NE(p.handle(), nullptr);
    Settings s;
    s.set({{291, 1}});
    Conv conv;
    // Creation succeeds in every row: an engine that cannot be used is left out and does not fail
    // the job. The partial engine shows the two states apart, library loaded but engineHandle 0.
    ASSERT_EQ(ColorCnv_Create(&conv.conv, s.job(), nullptr, p.handle()), 0);
    EXPECT_EQ(conv.conv->engineLibrary != nullptr, c.library);
    EXPECT_EQ(conv.conv->engineHandle != 0, c.handle);
  }
}

TEST(ColorCnv, PendingImagesWithoutEngine) {
  RmEnv env;
  Settings s;
  s.set({{286, 1}, {287, 0}, {288, 2}});
  Conv c;
  ASSERT_EQ(ColorCnv_Create(&c.conv, s.job(), nullptr, nullptr), 0);
  ASSERT_NE(c.conv->monitorProfile, nullptr);
  IMAGELINK* list = nullptr;
  ASSERT_EQ(ImgLnk_Create(&list), 0);
  EXPECT_EQ(ColorCnv_ConvertPending(c.conv, list, FALSE), 0);  // empty
  const std::vector<BYTE> image = {0, 0, 0, 128, 128, 128, 255, 255, 255};
  AddImage(list, image);
  c.conv->imageKinds = CCI_MONITOR | CCI_INVERTED_GRAY;
  EXPECT_EQ(ColorCnv_ConvertPending(c.conv, list, FALSE), 0);
  std::vector<BYTE> expected = image;
  ColorMath_ApplyProfile(c.conv->monitorProfile, expected.data(), expected.data(), 3);
  EXPECT_EQ(Pixels(list->first), expected);  // no inverted gray on this path
  // A node whose size claims more than its memory is a list error.
  list->first->transformValues[0] = 1000;
  // 300 pixels need 900 bytes and fit the claimed 1000; only the real memory, 9 bytes, gives the
  // claim away.
  list->first->transformRects[0].right = 300;
  EXPECT_EQ(ColorCnv_ConvertPending(c.conv, list, FALSE), -1);
  EXPECT_EQ(ColorCnv_ConvertPending(nullptr, list, FALSE), -1);
  // The flush converts, then cannot write: the nodes go and it fails.
  EXPECT_EQ(ImgLnk_Flush(c.conv, list), -1);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(ImgLnk_Flush(c.conv, list), 0);
  ImgLnk_Destroy(&list);
}

}  // namespace
