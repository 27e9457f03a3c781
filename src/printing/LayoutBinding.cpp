/*
 * Fills the fixed sample job, customer and cover record that layouts are shown with, converting
 * each text to CP932 for its fixed-size field. Only the cover's date varies, following the day
 * passed in.
 */
#include "printing/LayoutBinding.h"

#include <cstring>
#include <string>

#include "common/Era.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"

namespace {

// Text that fails to convert leaves an empty field.
void Put(char* field, std::size_t size, const char* utf8)
{
    CopySjisField(field, size, Utf8ToCp932(utf8).value_or(std::string()));
}

template <std::size_t N>
void Put(char (&field)[N], const char* utf8)
{
    Put(field, N, utf8);
}

}  // namespace

void MakeLayoutSampleData(LayoutSampleData& sample, const ClockTime& today)
{
    // The cover record gets no memset below, so this assignment is what clears its remaining
    // fields.
    sample = LayoutSampleData{};
    KoujiJouhouRec& j = sample.job;
    // All zero, the version mark too.
    std::memset(static_cast<void*>(&j), 0, sizeof j);
    Put(j.mitsumoriNo, "99999999");
    Put(j.seikyuuNo, "12345678");
    j.nendo = 2002;
    Put(j.koujiMei1, "工事名１工事名１工事名１工事名１工事");
    Put(j.koujiMei2, "工事名２工事名２工事名２工事名２工事");
    // Amounts are stored in units of 1/10000 yen; the largest here, 99,999,999,900 yen, becomes
    // 999,999,999,000,000 and needs the 64-bit type.
    constexpr std::int64_t kYen = 10000;
    j.mitsumoriGoukei1 = 99'999'999'900 * kYen;
    j.jikkouGoukei1 = 12'345'678'900 * kYen;
    j.mitsumoriGoukei2 = 11'111'111'100 * kYen;
    j.jikkouGoukei2 = 22'222'222'200 * kYen;

    TokuisakiRec& t = sample.customer;
    std::memset(&t, 0, sizeof t);
    t.code = 1;
    Put(t.name, "得意先名称得意先名称得意先名称得意先");
    Put(t.department, "部署名部署名部署名部署名部署名");
    Put(t.address1, "住所１住所１住所１住所１住所１住所１");
    Put(t.address2, "住所２住所２住所２住所２住所２住所２");
    Put(t.postalCode, "135-0061");
    Put(t.phone, "012-345-6789");
    Put(t.fax, "012-345-6789");

    KagamiRec& c = sample.cover;
    Put(c.year, EraYearText(today.year, today.month).c_str());
    Put(c.month, std::to_string(today.month).c_str());
    Put(c.day, std::to_string(today.day).c_str());
    Put(c.honorific, "御中");
    Put(c.nameLabel, "工事名");
    static constexpr const char* kDigits[] = {"１", "２", "３", "４", "５", "６"};
    for (int n = 0; n < 6; ++n) {
        const std::string d = kDigits[n];
        Put(c.lines[n].title, ("タイトル" + d).c_str());
        std::string body;
        // Six repeats of three double-byte characters make 36 bytes in CP932.
        for (int k = 0; k < 6; ++k) body += "内容" + d;
        Put(c.lines[n].body, body.c_str());
    }
}
