// The rich text reader against outside readers: documents made by pandoc
// from Markdown, and small hand-written ones, read by unrtf or pandoc; the
// styled runs against a table; and streams that break the limits.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "../src/controls/rtf.h"
#include "harness.h"
#include "platform/utf.h"

namespace {

namespace rtf = pel::user::rtf;

// Runs and faces are UTF-16, while the tables and the outside readers give UTF-8, so comparisons
// in these tests pass through here.
std::string utf8(std::u16string_view s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// Looks through PATH for an executable of this name, so a test can skip when its reference tool is
// absent. Empty entries are passed over, and an unset PATH finds nothing.
bool have(const char* program) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  size_t start = 0;
  // With "/usr/bin:/bin" the pieces start at 0 and 9; the second finds no colon, so end becomes
  // 13, the length, and start moves to 14, which stops the loop.
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs a program without a shell; its standard output comes back.
bool run(const std::vector<std::string>& args, std::string& out) {
  // The child writes into this pipe and the parent reads it to the end. The parent has to close
  // its own copy of the write end first, or the read would never see the end of the stream.
  int pipefd[2];
  if (::pipe(pipefd) != 0) return false;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipefd[1], 1);
    int null = ::open("/dev/null", O_WRONLY);
    // Warnings from the tool are dropped, so they reach neither the captured text nor the test
    // log.
    if (null >= 0) ::dup2(null, 2);
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer. If it cannot start the program
    // it returns, and the child leaves with 127, which the caller sees as false.
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipefd[1]);
  // Without a child only the read end is still open here, the write end having been closed just
  // above.
  if (pid < 0) {
    ::close(pipefd[0]);
    return false;
  }
  char buf[4096];
  ssize_t n;
  out.clear();
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(pipefd[0]);
  // The child is waited for only after its output has been read to the end: the other way round, a
  // child with more output than the pipe holds would block while the parent waits for it.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit code exists only for a process that exited by itself, so WIFEXITED is asked first; a
  // child killed by a signal counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lines with blanks run together and trimmed, empty lines dropped: the two
// readers lay paragraphs out differently, the words must agree.
std::string words_by_line(const std::string& text) {
  // For example "a  b \r\n\n c" becomes "a b\nc\n": the second blank is dropped, the one before
  // the line end is trimmed, the empty line vanishes and the leading blank is never added.
  std::string out, line;
  auto end_line = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) out += line + "\n";
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      end_line();
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      if (!line.empty() && line.back() != ' ') line += ' ';
      // A no-break space is the two bytes C2 A0 in UTF-8; this steps over the second, which would
      // otherwise be copied as half a character.
      ++i;
    } else {
      line += c;
    }
  }
  // Text need not end in a newline, so the last line is flushed here.
  end_line();
  return out;
}

// Reads rich text with the reader under test and gives its plain text. A bad status is reported
// with EXPECT, because ASSERT cannot be used in a function that returns a value; the text read up
// to the fault is still returned and compared.
std::string ours(const std::string& data) {
  rtf::Document d = rtf::read(data);
  EXPECT_EQ(d.status, rtf::Status::ok) << rtf::describe(d.status) << " at " << d.offset;
  return utf8(rtf::plain_text(d.runs));
}

// unrtf's text output without the lines of its own: the header, and a note
// where each picture was.
std::string unrtf_text(const std::string& path) {
  std::string out, text;
  EXPECT_TRUE(run({"unrtf", "--nopict", "--text", path}, out));
  size_t rule = out.find("-----------------\n");
  // The header ends with a rule of 17 dashes and a newline, 18 bytes in all. Without a rule the
  // output is kept whole.
  if (rule != std::string::npos) out = out.substr(rule + 18);
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    // Notes of the tool's own begin with "### "; these lines go, and the others are copied with
    // their newline.
    if (out.compare(start, 4, "### ") != 0) text += out.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return text;
}

// With --wrap=none pandoc keeps a paragraph on one line. Folded lines would not match, since
// words_by_line keeps line breaks.
std::string pandoc_plain(const std::string& path) {
  std::string out;
  EXPECT_TRUE(run({"pandoc", "-f", "rtf", "-t", "plain", "--wrap=none", path}, out));
  return out;
}

const char kEnglish[] =
    "# Licence Agreement\n\n"
    "Read this **agreement** carefully. The *software* is licensed, [not sold]{.underline}.\n\n"
    "- You may install it on **any** number of computers.\n"
    "- You may not *rent* or lease it.\n\n"
    "Copyright 2026, all rights reserved  \nSee {section 2} and the \\\\ sign.\n\n"
    "1. First numbered item\n2. Second numbered item\n";
const char kJapanese[] =
    "# 使用許諾契約書\n\n"
    "本ソフトウェアを**ご使用になる前に**、この契約書を*よくお読みください*。\n\n"
    "- 複製は一部のみ許可されます。\n- 貸与はできません。\n\n"
    "English、全角カナ、ｶﾀｶﾅの混在。\n";

// StyledRunsEqualTable lists this document run by run, so an edit here shifts that table. Title,
// author, style sheet and the unknown \* group must leave no words in the text.
const char kNested[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
    "{\\info{\\title Not shown}{\\author Nobody}}"
    "\\f0\\fs20 Plain {\\b bold {\\i both {\\ul all three}} \\cf1 red bold}\\cf2  green {\\f1 times}\\par "
    "{\\*\\unknowndest hidden text}{\\stylesheet{\\s0 Normal;}}Second line\\line broken\\par "
    "\\ul under\\ulnone  over \\b\\i styled\\plain  plain\\par}";
// \bin4 and its one space are followed by four raw bytes, a pair of braces and two backslashes,
// which belong to the picture and must not be parsed; the brace after them closes the picture
// group, and "tail" is text again.
const char kUnicode[] =
    "{\\rtf1\\ansi{\\uc1 caf\\u233e}\\par {\\uc0 na\\u239 ve}\\par \\uc2 x\\u8364\\'80\\'80y\\par "
    "\\uc1\\u-3971?\\tab \\u12354?\\par middle\\~end {\\pict\\bin4 {}\\\\}tail\\par}";
const char kPicture[] =
    "{\\rtf1\\ansi before\\par {\\pict\\pngblip\\picw2\\pich2 89504e470d0a1a0a0000}after\\par "
    "{\\*\\shppict{\\pict\\wmetafile8 0100090000}}{\\header page header}{\\footer page footer}"
    "middle {\\*\\ignored stuff}end\\par}";

TEST(RtfRead, PlainTextEqualsOutsideReaders) {
  const bool pandoc = have("pandoc"), unrtf = have("unrtf");
  if (!pandoc || !unrtf)
    GTEST_SKIP() << "pandoc and unrtf are the reference readers (scripts/deps.sh installs them)";
  peltest::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  struct Case {
    const char* name;
    // Exactly one of markdown and rich is set in each row; the loop tells the two kinds apart by
    // whether markdown is null.
    const char* markdown;  // made into rich text by pandoc, or
    const char* rich;      // written by hand
    bool byUnrtf;          // else pandoc reads it back
  } cases[] = {
      {"english", kEnglish, nullptr, false},
      {"japanese", kJapanese, nullptr, false},
      {"nested", nullptr, kNested, true},
      {"unicode", nullptr, kUnicode, false},
      {"picture", nullptr, kPicture, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rtfPath = dir.path() + "/" + c.name + ".rtf";
    if (c.markdown) {
      const std::string md = dir.path() + "/" + c.name + ".md";
      peltest::write_file(md, c.markdown);
      std::string out;
      ASSERT_TRUE(run({"pandoc", "-s", "-f", "markdown", "-t", "rtf", md, "-o", rtfPath}, out));
    } else {
      peltest::write_file(rtfPath, c.rich);
    }
    const std::string data = peltest::read_file(rtfPath);
    const std::string want = c.byUnrtf ? unrtf_text(rtfPath) : pandoc_plain(rtfPath);
    // Guards the comparison: if the reference tool printed nothing, an empty result from our
    // reader would pass as agreement.
    ASSERT_FALSE(words_by_line(want).empty());
    EXPECT_EQ(words_by_line(ours(data)), words_by_line(want));
  }
}

// Japanese text in the 932 code page: neither outside reader knows \ansicpg,
// so iconv makes the bytes and the text they came from is the answer.
TEST(RtfRead, CodePage932Escapes) {
  if (!have("iconv")) GTEST_SKIP() << "iconv makes the code page 932 bytes";
  peltest::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string text = "使用許諾：ソフトウェア（ｶﾅ）表示";
  peltest::write_file(dir.path() + "/ja.txt", text);
  std::string sjis;
  ASSERT_TRUE(run({"iconv", "-f", "UTF-8", "-t", "CP932", dir.path() + "/ja.txt"}, sjis));
  std::string escaped;
  char hex[8];
  for (unsigned char b : sjis) {
    // Trail bytes that are ASCII letters stay literal, as writers leave them.
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
      // This makes the reader join an escaped lead byte with a literal trail byte: ア is 83 41 in
      // this code page and is written \'83A. In ソ, 83 5C, the trail byte is a backslash, so it
      // must be escaped.
      escaped += static_cast<char>(b);
    } else {
      std::snprintf(hex, sizeof hex, "\\'%02x", b);
      escaped += hex;
    }
  }
  // The font's name is itself written in code page 932 bytes and read by way of \fcharset128, so
  // the face checked at the end tests decoding inside the font table too.
  const std::string doc = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 "
                          "\\'82\\'6c\\'82\\'72 \\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}\\f0 " +
                          escaped + "\\par}";
  rtf::Document d = rtf::read(doc);
  ASSERT_EQ(d.status, rtf::Status::ok);
  // Nothing in the body changes the style, so lead and trail bytes, half-width letters and the
  // paragraph end must all gather in a single run.
  ASSERT_EQ(d.runs.size(), 1u);
  EXPECT_EQ(utf8(d.runs[0].text), text + "\r");
  EXPECT_EQ(utf8(d.runs[0].style.face), "ＭＳ ゴシック");
}

TEST(RtfRead, StyledRunsEqualTable) {
  // One row for each run the reader should make of kNested. Neighbouring text of equal style is
  // one run, even across \par and skipped groups, which is why "\rSecond line\vbroken\r" is a
  // single row. \par is kept as \r and \line as \v.
  struct Want {
    const char* text;
    bool bold, italic, underline;
    int halfPoints;
    COLORREF color;  // CLR_INVALID for the automatic colour
    const char* face;
  };
  constexpr COLORREF kAuto = 0xFFFFFFFF;
  // Sizes are half points, so \fs20 is 20. Colours are COLORREFs with red in the low byte: \red255
  // is 0x0000FF and \green128 is 0x008000. One space after a control word belongs to the word, so
  // \cf2 with two spaces gives " green ". \plain puts the last row back to 24, the automatic
  // colour and no effects.
  const Want want[] = {
      {"Plain ", false, false, false, 20, kAuto, "Arial"},
      {"bold ", true, false, false, 20, kAuto, "Arial"},
      {"both ", true, true, false, 20, kAuto, "Arial"},
      {"all three", true, true, true, 20, kAuto, "Arial"},
      {" ", true, false, false, 20, kAuto, "Arial"},
      {"red bold", true, false, false, 20, 0x0000FF, "Arial"},
      {" green ", false, false, false, 20, 0x008000, "Arial"},
      {"times", false, false, false, 20, 0x008000, "Times New Roman"},
      {"\rSecond line\vbroken\r", false, false, false, 20, 0x008000, "Arial"},
      {"under", false, false, true, 20, 0x008000, "Arial"},
      {" over ", false, false, false, 20, 0x008000, "Arial"},
      {"styled", true, true, false, 20, 0x008000, "Arial"},
      {" plain\r", false, false, false, 24, kAuto, "Arial"},
  };
  rtf::Document d = rtf::read(kNested);
  ASSERT_EQ(d.status, rtf::Status::ok);
  // The loop indexes the table by the reader's runs, so the counts must agree before it starts.
  ASSERT_EQ(d.runs.size(), std::size(want));
  for (size_t i = 0; i < d.runs.size(); ++i) {
    const rtf::Run& r = d.runs[i];
    const Want& w = want[i];
    SCOPED_TRACE(w.text);
    EXPECT_EQ(utf8(r.text), w.text);
    EXPECT_EQ(r.style.bold, w.bold);
    EXPECT_EQ(r.style.italic, w.italic);
    EXPECT_EQ(r.style.underline, w.underline);
    EXPECT_EQ(r.style.halfPoints, w.halfPoints);
    EXPECT_EQ(r.style.autoColor, w.color == kAuto);
    // For the automatic colour only the flag counts; the colour value beside it is not checked.
    if (w.color != kAuto) {
      EXPECT_EQ(r.style.color, w.color);
    }
    EXPECT_EQ(utf8(r.style.face), w.face);
  }
}

// pandoc's own emphasis comes back on the words it marked.
TEST(RtfRead, PandocEmphasisRuns) {
  if (!have("pandoc")) GTEST_SKIP() << "pandoc writes the document (scripts/deps.sh installs it)";
  peltest::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  peltest::write_file(dir.path() + "/en.md", kEnglish);
  std::string out;
  ASSERT_TRUE(run({"pandoc", "-s", "-t", "rtf", dir.path() + "/en.md", "-o", dir.path() + "/en.rtf"}, out));
  rtf::Document d = rtf::read(peltest::read_file(dir.path() + "/en.rtf"));
  ASSERT_EQ(d.status, rtf::Status::ok);
  struct Want {
    const char* text;
    bool bold, italic, underline;
  } want[] = {{"agreement", true, false, false}, {"software", false, true, false},
              {"not sold", false, false, true},   {"any", true, false, false},
              {"rent", false, true, false}};
  for (const Want& w : want) {
    SCOPED_TRACE(w.text);
    // The whole run has to equal the marked word, so a style that spilled onto a neighbouring
    // space or began too late would leave nothing to find.
    auto it = std::find_if(d.runs.begin(), d.runs.end(),
                           [&](const rtf::Run& r) { return utf8(r.text) == w.text; });
    // Stops the test before the iterator is used when no run matched.
    ASSERT_NE(it, d.runs.end());
    EXPECT_EQ(it->style.bold, w.bold);
    EXPECT_EQ(it->style.italic, w.italic);
    EXPECT_EQ(it->style.underline, w.underline);
  }
}

// What \\uN leaves out after itself, as the format's rules say.
TEST(RtfRead, UnicodeFallbacksAreSkipped) {
  struct Case {
    const char* body;
    const char* text;
  } cases[] = {
      {"\\u233?abc", "éabc"},                     // one fallback character by default
      {"\\uc1\\u233? abc", "é abc"},              // the space after it is text
      {"\\uc0\\u233 abc", "éabc"},                // none to skip
      {"\\uc2\\u8364\\'80\\'80y", "€y"},            // escapes count one each
      {"{\\uc3\\u233?}z", "éz"},                   // a group's end stops the skipping
      {"\\uc2\\u233\\b x", "é"},                   // a control word counts as one
      {"\\u-3971?", "\xEF\x81\xBD"},                // negative: 65536 added
      {"\\u55357?\\u56832?", "\xF0\x9F\x98\x80"},  // a surrogate pair
      {"{\\uc0 a}\\u233?b", "aéb"},                // \\uc ends with its group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The space after \rtf1 ends that control word, so the body's first character is the first one
    // read as text.
    rtf::Document d = rtf::read(std::string("{\\rtf1 ") + c.body + "}");
    ASSERT_EQ(d.status, rtf::Status::ok);
    EXPECT_EQ(utf8(rtf::plain_text(d.runs)), c.text);
  }
}

// The font table's written forms, and the code page its bytes take.
TEST(RtfRead, FontTableForms) {
  // A font's own \fcharset decides how its bytes are read: under \ansicpg932, charset 0 still
  // turns e9 into é and charset 238 turns e8 into č. A font without one falls back to \ansicpg.
  // The \panose and \falt groups inside an entry add nothing to its name, and without a font table
  // the face is empty.
  struct Case {
    const char* doc;
    const char* face;
    const char* text;
  } cases[] = {
      {"{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f1 x}", "Courier New", "x"},
      {"{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman Times;}\\f1 x}", "Times", "x"},
      {"{\\rtf1{\\fonttbl{\\f0 Arial}{\\f1 Courier}}\\f1 x}", "Courier", "x"},  // no ';'
      {"{\\rtf1{\\fonttbl{\\f0{\\*\\panose 020b0604}Arial{\\*\\falt Helv};}}x}", "Arial", "x"},
      {"{\\rtf1\\ansicpg932{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9}", "Arial", "caf\xC3\xA9"},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset128 Meiryo;}}\\f0\\'82\\'a0}", "Meiryo", "\xE3\x81\x82"},
      {"{\\rtf1\\ansicpg932{\\fonttbl{\\f0 Meiryo;}}\\f0\\'82\\'a0}", "Meiryo", "\xE3\x81\x82"},
      {"{\\rtf1\\ansicpg932{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0\\'e8}", "Arial", "\xC4\x8D"},
      {"{\\rtf1\\ansicpg99999 \\'e9}", "", "\xC3\xA9"},  // an unknown code page keeps 1252
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    rtf::Document d = rtf::read(c.doc);
    ASSERT_EQ(d.status, rtf::Status::ok);
    ASSERT_EQ(d.runs.size(), 1u);
    EXPECT_EQ(utf8(d.runs[0].style.face), c.face);
    EXPECT_EQ(utf8(d.runs[0].text), c.text);
  }
}

// Each stream sits alone in a buffer of its exact size, so a read past the
// end is caught by the address checker.
TEST(RtfRead, FaultsStopInsideTheBuffer) {
  // The \rtf1 group is the first level, so depth - 1 more braces open and depth braces close. At
  // 65 the limit is hit before the x is reached, so no text comes back.
  auto nested = [](int depth) {
    return "{\\rtf1 " + std::string(static_cast<size_t>(depth - 1), '{') + "x" +
           std::string(static_cast<size_t>(depth), '}');
  };
  // The wrapping adds eight bytes to kMaxStream letters, so the stream is over the limit and is
  // refused before any text is kept.
  std::string huge = "{\\rtf1 " + std::string(rtf::kMaxStream, 'a') + "}";
  // Limits are tried on both sides: control words of 32 and 33 letters, and the smallest 32-bit
  // number against one above the largest. \bin5 fails because just three bytes follow it. Text
  // read before a fault stays in the runs, and a stray brace after the document's end is ignored.
  struct Case {
    std::string data;
    rtf::Status status;
    const char* text;  // what was read before the fault
  } cases[] = {
      {nested(64), rtf::Status::ok, "x"},
      {nested(65), rtf::Status::too_deep, ""},
      {huge, rtf::Status::too_large, ""},
      {"{\\rtf1 kept}}", rtf::Status::ok, "kept"},
      {"{\\rtf1 open {\\b group}", rtf::Status::unbalanced, "open group"},
      {"{\\rtf1 a}", rtf::Status::ok, "a"},
      {"{\\rtf1 a\\'4", rtf::Status::bad_escape, "a"},
      {"{\\rtf1 a\\'g0b}", rtf::Status::bad_escape, "a"},
      {"{\\rtf1 a\\", rtf::Status::bad_escape, "a"},
      {"{\\rtf1 a\\" + std::string(32, 'q') + " b}", rtf::Status::ok, "ab"},
      {"{\\rtf1 a\\" + std::string(33, 'q') + " b}", rtf::Status::word_too_long, "a"},
      {"{\\rtf1 a\\bin5 xy}", rtf::Status::bad_number, "a"},
      {"{\\rtf1 a\\bin-1 xy}", rtf::Status::bad_number, "a"},
      {"{\\rtf1 a\\u99999999999 b}", rtf::Status::bad_number, "a"},
      {"{\\rtf1 a\\fs2147483648 b}", rtf::Status::bad_number, "a"},
      {"{\\rtf1 a\\fs-2147483648 b}", rtf::Status::ok, "ab"},
      {"plain words", rtf::Status::not_rtf, ""},
  };
  for (const Case& c : cases) {
    // The name is cut to 60 bytes, or a failure in the oversized case would print the whole
    // stream.
    SCOPED_TRACE(c.data.substr(0, 60));
    // A std::string keeps a NUL behind its last byte, which would hide a read one past the end;
    // this copy has none.
    auto buffer = std::make_unique<char[]>(c.data.size());
    std::memcpy(buffer.get(), c.data.data(), c.data.size());
    rtf::Document d = rtf::read(std::string_view(buffer.get(), c.data.size()));
    EXPECT_EQ(d.status, c.status) << rtf::describe(d.status);
    EXPECT_EQ(utf8(rtf::plain_text(d.runs)), c.text);
  }
}

// Style changes on every character stop at the run cap, not at memory's end.
TEST(RtfRead, RunCountIsCapped) {
  std::string data = "{\\rtf1 ";
  // The loop runs kMaxRuns + 1 times, switching bold off and on in turn so that no two
  // neighbouring letters can share a run. That is one run too many, and the runs made before the
  // cap must still be there.
  for (size_t i = 0; i <= rtf::kMaxRuns; ++i) data += (i % 2) ? "\\b a" : "\\b0 a";
  data += "}";
  rtf::Document d = rtf::read(data);
  EXPECT_EQ(d.status, rtf::Status::too_many_runs);
  EXPECT_EQ(d.runs.size(), rtf::kMaxRuns);
}

}  // namespace
