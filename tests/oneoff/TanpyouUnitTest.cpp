// A one-off document's save and its posting to the invoice side as one unit each: killed at any
// moment, the next start leaves the document's files and its ledger row all of one save (and of
// one posting on the invoice side) and says what it put back; a save that fails on its way
// leaves the document as it was; a header copied from the other side is written where it was
// read.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Folders.h"
#include "common/KanriBangouFile.h"
#include "common/Keys.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/TanpyouKanri.h"
#include "oneoff/TanpyouMeisai.h"
#include "oneoff/TanpyouNyuuryoku.h"
#include "oneoff/TanpyouUnit.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "support/KillLoop.h"
#include "support/PackedValue.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDoc = "0A1B2C3D4E5F6";
constexpr int kRows = 120;  // enough rows that a kill often falls inside a file's write

std::string Tag(std::int64_t gen) { return "G" + std::to_string(gen); }

std::int64_t Untag(const char* text)
{
    return text[0] == 'G' ? std::atoll(text + 1) : -1;
}

class TanpyouUnitTest : public DataFolderTest {
protected:
    // A document in a ledger; its row.
    TanpyouDaityouRec MakeDoc()
    {
        TanpyouJouhouRec h;
        InitTanpyouJouhou(&h);
        CopySjisField(h.fileName, kDoc);
        CopySjisField(h.kenmei, Tag(0));
        h.mitsumoriSakusei = PackedDate{2026, 4, 1};
        TanpyouDaityouRec r = SlipRowOfHeader(h, AddTanpyouLedger("台帳"));
        EXPECT_EQ(RegisterTanpyouSlip(&r, &h), 1);
        return r;
    }

    // One save of the input sheet on the quotation side, every part carrying `gen`: the rows'
    // names, the composite copy's key, the header's 件名, 見積番号 and total, the ledger row's
    // 件名 and printed amount, and the own-company index.
    static bool SaveGeneration(std::int64_t key, std::int64_t gen)
    {
        TanpyouJouhouRec h;
        if (CTanpyouFile::ReadJouhou(&h, kDoc, 0, 0) != 1) return false;
        CopySjisField(h.kenmei, Tag(gen));
        CopySjisField(h.mitsumoriNo, Tag(gen));
        h.goukei = gen;
        h.tanpyouCode = key;
        std::vector<TanpyouMeisaiRec> rows(kTanpyouRows);
        for (int i = 0; i < kRows; ++i) {
            rows[static_cast<std::size_t>(i)].kind = i == 0 ? kTanpyouComposite : kTanpyouComment;
            CopySjisField(rows[static_cast<std::size_t>(i)].name, Tag(gen));
        }
        SetPartInt64(rows[0], TanpyouPart::kLinkKey, 9);
        std::vector<TanpyouFukugouRec> slots(kTanpyouRows);
        slots[0].linkKey = 9;
        slots[0].fukugou.key = gen;
        TanpyouSaveInput in;
        in.side = 0;
        in.fileName = kDoc;
        in.header = &h;
        in.rows = &rows;
        in.composites = &slots;
        in.rowsChanged = in.headerChanged = true;
        in.print.quotation = true;
        in.print.amounts[0] = in.print.amounts[1] = gen;
        in.jisha = static_cast<int>(gen);
        return SaveTanpyouDocument(in).saved;
    }

    // The generation each part of the document on `side` carries; -1 for a part missing or cut.
    static std::set<std::int64_t> Generations(std::int64_t key, int side)
    {
        std::set<std::int64_t> gens;
        std::vector<TanpyouMeisaiRec> rows;
        if (ReadTanpyouMeisaiFile(kDoc, side, rows) != kRows) gens.insert(-1);
        for (const TanpyouMeisaiRec& r : rows)
            if (r.kind != kTanpyouEmpty) gens.insert(Untag(r.name));
        std::vector<TanpyouFukugouRec> slots;
        gens.insert(ReadTanpyouFukugouFile(kDoc, side, slots) == 1 ? Val(slots[0].fukugou.key) : -1);
        gens.insert(ReadTanpyouOption(kDoc, side));
        // The header as the file holds it, its side field too.
        fs::path path;
        CTanpyouFile::MakePath(path, kTanpyouJouhouFile, kDoc, side);
        const auto bytes = ReadWholeFile(path, 4096);
        TanpyouJouhouRec h;
        if (!bytes || bytes->size() != sizeof h) {
            gens.insert(-1);
        } else {
            std::memcpy(&h, bytes->data(), sizeof h);
            gens.insert(Val(h.goukei));
            gens.insert(Untag(side == 0 ? h.mitsumoriNo : h.seikyuuNo));
            if (h.side != side) gens.insert(-2);
        }
        TanpyouDaityouRec row;
        if (!TanpyouRowExists(key, &row)) {
            gens.insert(-1);
        } else if (side == 0) {
            gens.insert(Untag(row.kenmei));
            gens.insert(Val(row.mitsumoriKingaku));
        } else {
            gens.insert(Untag(row.seikyuuNo));
        }
        return gens;
    }

    static void Post(std::int64_t key)
    {
        TanpyouDaityouRec row;
        TanpyouJouhouRec h;
        if (TanpyouRowExists(key, &row) && CTanpyouFile::ReadJouhou(&h, kDoc, 0, 0) == 1)
            PostTanpyouToInvoice(&row, &h);
    }

    // Nothing of a unit stays behind in the documents' folders.
    static std::vector<std::string> Leftovers()
    {
        std::vector<std::string> out;
        for (const fs::path& folder : {Folders::Tanpatu(), Folders::TanpatuMitsumori(), Folders::TanpatuSeikyuu()})
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().filename().string()[0] == '.') out.push_back(e.path().filename().string());
        return out;
    }
};

}  // namespace

TEST_F(TanpyouUnitTest, ASaveKilledAnywhereLeavesTheDocumentOfOneSaveAndTheStartSaysSo)
{
    const std::int64_t key = MakeDoc().key;
    ASSERT_TRUE(SaveGeneration(key, 0));
    ASSERT_EQ(Generations(key, 0), std::set<std::int64_t>{0});
    const std::regex said("単票「G[0-9]+」の保存は完了していなかったため、保存前の状態に戻しました。");
    int mixed = 0, putBack = 0;
    const int took = MicrosOf([&] { SaveGeneration(key, 0); });
    KillAtRandom(KillCount(), 3 * took + 2000, [&](int gen) { SaveGeneration(key, gen); },
                 [&](int) {
                     const auto lines = RecoverTanpyouUnits();
                     for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, said)) << line;
                     putBack += !lines.empty();
                     const auto gens = Generations(key, 0);
                     if (gens.size() != 1 || *gens.begin() < 0) {
                         ++mixed;
                         ADD_FAILURE() << "generations: " << ::testing::PrintToString(gens);
                     }
                     EXPECT_EQ(Leftovers(), std::vector<std::string>{});
                 });
    EXPECT_EQ(mixed, 0);
    // Where the kills fell depends on the machine's load: recorded, not asserted.
    RecordProperty("saves_put_back", putBack);
}

// A save killed after it replaced a file, recorded the way the program wrote records before
// (absolute folders), found with the data folder moved: put back where the files are now. When
// they are not found either, the record and the old content stay and the start says so.
TEST_F(TanpyouUnitTest, ASaveCutShortIsPutBackWhereItsFilesAreOrSaysItCannotBe)
{
    const fs::path file = Folders::TanpatuMitsumori() / (std::string(kDoc) + ".TSK");
    const fs::path record = TanpyouUnitRecord(TanpyouUnitKind::Save, kDoc);
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found ? "found" : "not found");
        ASSERT_TRUE(WriteFileAtomic(file, "old"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CTanpyouUnit unit;
            if (!unit.Begin(TanpyouUnitKind::Save, kDoc, 0, {0}, nullptr, Utf8ToCp932("見積書").value()) || !WriteFileAtomic(file, "new"))
                ::_exit(1);
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Written where the data folder was before it moved here.
        const auto payload = FileUnit::ReadPayload(record);
        ASSERT_TRUE(payload);
        std::string bytes = "HBUNIT01";
        const std::uint32_t count = 1;
        bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
        UnitRecordText::Put(bytes, (fs::path("/gone/medium/TANPATU") / "見積").string());
        UnitRecordText::Put(bytes, std::string(kDoc) + ".");
        UnitRecordText::Put(bytes, *payload);
        ASSERT_TRUE(WriteFileAtomic(record, bytes));
        if (found) {
            EXPECT_EQ(RecoverTanpyouUnits(),
                      std::vector<std::string>{"単票「見積書」の保存は完了していなかったため、保存前の状態に戻しました。"});
            EXPECT_EQ(ReadWholeFile(file).value_or(""), "old");
            continue;
        }
        const fs::path away = Folders::Tanpatu() / "見積.away";
        fs::rename(Folders::TanpatuMitsumori(), away);
        EXPECT_EQ(RecoverTanpyouUnits(),
                  std::vector<std::string>{
                      "単票「見積書」の保存は完了していませんが、保存前の状態に戻せませんでした。保存前のファイルが見つかりません。"});
        EXPECT_TRUE(fs::exists(record));
        EXPECT_EQ(ReadWholeFile(FileUnit::OldContentPath(away / file.filename())).value_or(""), "old");
        fs::rename(away, Folders::TanpatuMitsumori());
        EXPECT_EQ(RecoverTanpyouUnits().size(), 1u);
        EXPECT_EQ(ReadWholeFile(file).value_or(""), "old");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

TEST_F(TanpyouUnitTest, APostingKilledAnywhereLeavesTheInvoiceSideOfOnePostingWithItsOwnHeader)
{
    const std::int64_t key = MakeDoc().key;
    ASSERT_TRUE(SaveGeneration(key, 0));
    Post(key);
    ASSERT_EQ(Generations(key, 1), std::set<std::int64_t>{0});
    const std::regex said("単票「G[0-9]+」の(保存|請求への転記)は完了していなかったため、(保存|請求への転記)前の状態に戻しました。");
    int mixed = 0, putBack = 0;
    const auto work = [&](int gen) {
        SaveGeneration(key, gen);
        Post(key);
    };
    const int took = MicrosOf([&] { work(0); });
    KillAtRandom(KillCount(), 3 * took + 2000, work, [&](int) {
        const auto lines = RecoverTanpyouUnits();
        for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, said)) << line;
        putBack += !lines.empty();
        for (int side : {0, 1}) {
            const auto gens = Generations(key, side);
            if (gens.size() != 1 || *gens.begin() < 0) {
                ++mixed;
                ADD_FAILURE() << "side " << side << ": " << ::testing::PrintToString(gens);
            }
        }
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    });
    EXPECT_EQ(mixed, 0);
    RecordProperty("units_put_back", putBack);
}

// A save that cannot write its last file puts back what it wrote before: the rows, the header and
// the ledger row stay as they were, and the save says which file failed.
TEST_F(TanpyouUnitTest, ASaveThatFailsOnItsWayLeavesTheDocumentAsItWas)
{
    const std::int64_t key = MakeDoc().key;
    ASSERT_TRUE(SaveGeneration(key, 7));
    fs::path top;
    ASSERT_TRUE(CTanpyouFile::MakePath(top, kTanpyouOptionFile, kDoc, 0));
    fs::remove(top);
    fs::create_directories(top / "in the way");
    EXPECT_FALSE(SaveGeneration(key, 8));
    fs::remove_all(top);
    std::set<std::int64_t> gens = Generations(key, 0);
    gens.erase(0);  // the own-company index: its file was in the way
    EXPECT_EQ(gens, std::set<std::int64_t>{7});
    EXPECT_FALSE(fs::exists(TanpyouUnitRecord(TanpyouUnitKind::Save, kDoc)));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A header on the invoice side that still names the quotation side (a posting cut short by an
// older version) reads as an invoice header, and is written back to the invoice side.
TEST_F(TanpyouUnitTest, AHeaderIsReadAsOfItsSideAndWrittenBackThere)
{
    const std::int64_t key = MakeDoc().key;
    ASSERT_TRUE(SaveGeneration(key, 3));
    ASSERT_EQ(CTanpyouFile::CopyToInvoice(kDoc), 1);  // the copy alone, the header's side field 0
    TanpyouJouhouRec h;
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&h, kDoc, 1, 1), 1);
    EXPECT_EQ(Val(h.side), 1);
    fs::path quote, invoice;
    CTanpyouFile::MakePath(quote, kTanpyouJouhouFile, kDoc, 0);
    CTanpyouFile::MakePath(invoice, kTanpyouJouhouFile, kDoc, 1);
    const std::string quoteBefore = ReadWholeFile(quote).value();
    // The input sheet's save on the invoice side.
    std::vector<TanpyouMeisaiRec> rows(kTanpyouRows);
    std::vector<TanpyouFukugouRec> slots(kTanpyouRows);
    h.goukei = 4242;
    TanpyouSaveInput in;
    in.side = 1;
    in.fileName = kDoc;
    in.header = &h;
    in.rows = &rows;
    in.composites = &slots;
    in.headerChanged = true;
    ASSERT_TRUE(SaveTanpyouDocument(in).saved);
    EXPECT_EQ(ReadWholeFile(quote).value(), quoteBefore);
    TanpyouJouhouRec back;
    std::memcpy(&back, ReadWholeFile(invoice).value().data(), sizeof back);
    EXPECT_EQ(Val(back.goukei), 4242);
    EXPECT_EQ(Val(back.side), 1);
}

// 新規単票 and 複写 cut at every file step of their road (the number store's save, the unit's
// record, each copied file, the header's rename, the commit and its clearing up), then the start's
// recovery: every document row has its header and all its files, no file set lacks its row, no
// 管理番号 is in two rows, and what the start took back it names, with the number it was to have.
TEST_F(TanpyouUnitTest, ANewDocumentOrACopyCutAtAnyStepIsWholeOrAbsentAndTheStartSaysSo)
{
    const TanpyouDaityouRec source = MakeDoc();
    ASSERT_TRUE(SaveGeneration(source.key, 0));
    const std::int64_t ledger = source.folderKey;
    {
        CKanriBangouFile numbers;
        numbers.SetLastNumber("Q-003", 0);
        ASSERT_TRUE(numbers.Save());
    }
    // The base names of the file sets on the quotation side, and how many files each has.
    const auto sets = [] {
        std::map<std::string, int> out;
        for (const auto& e : fs::directory_iterator(Folders::TanpatuMitsumori())) {
            const std::string name = e.path().filename().string();
            if (name[0] != '.') ++out[name.substr(0, name.find('.'))];
        }
        return out;
    };
    const int sourceFiles = sets().at(kDoc);
    ASSERT_GE(sourceFiles, 4);
    const auto makeNew = [&] {
        CKanriBangouFile numbers;
        numbers.Load();
        TanpyouJouhouRec h;
        InitTanpyouJouhou(&h);
        CopySjisField(h.fileName, MakeUnusedJobFileName());
        CopySjisField(h.kenmei, Utf8ToCp932("電気工事").value());
        CopySjisField(h.mitsumoriNo, NextTanpyouNumber(numbers, 0));
        h.mitsumoriSakusei = PackedDate{2026, 4, 2};
        TanpyouDaityouRec r = SlipRowOfHeader(h, ledger);
        MakeNewTanpyouSlip(numbers, &r, &h);
    };
    const auto makeCopy = [&] {
        CKanriBangouFile numbers;
        numbers.Load();
        TanpyouJouhouRec h;
        TanpyouDaityouRec r;
        if (CTanpyouFile::ReadJouhou(&h, kDoc, 0, 0) != 1 || !TanpyouRowExists(source.key, &r)) return;
        h.tanpyouCode = 0;
        r.key = 0;
        CopySjisField(h.fileName, MakeUnusedJobFileName());
        h.mitsumoriSakusei = PackedDate{2026, 4, 3};
        CopySjisField(h.mitsumoriNo, NextTanpyouNumber(numbers, 0));
        TakeSlipNamesAndDates(&r, h);
        MakeTanpyouCopy(numbers, &r, &h, kDoc);
    };
    struct Road {
        const char* name;
        std::function<void()> work;
        std::regex said;
    };
    const Road roads[] = {
        {"新規単票", makeNew, std::regex("単票「電気工事」（No\\.Q-[0-9]+）の新規作成は完了していなかったため、新規作成前の状態に戻しました。")},
        {"複写", makeCopy, std::regex("単票「G0」（No\\.Q-[0-9]+）の複写は完了していなかったため、複写前の状態に戻しました。")},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const int steps = StepsOf(road.work);
        ASSERT_GT(steps, 4);
        int told = 0, made = 0, absent = 0;
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE("cut at step " + std::to_string(step) + " of " + std::to_string(steps));
            const std::size_t rowsBefore = LoadTanpyouSlips(ledger, 0, 0).size();
            ASSERT_TRUE(KillAtStep(step, road.work));
            bool recorded = false;
            for (const auto& e : fs::directory_iterator(Folders::Tanpatu()))
                recorded = recorded || e.path().extension() == ".unit";
            const auto lines = RecoverTanpyouUnits();
            ASSERT_EQ(lines.size(), recorded ? 1u : 0u);
            if (recorded) {
                EXPECT_TRUE(std::regex_match(lines[0], road.said)) << lines[0];
            }
            told += recorded;
            const auto rows = LoadTanpyouSlips(ledger, 0, 0);
            (rows.size() > rowsBefore ? made : absent) += 1;
            std::map<std::string, int> files = sets();
            std::set<std::string> numbers;
            for (const TanpyouKanriEntry& e : rows) {
                const std::string name = SjisFieldText(e.row.fileName);
                TanpyouJouhouRec h;
                ASSERT_EQ(CTanpyouFile::ReadJouhou(&h, name.c_str(), 0, 0), 1) << name;
                EXPECT_EQ(Val(h.tanpyouCode), Val(e.row.key));
                if (name != kDoc) {
                    EXPECT_EQ(files[name], SjisFieldText(e.row.kenmei) == "G0" ? sourceFiles : 1) << name;
                }
                EXPECT_TRUE(numbers.insert(SjisFieldText(e.row.mitsumoriNo)).second) << SjisFieldText(e.row.mitsumoriNo);
                files.erase(name);
            }
            EXPECT_EQ(files, (std::map<std::string, int>{})) << "file sets without a row";
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        }
        EXPECT_GT(told, 0);
        EXPECT_GT(made, 0);
        EXPECT_GT(absent, 0);
    }
}
