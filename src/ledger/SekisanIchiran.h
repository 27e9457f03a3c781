// The estimate list of a drawer: one card per job of a fiscal year and document kind, newest
// first; where the cards lie on the window; paging and the keys; the year kept in 積算年度.ini.
// Plain code, so the window only draws and forwards input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "common/SekisanDaityouRec.h"

// The document kinds of the list.
enum IchiranKind { kIchiranMitsumori = 0, kIchiranSeikyuu = 1, kIchiranSougou = 2 };

inline constexpr int kIchiranMinEntries = 100;

#pragma pack(push, 1)
struct IchiranEntry {
    std::int64_t key = 0;        // 工事コード; 0 = empty card
    char number[13] = {};        // 見積番号 (kind 0) or 請求番号
    char kenmei[37] = {};        // 工事件名１
    char tokuisaki[62] = {};     // customer name, at most 60 bytes
    std::int32_t keishiki = 0;   // 積算形式
    std::int64_t amount = 0;     // 提出金額 (kind 0) or 請求金額
    PackedDate sakusei;          // the kind's creation date
    PackedDate insatsu;          // the kind's print date
};
#pragma pack(pop)
static_assert(sizeof(IchiranEntry) == 140);

// The one rule that puts a ledger row on a card (loading, a new job, a change, a copy).
// `customerName` is CP932; it is cut at a character boundary.
IchiranEntry MakeIchiranEntry(const SekisanDaityouRec& row, int kind, const std::string& customerName);
// The kind's creation date of a row.
const PackedDate& IchiranCreationDate(const SekisanDaityouRec& row, int kind);
// A row is listed on a kind's side when that kind's creation date is valid.
bool IsListedOnKind(const SekisanDaityouRec& row, int kind);

// Loads the drawer's jobs of the year and kind from the ledger into `entries`: at least 100
// entries, the taken ones first and newest (largest key) first. Customer names come from the
// customer database when it opens. Returns the count of jobs taken; 0 as well when the ledger
// cannot be opened (it shows its own message).
int LoadIchiran(std::int64_t drawerKey, int year, int kind, std::vector<IchiranEntry>& entries);

// Card labels.
const char* KingakuLabel(int kind);        // UTF-8: "見積(印刷)額", "請求(印刷)額", "総合(印刷)額"
// The amount text of a card (CP932, yen sign byte 0x5C): empty unless the amount is above 0 and
// the print date has a year.
std::string CardAmountText(const IchiranEntry& e);

// ---- layout

struct IchiranRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

inline constexpr int kCardPitchX = 297;
inline constexpr int kCardWidth = 291;

struct IchiranLayout {
    int columns = 1;
    int rows = 1;
    int pitchY = 104;   // 104 + 5 x height adjustment
    IchiranRect window;  // in the parent's client area
    IchiranRect cardArea;  // window coordinates: the cards, the scroll bar at its right
    int captionHeight = 0;
    int scrollBarWidth = 0;

    // From the parent's client size, the scroll bar's width, the caption's height and the
    // shell's height adjustment (0 or -2). At least one column and one row.
    static IchiranLayout Compute(int clientWidth, int clientHeight, int scrollBarWidth, int captionHeight,
                                 int heightAdjust);
    int PageSize() const { return columns * rows; }
    // The card at a place of the page (0 .. PageSize()-1), window coordinates.
    IchiranRect CardRect(int slot) const;
    // The slot under a point (the card shrunk by 2 pixels), or -1.
    int HitTest(int x, int y) const;
};

// ---- paging and selection

struct IchiranPaging {
    int columns = 1;
    int rows = 1;
    int count = kIchiranMinEntries;  // entries in the array
    int first = 0;                   // first card of the page, a multiple of columns
    int selected = -1;               // -1 none

    int PageSize() const { return columns * rows; }
    // The scroll range in card rows: 0 .. rows x (pages - 1).
    int ScrollMax() const;
    int ScrollPos() const { return columns > 0 ? first / columns : 0; }
    // Moves the page to a card row, clamped to the range.
    void ScrollTo(int row);
    bool OnPage(int index) const { return index >= first && index < first + PageSize(); }
    // An arrow key: 0 left, 1 right, 2 up, 3 down. Moves within the page's row or column; up and
    // down at the page's edge scroll one card row and keep the place on the page. With no card of
    // the page selected any arrow selects the page's first card.
    void Arrow(int direction);
};

// ---- 積算年度.ini: the year as a little-endian int32, in the data folder

std::filesystem::path NendoFilePath();
// Nothing when the file is missing or shorter than 4 bytes.
std::optional<int> ReadNendoFile(const std::filesystem::path& path);
bool WriteNendoFile(const std::filesystem::path& path, int year);
