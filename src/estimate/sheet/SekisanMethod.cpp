/*
 * Picks the record adapter of a calculation method, and walks another job's result file, handing
 * each live item to a callback with its texts terminated and its labour settings attached when
 * they can be read.
 */
#include "estimate/sheet/SekisanMethod.h"

#include <vector>

#include "common/KoujiFileReader.h"
#include "platform/Cp932.h"

const SekisanMethod* SekisanMethodOf(SekisanMethodKind kind)
{
    // The unit and composite adapters come with their sheets.
    return kind == SekisanMethodKind::Bugake ? &BugakeMethod() : nullptr;
}

bool ReadSekisanItems(const SekisanMethod& method, const std::filesystem::path& source,
                      const std::function<void(const SekisanImportItem&)>& take)
{
    CKoujiFileReader rows;
    std::vector<KoujiDirEntry> dir(kKoujiDirEntryCount);
    // Both checks come before the first callback, so on false `take` has received nothing.
    if (!rows.Open(method.kekkaFile, source) || !rows.LoadDirectory(dir.data())) return false;
    CKoujiFileReader settings;
    const bool hasSettings = settings.Open(method.settingsFile, source);
    // One item serves the whole walk and is passed by reference, so a callback must copy what it
    // keeps.
    SekisanImportItem item;
    for (const KoujiDirEntry& e : dir) {
        if (e.key == 0 || e.deleted != 0) continue;
        item.key = e.key;
        // Emptied for each entry, so rows of the previous item cannot remain where this one has
        // none.
        item.rows.assign(kSekisanKekkaRows, SekisanKekkaRec{});
        method.loadKekkaItem(rows, e.key, item.rows.data());
        for (SekisanKekkaRec& r : item.rows) {
            TerminateSjisField(r.name);
            TerminateSjisField(r.kikaku);
            TerminateSjisField(r.tani);
            TerminateSjisField(r.bikou);
        }
        item.roumu = BugakeRoumuRec{};
        // Without a settings file the items are still delivered, with hasRoumu false.
        item.hasRoumu = hasSettings && method.readImportSettings(settings, e.key, item.roumu);
        if (item.hasRoumu) {
            TerminateSjisField(item.roumu.futsuuName);
            TerminateSjisField(item.roumu.ginouName);
            TerminateSjisField(item.roumu.shokushuText);
        }
        take(item);
    }
    return true;
}
