/*
 * Walks the .BSK directory, loads each live item's rows, adds the labour settings from .BEX when
 * present, and hands the result to the callback.
 */
#include "estimate/bugake/BugakeSekisanImport.h"

#include "common/KoujiFileReader.h"
#include "platform/Cp932.h"

bool ReadBugakeSekisanItems(const std::filesystem::path& source,
                            const std::function<void(const BugakeSekisanImportItem&)>& take)
{
    CKoujiFileReader bsk;
    std::vector<KoujiDirEntry> dir(1000);
    if (!bsk.Open(KoujiFileKind::BSK, source) || !bsk.LoadDirectory(dir.data())) return false;
    CKoujiFileReader bex;
    const bool hasBex = bex.Open(KoujiFileKind::BEX, source);
    // One item is reused for the whole walk, so `take` must copy whatever it wants to keep.
    BugakeSekisanImportItem item;
    for (const KoujiDirEntry& e : dir) {
        if (e.key == 0 || e.deleted != 0) continue;
        item.key = e.key;
        // Refilled with blank records so that nothing of the previous item remains in row places
        // this one does not fill.
        item.rows.assign(kSekisanKekkaRows, SekisanKekkaRec{});
        bsk.LoadBugakeSekisanRows(e.key, item.rows.data());
        for (SekisanKekkaRec& r : item.rows) {
            TerminateSjisField(r.name);
            TerminateSjisField(r.kikaku);
            TerminateSjisField(r.tani);
            TerminateSjisField(r.bikou);
        }
        item.roumu = BugakeRoumuRec{};
        // A missing .BEX or record only clears hasRoumu; the rows are still delivered.
        item.hasRoumu = hasBex && bex.ReadRec129(e.key, &item.roumu);
        if (item.hasRoumu) {
            TerminateSjisField(item.roumu.futsuuName);
            TerminateSjisField(item.roumu.ginouName);
            TerminateSjisField(item.roumu.shokushuText);
        }
        take(item);
    }
    return true;
}
