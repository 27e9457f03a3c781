/*
 * Copies a price book from a medium into two databases: class names into the mapping database,
 * materials into the material table. LineReader cuts a file into bounded lines, the parse
 * functions turn a line into a fixed-size CP932 record, and the write steps derive numeric keys
 * from the code digits. A material line passes through major, middle and detail in that order, the
 * outer two being written just when the first 4 or 7 characters of the code change. Between lines,
 * slot tables remember which row numbers the current parent has taken, so ImportFile resets them
 * before reading.
 */
#include "wizards/BukkaTorikomi.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "common/Money.h"
#include "materials/bugake/CategoryRows.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "platform/dao/DaoDatabase.h"
#include "wizards/HokanSagyou.h"

namespace fs = std::filesystem;

namespace BukkaTorikomi {

namespace {

constexpr int kSeekEqual = 2;
// These limits are also the highest row number TakeRow can give at each level; once a table is
// full, further keys get row 0.
constexpr std::size_t kMajorSlots = 500;
constexpr std::size_t kMiddleSlots = 200;
constexpr std::size_t kDetailSlots = 500;
constexpr const char* kUnknown = "不明";

// The book's unit names, codes 01 to 99.
constexpr std::array<const char*, 99> kUnits = {
    "Kg",    "t",      "g",    "―",    "ｍ",      "Km",   "延ｍ",   "0.5m",  "倍",     "―",    "㎡",
    "3.3㎡", "延㎡",   "建㎡", "架㎡", "張㎡",   "壁㎡", "延伏㎡", "施工㎡", "床㎡",  "K㎡",   "延床㎡",
    "伏㎡",  "片面㎡", "ﾘｯﾄﾙ", "ｍ3",   "空ｍ3",  "立面㎡", "両面㎡", "ﾌﾛｱ",  "個",    "枚",   "本",
    "袋",    "基",     "巻",   "缶",   "台",     "張",   "棟",     "組",    "ﾕﾆｯﾄ",  "ｾｯﾄ",  "式",
    "面",    "箇所",   "鉢",   "ﾌﾞｯｼｪﾙ", "束",   "窓",   "把",     "畳",    "箱",    "戸",   "ｷｯﾄ",
    "丁",    "双",     "足",   "着",   "ｽﾊﾟﾝ",   "連",   "点",     "回",    "孔",    "件",   "脚",
    "節",    "受口個", "試料", "ﾘﾝｸﾞ", "瓶",     "株",   "現場",   "日",    "段",    "時間", "極",
    "箇所/月", "基/月", "軒",  "t/日", "㎡/月",  "個/月", "枚/月", "本/日", "組/日", "台/日", "基/日",
    "脚/日", "㎡/日",  "棟/日", "ｍ/月", "ｍ/日", "供/日", "現場/月", "人",  "台/月", "ｾｯﾄ/日", "％",
};

// Changes ASCII letters only and ignores the locale, so the bytes of multi-byte file names pass
// through as they are.
std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// CP932 bytes of `text` up to `max` bytes, never splitting a double-byte character.
template <std::size_t N>
void CopyCut(char (&field)[N], std::string_view text, std::size_t max)
{
    // N - 1 keeps room for a closing zero whatever `max` says. With a 33-byte field and a limit of
    // 32, a text whose 32nd byte is the first half of a double-byte character is cut to 31 bytes.
    const std::size_t n = SjisFitLength(text, std::min(max, N - 1));
    // Clearing the whole field gives the text its terminator and leaves no tail of an older,
    // longer value in a record that is stored as bytes.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), n);
}

// The text from `from` up to the next double quote (or the end); `from` moves onto the quote.
std::string_view UpToQuote(std::string_view line, std::size_t& from)
{
    // Callers may pass a position past the end (ParseLine passes the one after a comma, plus one),
    // and substr would throw on it.
    const std::size_t start = std::min(from, line.size());
    std::size_t end = line.find('"', start);
    if (end == std::string_view::npos) end = line.size();
    from = end;
    return line.substr(start, end - start);
}

// Moves past the next comma; false when there is none.
bool PastComma(std::string_view line, std::size_t& at)
{
    // Quotes mean nothing here: a comma inside a quoted text counts too, unless the caller has
    // first moved onto the closing quote with UpToQuote.
    const std::size_t comma = line.find(',', std::min(at, line.size()));
    if (comma == std::string_view::npos) {
        // Staying at the end makes every later call on the same line fail as well.
        at = line.size();
        return false;
    }
    at = comma + 1;
    return true;
}

std::optional<std::string> Cp932(const char* utf8)
{
    return Utf8ToCp932(utf8);
}

// strnlen keeps the read inside the field even when the text fills it and no zero byte follows.
std::string Text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// Rows of a level put into the slots of their row numbers (1 … the slot count); rows without a
// key or with another number are left out.
template <typename Rec>
void LoadSlots(std::vector<std::int64_t>& slots, std::size_t count, const std::vector<Rec>& rows)
{
    // Index 0 stands for row 1, and the value 0 marks a free slot, which is why a record with key
    // 0 cannot be placed. If two records claim the same row, the later one holds the slot.
    slots.assign(count, 0);
    for (const Rec& r : rows) {
        const std::int64_t key = r.key;
        const int row = r.row;
        if (key != 0 && row >= 1 && row <= static_cast<int>(count)) slots[static_cast<std::size_t>(row - 1)] = key;
    }
}

}  // namespace

int KubunFromCode(std::string_view two)
{
    // Anything that does not start with two digits shares division 6 with the gaps between the
    // ranges below: "19" gives 4, while "17" and "35" match no range and give 6.
    if (two.size() < 2 || two[0] < '0' || two[0] > '9' || two[1] < '0' || two[1] > '9') return 6;
    const int n = (two[0] - '0') * 10 + (two[1] - '0');
    if (n <= 9) return 5;
    if (n <= 16 || n == 19) return 4;
    if ((n >= 20 && n <= 34) || n == 36 || n == 39) return 3;
    if (n >= 40 && n <= 49) return 1;
    if (n >= 50 && n <= 59) return 2;
    return 6;
}

std::vector<HokanSagyou::DriveEntry> DriveEntries(const std::vector<Drive>& drives)
{
    std::vector<HokanSagyou::DriveEntry> entries;
    for (const Drive& d : drives) {
        // A drive whose type gets no label below stays null and is left out of the list.
        const char* kind = nullptr;
        if (d.type == DriveType::Removable)
            kind = d.letter == 'A' || d.letter == 'B' ? " (フロッピーディスク)" : " (MO 又は取出可能ディスク)";
        else if (d.type == DriveType::CdRom)
            kind = " (ＣＤ－ＲＯＭ)";
        // The book's files may also have been copied to a disk of this machine (the home folder
        // is C:) or a shared folder: a list of the media alone ends the road where none is
        // mounted.
        else if (d.type == DriveType::Fixed)
            kind = " (ハードディスク)";
        else if (d.type == DriveType::Network)
            kind = " (ネットワークドライブ)";
        if (kind) entries.push_back({d.letter, std::string(1, d.letter) + ":" + kind});
    }
    return entries;
}

bool BunruiImported()
{
    const auto bytes = ReadWholeFile(CBukkaTaiouDb::Folder() / kMarkerName, 64);
    // Longer files pass too; just the first four bytes are looked at.
    if (!bytes || bytes->size() < 4) return false;
    std::int32_t value = 0;
    // Copied because the byte buffer need not be aligned for an integer. The value is in the
    // machine's own byte order, as WriteMarker stores it.
    std::memcpy(&value, bytes->data(), 4);
    return value == 1;
}

bool WriteMarker(std::string* error)
{
    const fs::path folder = CBukkaTaiouDb::Folder();
    if (!HokanSagyou::MakeDirs(folder)) {
        if (error) *error = SystemErrorText(errno);
        return false;
    }
    const std::int32_t one = 1;
    return WriteFileAtomic(folder / kMarkerName, &one, sizeof one, error);
}

// --- lines -------------------------------------------------------------------------------------

LineReader::~LineReader()
{
    if (fd_ >= 0) ::close(fd_);
}

bool LineReader::Open(const fs::path& path)
{
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
    // open from waiting on a FIFO that has no writer. The type is then checked on the open
    // descriptor, so the file checked is the file read.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) return true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return false;
}

bool LineReader::Fill()
{
    if (eof_ || fd_ < 0) return false;
    // Drops the bytes already handed out, so the buffer does not grow with the file. This moves
    // the unread bytes to the front: offsets taken before a Fill no longer hold afterwards.
    buffer_.erase(0, at_);
    at_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + 65536);
    const ssize_t n = ::read(fd_, buffer_.data() + old, 65536);
    // A failed read returns -1, which counts as 0 here, so the buffer shrinks back to its old
    // content.
    buffer_.resize(old + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    // An error ends the input just as the end of the file does; what is already buffered is still
    // handed out by Next.
    if (n <= 0) eof_ = true;
    return n > 0;
}

std::optional<std::string> LineReader::Next()
{
    // Reads on until a line feed or kMaxLine bytes are buffered, or the input ends, so a file
    // without line feeds cannot fill the memory.
    while (buffer_.size() - at_ < kMaxLine && buffer_.find('\n', at_) == std::string::npos && Fill()) {
    }
    if (at_ >= buffer_.size()) return std::nullopt;
    const std::size_t window = std::min(kMaxLine, buffer_.size() - at_);
    const std::size_t lf = buffer_.find('\n', at_);
    std::size_t take = window;
    // The line feed counts towards the limit. A line of 300 characters comes out as 255 bytes,
    // then as 45 characters whose take is 46 with the line feed.
    if (lf != std::string::npos && lf - at_ < window) take = lf - at_ + 1;
    std::string line = buffer_.substr(at_, take);
    at_ += take;
    // Set before CR and LF are stripped, so the sizes reported as progress add up to the bytes of
    // the file.
    lastSize_ = take;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // An empty line comes back as an empty string; only the end of the input gives no value, and
    // the callers' loops rely on that difference.
    return line;
}

std::optional<fs::path> RootFile(const fs::path& root, std::string_view name)
{
    // Both names are raised to capitals, so "CHUBRI" and "chubri" match as well. Among several
    // matches the first plain file in directory order is taken.
    const std::string wanted = Upper(name);
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (Upper(it->path().filename().string()) != wanted) continue;
        // A separate error code, so that an entry whose type cannot be read is passed over without
        // ending the loop.
        std::error_code typeEc;
        if (!it->is_symlink(typeEc) && it->is_regular_file(typeEc)) return it->path();
    }
    return std::nullopt;
}

std::optional<fs::path> MaterialFile(const fs::path& root)
{
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A dot anywhere in the name rules the file out, hidden files with a leading dot included.
        if (name.find('.') != std::string::npos) continue;
        const std::string upper = Upper(name);
        if (upper == "CHUBRI" || upper == "SYOBRI") continue;  // the classification disk's files
        std::error_code typeEc;
        if (!it->is_symlink(typeEc) && it->is_regular_file(typeEc)) found.push_back(it->path());
    }
    if (found.empty()) return std::nullopt;
    // Directory order is not defined, so the smallest path is chosen to get the same file each
    // time from the same medium.
    return *std::min_element(found.begin(), found.end());
}

// --- the classification files --------------------------------------------------------------------

namespace {

// The code after the line's opening quote and the name: the first quoted text after `commas`
// commas.
bool ParseClassLine(std::string_view line, int commas, std::string_view& code, std::string_view& name)
{
    if (line.empty() || line[0] != '"') return false;
    std::size_t at = 1;
    // Leaves `at` on the closing quote, so commas are counted from behind the code. With one
    // comma, "1234","ABC" gives the code 1234 and the name ABC.
    code = UpToQuote(line, at);
    if (code.empty()) return false;
    for (int i = 0; i < commas; ++i)
        if (!PastComma(line, at)) return false;
    const std::size_t open = line.find('"', at);
    if (open == std::string_view::npos) return false;
    at = open + 1;
    name = UpToQuote(line, at);
    return true;
}

}  // namespace

bool ParseChubri(std::string_view line, BukkaChuubunruiRec& out)
{
    std::string_view code, name;
    if (!ParseClassLine(line, 1, code, name)) return false;
    // The record is reset only once the line has parsed; a refused line leaves the caller's record
    // untouched.
    out = BukkaChuubunruiRec{};
    CopyCut(out.code, code, 4);
    // The code carries its own parent: "1234" belongs to "12", and those two digits also give the
    // division, here 4.
    CopyCut(out.parentCode, code, 2);
    CopyCut(out.name, name, 30);
    out.division = static_cast<std::int16_t>(KubunFromCode(code.substr(0, 2)));
    return true;
}

bool ParseShoubri(std::string_view line, BukkaShoubunruiRec& out)
{
    std::string_view code, name;
    if (!ParseClassLine(line, 2, code, name)) return false;
    out = BukkaShoubunruiRec{};
    CopyCut(out.code, code, 7);
    // The first four characters are the code of the middle class as ParseChubri stores it, so
    // "1234567" hangs under "1234".
    CopyCut(out.parentCode, code, 4);
    CopyCut(out.name, name, 30);
    return true;
}

BunruiResult ImportBunrui(const fs::path& root, const std::function<void(std::uint64_t)>& onStart,
                          const std::function<void(std::uint64_t)>& onAdvance)
{
    // Both files are looked for before the database is opened, so a wrong medium changes nothing.
    const auto chubri = RootFile(root, "Chubri");
    if (!chubri) {
        ShowMessage("建設物価の中分類名称ファイル(Chubri)が見つかりません。", kErrorCaption);
        return BunruiResult::NoChubri;
    }
    const auto syobri = RootFile(root, "Syobri");
    if (!syobri) {
        ShowMessage("建設物価の小分類名称ファイル(Syobri)が見つかりません。", kErrorCaption);
        return BunruiResult::NoSyobri;
    }
    std::error_code ec;
    // Counted in bytes, the same unit in which LastSize feeds onAdvance.
    const std::uint64_t total = fs::file_size(*chubri, ec) + fs::file_size(*syobri, ec);
    // The steps' own messages become the cause of this step's one message.
    CaughtStepMessages steps;
    CBukkaTaiouDb db;
    if (!db.Open()) {
        steps.Release();
        ShowFailure(WithCause("分類名称の取り込み先が作成できません。", steps.Caught()), kErrorCaption);
        return BunruiResult::NoDatabase;
    }
    if (onStart) onStart(total);
    // Shared by both loops: the first refused write stops its loop, keeps the second file from
    // being read and prevents the commit.
    bool written = true;
    try {
        DaoTransaction transaction(db.Database());
        {
            LineReader reader;
            if (reader.Open(*chubri)) {
                while (written) {
                    const auto line = reader.Next();
                    if (!line) break;
                    BukkaChuubunruiRec rec;
                    // A line that does not parse is passed over without being an error, yet its
                    // bytes still count as progress.
                    if (ParseChubri(*line, rec)) written = db.WriteChuubunrui(rec) != 0;
                    if (onAdvance) onAdvance(reader.LastSize());
                }
            }
        }
        {
            LineReader reader;
            if (written && reader.Open(*syobri)) {
                while (written) {
                    const auto line = reader.Next();
                    if (!line) break;
                    BukkaShoubunruiRec rec;
                    if (ParseShoubri(*line, rec)) written = db.WriteShoubunrui(rec) >= 0;
                    if (onAdvance) onAdvance(reader.LastSize());
                }
            }
        }
        if (written) transaction.Commit();
    } catch (const DaoException& e) {
        // The commit itself refused (the disk filled at the end).
        steps.Release();
        db.Close();
        ShowFailure(WithCause(kBunruiRefusedText, e.Description()), kErrorCaption);
        return BunruiResult::WriteRefused;
    }
    // The transaction object went out of scope with the try block, so its commit or rollback is
    // over before the database closes.
    db.Close();
    steps.Release();
    if (!written) {
        ShowFailure(WithCause(kBunruiRefusedText, steps.Caught()), kErrorCaption);
        return BunruiResult::WriteRefused;
    }
    std::string error;
    // Written last, after the names are committed, so an import that stops earlier sets no marker.
    // If the marker is refused, the committed names stay and the message asks for another run.
    if (!WriteMarker(&error)) {
        ShowFailure(WithCause(kMarkerRefusedText, error), kErrorCaption);
        return BunruiResult::WriteRefused;
    }
    return BunruiResult::Done;
}

// --- the material file ---------------------------------------------------------------------------

std::string UnitName(std::string_view code)
{
    if (code.size() < 2) return {};
    // The low four bits of an ASCII digit are its value, so "07" gives 7 and the seventh name, 延ｍ.
    // Two masked bytes can reach 165, so the range check must come before the table is indexed.
    const int n = 10 * (static_cast<unsigned char>(code[0]) & 15) + (static_cast<unsigned char>(code[1]) & 15);
    if (n <= 0 || n >= 100) return {};
    return Cp932(kUnits[static_cast<std::size_t>(n - 1)]).value_or(std::string());
}

std::int64_t KeyFromCode(std::string_view code)
{
    std::int64_t key = 0;
    // Leading zeros vanish ("0012" gives 12), and an empty text gives 0. Codes of 11 digits do not
    // fit 32 bits, hence the 64-bit key.
    for (char c : code) key = key * 10 + (static_cast<unsigned char>(c) & 15);
    return key;
}

std::int64_t SplitRank(std::int64_t x, std::int64_t s, std::int64_t p)
{
    // A rank equal to its standard follows the price exactly, so that importing the same book
    // again changes nothing.
    if (x == 0 || s == 0 || x == s) return p;
    // Keeps the rank's ratio to its old standard: with a standard of 100 yen, a rank of 80 yen and
    // a new price of 120 yen, the result is 80 × 120 ÷ 100 = 96 yen.
    return RoundCurrency(MulDiv(x, p, s), 2);
}

int CTorikomiBukka::ParseLine(std::string_view line, BukkaLineRec& out)
{
    // Every field starts as zeros, so whatever a short line does not reach stays an empty text.
    out = BukkaLineRec{};
    if (line.empty() || line[0] != '"') return -1;
    // An empty code means skip the line, whereas -1 makes ImportFile stop reading the file.
    if (line.size() > 1 && line[1] == '"') return 0;
    if (line.size() < 12) return -1;  // the code's 11 characters must be there
    for (std::size_t i = 1; i <= 11; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c > '9') return -1;  // also every byte from 0x80 up
    }
    // The field has 12 bytes and was zeroed above, so the terminator survives.
    std::memcpy(out.code, line.data() + 1, 11);
    std::size_t at = 12;
    // Fields 2 and 3: quoted texts.
    for (int field = 2; field <= 3; ++field) {
        // A line that ends early is still a material line once its code is read; an absent price
        // later counts as 0.
        if (!PastComma(line, at)) return 1;
        // Steps over the opening quote. UpToQuote then stops on the closing one, so commas within
        // the name or the specification do not shift the fields.
        std::size_t from = at + 1;
        const std::string_view text = UpToQuote(line, from);
        if (field == 2)
            CopyCut(out.name, text, 32);
        else
            CopyCut(out.spec, text, 36);
        at = from;
    }
    // Starts on the closing quote of field 3; four commas later `at` is on the first character of
    // field 7.
    for (int field = 4; field <= 7; ++field)
        if (!PastComma(line, at)) return 1;
    // Field 7: the unit code after its opening quote.
    if (at + 2 < line.size()) {
        const std::string unit = UnitName(line.substr(at + 1, 2));
        CopyCut(out.unit, unit, 8);
    }
    // Three more commas lead from the start of field 7 to the start of field 10, the price.
    for (int field = 8; field <= 10; ++field)
        if (!PastComma(line, at)) return 1;
    std::size_t n = 0;
    while (n < 11 && at + n < line.size() && line[at + n] >= '0' && line[at + n] <= '9') ++n;
    // Takes the leading digits only, at most 11 to leave the terminator. A field that starts with
    // anything else copies nothing.
    std::memcpy(out.price, line.data() + at, n);
    return 1;
}

std::int16_t CTorikomiBukka::TakeRow(std::vector<std::int64_t>& slots, std::int64_t key)
{
    // A key that already has a row keeps it, so repeated imports do not move it. With slots {7, 0,
    // 9}, key 9 gets row 3 and key 5 the free row 2.
    const auto found = std::find(slots.begin(), slots.end(), key);
    if (found != slots.end()) return static_cast<std::int16_t>(found - slots.begin() + 1);
    const auto empty = std::find(slots.begin(), slots.end(), 0);
    if (empty == slots.end()) return 0;  // no row left: kept in the table, not placed
    *empty = key;
    return static_cast<std::int16_t>(empty - slots.begin() + 1);
}

bool CTorikomiBukka::EnsureDaibunrui(std::string_view code4)
{
    const std::int64_t key = KeyFromCode(code4);
    BukkaChuubunruiRec named;
    std::string name = Cp932(kUnknown).value_or(std::string());
    // A class the names do not hold still goes to the division its code gives, where its
    // materials are looked for, not to one nobody opens for them.
    int division = KubunFromCode(code4.substr(0, 2));
    // The imported class names win over the defaults set above, for the name and for the division.
    if (names_ && names_->ReadChuubunrui(named, std::string(code4))) {
        name = Text(named.name, sizeof named.name);
        division = named.division;
    }
    // The slots belong to one division and are reloaded only when it changes; rows given since the
    // load are already in them through TakeRow.
    if (division != division_) {
        division_ = division;
        std::vector<ZairyouDaibunruiRec> rows;
        if (db_.Seek(0, 2, division, kSeekEqual)) {
            while (!db_.IsEOF(0)) {
                ZairyouDaibunruiRec r{};
                // The walk runs on into the next division's rows, so the first foreign one ends
                // it.
                if (!db_.ReadMajor(r, 0) || r.kubun != division) break;
                rows.push_back(r);
                if (db_.MoveNext(0)) break;
            }
        }
        LoadSlots(majors_, kMajorSlots, rows);
    }
    // Built afresh without reading a stored row first, unlike the middle and detail records, so
    // name and row number are set on every import.
    ZairyouDaibunruiRec rec{};
    rec.key = key;
    rec.kubun = static_cast<std::int16_t>(division);
    CopyCut(rec.name, name, 30);
    rec.row = TakeRow(majors_, key);
    return db_.WriteMajor(rec) != 0;
}

bool CTorikomiBukka::EnsureChuubunrui(std::string_view code7, std::string_view code4)
{
    const std::int64_t key = KeyFromCode(code7);
    ZairyouChuubunruiRec rec{};
    // A middle category already in the table keeps its name and parent, and only its row is
    // settled again; the class names are consulted for new ones.
    if (!db_.ReadMiddle(rec, key)) {
        rec = ZairyouChuubunruiRec{};
        rec.key = key;
        rec.parentKey = KeyFromCode(code4);
        BukkaShoubunruiRec named;
        if (names_ && names_->ReadShoubunrui(named, std::string(code7)))
            CopyCut(rec.name, Text(named.name, sizeof named.name), 30);
        else
            CopyCut(rec.name, Cp932(kUnknown).value_or(std::string()), 30);
    }
    // Compared by the record's own parent, not by `code4`, because a stored category may sit under
    // another major, and its row must be free there.
    if (rec.parentKey != majorKey_) {
        majorKey_ = rec.parentKey;
        LoadSlots(middles_, kMiddleSlots, ReadMiddlesOf(db_, majorKey_));
    }
    rec.row = TakeRow(middles_, key);
    return db_.WriteMiddle(rec) != 0;
}

bool CTorikomiBukka::WriteShousai(const BukkaLineRec& line, std::string_view code7)
{
    const std::int64_t key = KeyFromCode(Text(line.code, sizeof line.code));
    ZairyouShousaiRec rec{};
    // The stored record is needed for its old standard price and ranks, from which the new ranks
    // are worked out.
    if (!db_.ReadDetail(rec, key)) {
        rec = ZairyouShousaiRec{};
        rec.key = key;
    }
    rec.parentKey = KeyFromCode(code7);
    CopyCut(rec.name, Text(line.name, sizeof line.name), 32);
    CopyCut(rec.spec, Text(line.spec, sizeof line.spec), 36);
    CopyCut(rec.unit, Text(line.unit, sizeof line.unit), 8);
    // The price field is in 0.01 yen.
    const std::int64_t p = KeyFromCode(Text(line.price, sizeof line.price)) * (kYen / 100);
    // The packed record's money is copied out and back (its fields are not aligned).
    std::int64_t set[4], cleared[4] = {};
    std::memcpy(set, priceMode == kIntoPrices ? rec.prices : rec.costs, sizeof set);
    // Must run before set[0] is replaced, since each rank is scaled by the old standard. In a new
    // record all are 0, so every rank takes the new price.
    for (int i = 1; i < 4; ++i) set[i] = SplitRank(set[i], set[0], p);
    set[0] = p;
    std::memcpy(priceMode == kIntoPrices ? rec.prices : rec.costs, set, sizeof set);
    // The block not chosen by priceMode is zeroed, so an imported material has values in prices or
    // in costs, not in both.
    std::memcpy(priceMode == kIntoPrices ? rec.costs : rec.prices, cleared, sizeof cleared);
    // Row numbers count within one middle category, so its taken rows are loaded when the parent
    // changes.
    if (rec.parentKey != middleKey_) {
        middleKey_ = rec.parentKey;
        LoadSlots(details_, kDetailSlots, ReadDetailsOf(db_, middleKey_));
    }
    rec.row = TakeRow(details_, key);
    if (!db_.WriteDetail(rec)) return false;
    ++written_;
    return true;
}

int CTorikomiBukka::ImportFile(const fs::path& path, CBukkaTaiouDb& names)
{
    names_ = &names;
    // The object can be used for several files; the slots and the keys they belong to are reset
    // together, so no row numbers of an earlier run are taken for current ones.
    majors_.assign(kMajorSlots, 0);
    middles_.assign(kMiddleSlots, 0);
    details_.assign(kDetailSlots, 0);
    division_ = -1;
    majorKey_ = 0;
    middleKey_ = 0;
    written_ = 0;
    // Empty at first, so the first material line differs from both and its two categories are
    // settled before it is written.
    std::string code4, code7;
    if (!db_.Open(2, 0)) return kTold;  // the material table said why
    LineReader reader;
    if (!reader.Open(path)) {
        // Saved at once, because closing the database may change errno.
        const int err = errno;
        db_.Close();
        ShowFailure(WithCause("資材データのファイルを開けません。", SystemErrorText(err)), kErrorCaption);
        return kTold;
    }
    // Ends as 0, as -1 for a malformed line or as kTold for a refused write. kTold is negative
    // too, so it has to be tested before the plain `< 0` below.
    int result = 0;
    int lineNo = 0;
    std::string refused;  // the cause of a refused write
    int refusedLine = 0;  // its line; 0 for the commit at the end
    {
        // A refused write's own message becomes the cause of the import's one message.
        CaughtStepMessages steps;
        try {
            // One transaction for the file: the book's thousands of rows are written at once, and
            // a program stopped half-way, or a write the disk refuses, leaves the table as it was.
            DaoTransaction transaction(db_.Database());
            while (const auto line = reader.Next()) {
                ++lineNo;
                BukkaLineRec rec;
                const int parsed = ParseLine(*line, rec);
                if (parsed < 0) {
                    result = -1;
                    break;
                }
                if (parsed > 0) {
                    const std::string_view code(rec.code, 11);
                    bool ok = true;
                    if (code.substr(0, 4) != code4) {
                        // A copy, because `code` points into `rec`, which lives for one turn of
                        // the loop.
                        code4 = std::string(code.substr(0, 4));
                        ok = EnsureDaibunrui(code4);
                    }
                    // A change in the first 4 characters is also a change in the first 7, so a new
                    // major always brings its middle category with it.
                    if (ok && code.substr(0, 7) != code7) {
                        code7 = std::string(code.substr(0, 7));
                        ok = EnsureChuubunrui(code7, code4);
                    }
                    if (!ok || !WriteShousai(rec, code7)) {
                        // Fetched here because `steps` ends with this block, while the message is
                        // built after it.
                        refused = steps.Caught();
                        refusedLine = lineNo;
                        result = kTold;
                        break;
                    }
                }
                if (onAdvance) onAdvance(reader.LastSize());
            }
            // A malformed line ends the file with the lines before it imported; a refused write
            // takes the whole file back (the transaction rolls back uncommitted).
            if (result != kTold) transaction.Commit();
        } catch (const DaoException& e) {
            refused = e.Description();
            result = kTold;
        }
    }
    db_.Close();
    // The names database belongs to the caller and is borrowed for this run only.
    names_ = nullptr;
    if (result == kTold) {
        // Nothing of the file went in: no Finish, and the refusal says where and why.
        written_ = 0;
        const std::string where = refusedLine > 0 ? std::to_string(refusedLine) + " 行目の" : std::string();
        ShowFailure(WithCause(where + "資材データを書き込めなかったため、取り込みを取り消しました。"
                                      "資材データは取り込まれていません。",
                              refused),
                    kErrorCaption);
        return kTold;
    }
    if (result < 0) return -1;
    return written_ > 0 ? 1 : 0;
}

}  // namespace BukkaTorikomi
