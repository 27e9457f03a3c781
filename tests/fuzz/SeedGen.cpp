// Writes the fuzz targets' seed corpora with the program's own writers, so no binary seed is kept
// in the repository: fuzz_seeds <folder> makes <folder>/<target>/seed-N for every target.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "cad/CadZairyouTaiouDb.h"
#include "common/Folders.h"
#include "common/KanriBangouFile.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/OptionSettei.h"
#include "common/SekisanDaityouRec.h"
#include "common/TaniHyou.h"
#include "customers/TokuisakiDb.h"
#include "estimate/KoujiKousei.h"
#include "customers/TokuisakiOptionDb.h"
#include "ledger/HokanListDb.h"
#include "ledger/SekisanDaityouDb.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "materials/composite/FukugouDb.h"
#include "materials/unit/TantaiDb.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouHokanListDb.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/TanpyouMeisai.h"
#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "platform/Cp932.h"
#include "platform/FileUnit.h"
#include "estimate/print/FuutouForm.h"
#include "estimate/print/HyoushiForm.h"
#include "estimate/print/KagamiForm.h"
#include "printing/GentenHoseiFile.h"
#include "settings/HasuuSettei.h"
#include "settings/KouchinDb.h"
#include "settings/ZeiSettei.h"
#include "wizards/BukkaTaiouDb.h"
#include "shell/ButtonColors.h"
#include "shell/HaikeiSettei.h"
#include "cad/ZumenFile.h"
#include "platform/Riff.h"
#include "../updater/LzhWriter.h"
#include "../updater/ScriptFixture.h"

namespace {

// Seeds gathered in memory by target name; main writes them out at the end. A seed's position in
// its list becomes the number in its file name, so adding one in the middle renumbers those after
// it.
std::map<std::string, std::vector<std::string>> seeds;

// Puts the selector in front as a single byte, which is what fuzz::Select reads with data[0] %
// count. Targets that take their input without a selector are filled by pushing to seeds directly.
void Add(const char* target, unsigned selector, std::string_view bytes)
{
    seeds[target].push_back(std::string(1, static_cast<char>(selector)) + std::string(bytes));
}

// Text that cannot be converted becomes an empty string instead of stopping the generator.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(""); }

void TextSeeds()
{
    // The last number is the largest signed 64-bit value, so scaling it up by any whole factor
    // above one leaves the 64-bit range.
    for (const char* s : {"1,234,567.5", "-980", "\xEF\xBF\xA5\xEF\xBC\x91\xEF\xBC\x92", "0.00005", "9223372036854775807"})
        Add("text", 0, s);
    // The second date pads with blanks and the third has nothing but blanks between its slashes.
    for (const char* s : {"2024/05/01", "1989/ 1/ 8", "    /  /  "}) Add("text", 1, s);
    // These pass through const char*, which ends at the first zero byte; the four raw bytes of the
    // last one contain none, so they arrive whole.
    for (const char* s : {"令和元", "平成31年", "2019", "\x07\xE5\x07\x1F"}) Add("text", 2, s);
    // This seed is CP932, while the next one keeps similar text in the source's own UTF-8, so the
    // same reader starts from both encodings.
    Add("text", 3, Sjis("見積書　ｱｲｳ①"));
    Add("text", 3, "見積書　ｱｲｳ");
    for (const char* s : {"－１，２３４．５", "¥1,000", " +12 "}) Add("text", 4, s);
}

// Each block fills one settings object and stores the file it would produce, either from FileText
// or by saving and reading the bytes back. The scratch folder must exist already; main creates it.
void SettingsSeeds(const std::filesystem::path& scratch)
{
    {
        COptionSettei options(scratch / "o.ini");
        // The text is taken from the object itself, so no o.ini has to be written when the block
        // ends.
        options.SetWriteOnDestroy(false);
        options.SetNengouMode(1);
        Add("settings", 0, options.FileText());
    }
    {
        CTaniHyou units(scratch / "u.mas");
        units.SetDefaults();
        Add("settings", 1, units.FileText());
    }
    {
        CKanriBangouFile numbers(scratch / "k.mas");
        numbers.SetLastNumber("M-000123", 0);
        numbers.SetLastNumber("S2024-0099", 1);
        // The seed is read from disk, so the numbers have to be saved before ReadBytes; a file
        // that is not there would be read as an empty string without an error.
        numbers.Save();
        Add("settings", 2, fuzz::ReadBytes(scratch / "k.mas"));
    }
    {
        HasuuSettei rounding(scratch / "h.dat");
        HasuuSetteiSet set = NoRoundingSet();
        // One entry differs from the no-rounding set, so the seed is not uniform.
        set[1].mode = 2;
        rounding.Save(set);
        Add("settings", 3, fuzz::ReadBytes(scratch / "h.dat"));
    }
    {
        ZeiSettei tax(scratch / "z.dat");
        tax.Save(DefaultZeiSettei());
        Add("settings", 4, fuzz::ReadBytes(scratch / "z.dat"));
    }
    {
        ButtonColorTable table{};
        table[2] = {MakeColorRef(255, 0, 0), MakeColorRef(0, 0, 255)};
        // This writer takes no path, so the result is read back from ButtonColorFile and not from
        // the scratch folder.
        SaveButtonColors(table);
        Add("settings", 5, fuzz::ReadBytes(ButtonColorFile()));
    }
    {
        // This is a shared instance and not a local one, so it is reset before use and again after
        // saving; otherwise the sample company name would stay in it for later code.
        CHaikeiSettei& haikei = TheHaikeiSettei();
        haikei.Reset();
        haikei.Load();
        haikei.SetCompanyName(Sjis("株式会社　見本電設"));
        haikei.SetBackground("picture.bmp", HaikeiPlacement::Tile);
        haikei.Save();
        haikei.Reset();
        Add("settings", 6, fuzz::ReadBytes(HaikeiSettingsFile()));
        Add("settings", 7, Sjis("見本販売株式会社\r\n"));
    }
    // The path contains the random part chosen by mkdtemp, so the bytes of this seed differ from
    // one run to the next.
    Add("settings", 8, (fuzz::ProgramFolder() / "cad").string() + "\r\n");
}

// A directory file with three items of one to three records.
std::string DirectoryFile(KoujiFileKind kind, int folderKind, const char* job)
{
    {
        CKoujiFile f;
        f.Open(kind, kKoujiUpdate, job, folderKind);
        // One buffer of the kind's record size serves for the records of every item.
        std::vector<char> rec(static_cast<std::size_t>(KoujiRecordSize(kind)));
        for (int key : {7, 9, 11}) {
            f.SelectItem(key);
            // The key sets the number of records: 7 % 4 + 1 gives four, 9 gives two and 11 gives
            // four.
            for (int i = 0; i < key % 4 + 1; ++i) {
                // Records of an item differ by their fill letter, A for the first, B for the
                // second and so on.
                std::memset(rec.data(), 'A' + i, rec.size());
                // The last four bytes carry the record's index in native byte order, so the third
                // record ends in the integer 2. Records shorter than four bytes keep just their
                // letters.
                if (rec.size() >= 4) std::memcpy(rec.data() + rec.size() - 4, &i, 4);
                f.WriteRecord(rec.data(), static_cast<int>(rec.size()));
            }
            // An item is written as select, records, commit; the commit must come before the next
            // SelectItem.
            f.CommitItem();
        }
        // The file is closed before its bytes are read back below, so that nothing is still held
        // by the writer.
        f.Close();
    }
    return fuzz::ReadBytes(MakeKoujiFilePath(kind, job, folderKind));
}

void JobSeeds()
{
    // The position in this table becomes the selector byte, so inserting or reordering a kind
    // sends the seeds after it to another reader. The eight kinds take 0 to 7, and the kinds with
    // writers of their own follow below.
    constexpr KoujiFileKind storeKinds[] = {KoujiFileKind::TEX, KoujiFileKind::KEX, KoujiFileKind::BEX,
                                            KoujiFileKind::BKH, KoujiFileKind::BSK, KoujiFileKind::HRX,
                                            KoujiFileKind::BZH, KoujiFileKind::SEI};
    for (unsigned i = 0; i < std::size(storeKinds); ++i)
        Add("kouji_file", i, DirectoryFile(storeKinds[i], kKoujiFolderMitsumori, "SEEDJOB000001"));
    {
        CKoujiFile f;
        f.Open(KoujiFileKind::KKS, kKoujiRewrite, "SEEDJOB000001", kKoujiFolderMitsumori);
        // Row size expected by WriteKouseiRec, which gets no length and so relies on the buffer
        // being large enough.
        char row[166];
        std::memset(row, 'K', sizeof row);
        f.WriteKouseiRec(row);
        f.WriteKouseiRec(row);
        f.Close();
        Add("kouji_file", 8, fuzz::ReadBytes(MakeKoujiFilePath(KoujiFileKind::KKS, "SEEDJOB000001", 0)));
        // The same file serves a second target, where its selector is 12 because the table of
        // reader kinds below uses 0 to 11.
        Add("kouji_reader", 12, fuzz::ReadBytes(MakeKoujiFilePath(KoujiFileKind::KKS, "SEEDJOB000001", 0)));
    }
    {
        CKoujiFile f;
        f.Open(KoujiFileKind::OPT, kKoujiRewrite, "SEEDJOB000001", kKoujiFolderMitsumori);
        char block[40];
        std::memset(block, 'O', sizeof block);
        f.WriteSizedBlock(block, sizeof block);
        // A second block of another length, taken from the start of the same buffer, so the file
        // holds sizes 40 and 8 one after the other.
        f.WriteSizedBlock(block, 8);
        f.Close();
        Add("kouji_file", 10, fuzz::ReadBytes(MakeKoujiFilePath(KoujiFileKind::OPT, "SEEDJOB000001", 0)));
    }
    {
        CKoujiFile f;
        f.Open(KoujiFileKind::KGM, kKoujiRewrite, "SEEDJOB000001", kKoujiFolderMitsumori);
        char cover[325];
        std::memset(cover, 'G', sizeof cover);
        int value = 3;
        f.WriteKagamiRec(cover, &value);
        f.Close();
        Add("kouji_file", 11, fuzz::ReadBytes(MakeKoujiFilePath(KoujiFileKind::KGM, "SEEDJOB000001", 0)));
    }
    // The reader's kinds, in the order of its loaders and first-record readers.
    constexpr KoujiFileKind readerKinds[] = {KoujiFileKind::BSK, KoujiFileKind::FSK, KoujiFileKind::TSK,
                                             KoujiFileKind::BZH, KoujiFileKind::TZH, KoujiFileKind::FZH,
                                             KoujiFileKind::BKH, KoujiFileKind::TKH, KoujiFileKind::BEX,
                                             KoujiFileKind::KEX, KoujiFileKind::TEX, KoujiFileKind::FEX};
    // Written to the work folder under another job name, so these files stay apart from the ones
    // made above. Selector 12 was given to the KKS file and 13 goes to the header below.
    for (unsigned i = 0; i < std::size(readerKinds); ++i)
        Add("kouji_reader", i, DirectoryFile(readerKinds[i], kKoujiFolderWork, "SEEDREADER001"));

    KoujiJouhouRec header;
    header.koujiCode = 1234567890123;
    CopySjisField(header.fileName, "SEEDHEADER001");
    CopySjisField(header.koujiMei1, Sjis("見本ビル新築工事"));
    CopySjisField(header.bikou, Sjis("電気設備"));
    header.side = kKoujiSideMitsumori;
    header.mitsumoriSakusei = {2024, 5, 1};
    // The header goes through the program's own writer, and its file is found again by the name
    // set in fileName; the two spellings of that name must agree.
    CKoujiFile::WriteNewHeader(&header);
    const std::string kjh = fuzz::ReadBytes(MakeKoujiFilePath(KoujiFileKind::KJH, "SEEDHEADER001", 0));
    // The header target gets the bare file with no selector byte; the next line stores the same
    // bytes for the reader target behind selector 13.
    seeds["kouji_header"].push_back(kjh);
    Add("kouji_reader", 13, kjh);
}

// Each block lets a database class create its file in the private folders, and reads the raw bytes
// once the object is closed or gone. The selectors run from 0 to 12, one for each database.
void DatabaseSeeds()
{
    {
        CTokuisakiDb db;
        db.Open(1);
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis("見本商事"));
        CopySjisField(r.reading, Sjis("ﾐﾎﾝ"));
        db.Write(&r);
        TokuisakiBunruiRec c{};
        CopySjisField(c.name, Sjis("官公庁"));
        // A second record type gets a row too, so the seed has content in more than the customer
        // records.
        db.AddBunrui(&c, 0);
        db.Close();
        Add("database", 0, fuzz::ReadBytes(Folders::Master() / CTokuisakiDb::kFileName));
    }
    {
        CKouchinDb db;
        db.Open(0);
        KouchinRec r{};
        CopySjisField(r.name, Sjis("電工"));
        r.standard = 180000000;
        db.Write(r);
        db.Close();
        Add("database", 1, fuzz::ReadBytes(Folders::Master() / CKouchinDb::kFileName));
    }
    {
        CHokanListDb list;
        list.Open(Folders::Work());
        SekisanDaityouRec r{};
        r.key = 100;
        CopySjisField(r.fileName, "1UH419050703R");
        list.WriteKouji(r);
        list.Close();
        Add("database", 2, fuzz::ReadBytes(Folders::Work() / CHokanListDb::kFileName));
    }
    {
        CSekisanDaityouDb db;
        db.Open(1);
        CabinetRec c{};
        CopySjisField(c.name, Sjis("令和6年度"));
        db.WriteCabinet(c);
        SekisanDaityouRec r{};
        CopySjisField(r.fileName, "1UH419050703R");
        db.WriteDaityou(r);
        db.Close();
        Add("database", 3, fuzz::ReadBytes(Folders::Data() / CSekisanDaityouDb::kFileName));
    }
    // The rest as their classes create them: the schema is what the fuzzer damages.
    {
        CZairyouDb db;
        db.Open(1, 0);
        db.Close();
        Add("database", 4, fuzz::ReadBytes(Folders::Master() / CZairyouDb::kFileNames[1]));
    }
    {
        CTantaiDb db;
        db.Open(1);
        db.Close();
        Add("database", 5, fuzz::ReadBytes(Folders::Master() / CTantaiDb::kFileName));
    }
    {
        CFukugouDb db;
        db.Open(1);
        db.Close();
        Add("database", 6, fuzz::ReadBytes(Folders::Master() / CFukugouDb::kFileName));
    }
    {
        CTanpyouDaityouDb db;
        db.Open(1);
        db.Close();
        Add("database", 7, fuzz::ReadBytes(Folders::Tanpatu() / CTanpyouDaityouDb::kFileName));
    }
    {
        CTanpyouHokanListDb list;
        list.Open(Folders::Work());
        list.Close();
        Add("database", 8, fuzz::ReadBytes(Folders::Work() / CTanpyouHokanListDb::kFileName));
    }
    {
        unsigned char block[kGoukeiSetteiSize];
        std::memset(block, 7, sizeof block);
        // The temporary is destroyed at the end of this statement, so its destructor has run
        // before the file is read on the next line.
        CTokuisakiOptionDb().WriteGoukeiSettei(1, block);
        Add("database", 9, fuzz::ReadBytes(Folders::Master() / CTokuisakiOptionDb::kFileName));
    }
    {
        CZairyouSymbolDb db;
        db.Open();
        ZairyouSymbolRec r{};
        r.key = 1;
        // A repeating nonzero pattern makes the figure easy to recognise in the seed's bytes.
        std::memset(r.displayFigure, 0x5a, sizeof r.displayFigure);
        db.Write(r);
        db.Close();
        Add("database", 10, fuzz::ReadBytes(Folders::Master() / CZairyouSymbolDb::kFileName));
    }
    {
        CBukkaTaiouDb db;
        db.Open();
        BukkaChuubunruiRec chuu;
        CopySjisField(chuu.code, "0101");
        CopySjisField(chuu.parentCode, "01");
        CopySjisField(chuu.name, Sjis("電線"));
        chuu.division = 1;
        db.WriteChuubunrui(chuu);
        BukkaShoubunruiRec shou;
        CopySjisField(shou.code, "0101001");
        // Must repeat the code of the record written above: 0101001 belongs to 0101, which in turn
        // names 01 as its parent.
        CopySjisField(shou.parentCode, "0101");
        CopySjisField(shou.name, Sjis("ビニル電線"));
        db.WriteShoubunrui(shou);
        db.Close();
        Add("database", 11,
            fuzz::ReadBytes(Folders::Home() / CBukkaTaiouDb::kFolderName / CBukkaTaiouDb::kFileName));
    }
    {
        CCadZairyouTaiouDb db;
        db.Open();
        CadGroupRec g;
        g.code = 1;
        CopySjisField(g.name, Sjis("照明"));
        db.WriteGroup(g, 1);
        CadSubGroupRec sub;
        sub.code = 10;
        // The three records form a chain: the material FL40 names subgroup 10, and subgroup 10
        // names group 1. Changing one of these codes breaks the link to the next.
        sub.parentCode = 1;
        CopySjisField(sub.name, Sjis("蛍光灯"));
        db.WriteSubGroup(sub, 1);
        CadZairyouTaiouRec r;
        CopySjisField(r.code, "FL40");
        r.subGroupCode = 10;
        r.cadKey = 100;
        db.WriteTaiou(r);
        db.Close();
        Add("database", 12, fuzz::ReadBytes(Folders::Master() / CCadZairyouTaiouDb::kFileName));
    }
}

// The new readers' seeds: a journal, a CSV file, layouts, a composition, a kept job.
void UnitSeeds()
{
    {
        // The literal contains zero bytes, so its length is given by hand: two leading bytes, five
        // letters and three closing bytes make 10. A change to the literal must change the count,
        // or the string is cut or reads past its end.
        std::string j("\x02\x00HBJNL\0\0\1", 10);  // a file of 128 bytes and its journal
        // Appends the eight bytes of a 64-bit value in native byte order.
        const auto put = [&](std::int64_t v) { j.append(reinterpret_cast<const char*>(&v), 8); };
        put(128);
        // The length of the block that follows: 8 for the next value, 16 for the two after it and
        // 4 for the bytes oldb, 28 in all. The same sum is written again behind the block, so both
        // must change together.
        put(8 + 16 + 4);
        put(1);
        put(8);
        // The length of the old bytes appended next.
        put(4);
        j += "oldb";
        put(8 + 16 + 4);
        j += "HBJNLEND";
        seeds["journal"].push_back(j);
    }
    {
        // Records of both forms: the sides of a destination, the job's folder by its old path,
        // and one that climbs to its folder's parent (the file-set restore's).
        const auto record = [](const char* magic, std::initializer_list<const char*> folders) {
            std::string r(magic);
            const std::uint32_t count = static_cast<std::uint32_t>(folders.size());
            // The folder count goes in as four native bytes, followed by a folder and a file name
            // for each entry and then the payload. Two folders therefore give a count of 2 and
            // five texts.
            r.append(reinterpret_cast<const char*>(&count), sizeof count);
            for (const char* folder : folders) {
                UnitRecordText::Put(r, folder);
                UnitRecordText::Put(r, "JOB.");
            }
            UnitRecordText::Put(r, "payload");
            return r;
        };
        // The leading byte is prepended to the record by hand, since this target is not filled
        // through Add. Four values with three records each make twelve seeds.
        for (char reach : {'\0', '\1', '\2', '\3'}) {
            seeds["unit_record"].push_back(reach + record("HBUNIT02", {"見積", "."}));
            seeds["unit_record"].push_back(reach + record("HBUNIT02", {"../stick/見積"}));
            seeds["unit_record"].push_back(reach + record("HBUNIT01", {"/media/was/stick/見積"}));
        }
    }
    // The quoted price has a comma inside its field. The last line ends in a bare line feed and
    // starts with 0x92, a CP932 lead byte, followed by a bracket that cannot be its trail byte.
    seeds["csv_import"].push_back(Sjis("品名,規格,単位,定価\r\n電線,VVF 2.0-2C,m,\"1,200\"\r\n") + "\x92(,x,y,3\n");
    {
        LayoutItemRec items[kFuutouItemCount] = {};
        items[0] = {1, 1000, 2000, 5000, 1, 350, 0};
        CFuutouForm::WriteFuutouLayout(30, kPaperA4, items, FormPoint{10, -20});
        std::filesystem::path path;
        // The path is built from the same form number and paper as the write above; if they
        // differed, another file would be read.
        CFuutouForm::MakeFuutouLayoutPath(path, 30, kPaperA4);
        Add("layout", 0, fuzz::ReadBytes(path));
        CGentenHoseiFile::Write(1, kPaperA4, 150, -20);
        // The largest 32-bit signed value stands beside an ordinary correction, so adding anything
        // positive to it overflows. Both writes are done before the file is read once.
        CGentenHoseiFile::Write(5, kPaperB5, 0x7FFFFFFF, 3);
        Add("layout", 1, fuzz::ReadBytes(CGentenHoseiFile::Path()));
        KoujiKouseiRec rec{};
        rec.kind = 1;
        rec.key = 7;
        rec.rowNumber = 3;
        CopySjisField(rec.name, Sjis("幹線設備"));
        // The seed is the record's memory image, so it changes whenever the layout of the struct
        // does.
        Add("layout", 2, std::string(reinterpret_cast<const char*>(&rec), sizeof rec));
        // Cover-sheet and cover-page layouts as the editor writes them (the form and paper byte
        // first), and a seal box tall enough to wrap a 32-bit product.
        LayoutItemRec kagami[kKagamiItemCount] = {};
        // Gives the items distinct numbers and positions: the first gets 1, 1000 and 1000, the
        // third 3, 1200 and 2000.
        for (int i = 0; i < kKagamiItemCount; ++i) kagami[i] = {i + 1, 1000 + 100 * i, 1000 + 500 * i, 5000, 0, 370, 0};
        kagami[kKagamiItemCount - 1] = {28, 16700, 13496, 5400, 0, 1800, 0};
        for (FormId form : {1, 3}) {
            CKagamiForm::WriteLayout(form, kPaperA4, kagami, 1);
            std::filesystem::path klo;
            MakeKagamiLayoutPath(klo, form, kPaperA4);
            // The byte is the form number less one, so form 1 stores 0 and form 3 stores 2. Add
            // puts its selector in front, and the seeds begin with 3, 0 and 3, 2.
            Add("layout", 3, std::string(1, static_cast<char>(form - 1)) + fuzz::ReadBytes(klo));
        }
        // The value fits in 32 bits but its multiples soon do not: times 9 it is 4294967301, which
        // is 5 more than 2 to the power 32, so a 32-bit product would keep just 5.
        kagami[kKagamiItemCount - 1].fontHeight = 477218589;
        // Writes form 1 on the same paper a second time, so this has to stay after the loop has
        // read the earlier layout.
        CKagamiForm::WriteLayout(1, kPaperA4, kagami, 0);
        std::filesystem::path klo;
        MakeKagamiLayoutPath(klo, 1, kPaperA4);
        Add("layout", 3, std::string(1, '\0') + fuzz::ReadBytes(klo));
        LayoutItemRec hyoushi[kHyoushiItemCount] = {};
        for (int i = 0; i < kHyoushiItemCount; ++i) hyoushi[i] = {i + 1, 1150 + 100 * i, 3100 + 700 * i, 8000, 1, 388, 0};
        CHyoushiForm::WriteLayout(7, kPaperA4, hyoushi, 0);
        std::filesystem::path hlo;
        MakeHyoushiLayoutPath(hlo, 7, kPaperA4);
        Add("layout", 4, std::string(1, '\0') + fuzz::ReadBytes(hlo));
    }
    {
        SekisanDaityouRec row{};
        row.key = 1;
        row.hikidashiKey = 1;
        CopySjisField(row.fileName, "0000000000F01");
        CopySjisField(row.kenmei1, Sjis("復元"));
        // The input starts with the memory image of the row; the kept files are appended behind
        // it.
        std::string in(reinterpret_cast<const char*>(&row), sizeof row);
        // Appends one file as a pick byte, a length of two bytes with the low one first, and the
        // content. The 16 letters of the first file give the length bytes 0x10 and 0x00; lengths
        // above 65535 do not fit.
        const auto file = [&](unsigned char pick, std::string_view bytes) {
            in.push_back(static_cast<char>(pick));
            in.push_back(static_cast<char>(bytes.size() & 0xFF));
            in.push_back(static_cast<char>(bytes.size() >> 8));
            in.append(bytes);
        };
        file(1, "kept composition");
        file(0x86, "kept cover");
        seeds["restore"].push_back(in);
    }
}

// The CAD's lists and drawings of both kinds.
void CadSeeds()
{
    // Three lines of different shape: quoted fields, bare fields with a negative number, and a
    // short line whose first field is empty.
    Add("cad", 0, Sjis("\"1001\",\"ケーブル\",\"CV 5.5-3C\",12.34,\"本\"\r\nK1,弁,25A,-1.25,m 2\r\n,x\r\n"));
    std::string head(kCwfHeaderSize, '\0');
    // Copies the five letters without a terminator; the zero fill of the header supplies it.
    std::memcpy(head.data() + kCwfTitle, "title", 5);
    std::string body;
    AppendRiffChunk(body, "head", head);
    Add("cad", 1, MakeRiffFile("CWU ", body));
    // The length is passed explicitly because the literal contains zeros and would otherwise end
    // after its first byte.
    std::string tcf = std::string("\1\0\0\0\0\0", 6);
    auto text = [&](const std::string& t) {
        // The stored length counts the closing zero: title gives 6 and takes ten bytes in all, an
        // empty text gives 1 and takes five.
        const std::uint32_t n = static_cast<std::uint32_t>(t.size() + 1);
        tcf += std::string(reinterpret_cast<const char*>(&n), 4) + t + '\0';
    };
    // Seven texts of which the fourth holds the title. With the zero blocks and further texts
    // below, the header comes to 6 + 40 + 28 + 35 + 42 + 5 + 4 = 160 bytes.
    for (int i = 0; i < 7; ++i) text(i == 3 ? "title" : "");
    tcf += std::string(28, '\0');
    for (int i = 0; i < 7; ++i) text("");
    tcf += std::string(32 + 8 + 2, '\0');
    text("");
    tcf += std::string(4, '\0');
    // The buffer still holds the chunk of the first drawing, which would otherwise come first in
    // the second one.
    body.clear();
    AppendRiffChunk(body, "head", tcf);
    AppendRiffChunk(body, "fgrp", "g");
    AppendRiffChunk(body, "elem", "e");
    // Uses the same selector as the drawing above, so one reader gets both kinds and has to tell
    // them apart by the four-character form type, in which the blank counts.
    Add("cad", 1, MakeRiffFile("CWX ", body));
}

// The update's script and archives, as a supplier writes them (the program writes neither).
void UpdaterSeeds()
{
    const std::vector<std::vector<std::string>> scripts = {
        {"1,1,START,", "1,0,A.DAT,", "1,1,PACK,BIN\\", "1,0,wave.lzh,音声\\"},
        {"1,0,zai002-3.mst,MASTER\\1\\", "1,1,PACK,MASTER"},
        {"1,0,wave.lzh,音声\\", "1,0,VESORO1.INI,"},
        {"2,0,A.DAT,SUB\\", "1,0,A.DAT,LNK\\"},
    };
    // Each list of records becomes one complete script; a fresh ScriptLines keeps the records of
    // one from reaching the next.
    for (const auto& records : scripts) {
        ScriptLines script;
        script.Line(18) = "1";
        script.Line(20) = "1";
        script.records = records;
        seeds["update_script"].push_back(script.Bytes());
    }
    // Each inner list becomes one archive. Besides plain names there are some with subfolders and
    // some that climb with two dots, one of them with the CP932 lead byte 0x81 before both
    // slashes.
    const std::vector<std::vector<LzhEntry>> archives = {
        {{"X.DAT", "x"}},
        {{"SUB\\Y.DAT", "y"}, {"zai004-3.mst", "400400000107 A"}, {"Hobarumitse", "program"}},
        {{"LNK\\z.txt", "z"}, {"vesoro1.ini", "[DIR]"}},
        {{"\x81/..\x81/x", "x"}, {"../x", "x"}},
        {{"A.DAT", "a", true}, {"B.DAT", "b", false, 4000}},
    };
    for (const auto& entries : archives) seeds["update_archive"].push_back(LzhArchiveBytes(entries));
}

// A one-off document's rows, composite copies and header; a combined invoice's lines, summary and
// composition: each written by the program's own writer.
void DocumentSeeds()
{
    // This name is used by the writers, by the header's fileName and by MakePath, so the three
    // files belong to one document and are found again.
    constexpr const char* kDoc = "SEEDONEOFF001";
    std::vector<TanpyouMeisaiRec> rows(kTanpyouRows);
    const int kinds[] = {kTanpyouMaterial, kTanpyouComment, kTanpyouTotal, kTanpyouDiscount,
                         kTanpyouTax,      kTanpyouTakenIn, kTanpyouRepeat, kTanpyouComposite};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        // Uses every second row, so the eight kinds land on rows 0 to 14 with an empty row between
        // neighbours.
        TanpyouMeisaiRec& r = rows[i * 2];
        r.kind = kinds[i];
        std::strcpy(r.name, Sjis("ケーブル").c_str());
        std::strcpy(r.unit, "m");
        r.suuryou = 25000;
        r.uriTanka = 1234500;
        // Ties the composite row to its copy: the key 77 must equal the linkKey of the first slot
        // below.
        if (r.kind == kTanpyouComposite) SetPartInt64(r, TanpyouPart::kLinkKey, 77);
    }
    std::vector<TanpyouFukugouRec> slots(kTanpyouRows);
    slots[0].linkKey = 77;
    std::strcpy(slots[0].fukugou.name, Sjis("複合").c_str());
    TanpyouJouhouRec header;
    std::strcpy(header.fileName, kDoc);
    std::strcpy(header.kenmei, Sjis("事務所改修").c_str());
    header.goukei = 123450000;
    // The files are read back after all three writers have succeeded. The first failure skips the
    // remaining writers, and no seed is made for this target.
    if (WriteTanpyouMeisaiFile(kDoc, 0, rows) && WriteTanpyouFukugouFile(kDoc, 0, rows, slots) &&
        CTanpyouFile::WriteJouhou(&header, 0) == 1) {
        int which = 0;
        for (int kind : {kTanpyouMeisaiFile, kTanpyouFukugouFile, kTanpyouJouhouFile}) {
            std::filesystem::path path;
            // The order of the kinds in the loop fixes the selectors: rows 0, composites 1, header
            // 2.
            CTanpyouFile::MakePath(path, kind, kDoc, 0);
            Add("oneoff", static_cast<unsigned>(which++), fuzz::ReadBytes(path));
        }
    }

    constexpr const char* kInvoice = "SEEDSOUGOU001";
    SeikyuuKoujiLines lines;
    for (int n = 1; n <= 3; ++n) {
        // Lines count from 1, and each gets its own kind and amount: 10000, 20000 and 30000.
        lines.Line(n).kind = n;
        std::strcpy(lines.Line(n).name, Sjis("幹線設備").c_str());
        lines.Line(n).amount[0] = n * 10000;
    }
    lines.Save(kInvoice, 1);
    Add("sougou", 0, fuzz::ReadBytes(MakeKoujiFilePath(KoujiFileKind::SEI, kInvoice, kKoujiFolderSeikyuu)));
    SougouSoukatsu summary;
    summary.SetInvoice(kInvoice);
    for (int r = 1; r <= 2; ++r) {
        summary.Rows().Row(r).kind = r;
        std::strcpy(summary.Rows().Row(r).name, Sjis("計").c_str());
        summary.Rows().Row(r).sale = 50000;
    }
    // The rows were filled through Rows(), so the change is marked by hand before Save.
    summary.MarkChanged();
    summary.Save();
    Add("sougou", 1, fuzz::ReadBytes(MakeKoujiFilePath(KoujiFileKind::SES, kInvoice, kKoujiFolderSeikyuu)));
    SougouKousei kousei;
    // The invoice is set before the row is filled and saved, as Save itself is given no name.
    kousei.SetInvoice(kInvoice, 0);
    SougouKouseiRec job;
    job.kind = kSougouKouji;
    job.lineKey = 1;
    std::strcpy(job.name1, Sjis("本社ビル").c_str());
    kousei.SetRow(1, job);
    kousei.MarkChanged();
    kousei.Save();
    Add("sougou", 2, fuzz::ReadBytes(MakeKoujiFilePath(KoujiFileKind::SKO, kInvoice, kKoujiFolderSeikyuu)));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    // This first ProgramFolder call redirects the program's folders, so it must come before the
    // seed functions, whose writers would otherwise work outside the private root.
    const auto scratch = fuzz::ProgramFolder() / "seeds";
    std::filesystem::create_directories(scratch);
    TextSeeds();
    SettingsSeeds(scratch);
    JobSeeds();
    DatabaseSeeds();
    UnitSeeds();
    CadSeeds();
    UpdaterSeeds();
    DocumentSeeds();
    const std::filesystem::path out = argv[1];
    for (const auto& [target, list] : seeds) {
        std::filesystem::create_directories(out / target);
        // Numbering starts at 0 for each target. Files of the same name are overwritten, while
        // higher numbers left by an earlier run stay; a failed write aborts through Fail.
        for (std::size_t i = 0; i < list.size(); ++i)
            fuzz::WriteBytes(out / target / ("seed-" + std::to_string(i)), list[i]);
    }
    return 0;
}
