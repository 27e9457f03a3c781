/*
 * Keeps the last quotation and invoice numbers as two lines of one file, quotation first, and
 * proposes the next number by counting up the trailing digits. Load has to come before
 * SetLastNumber, since Save rewrites both lines and would otherwise store the other kind's number
 * as empty. A proposal records nothing by itself.
 */
#include "common/KanriBangouFile.h"

#include "common/Folders.h"
#include "common/SettingsFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

// A number read or recorded: cut at its first NUL or control byte and to 12 bytes without
// splitting a character.
std::string CutNumber(std::string_view text)
{
    text = UpToControlByte(text.substr(0, text.find('\0')));
    return std::string(text.substr(0, SjisFitLength(text, CKanriBangouFile::kMaxLength)));
}

}  // namespace

CKanriBangouFile::CKanriBangouFile() : CKanriBangouFile(Folders::Master() / "管理番号.mas") {}

CKanriBangouFile::CKanriBangouFile(std::filesystem::path path) : path_(std::move(path)) {}

CKanriBangouFile::~CKanriBangouFile()
{
    // Last chance to store a recorded number; a failure here cannot reach the caller, so call Save
    // first where the result matters.
    if (changed_) Save();
}

void CKanriBangouFile::Load()
{
    // Loading drops a recorded number that was not yet saved.
    quotation_.clear();
    invoice_.clear();
    changed_ = false;
    auto text = ReadWholeFile(path_);
    if (!text) return;
    std::string_view rest = *text;
    std::string* numbers[2] = {&quotation_, &invoice_};
    for (std::string* number : numbers) {
        if (rest.empty()) break;
        std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        *number = CutNumber(line);
    }
}

std::string CKanriBangouFile::NextNumber(std::string_view last)
{
    std::string out(last.substr(0, kMaxLength));
    const std::size_t n = out.size();
    if (n == 0) return out;
    std::size_t runStart = n;
    int carry = 1;
    // Walks left through the trailing digits while carrying: "A-099" becomes "A-100", the carry
    // ending at the first digit that is not 9.
    while (runStart > 0 && out[runStart - 1] >= '0' && out[runStart - 1] <= '9') {
        --runStart;
        if (carry) {
            if (out[runStart] == '9') {
                out[runStart] = '0';
            } else {
                ++out[runStart];
                carry = 0;
            }
        }
    }
    // A carry left over means all nines or no digits: "99" has become "00" and gains a 1 to give
    // "100", while "ABC" gives "ABC1".
    if (carry && n < kMaxLength) out.insert(runStart, 1, '1');
    return out;
}

std::string CKanriBangouFile::MakeNextNumber(int kind) const { return NextNumber(LastNumber(kind)); }

void CKanriBangouFile::SetLastNumber(std::string_view number, int kind)
{
    (kind == 0 ? quotation_ : invoice_) = CutNumber(number);
    changed_ = true;
}

bool CKanriBangouFile::Save()
{
    if (!changed_) return true;
    // On failure changed_ stays set, so a later Save or the destructor tries again.
    if (!SaveSettingsFile(path_, quotation_ + "\r\n" + invoice_ + "\r\n")) return false;
    changed_ = false;
    return true;
}
