#include "estimate/TankaHikaku.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "common/BugakeHiroiRec.h"
#include "common/KoujiFile.h"
#include "estimate/KoujiKousei.h"
#include "platform/Cp932.h"

namespace {

// Copies a NUL-bounded text into a field of the entry (at most `size` bytes, never a split
// character); the entry was zero-filled, so a shorter text stays terminated.
void CopyText(char* to, std::size_t size, const char* from, std::size_t fromSize)
{
    const std::string text = SjisFieldText(from, fromSize);
    std::memcpy(to, text.data(), SjisFitLength(text, size));
}

}  // namespace

std::vector<TankaHikakuRec> CollectTankaHikaku(std::string_view fileName, int folderKind, const KoujiKousei& kousei)
{
    std::vector<TankaHikakuRec> entries;
    CKoujiFile file;
    if (!file.Open(KoujiFileKind::BZH, kKoujiRead, fileName, folderKind)) return entries;
    for (int i = 1; i <= kKoujiKouseiRows; ++i) {
        const KoujiKouseiRec& item = kousei.Row(i);
        if (item.kind != kKoujiKouseiKoumoku || item.key == 0) continue;
        file.SelectItem(item.key);
        for (int n = 0; n < kBugakeHiroiRows; ++n) {
            BugakeHiroiRec row;
            if (!file.ReadBugakeZairyouRec(&row)) break;
            TankaHikakuRec e;
            CopyText(e.name, sizeof e.name - 1, row.hinmei, sizeof row.hinmei);
            CopyText(e.kikaku, sizeof e.kikaku - 1, row.kikaku, sizeof row.kikaku);
            CopyText(e.tani, sizeof e.tani, row.tani, sizeof row.tani);
            // Summed without signed overflow, whatever a damaged file holds.
            std::uint64_t sum = 0;
            for (int q = 0; q < 6; ++q) {
                const std::int64_t v = row.suuryou[q];
                sum += static_cast<std::uint64_t>(v);
            }
            e.suuryou = static_cast<std::int64_t>(sum);
            e.uriTanka = row.uriTanka;
            e.genka = row.genka;
            CopyText(e.koumokuNo, sizeof e.koumokuNo - 1, item.number, sizeof item.number);
            CopyText(e.koumokuName, sizeof e.koumokuName - 1, item.name, sizeof item.name);
            e.hiroiRow = row.rowNumber;
            entries.push_back(e);
        }
    }
    file.Close();
    return entries;
}

std::vector<int> PlaceTankaHikaku(const std::vector<TankaHikakuRec>& entries)
{
    // A whole job may hold a million take-off rows: blocks are found by a map, not pairwise.
    std::unordered_map<std::string, std::size_t> blockOf;
    std::vector<std::vector<std::size_t>> blocks;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TankaHikakuRec& e = entries[i];
        std::string id(e.name, sizeof e.name);
        id.append(e.kikaku, sizeof e.kikaku);
        const auto [it, fresh] = blockOf.try_emplace(std::move(id), blocks.size());
        if (fresh) blocks.emplace_back();
        blocks[it->second].push_back(i);
    }
    std::vector<int> row(entries.size(), 0);
    int next = 1;
    for (const std::vector<std::size_t>& block : blocks)
        for (std::size_t i : block) row[i] = next++;
    return row;
}
