/*
 * Loads the options from labelled text lines and writes them back in the same form. The
 * constructor lays the file's lines over the member defaults through ReadText and ReadLine, which
 * recognise a line by its CP932 label and skip unknown ones, so the order of lines is free and a
 * missing line keeps its default. FileText builds the lines from the same labels, and WriteFile
 * saves them, either when called or from the destructor. The shared global object has the
 * destructor's write switched off on first use, so changes to it reach the disk only through an
 * explicit WriteFile.
 */
#include "common/OptionSettei.h"

#include <cstdlib>

#include "common/Folders.h"
#include "common/SettingsFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

namespace {

std::string Sj(std::string_view utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// The labels and value words in the file's encoding. ReadLine and FileText share them, so changing
// one alters what is written and also stops older lines from being recognised.
struct Texts {
    std::string dentaku = Sj("電卓入力");
    std::string tani = Sj("単位選択");
    std::string chuushaku = Sj("注釈備考選択");
    std::string nengou = Sj("年号");
    std::string activeCell = Sj("アクティブセル動作");
    std::string formSize = Sj("帳票の文字サイズ");
    std::string underline = Sj("下線");
    std::string gengou = Sj("元号");
    std::string seireki = Sj("西暦");
    std::string dai = Sj("大");
    std::string shou = Sj("小");
    std::string chuubuto = Sj("中太");
    std::string futosen = Sj("太線");
    std::string hososen = Sj("細線");
};

const Texts& T()
{
    // Built on the first call, so the conversions run once and not during static initialisation.
    static const Texts texts;
    return texts;
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    // For a line shorter than the prefix substr gives the whole line, which then compares unequal.
    return s.substr(0, prefix.size()) == prefix;
}

// The text after the first "=", with at most one blank skipped; nothing when there is no "=".
bool ValueAfterEquals(std::string_view line, std::string_view& value)
{
    std::size_t eq = SjisFind(line, "=");
    if (eq == std::string_view::npos) return false;
    value = line.substr(eq + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return true;
}

// The movement value of a menu command, or -1.
int MoveOfCommand(unsigned command)
{
    // 32620 gives 0 and 32626 gives 6. The value 7 has no command here, though ReadLine accepts it
    // from the file.
    if (command >= 32620 && command <= 32626) return static_cast<int>(command - 32620);
    if (command == 32628) return 8;
    return -1;
}

}  // namespace

COptionSettei::COptionSettei() : COptionSettei(Folders::Home() / "オプション.inf") {}

COptionSettei::COptionSettei(std::filesystem::path path) : path_(std::move(path))
{
    // When nothing can be read, the member defaults stay in force.
    if (auto text = ReadWholeFile(path_)) ReadText(*text);
}

COptionSettei::~COptionSettei()
{
    if (writeOnDestroy_) WriteFile();
}

// A fresh object reads the data folder's file and its values are copied over. Its own write is
// switched off first, or the temporary would rewrite the file on leaving. The path is taken over
// too, so an object made on another path moves to the data folder, while this object's
// writeOnDestroy_ keeps its setting.
void COptionSettei::Reset()
{
    COptionSettei fresh;
    fresh.writeOnDestroy_ = false;
    dentakuInput_ = fresh.dentakuInput_;
    taniSelect_ = fresh.taniSelect_;
    chuushakuBikouSelect_ = fresh.chuushakuBikouSelect_;
    nengouMode_ = fresh.nengouMode_;
    activeCellMove_ = fresh.activeCellMove_;
    formTextSize_ = fresh.formTextSize_;
    underlineWidth_ = fresh.underlineWidth_;
    path_ = fresh.path_;
}

void COptionSettei::ReadText(std::string_view text)
{
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        // Without a newline nl is npos and the line is all the remaining text, so a last line
        // without a line end is still read.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A NUL ends the line as it would for a C string.
        line = line.substr(0, line.find('\0'));
        ReadLine(line);
    }
}

void COptionSettei::ReadLine(std::string_view line)
{
    const Texts& t = T();
    std::string_view value;
    if (StartsWith(line, t.dentaku) || StartsWith(line, t.tani) || StartsWith(line, t.chuushaku)) {
        // A '0' anywhere in the line switches the option off; a line without one switches it on,
        // whatever its value says.
        int v = SjisFind(line, "0") != std::string_view::npos ? 0 : 1;
        if (StartsWith(line, t.dentaku)) dentakuInput_ = v;
        else if (StartsWith(line, t.tani)) taniSelect_ = v;
        else chuushakuBikouSelect_ = v;
    } else if (StartsWith(line, t.nengou)) {
        // A line with this label that does not contain 西暦 selects 1, the 元号 display.
        nengouMode_ = SjisFind(line, t.seireki) != std::string_view::npos ? 0 : 1;
    } else if (StartsWith(line, t.activeCell)) {
        if (!ValueAfterEquals(line, value)) return;
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        bool negative = !value.empty() && value.front() == '-';
        if (negative || (!value.empty() && value.front() == '+')) value.remove_prefix(1);
        long n = 0;
        std::size_t digits = 0;
        while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') {
            // The number stops growing once it reaches 1000, so a long run of digits cannot
            // overflow, yet it is still too large for the range check below. The remaining digits
            // are only counted.
            if (n < 1000) n = n * 10 + (value[digits] - '0');
            ++digits;
        }
        // A minus sign rejects the line even for "-0". Text after the digits is ignored: "3x" sets
        // 3, while "12" is out of range and keeps the current value.
        if (digits == 0 || negative) return;
        if (n >= 0 && n <= 8) activeCellMove_ = static_cast<int>(n);
    } else if (StartsWith(line, t.formSize)) {
        if (!ValueAfterEquals(line, value)) return;
        // An unknown size word keeps the current value, unlike the underline below, where an
        // unknown word selects the thin line, 0.
        if (StartsWith(value, t.dai)) formTextSize_ = 1;
        else if (StartsWith(value, t.shou)) formTextSize_ = 0;
    } else if (StartsWith(line, t.underline)) {
        if (!ValueAfterEquals(line, value)) return;
        if (StartsWith(value, t.chuubuto)) underlineWidth_ = 1;
        else if (StartsWith(value, t.futosen)) underlineWidth_ = 2;
        else underlineWidth_ = 0;
    }
}

int COptionSettei::SetActiveCellMoveByCommand(unsigned command)
{
    int v = MoveOfCommand(command);
    if (v >= 0) activeCellMove_ = v;
    return activeCellMove_;
}

bool COptionSettei::IsActiveCellMoveCommand(unsigned command) const
{
    // The test for v >= 0 keeps an unrelated command, which maps to -1, from counting as a
    // movement command.
    int v = MoveOfCommand(command);
    return v >= 0 && v == activeCellMove_;
}

std::string COptionSettei::FileText() const
{
    const Texts& t = T();
    // ValueAfterEquals skips the one blank after '='. The form size and underline words are
    // compared directly after it, so a second blank here would keep them from being recognised.
    const std::string sep = " = ";
    const std::string crlf = "\r\n";
    std::string out;
    // The setters do not check their values, so these lines turn whatever is not 1 into a known
    // word or digit.
    out += t.dentaku + sep + (dentakuInput_ == 1 ? "1" : "0") + crlf;
    out += t.tani + sep + (taniSelect_ == 1 ? "1" : "0") + crlf;
    out += t.chuushaku + sep + (chuushakuBikouSelect_ == 1 ? "1" : "0") + crlf;
    out += t.nengou + sep + (nengouMode_ == 1 ? t.gengou : t.seireki) + crlf;
    out += t.activeCell + sep + std::to_string(activeCellMove_) + crlf;
    // A size other than 0 or 1 is written as an empty value, which ReadLine passes over, leaving
    // the default at the next load.
    out += t.formSize + sep +
           (formTextSize_ == 1 ? t.dai : formTextSize_ == 0 ? t.shou : std::string()) + crlf;
    out += t.underline + sep +
           (underlineWidth_ == 1 ? t.chuubuto : underlineWidth_ == 2 ? t.futosen : t.hososen) + crlf;
    return out;
}

bool COptionSettei::WriteFile() const { return SaveSettingsFile(path_, FileText()); }

COptionSettei& GlobalOptionSettei()
{
    // The shell writes the global object at the end of a run whose start-up completed, while a
    // failure can still be shown; it must not write again (or after an early end) when destroyed.
    static COptionSettei options;
    // The initialiser runs once, on the first call. A later SetWriteOnDestroy(true) therefore
    // stays in force and is not undone by the next call.
    static const bool quiet = (options.SetWriteOnDestroy(false), true);
    (void)quiet;
    return options;
}

int GetUnderlinePenWidth()
{
    switch (GlobalOptionSettei().GetUnderlineWidth()) {
    case 1: return 25;
    case 2: return 35;
    default: return 1;
    }
}
