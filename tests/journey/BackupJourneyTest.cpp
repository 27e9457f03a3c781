// Backup and restore: a data folder with masters, settings, a fiscal year of jobs and one-off
// documents is backed up category by category through the wizard of each work area onto a
// removable drive; a second, empty data folder restores it the same way; every file of the first
// folder (masters by their rows) is then in the second with the same content, also those the
// program writes from memory when it ends.
#include <QTest>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "ExchangeJourneyHelpers.h"
#include "JourneyFixture.h"
#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "common/WorkAreaKinds.h"
#include "customers/TokuisakiDb.h"
#include "ids/LedgerIds.h"
#include "ids/SettingsIds.h"
#include "ledger/SekisanDaityouDb.h"
#include "materials/bugake/ZairyouDb.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/JishaJouhou.h"
#include "printing/LayoutItem.h"
#include "printing/InsatsuShoshiki.h"
#include "shell/HaikeiSettei.h"
#include "common/OptionSettei.h"
#include "common/KagamiNaiyouFile.h"
#include "common/KagamiRireki.h"
#include "estimate/print/KagamiForm.h"
#include "settings/KouchinDb.h"
#include "support/KoujiFixture.h"
#include "support/TanpyouFixture.h"
#include "wizards/HokanSagyou.h"

namespace fs = std::filesystem;

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// The categories in the order a user backs them up and restores them: the masters and settings,
// the ledger before its year of jobs, the one-off ledger before its year of documents.
struct Category {
    int number;
    int button, kind;         // the main-menu task button and the work area it opens
    int backup, restore;      // the work area's menu commands
    const char* caption;      // the wizard's title on backup
};
const Category kCategories[] = {
    {1, 903, kWorkAreaBugakeZaiHoshu, 31021, 31022, "歩掛材料の保管"},
    {2, 904, kWorkAreaTantaiZaiHoshu, 32973, 32975, "単体材料の保管"},
    {11, 905, kWorkAreaFukugouZaiHoshu, 31005, 31006, "複合材料の保管"},
    {3, 906, kWorkAreaTokuisakiKanri, 4003, 4004, "得意先の保管"},
    {4, 907, kWorkAreaKankyouSettei, SettingsIds::kCmdHokan, SettingsIds::kCmdFukugen, "環境設定の保管"},
    {5, 901, kWorkAreaSekisanKanri, LedgerIds::kCmdCabinetHokan, LedgerIds::kCmdCabinetFukugen, "キャビネットの保管"},
    {6, 901, kWorkAreaSekisanKanri, LedgerIds::kCmdNendoHokan, LedgerIds::kCmdNendoFukugen, "年度別積算データの保管"},
    {7, 902, kWorkAreaTanpyouKanri, 32986, 32987, "単票台帳の保管"},
    {8, 902, kWorkAreaTanpyouKanri, 32984, 32985, "年度別単票データの保管"},
};

// Every file of the data folder by its path below it, databases as their rows (two copies of one
// database may differ in their pages). WORK, the program's scratch, and the hidden marks of its
// own (the instance lock, the marks of units and restores under way) are no data.
std::map<std::string, std::string> Take()
{
    std::map<std::string, std::string> files;
    const fs::path home = Folders::Home();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(home, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path rel = it->path().lexically_relative(home);
        const std::string name = it->path().filename().string();
        if (rel == "WORK" || name.starts_with(".")) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        // A database's lock or journal beside it belongs to the engine, not to the data.
        if (!it->is_regular_file() || name.ends_with("-lock") || name.ends_with("-journal") || name.ends_with("-wal") ||
            name.ends_with("-shm"))
            continue;
        files[rel.string()] = it->path().extension() == ".mdb" ? exchange::DumpDatabase(it->path())
                                                                 : ReadWholeFile(it->path(), 64 << 20).value_or("");
    }
    return files;
}

}  // namespace

class BackupJourney : public ExchangeJourney {
protected:
    void SetUp() override
    {
        ExchangeJourney::SetUp();
        drives_ = std::make_unique<TempDir>();
        exchange::SetTestDrives(drives_->path());
    }

    // What the office has kept by now, put in through the model as the windows would: a material
    // of its own, a customer, its company, a cabinet with a drawer and two jobs of last fiscal
    // year, a one-off ledger with a document.
    void Seed()
    {
        {
            CZairyouDb db;
            ASSERT_EQ(db.Open(1, 0), 1);
            ZairyouDaibunruiRec major{};
            std::strcpy(major.name, Sjis("照明器具").c_str());
            major.row = 1;
            ASSERT_TRUE(db.WriteMajor(major));
            ZairyouChuubunruiRec middle{};
            middle.parentKey = major.key;
            std::strcpy(middle.name, Sjis("ＬＥＤベースライト").c_str());
            middle.row = 1;
            ASSERT_TRUE(db.WriteMiddle(middle));
            ZairyouShousaiRec m{};
            m.parentKey = middle.key;
            std::strcpy(m.name, Sjis("ＬＥＤベースライト").c_str());
            std::strcpy(m.spec, Sjis("40形 逆富士").c_str());
            std::strcpy(m.unit, "台");
            m.listPrice = 32'000 * 10'000;
            m.prices[0] = 19'800 * 10'000;
            m.costs[0] = 15'400 * 10'000;
            m.labour[0] = 2'500;
            m.row = 1;
            ASSERT_TRUE(db.WriteDetail(m));
        }
        {
            CTokuisakiDb db;
            ASSERT_EQ(db.Open(1), 1);
            TokuisakiRec c{};
            std::strcpy(c.name, Sjis("株式会社中部ビルディング").c_str());
            std::strcpy(c.address1, Sjis("名古屋市中区栄一丁目").c_str());
            c.closingDay = 20;
            ASSERT_TRUE(db.Write(&c));
            customer_ = c.code;
        }
        JishaJouhouRec& company = TheJishaJouhou().Rec(0);
        std::strcpy(company.jishaMei, Sjis("山田電設株式会社").c_str());
        ASSERT_TRUE(TheJishaJouhou().Save());

        // The settings of earlier sessions: labour rates, a cover layout saved in the layout
        // editor with its seal box, the cover rows' pick lists and defaults, the background and
        // the options (these two are written when a run ends: an earlier run ended).
        {
            CKouchinDb db;
            ASSERT_EQ(db.Open(), 1);
            KouchinRec r{};
            std::strcpy(r.name, Sjis("電工").c_str());
            r.standard = r.rateA = r.rateB = r.rateC = 20'000LL * 10'000;
            r.actual = 16'000LL * 10'000;
            r.row = 1;
            ASSERT_EQ(db.Write(r), 1);
        }
        {
            CKagamiForm form;
            std::vector<LayoutItemRec> items(64);
            form.BuildDefaultItems(1, kPaperA4, items.data());
            items[0].x += 1'000;
            ASSERT_TRUE(CKagamiForm::WriteLayout(1, kPaperA4, items.data(), 1));
            ASSERT_TRUE(form.SaveSealOptions());
        }
        ASSERT_TRUE(CKagamiRireki::Write(KagamiRirekiKind::Koumoku, 0, 1, Sjis("工期"), {}));
        ASSERT_TRUE(CKagamiRireki::Write(KagamiRirekiKind::Honbun, 0, 1, Sjis("契約後３０日"), {}));
        KagamiRec descriptions{};
        CopySjisField(descriptions.lines[0].title, Sjis("工期"));
        ASSERT_TRUE(CKagamiNaiyouFile::Write(descriptions, 0));
        TheHaikeiSettei().SetCompanyName(Sjis("山田電設"));
        ASSERT_TRUE(TheHaikeiSettei().Save());
        GlobalOptionSettei().SetNengouMode(0);
        ASSERT_TRUE(GlobalOptionSettei().WriteFile());

        year_ = HokanSagyou::DefaultFiscalYear() - 1;
        const std::int64_t drawer = exchange::SeedCabinet("中部ビル", customer_);
        exchange::SeedJob(drawer, "0A1B2C3D4E5F0", "栄ビル改修工事", year_, 2, 6, customer_);
        exchange::SeedJob(drawer, "0A1B2C3D4E5F1", "中部ビル照明更新", year_, 1, 4, customer_);

        const std::int64_t ledger = AddTanpyouLedger("本社分");
        CTanpyouDaityouDb slips;
        ASSERT_EQ(slips.Open(1), 1);
        TanpyouDaityouRec slip;
        CopySjisField(slip.kenmei, Sjis("あおば荘照明修理"));
        CopySjisField(slip.fileName, "T0A1B2C3D4E5F");
        slip.folderKey = ledger;
        slip.nendo = year_;
        slip.mitsumoriSakusei = PackedDate{static_cast<std::uint16_t>(year_), 7, 1};
        ASSERT_EQ(slips.WriteSlip(&slip), 1);
        fs::create_directories(Folders::TanpatuMitsumori());
        std::ofstream(Folders::TanpatuMitsumori() / "T0A1B2C3D4E5F.TKE", std::ios::binary) << Sjis("あおば荘 照明修理 一式");
    }

    // One category through its work area's menu and the wizard's pages.
    void RunCategory(const Category& c, bool restore)
    {
        const std::string what = std::string(restore ? "復元 " : "保管 ") + std::to_string(c.number);
        SCOPED_TRACE(what);
        if (app->OpenKind() != c.kind) {
            if (app->OpenKind() != 0) {
                ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
            }
            ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(c.button, c.kind));
        }
        // A work area's commands come on once its panes are up, as the user sees the menu.
        WaitUntil([&] { return CommandEnabled(restore ? c.restore : c.backup); }, 5000);
        const bool yearly = c.number == 6 || c.number == 8;
        const QString done = restore ? (c.number == 6 || c.number == 8 ? QStringLiteral("復元に成功しました。")
                                                                        : QStringLiteral("復元を完了しました。"))
                                     : (yearly ? QStringLiteral("保管に成功しました。")
                                               : QStringLiteral("保管を完了しました。"));
        bool ran = false;
        dialogs.Answer([&](QDialog& d) {
            ran = true;
            if (!restore) {
                EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            }
            exchange::WalkWizardOnD(d, done, yearly ? year_ : 0, [&] {
                if (c.number == 6) Grab(restore ? "6b-restore-year" : "6a-backup-year", &d);
            });
        });
        // Some work areas run the wizard once the menu has closed.
        Timed("6 backup", what, [&] { MenuCommand(restore ? c.restore : c.backup); }, [&] { return ran; });
        EXPECT_TRUE(ran) << "no wizard for " << what;
        ExpectNoMessages(what.c_str());
    }

    std::unique_ptr<TempDir> drives_, second_;
    std::int32_t customer_ = 0;
    int year_ = 0;
};

TEST_F(BackupJourney, EverythingBackedUpComesBackWholeInAnEmptyDataFolder)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(Seed());
    for (const Category& c : kCategories) ASSERT_NO_FATAL_FAILURE(RunCategory(c, false));
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    EndProgram();
    const std::map<std::string, std::string> first = Take();
    for (const char* kept : {"MASTER/工賃表.mdb", "MASTER/鏡分離A4.KLO", "MASTER/はんこオプション.DAT",
                             "MASTER/鏡項目_M1.TTL", "鏡内容.txt", "背景.inf", "オプション.inf", "DATA/積算管理台帳.mdb"})
        EXPECT_EQ(first.count(kept), 1u) << kept << " was not seeded";

    // A second office machine's empty data folder, the backup medium in its drive.
    second_ = std::make_unique<TempDir>();
    ASSERT_NO_FATAL_FAILURE(SwitchDataFolder(second_->path() / "復元先"));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_NE(Take(), first);  // what is compared below is not there yet
    for (const Category& c : kCategories) ASSERT_NO_FATAL_FAILURE(RunCategory(c, true));
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    // The end of the run writes the background and the options from memory: the restored ones.
    EndProgram();

    const std::map<std::string, std::string> second = Take();
    for (const auto& [name, content] : first) {
        SCOPED_TRACE(name);
        const auto it = second.find(name);
        if (it == second.end()) {
            ADD_FAILURE() << "not restored";
            continue;
        }
        EXPECT_TRUE(it->second == content) << "differs after the restore";
    }
}
