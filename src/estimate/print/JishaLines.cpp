#include "estimate/print/JishaLines.h"

#include "settings/JishaJouhou.h"

namespace {

// The two parts of a number joined by one blank, after the label; a part that is empty is left
// out with its blank.
std::string Labelled(const char* label, const std::string& first, const std::string& second)
{
    std::string number = first;
    if (!second.empty()) number += (number.empty() ? "" : " ") + second;
    return number.empty() ? std::string() : label + number;
}

}  // namespace

std::string JishaPostalLine(const JishaJouhouRec& company)
{
    static const std::string mark = "\x81\xa7";  // 〒
    const std::string code = JishaFieldText(company, 12);
    // A code typed with its mark keeps it once.
    if (code.empty() || code.compare(0, mark.size(), mark) == 0) return code;
    return mark + code;
}

std::string JishaTelLine(const JishaJouhouRec& company)
{
    return Labelled("TEL ", JishaFieldText(company, 7), JishaFieldText(company, 8));
}

std::string JishaFaxLine(const JishaJouhouRec& company)
{
    return Labelled("FAX ", JishaFieldText(company, 9), JishaFieldText(company, 10));
}
