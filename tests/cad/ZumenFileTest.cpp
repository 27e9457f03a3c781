/*
 * Builds drawing files byte by byte in memory, writes them into the test's data folder and checks
 * what CZumenFile reads from them and stores in them. CwfHead lays out a header with texts at
 * fixed offsets, TcfHead one with length-prefixed texts; both go into RIFF chunks, at times beside
 * the small picture of Preview4. The fixture's Read leaves its results in shared members, so the
 * checks after a call look at the latest read. Writes are judged by comparing whole files, which
 * shows the bytes that must be carried over as well as those that must change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "cad/ZumenFile.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/RiffFixture.h"
#include "support/TestEnv.h"

namespace {

using namespace riff_fixture;

std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// A 2 x 2 picture of 4 bits a pixel without its file header: colour 1 red, 2 blue.
std::string Preview4()
{
    // The second last field, the number of colours, is 0, which for 4 bits a pixel means all 16
    // palette entries. So 64 bytes of table lie before the pixels and the whole is 40 + 64 + 8 =
    // 112 bytes.
    std::string info = Le32(40) + Le32(2) + Le32(2) + Le16(1) + Le16(4) + Le32(0) + Le32(8) + Le32(0) + Le32(0) +
                       Le32(0) + Le32(0);
    std::string table(16 * 4, '\0');
    table[1 * 4 + 2] = char(0xFF);  // entry 1: red (B, G, R, 0)
    table[2 * 4 + 0] = char(0xFF);  // entry 2: blue
    // Rows bottom-up, each padded to 4 bytes: bottom row 2 1, top row 1 2.
    const std::string pixels = std::string("\x21\0\0\0", 4) + std::string("\x12\0\0\0", 4);
    return info + table + pixels;
}

std::string CwfHead(std::uint16_t version, const std::string& title, std::uint16_t paper)
{
    std::string h(kCwfHeaderSize, '\0');
    // Filler that is never zero: a write that clears or shifts bytes outside the text fields shows
    // up in the byte comparison, where a zeroed header would hide it.
    for (std::size_t i = 0; i < h.size(); ++i) h[i] = static_cast<char>('a' + i % 26);  // the CAD's bytes
    std::memcpy(h.data(), Le16(version).data(), 2);
    // Clears all 256 bytes of a field before copying, so a shorter text ends in NUL. The length is
    // not checked here, so a text must not be longer than the field.
    auto field = [&](std::size_t at, const std::string& text) {
        std::memset(h.data() + at, 0, 256);
        std::memcpy(h.data() + at, text.data(), text.size());
    };
    field(kCwfTitle, title);
    field(kCwfAuthor, Sjis("山田"));
    field(kCwfRemarks, "memo");
    std::memcpy(h.data() + kCwfPaper, Le16(paper).data(), 2);
    return h;
}


std::string TcfHead(const std::string& title, std::uint16_t paper, double scale)
{
    // The order is strict, as only the texts' own lengths tell where the next field begins: 6
    // bytes, seven texts with the title fourth, 14 words, seven texts with the author fifth and
    // the remarks seventh, 32 bytes, the scale, the paper code, one more text and a tail.
    std::string h = Le32(1) + Le16(7);
    for (int i = 0; i < 7; ++i) h += TcfText(i == 3 ? title : "g1-" + std::to_string(i));
    for (int i = 0; i < 14; ++i) h += Le16(static_cast<std::uint16_t>(2000 + i));
    for (int i = 0; i < 7; ++i) h += TcfText(i == 4 ? Sjis("作者") : i == 6 ? "rem" : "g2-" + std::to_string(i));
    h += std::string(16, 'x') + std::string(16, 'y');
    // The double goes in as its 8 raw bytes in the machine's own order.
    h += std::string(reinterpret_cast<const char*>(&scale), 8);
    h += Le16(paper);
    h += TcfText("last");
    h += "TAIL" + std::string("carried", 7);
    return h;
}

// The members live for one test, so several reads in a test reuse them and a later read has to
// replace or clear what an earlier one left.
class ZumenFileTest : public DataFolderTest {
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns the path.
        EXPECT_TRUE(WriteFileAtomic(dataFolder() / name, bytes));
        return (dataFolder() / name).string();
    }
    int Read(const std::string& name)
    {
        return file.ReadInfo(dataFolder().string(), name, info, preview);
    }
    CZumenFile file;
    ZumenJouhouRec info{};
    std::optional<ZumenPreview> preview;
};

TEST(ZumenKind, ByTheLastDotAndAtMostFourCharacters)
{
    // Case is ignored and the whole extension has to match: "x.cwff" gives 0 although it begins
    // with a known one. In "dir.x/plan" the last dot belongs to a folder, so that gives 0 too.
    const std::pair<const char*, int> cases[] = {
        {"Plan.dwg", 7}, {"Plan.Tcf", 12}, {"Plan.JWW", 0}, {"Plan", 0},     {"a.b.CWF", 1},
        {"x.jwk", 5},    {"x.P21", 13},    {"x.cwff", 0},   {"dir.x/plan", 0}, {"x.zd3", 14},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(CZumenFile::GetDrawingKind(name), kind) << name;
    EXPECT_EQ(ZumenPaperName(0x8012).value_or(""), "A2 縦");
    EXPECT_FALSE(ZumenPaperName(0x0030).has_value());
}

TEST_F(ZumenFileTest, CwfReadWithPreviewAndWrittenInPlace)
{
    // The head chunk is four bytes longer than the header, so the reader has to accept more than
    // kCwfHeaderSize and the writer has to leave "rest" alone.
    const std::string body = Chunk("bmp ", Preview4()) + Chunk("head", CwfHead(110, Sjis("図面Ａ"), 0x8012) + "rest");
    const std::string path = Write("plan.CWF", Riff("CWU ", body));
    ASSERT_EQ(Read("plan.CWF"), 1);
    EXPECT_EQ(Cp932ToUtf8(info.title), "図面Ａ");
    EXPECT_EQ(Cp932ToUtf8(info.author), "山田");
    EXPECT_EQ(std::string(info.remarks), "memo");
    EXPECT_EQ(Cp932ToUtf8(info.paper), "A2 縦");
    EXPECT_EQ(std::string(info.fileName), "plan.CWF");
    // Palette entries are stored as blue, green, red, 0 and come out as 0xAARRGGBB with the alpha
    // set to FF: entry 1 becomes 0xFFFF0000.
    ASSERT_TRUE(preview.has_value());
    ASSERT_EQ(preview->width, 2);
    ASSERT_EQ(preview->height, 2);
    // Top row first: 1 2, then 2 1.
    EXPECT_EQ(preview->pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u}));

    // A title of 256 bytes is stored as 255; every other byte stays.
    const std::string before = *ReadWholeFile(path);
    // The scale has no place in this form: outside title, author and remarks all bytes must stay,
    // so the 0.02 leaves no trace.
    ASSERT_EQ(file.WriteInfo(path, std::string(256, 'T'), Sjis("作成者"), "", 0.02), 1);
    const std::string after = *ReadWholeFile(path);
    ASSERT_EQ(after.size(), before.size());
    // Past the chunk's id and its 4-byte size, at the first byte of the header.
    const std::size_t head = after.find("head") + 8;
    EXPECT_EQ(after.substr(head + kCwfTitle, 256), std::string(255, 'T') + '\0');
    // Three characters of two bytes each and the NUL that ends them make the 7 bytes.
    EXPECT_EQ(after.substr(head + kCwfAuthor, 7), Sjis("作成者") + '\0');
    EXPECT_EQ(after[head + kCwfRemarks], '\0');
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Wraps to a huge value for bytes before the header, which is why the next line asks i >=
        // head first.
        const std::size_t off = i - head;
        const bool field = i >= head && ((off >= kCwfTitle && off < kCwfTitle + 256) ||
                                         (off >= kCwfAuthor && off < kCwfAuthor + 256) ||
                                         (off >= kCwfRemarks && off < kCwfRemarks + 256));
        if (!field && after[i] != before[i]) ADD_FAILURE() << "byte " << i << " changed";
    }

    // Version 111 is read but never written.
    const std::string newer = Write("new.cwf", Riff("CWU ", Chunk("head", CwfHead(111, "t", 0x0030))));
    // The member still holds the preview of plan.CWF here; this drawing has none, so the read has
    // to empty it.
    EXPECT_EQ(Read("new.cwf"), 1);
    EXPECT_EQ(std::string(info.paper), "");  // a code outside the table
    EXPECT_FALSE(preview.has_value());
    EXPECT_EQ(file.WriteInfo(newer, "x", "y", "z", 1), 0);
    EXPECT_EQ(ReadWholeFile(newer).value_or(""), Riff("CWU ", Chunk("head", CwfHead(111, "t", 0x0030))));
}

TEST_F(ZumenFileTest, TcfReadAndRewrittenAsCwxWithItsChunksKept)
{
    // The writer puts the current time into the header, so the clock must stand still for the
    // expected stamp to match byte for byte.
    Clock::Freeze(Clock::FromUtc(2026, 3, 4, 5, 6, 7));
    const ClockTime now = Clock::NowLocal();
    // Both hold bytes that are no text and are 13 bytes long, an odd length, after which RIFF puts
    // a pad byte that the chunk's size does not count.
    const std::string fgrp = "group bytes\x01\x02", elem = std::string("elements\0\xFF", 10) + "odd";
    // Read in its form "ZVC ", and written only in the form "CWX ".
    const std::string zvc = Riff("ZVC ", Chunk("head", TcfHead(Sjis("表題"), 0x0024, 0.01)) + Chunk("fgrp", fgrp));
    const std::string zvcPath = Write("a.tcf", zvc);
    ASSERT_EQ(Read("a.tcf"), 1);
    EXPECT_EQ(Cp932ToUtf8(info.title), "表題");
    EXPECT_EQ(Cp932ToUtf8(info.author), "作者");
    EXPECT_EQ(std::string(info.remarks), "rem");
    EXPECT_EQ(Cp932ToUtf8(info.paper), "B4 横");
    // Returns 1 although the file is left as it was, so a 1 from WriteInfo is no proof that the
    // texts were stored.
    EXPECT_EQ(file.WriteInfo(zvcPath, "t", "a", "r", 0.5), 1);
    EXPECT_EQ(*ReadWholeFile(zvcPath), zvc);

    const std::string oldHead = TcfHead("blank", 0x0012, 1.0);
    const std::string cwx = Riff("CWX ", Chunk("bmp ", Preview4()) + Chunk("head", oldHead) + Chunk("fgrp", fgrp) +
                                              Chunk("elem", elem));
    const std::string path = Write("new.TCF", cwx);
    const std::string title(256, 'T');
    // The title grows from 5 to 256 bytes, so all that follows it moves, and the sizes of the head
    // chunk and of the whole form have to be worked out anew.
    ASSERT_EQ(file.WriteInfo(path, title, Sjis("作成"), "remarks", 0.02), 1);
    const std::string out = *ReadWholeFile(path);

    std::string head = Le32(1) + Le16(7);
    for (int i = 0; i < 7; ++i) head += TcfText(i == 3 ? title : "g1-" + std::to_string(i));
    std::string stamp;
    for (int v : {now.year, now.month, now.day, now.dayOfWeek, now.hour, now.minute, now.second})
        stamp += Le16(static_cast<std::uint16_t>(v));
    // Both stamps, the 14 words TcfHead numbers from 2000, are set to the time of the write.
    head += stamp + stamp;
    for (int i = 0; i < 7; ++i) head += TcfText(i == 4 ? Sjis("作成") : i == 6 ? "remarks" : "g2-" + std::to_string(i));
    const double scale = 0.02;
    head += std::string(16, 'x') + std::string(16, 'y') + std::string(reinterpret_cast<const char*>(&scale), 8);
    // The paper code, the last text and the tail come unchanged from the old header.
    head += Le16(0x0012) + TcfText("last") + "TAIL" + "carried";
    EXPECT_EQ(out, Riff("CWX ", Chunk("bmp ", Preview4()) + Chunk("head", head) + Chunk("fgrp", fgrp) + Chunk("elem", elem)));
    ASSERT_EQ(Read("new.TCF"), 1);  // the chooser shows a new drawing too
    EXPECT_EQ(std::string(info.title), title);  // 256 bytes whole
    Clock::Unfreeze();
}

TEST_F(ZumenFileTest, DamagedDrawingsReadAsFailures)
{
    const std::string head = Chunk("head", CwfHead(100, "t", 0x0012));
    // Unlike Preview4 alone, this picture has the 14-byte file header, whose pixel offset of
    // 100000 lies far beyond its 14 + 40 + 64 + 8 = 126 bytes.
    std::string badOffset = "BM" + Le32(14 + 40 + 64 + 8) + Le32(0) + Le32(100000) + Preview4();
    std::string hugeText = TcfHead("t", 0x12, 1);
    // Offset 6 skips Le32(1) and Le16(7) and hits the length of the first text, which now claims
    // about a billion bytes.
    std::memcpy(hugeText.data() + 6, Le32(0x40000000).data(), 4);
    // The 258 bytes this text claims are all there, in contrast to hugeText; the header stops
    // right after them.
    std::string longText = Le32(1) + Le16(7) + Le32(258) + std::string(258, 'x');
    struct {
        const char* name;
        std::string bytes;
        int result;
        bool picture;
    } cases[] = {
        {"past.cwf", Riff("CWU ", head).substr(0, 100), 0, false},  // the form claims more than the file
        {"chunk.cwf", Riff("CWU ", "head" + Le32(5000) + std::string(10, 'x')), 0, false},
        {"short.cwf", Riff("CWU ", Chunk("head", std::string(100, 'x'))), 0, false},
        {"nohead.cwf", Riff("CWU ", Chunk("bmp ", Preview4())), 0, false},
        {"form.cwf", Riff("ZVC ", head), 0, false},
        // A damaged preview: a .CWF reads without it, a .TCF does not read.
        {"pic.cwf", Riff("CWU ", Chunk("bmp ", badOffset) + head), 1, false},
        {"pic.tcf", Riff("ZVC ", Chunk("bmp ", badOffset) + Chunk("head", TcfHead("t", 0x12, 1))), 0, false},
        {"pal.tcf", Riff("ZVC ", Chunk("bmp ", Preview4().substr(0, 60)) + Chunk("head", TcfHead("t", 0x12, 1))), 0, false},
        {"huge.tcf", Riff("ZVC ", Chunk("head", hugeText)), 0, false},
        {"long.tcf", Riff("ZVC ", Chunk("head", longText)), 0, false},
        {"cut.tcf", Riff("ZVC ", Chunk("head", TcfHead("t", 0x12, 1).substr(0, 200))), 0, false},
        {"plan.dwg", Riff("CWU ", head), 0, false},
        {"missing.cwf", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No bytes means that no file is made, so "missing.cwf" tests a path that does not exist.
        if (!c.bytes.empty()) Write(c.name, c.bytes);
        EXPECT_EQ(Read(c.name), c.result);
        EXPECT_EQ(preview.has_value(), c.picture);
        // info is shared by all cases: "pic.cwf" reads well and leaves its name there, and the
        // failure of "pic.tcf" right after it has to empty it again.
        if (c.result == 0) {
            EXPECT_EQ(info.fileName[0], '\0');
        }
    }
    // A write that meets a damaged drawing changes nothing.
    const std::string broken = Riff("CWX ", Chunk("head", hugeText) + Chunk("fgrp", "f") + Chunk("elem", "e"));
    const std::string path = Write("broken.tcf", broken);
    EXPECT_EQ(file.WriteInfo(path, "t", "a", "r", 1), 0);
    EXPECT_EQ(*ReadWholeFile(path), broken);
}

}  // namespace

namespace {

// The blank drawing of every paper: the CAD's header of that paper with empty texts, an empty
// figure group and element list; the chooser reads it and a new drawing's texts go into it.
TEST_F(ZumenFileTest, BlankDrawingsOfEveryPaperReadAndTakeANewDrawingsTexts)
{
    // The fixture's TcfHead needs its qualified name, as the one declared above in the unnamed
    // namespace hides it. Hex text keeps a mismatch readable.
    EXPECT_EQ(BytesToHex(MakeBlankZumen(0x0012, 1)),
              BytesToHex(Riff("CWX ", Chunk("head", riff_fixture::TcfHead("")) + Chunk("fgrp", "") + Chunk("elem", ""))));
    const std::string folder = dataFolder().string();
    for (const ZumenPaper& paper : kZumenPapers) {
        SCOPED_TRACE(paper.name);
        // The check below drops the third byte of the paper name, so it relies on names made of
        // two ASCII characters, a blank and the rest.
        const std::string name = BlankZumenFileName(paper);
        // "A2 横" is "A2横.TCF": the name form the chooser's message gives.
        EXPECT_EQ(name, std::string(paper.name).substr(0, 2) + std::string(paper.name).substr(3) + ".TCF");
        // The name holds kanji in UTF-8, so Utf8Path turns it into a path instead of leaving the
        // bytes to the system's own narrow encoding.
        ASSERT_TRUE(WriteFileAtomic(dataFolder() / Utf8Path(name), MakeBlankZumen(paper.code, 0.02)));
        ZumenJouhouRec info;
        std::optional<ZumenPreview> preview;
        // A fresh CZumenFile for each call shows that nothing has to be remembered between read
        // and write.
        ASSERT_EQ(CZumenFile().ReadInfo(folder, name, info, preview), 1);
        EXPECT_EQ(Cp932ToUtf8(info.paper), paper.name);
        EXPECT_EQ(info.title[0], '\0');
        ASSERT_EQ(CZumenFile().WriteInfo((dataFolder() / Utf8Path(name)).string(), Sjis("表題"), "", "", 0.01), 1);
        ASSERT_EQ(CZumenFile().ReadInfo(folder, name, info, preview), 1);
        EXPECT_EQ(Cp932ToUtf8(info.title), "表題");
        EXPECT_EQ(Cp932ToUtf8(info.paper), paper.name);
    }
}

}  // namespace
