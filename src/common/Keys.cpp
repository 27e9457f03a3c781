#include "common/Keys.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

#include "common/Folders.h"
#include "platform/Clock.h"

namespace {

std::int64_t PackTimeKey(const ClockTime& t)
{
    std::int64_t k = t.year - 1999;
    k = k * 12 + (t.month - 1);
    k = k * 31 + (t.day - 1);
    k = k * 24 + t.hour;
    k = k * 60 + t.minute;
    k = k * 60 + t.second;
    k = k * 1000 + t.millisecond;
    return k;
}

std::int64_t Guard(std::int64_t k, std::int64_t& last)
{
    if (k <= last) k = last + 1;
    last = k;
    return k;
}

char Base32Digit(int v)
{
    v &= 31;
    return static_cast<char>(v < 10 ? '0' + v : 'A' + (v - 10));
}

void PutBase32(char* out, int width, int value)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = Base32Digit(value);
        value >>= 5;
    }
}

// Does any file in the folder begin with "<name>."?
bool NameUsedIn(const std::filesystem::path& folder, const std::string& name)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) return false;
    const std::string prefix = name + ".";
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string fn = it->path().filename().string();
        if (fn.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

// Raises a base-32 name by one in its last digit (carrying), staying within 0-9, A-V.
void IncrementName(std::string& name)
{
    for (int i = static_cast<int>(name.size()) - 1; i >= 0; --i) {
        char& c = name[static_cast<std::size_t>(i)];
        int v = (c >= '0' && c <= '9') ? c - '0' : c - 'A' + 10;
        if (v < 31) {
            c = Base32Digit(v + 1);
            return;
        }
        c = '0';
    }
}

}  // namespace

std::int64_t MakeTimeKey(std::int64_t& lastKey)
{
    return Guard(PackTimeKey(Clock::NowUtc()) * 10, lastKey);
}

std::int64_t MakeRowTimeKey(std::int64_t& lastKey)
{
    return Guard(PackTimeKey(Clock::NowUtc()), lastKey);
}

std::int64_t MakePlainTimeKey()
{
    ClockTime t = Clock::NowUtc();
    std::int64_t k = t.year - 2000;
    k = k * 13 + t.month;
    k = k * 32 + t.day;
    k = k * 24 + t.hour;
    k = k * 60 + t.minute;
    k = k * 60 + t.second;
    k = k * 1000 + t.millisecond;
    return k;
}

std::int64_t MakeUnusedPlainTimeKey(const std::function<bool(std::int64_t)>& inUse)
{
    // Rows added in a burst (an import, a hand-over) come faster than the clock's milliseconds:
    // the keys run ahead of the clock from the last one issued instead of probing the table from
    // the clock upward row after row. A last key far ahead (the clock was set back a long way)
    // is left behind; the table's own check keeps the keys unique then.
    constexpr std::int64_t kAheadAtMost = 24LL * 60 * 60 * 1000;  // a day of milliseconds
    static std::mutex mutex;
    static std::int64_t last = 0;
    std::lock_guard lock(mutex);
    std::int64_t k = MakePlainTimeKey();
    if (last >= k && last - k < kAheadAtMost) k = last + 1;
    while (inUse && inUse(k)) ++k;
    last = k;
    return k;
}

PackedDate ParsePackedDate(const char* text)
{
    unsigned long parts[3] = {0, 0, 0};
    const char* p = text ? text : "";
    for (int i = 0; i < 3; ++i) {
        unsigned long v = 0;
        while (*p) {
            char c = *p;
            if (c >= '0' && c <= '9') {
                v = v * 10 + static_cast<unsigned long>(c - '0');
                ++p;
            } else if (c == ' ') {
                ++p;
            } else {
                ++p;  // any other character ends this number and is consumed
                break;
            }
        }
        parts[i] = v;
    }
    PackedDate d;
    d.year = static_cast<std::uint16_t>(parts[0] & 0xFFFF);
    d.month = static_cast<std::uint8_t>(parts[1] & 0xFF);
    d.day = static_cast<std::uint8_t>(parts[2] & 0xFF);
    return d;
}

void FormatPackedDate(const PackedDate& date, char out[11])
{
    char buf[16];
    if (date.year >= 1 && date.year <= 9999)
        std::snprintf(buf, sizeof buf, "%4d", static_cast<int>(date.year));
    else
        std::snprintf(buf, sizeof buf, "    ");
    std::memcpy(out, buf, 4);
    out[4] = '/';
    if (date.month >= 1 && date.month <= 12) {
        out[5] = static_cast<char>('0' + date.month / 10);
        out[6] = static_cast<char>('0' + date.month % 10);
    } else {
        out[5] = out[6] = ' ';
    }
    out[7] = '/';
    if (date.day >= 1 && date.day <= 31) {
        out[8] = static_cast<char>('0' + date.day / 10);
        out[9] = static_cast<char>('0' + date.day % 10);
    } else {
        out[8] = out[9] = ' ';
    }
    out[10] = '\0';
}

std::string FormatPackedDate(const PackedDate& date)
{
    char out[11];
    FormatPackedDate(date, out);
    return out;
}

void ClearPackedDate(PackedDate& date) { date = PackedDate{}; }

PackedDate TodayPackedDate()
{
    ClockTime t = Clock::NowLocal();
    PackedDate d;
    d.year = static_cast<std::uint16_t>(t.year);
    d.month = static_cast<std::uint8_t>(t.month);
    d.day = static_cast<std::uint8_t>(t.day);
    return d;
}

void MakeJobFileName(char out[14])
{
    ClockTime t = Clock::NowLocal();
    PutBase32(out, 3, t.year);
    PutBase32(out + 3, 1, t.month);
    PutBase32(out + 4, 1, t.day);
    PutBase32(out + 5, 1, t.hour);
    PutBase32(out + 6, 2, t.minute);
    PutBase32(out + 8, 2, t.second);
    PutBase32(out + 10, 3, t.millisecond);
    out[13] = '\0';
}

std::string MakeJobFileName()
{
    char out[14];
    MakeJobFileName(out);
    return out;
}

std::string MakeUnusedJobFileName()
{
    std::string name = MakeJobFileName();
    const std::filesystem::path folders[] = {Folders::Data(),    Folders::Mitsumori(),
                                             Folders::Seikyuu(), Folders::Tanpatu(),
                                             Folders::TanpatuMitsumori(), Folders::TanpatuSeikyuu()};
    // Bounded: there cannot be more taken names than files in six folders.
    for (int tries = 0; tries < 1000000; ++tries) {
        bool used = false;
        for (const auto& f : folders) {
            if (NameUsedIn(f, name)) {
                used = true;
                break;
            }
        }
        if (!used) break;
        IncrementName(name);
    }
    return name;
}

int CurrentFiscalYear()
{
    ClockTime t = Clock::NowLocal();
    return t.month >= 4 ? t.year : t.year - 1;
}
