// The two material aggregations of a job of 1000 job items (20 take-off and 24 result rows each,
// materials of 50 categories in the standard table), beside a raw read of the same .BZH and .BSK
// records through the job file store in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiKouseiRec.h"
#include "common/SekisanKekkaRec.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "estimate/print/ZairyouIchiranForm.h"
#include "estimate/print/ZairyouShuukeiForm.h"

namespace {

constexpr const char* kJob = "0BENCH0000045";
constexpr int kItems = 1000;
constexpr int kMaterials = 20;
constexpr int kCategories = 50;

struct Folder {
    Folder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbbenchXXXXXX").string();
        // mkdtemp writes the final name into the string's own buffer; on failure there is no
        // folder to work in, so the run ends here.
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

// Serves the job items from memory by 1-based number. A number outside 1 to rows.size() returns 0
// and leaves rec untouched.
class Items : public IKoumokuSource {
public:
    std::vector<KoujiKouseiRec> rows;
    int GetKoumoku(int n, KoujiKouseiRec* rec) const override
    {
        if (n < 1 || n > static_cast<int>(rows.size())) return 0;
        *rec = rows[static_cast<std::size_t>(n - 1)];
        return 1;
    }
};

// The job and its material table, made once.
struct Job {
    Job()
    {
        // The members are constructed before this body runs, so the home folder already points at
        // the temporary directory when the table is opened.
        CZairyouDb db;
        if (!db.Open(0, 0)) std::abort();
        const bool written = dao_field::WriteGroup(db.Database(), [&] {
            for (int c = 0; c < kCategories; ++c) {
                ZairyouDaibunruiRec major{};
                // Keys follow from the loop counters: for c = 3 the major is 1003 and the middle
                // 2003, and its materials are 10030 to 10039. Parents are written before their
                // children.
                major.key = 1000 + c;
                CopySjisField(major.name, "major");
                major.row = static_cast<std::int16_t>(c);
                ZairyouChuubunruiRec middle{};
                middle.key = 2000 + c;
                middle.parentKey = 1000 + c;
                CopySjisField(middle.name, "middle");
                // A failed write leaves the callback with false, and the check after the group
                // then aborts the run.
                if (!db.WriteMajor(major) || !db.WriteMiddle(middle)) return false;
                for (int m = 0; m < 10; ++m) {
                    ZairyouShousaiRec d{};
                    d.key = 10000 + c * 10 + m;
                    d.parentKey = 2000 + c;
                    CopySjisField(d.name, "detail");
                    if (!db.WriteDetail(d)) return false;
                }
            }
            return true;
        });
        if (!written) std::abort();
        db.Close();
        CKoujiFile bzh, bsk;
        if (!bzh.Open(KoujiFileKind::BZH, kKoujiUpdate, kJob, 0) || !bsk.Open(KoujiFileKind::BSK, kKoujiUpdate, kJob, 0))
            std::abort();
        for (int i = 0; i < kItems; ++i) {
            const std::int32_t key = 101 + i;
            KoujiKouseiRec k{};
            k.key = key;
            k.kind = kKoujiKouseiKoumoku;
            CopySjisField(k.name, "item");
            k.rowNumber = static_cast<std::int16_t>(i + 1);
            items.rows.push_back(k);
            // Both files are set to the item before its records are written and committed after
            // them, so every item needs this select, write, commit sequence.
            bzh.SelectItem(key);
            bsk.SelectItem(key);
            for (int m = 0; m < kMaterials; ++m) {
                BugakeHiroiRec h{};
                h.kind = kHiroiZairyou;
                // m stays below 100, so row keys are unique across the job: the first item (key
                // 101) uses 10100 to 10119, the second starts at 10200.
                h.rowKey = key * 100 + m;
                // Wraps within the 500 materials written above, so each take-off row refers to an
                // existing one. i = 495 with m = 10 gives 5 and thus key 10005.
                h.sourceKey = 10000 + ((i + m) % (kCategories * 10));
                h.sourceTable = 0;
                h.rowNumber = m + 1;
                bzh.WriteRecord(&h, static_cast<int>(kBugakeHiroiFileSize));
                SekisanKekkaRec r{};
                r.kind = kKekkaZairyou;
                CopySjisField(r.name, ("CV 5.5sq-" + std::to_string(m % 7)).c_str());
                CopySjisField(r.tani, "m");
                r.suuryou = (10 + m) * 10000;
                // With seven names and 40 cost prices, the same combinations come back in many
                // items, which gives the aggregations repeated materials to deal with.
                r.genTanka = (100 + (i + m) % 40) * 10000;
                r.uriTanka = r.genTanka * 13 / 10;
                // Quantity and price both carry a factor of 10000, so one is divided out first.
                // For i = 0 and m = 0 this is 10 * 1,000,000 = 10,000,000. Dividing before
                // multiplying also keeps the product small.
                r.genKingaku = r.suuryou / 10000 * r.genTanka;
                r.uriKingaku = r.suuryou / 10000 * r.uriTanka;
                r.rowNumber = static_cast<std::int16_t>(m + 1);
                // Stores the key and kind of the take-off row written just before, so that the
                // result row can be traced back to it in the other file.
                PutInt64(r.part + (kKekkaHiroiKey - 162), h.rowKey);
                PutInt32(r.part + (kKekkaHiroiKind - 162), kHiroiZairyou);
                bsk.WriteRecord(&r, static_cast<int>(sizeof r));
            }
            for (int e = 0; e < 4; ++e) {
                SekisanKekkaRec r{};
                r.kind = e == 0 ? kKekkaKeihi : e == 1 ? kKekkaRoumu : e == 2 ? kKekkaFuzoku : kKekkaGoukei;
                r.genKingaku = 5000 * 10000;
                // Continues after the material rows: 21 to 24, which makes the 24 result rows of
                // an item.
                r.rowNumber = static_cast<std::int16_t>(kMaterials + e + 1);
                bsk.WriteRecord(&r, static_cast<int>(sizeof r));
            }
            // Checked for both files, because a job with missing items would make all three
            // benchmarks measure less than kItems.
            if (bzh.CommitItem() != KoujiCommitResult::Ok || bsk.CommitItem() != KoujiCommitResult::Ok) std::abort();
        }
        bzh.Close();
        bsk.Close();
    }
    Folder folder;
    Items items;
};

Job& TheJob()
{
    // Made on the first call and shared by the three benchmarks; each calls this before its timed
    // loop.
    static Job job;
    return job;
}

void BM_RawRead(benchmark::State& state)
{
    Job& job = TheJob();
    std::int64_t sum = 0;
    for (auto _ : state) {
        // Opened and closed inside the loop, so every iteration pays for the files as well as for
        // the records.
        CKoujiFile bzh, bsk;
        bzh.Open(KoujiFileKind::BZH, kKoujiRead, kJob, 0);
        bsk.Open(KoujiFileKind::BSK, kKoujiRead, kJob, 0);
        for (const KoujiKouseiRec& k : job.items.rows) {
            bzh.SelectItem(k.key);
            BugakeHiroiRec h;
            while (bzh.ReadBugakeZairyouRec(&h)) sum += h.rowKey;
            // The second file is read item by item in the same order, each inner loop running
            // until the item has no more records of the kind asked for.
            bsk.SelectItem(k.key);
            SekisanKekkaRec r;
            while (bsk.ReadBugakeSekisanRec(&r)) sum += r.genKingaku;
        }
        bzh.Close();
        bsk.Close();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

void BM_ShuukeiAggregate(benchmark::State& state)
{
    Job& job = TheJob();
    CZairyouShuukeiForm form;
    for (auto _ : state) {
        // The form is reused across iterations, and any result other than 1 marks the benchmark as
        // failed.
        if (form.Aggregate(&job.items, nullptr, kJob, 0) != 1) state.SkipWithError("aggregate");
        benchmark::DoNotOptimize(form.GetCount());
    }
    // Taken from the last run, to show how many rows the job was reduced to.
    state.counters["rows"] = form.GetCount();
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ShuukeiAggregate)->Unit(benchmark::kMillisecond);

void BM_IchiranAggregate(benchmark::State& state)
{
    Job& job = TheJob();
    CZairyouIchiranForm form;
    for (auto _ : state) {
        if (form.Aggregate(&job.items, nullptr, kJob, 0) != 1) state.SkipWithError("aggregate");
        benchmark::DoNotOptimize(form.Rows().size());
    }
    // Counter values are doubles, hence the cast from the container's size.
    state.counters["rows"] = static_cast<double>(form.Rows().size());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_IchiranAggregate)->Unit(benchmark::kMillisecond);

}  // namespace
