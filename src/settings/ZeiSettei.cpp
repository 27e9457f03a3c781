#include "settings/ZeiSettei.h"

#include <cstring>
#include <system_error>

#include "common/CurrencyText.h"
#include "common/Folders.h"
#include "common/SettingsFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

ZeiSetteiRec DefaultZeiSettei()
{
    ZeiSetteiRec rec;
    std::memset(&rec, 0, sizeof rec);
    std::string name = Utf8ToCp932("消費税").value_or(std::string());
    std::memcpy(rec.name, name.data(), name.size());
    rec.rate = 50000;
    return rec;
}

ZeiSettei::ZeiSettei() : ZeiSettei(std::filesystem::path()) {}

ZeiSettei::ZeiSettei(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path ZeiSettei::FilePath() const
{
    return path_.empty() ? Folders::Home() / "税設定.inf" : path_;
}

void ZeiSettei::Load(ZeiSetteiRec& rec)
{
    rec = DefaultZeiSettei();
    const std::filesystem::path path = FilePath();
    if (auto bytes = ReadWholeFile(path); bytes && bytes->size() >= sizeof rec) {
        std::memcpy(&rec, bytes->data(), sizeof rec);
    } else {
        // A data folder that never stored its tax (a new office) starts at today's standard rate;
        // a stored file, even one too short to hold a record, keeps the record's own default.
        std::error_code ec;
        if (!bytes && !std::filesystem::exists(path, ec) && !ec) rec.rate = kNewFolderRate;
    }
    // Only a load into the working copy spares IsZeiAri its read; a document's record does not.
    if (&rec == &rec_) loaded_ = true;
    modified_ = false;
}

bool ZeiSettei::Save(const ZeiSetteiRec& rec) const
{
    return SaveSettingsFile(FilePath(), std::string_view(reinterpret_cast<const char*>(&rec), sizeof rec));
}

int ZeiSettei::IsZeiAri(int seikyuu)
{
    if (!loaded_) Load(rec_);
    return (seikyuu ? rec_.seikyuuAri : rec_.mitsumoriAri) == 1 ? 1 : 0;
}

bool ZeiSettei::SaveZeiritsu(std::int64_t rate)
{
    Load(rec_);
    if (rec_.rate == rate) return true;
    rec_.rate = rate;
    return Save(rec_);
}

std::string ZeiSettei::Name() const { return SjisFieldText(rec_.name); }

bool ZeiSettei::SetName(std::string_view cp932)
{
    cp932 = cp932.substr(0, cp932.find('\0'));
    cp932 = cp932.substr(0, SjisFitLength(cp932, kNameBytes));
    if (cp932 == Name()) return false;
    std::memset(rec_.name, 0, sizeof rec_.name);
    std::memcpy(rec_.name, cp932.data(), cp932.size());
    rec_.terminator = 0;
    modified_ = true;
    return true;
}

bool ZeiSettei::SetRate(std::int64_t rate)
{
    if (rate == rec_.rate) return false;
    rec_.rate = rate;
    modified_ = true;
    return true;
}

bool ZeiSettei::SetRateText(std::string_view utf8)
{
    auto rate = ParseCurrencyText(utf8);
    return rate && SetRate(*rate);
}

bool ZeiSettei::SetFlag(int seikyuu, int value)
{
    std::int16_t& flag = seikyuu ? rec_.seikyuuAri : rec_.mitsumoriAri;
    if (flag == value) return false;
    flag = static_cast<std::int16_t>(value);
    modified_ = true;
    return true;
}

bool ZeiSettei::Commit()
{
    // A failed save keeps the change marked for the next one.
    if (modified_ && Save(rec_)) modified_ = false;
    return !modified_;
}
