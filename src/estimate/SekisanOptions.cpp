/*
 * Builds a job's estimate options in layers and writes them back as length-prefixed blocks.
 * Loading starts from built-in values, lays the stored names and the customer's settings over
 * them, and lets the job's own OPT file override both. Saving writes the OPT file and also hands
 * the totals settings to the customer's record. The defaults are fetched through
 * ISekisanOptionSources, so a caller can pass its own sources. The blocks are told apart only by
 * position, so loading, saving and SekisanOptionsBytes must keep one order.
 */
#include "estimate/SekisanOptions.h"

#include <cstring>

#include "common/KoujiFile.h"
#include "customers/TokuisakiOptionDb.h"
#include "estimate/GoukeiMeishouFile.h"
#include "platform/Cp932.h"
#include "settings/BikouFile.h"
#include "settings/KoujihiKeiFile.h"

namespace {

std::string Sjis(const char* utf8)
{
    // Text that cannot be converted becomes an empty string, leaving the name blank.
    return Utf8ToCp932(utf8).value_or(std::string());
}

}  // namespace

void InitGoukeiSettei(GoukeiSetteiRec& rec)
{
    // Clears padding and the bytes behind the names too, because the record is compared and stored
    // as raw bytes.
    std::memset(&rec, 0, sizeof rec);
    CopySjisField(rec.zairyouName, Sjis("材  料  計"));
    CopySjisField(rec.keihiName, Sjis("経  費  計"));
}

void InitKurikaeshi(KurikaeshiRec& rec)
{
    std::memset(&rec, 0, sizeof rec);
    CopySjisField(rec.name, Sjis("上記工事の繰り返し"));
}

void InitMaeukekin(MaeukekinRec& rec)
{
    std::memset(&rec, 0, sizeof rec);
}

bool SameGoukeiSettei(const GoukeiSetteiRec& a, const GoukeiSetteiRec& b)
{
    // Compares whole records, so equal names followed by different leftover bytes count as a
    // difference.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool ISekisanOptionSources::ReadGoukeiMeishou(GoukeiSetteiRec& rec)
{
    std::string zairyou, keihi;
    // Both names are read before either is copied, so a failed read keeps the names already in
    // `rec`.
    if (!CGoukeiMeishouFile::Read(zairyou, keihi)) return false;
    CopySjisField(rec.zairyouName, zairyou);
    CopySjisField(rec.keihiName, keihi);
    return true;
}

bool ISekisanOptionSources::ReadCustomerGoukei(std::int32_t customerCode, GoukeiSetteiRec& rec)
{
    // Code 0 means no customer, here and in WriteCustomerGoukei.
    if (customerCode == 0) return false;
    unsigned char block[kGoukeiSetteiSize];
    // The database reads into a copy, and `rec` changes only on success. One copy is measured by
    // kGoukeiSetteiSize and the other by the record, so the two sizes have to agree.
    std::memcpy(block, &rec, sizeof block);
    CTokuisakiOptionDb db;
    if (db.ReadGoukeiSettei(customerCode, block) != 1) return false;
    std::memcpy(&rec, block, sizeof rec);
    TerminateSjisField(rec.zairyouName);
    TerminateSjisField(rec.keihiName);
    return true;
}

void ISekisanOptionSources::WriteCustomerGoukei(std::int32_t customerCode, const GoukeiSetteiRec& rec)
{
    if (customerCode == 0) return;
    unsigned char block[kGoukeiSetteiSize];
    std::memcpy(block, &rec, sizeof block);
    CTokuisakiOptionDb db;
    db.WriteGoukeiSettei(customerCode, block);
}

int ISekisanOptionSources::ReadKoujihiKei()
{
    // The default last chosen with 直接工事費計の有無; a missing or short file leaves the line on.
    std::int32_t value = 1;
    CKoujihiKeiFile file;
    file.Read(value);
    return value;
}

std::string ISekisanOptionSources::ReadShikyuuKind()
{
    // The first kind-5 line of the remarks master: the supplied-material remark set in 環境設定.
    CBikouFile file;
    if (!file.Open(CBikouFile::kBikou, CBikouFile::kModeRead)) return {};
    int kind = 0, row = 0;
    std::string text;
    while (file.ReadLine(kind, row, text)) {
        // The first line that qualifies ends the search even when its text is empty.
        if (kind != 5 || row < 0) continue;
        return text.substr(0, SjisFitLength(text, kShikyuuhinBikouBytes));
    }
    return {};
}

ISekisanOptionSources& DefaultSekisanOptionSources()
{
    static ISekisanOptionSources sources;
    return sources;
}

bool LoadSekisanOptions(SekisanOptions& options, std::string_view fileName, int folderKind,
                        std::int32_t customerCode, ISekisanOptionSources& sources)
{
    // The order sets the precedence: each later source overwrites the earlier one. The failures of
    // these reads are ignored because the layer below already holds usable values.
    InitGoukeiSettei(options.goukei);
    sources.ReadGoukeiMeishou(options.goukei);
    InitKurikaeshi(options.kurikaeshi);
    InitMaeukekin(options.maeukekin);
    options.jishaIndex = 0;
    options.jishaRead = false;
    options.chokusetsuRead = false;
    sources.ReadCustomerGoukei(customerCode, options.goukei);
    options.chokusetsuKoujihi = sources.ReadKoujihiKei();

    CKoujiFile file;
    // False still leaves `options` filled with the defaults, and both read flags stay false.
    if (!file.Open(KoujiFileKind::OPT, kKoujiRead, fileName, folderKind)) return false;
    // A block that is short or missing leaves what was loaded before it.
    file.ReadSizedBlock(&options.goukei, sizeof options.goukei);
    // Names taken raw from the file may lack a terminator, so each is closed before it is used as
    // text.
    TerminateSjisField(options.goukei.zairyouName);
    TerminateSjisField(options.goukei.keihiName);
    file.ReadSizedBlock(&options.kurikaeshi, sizeof options.kurikaeshi);
    TerminateSjisField(options.kurikaeshi.name);
    TerminateSjisField(options.kurikaeshi.unit);
    // Read through a local so that the option and its flag change together, and only when the
    // block was there. The flag tells a stored 0 from the default 0.
    std::int32_t value = options.jishaIndex;
    if (file.ReadSizedBlock(&value, sizeof value)) {
        options.jishaIndex = value;
        options.jishaRead = true;
    }
    file.ReadSizedBlock(&options.maeukekin, sizeof options.maeukekin);
    TerminateSjisField(options.maeukekin.name);
    value = options.chokusetsuKoujihi;
    if (file.ReadSizedBlock(&value, sizeof value)) {
        options.chokusetsuKoujihi = value;
        options.chokusetsuRead = true;
    }
    file.Close();
    return true;
}

std::string SekisanOptionsBytes(const SekisanOptions& options)
{
    std::string out;
    // Each block is its length in four bytes, lowest first, then the data: a size of 300 is
    // written as 2C 01 00 00. Shifting fixes the byte order of the length whatever the machine's
    // own.
    auto block = [&out](const void* data, std::uint32_t size) {
        unsigned char len[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
        out.append(reinterpret_cast<const char*>(len), 4);
        out.append(static_cast<const char*>(data), size);
    };
    block(&options.goukei, sizeof options.goukei);
    block(&options.kurikaeshi, sizeof options.kurikaeshi);
    block(&options.jishaIndex, sizeof options.jishaIndex);
    block(&options.maeukekin, sizeof options.maeukekin);
    block(&options.chokusetsuKoujihi, sizeof options.chokusetsuKoujihi);
    return out;
}

bool SaveSekisanOptions(const SekisanOptions& options, std::string_view fileName, int folderKind,
                        std::int32_t customerCode, ISekisanOptionSources& sources)
{
    bool written = false;
    CKoujiFile file;
    // Written whole and put in place on Close, so a failed write leaves the old options.
    if (file.Open(KoujiFileKind::OPT, kKoujiRewrite, fileName, folderKind)) {
        // The chain stops at the first failed write, so no block can end up in a place that
        // belongs to an earlier one.
        bool ok = file.WriteSizedBlock(&options.goukei, sizeof options.goukei)
                  && file.WriteSizedBlock(&options.kurikaeshi, sizeof options.kurikaeshi)
                  && file.WriteSizedBlock(&options.jishaIndex, sizeof options.jishaIndex)
                  && file.WriteSizedBlock(&options.maeukekin, sizeof options.maeukekin)
                  && file.WriteSizedBlock(&options.chokusetsuKoujihi, sizeof options.chokusetsuKoujihi);
        // Close comes first in the condition so that it runs even after a failed write.
        written = file.Close() && ok;
    }
    // Runs whether or not the job's file was written; the returned value speaks for the file
    // alone.
    sources.WriteCustomerGoukei(customerCode, options.goukei);
    return written;
}
