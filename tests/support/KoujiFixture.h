// A small generator of job files for the statement forms' tests and benchmark: the job header,
// the composition (.KKS) and one item's rows of .BSK, .TSK, .FSK, .BZH and .HRX, all written
// through the job store, plus record builders that fill the fields the forms read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/BugakeHiroiRec.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/SekisanKekkaRec.h"
#include "common/TantaiKekkaRec.h"
#include "estimate/KoujiKousei.h"

namespace fixture {

// Money-scale value of a whole or decimal number (2.5 -> 25000).
constexpr std::int64_t M(double v) { return static_cast<std::int64_t>(v * 10000 + (v < 0 ? -0.5 : 0.5)); }

// CP932 of UTF-8 text, copied NUL-terminated into a field (cut at a character boundary).
void SetText(char* field, std::size_t size, std::string_view utf8);
template <std::size_t N>
void Set(char (&field)[N], std::string_view utf8)
{
    SetText(field, N, utf8);
}

KoujiJouhouRec Header(std::string_view fileName, int method, std::string_view name1, std::string_view name2,
                      std::string_view mitsumoriNo, std::string_view seikyuuNo, int side = 0);
KoujiKouseiRec Koumoku(std::int32_t key, std::string_view number, std::string_view name, int row);

SekisanKekkaRec Kekka(int rowNumber, int kind, std::string_view name, std::string_view spec = {},
                      std::string_view unit = {}, std::int64_t qty = 0, std::int64_t uriTanka = 0,
                      std::int64_t uriKingaku = 0, std::int64_t genTanka = 0, std::int64_t genKingaku = 0);
TantaiKekkaRec Tantai(int rowNumber, int kind, std::string_view name, std::string_view spec = {},
                      std::string_view unit = {}, std::int64_t qty = 0, std::int64_t uriTanka = 0,
                      std::int64_t uriKingaku = 0, std::int64_t genTanka = 0, std::int64_t genKingaku = 0);
BugakeHiroiRec Hiroi(int rowNumber, std::int64_t rowKey, std::string_view name);
HiroiKyoukyuuRec Kyoukyuu(std::int64_t rowKey, int rowNumber, std::uint16_t options, std::string_view text = {});

// Writers (false when the store refused). Directory kinds: one item's records, in order.
bool WriteHeader(const KoujiJouhouRec& header);
bool WriteKousei(std::string_view fileName, int side, const std::vector<KoujiKouseiRec>& rows);
bool WriteRecords(KoujiFileKind kind, std::string_view fileName, int side, std::int32_t key, const void* records,
                  int count, int size);
template <typename Rec>
bool WriteItem(KoujiFileKind kind, std::string_view fileName, int side, std::int32_t key, const std::vector<Rec>& rows,
               int size = static_cast<int>(sizeof(Rec)))
{
    std::vector<unsigned char> bytes;
    for (const Rec& r : rows) {
        const auto* p = reinterpret_cast<const unsigned char*>(&r);
        bytes.insert(bytes.end(), p, p + size);
    }
    return WriteRecords(kind, fileName, side, key, bytes.data(), static_cast<int>(rows.size()), size);
}

// A job of `items` job items of `rowsPerItem` labour-rated rows each (materials, an expense, a
// labour row, notes, a total), with take-off and supplied-goods rows, unit and composite rows.
// Keys are 101, 102, …; the job's method decides which result files the forms read.
struct SampleJob {
    KoujiJouhouRec header;
    std::vector<KoujiKouseiRec> kousei;
};
SampleJob WriteSampleJob(std::string_view fileName, int method, int items, int rowsPerItem);

// Another company's estimate as the link import finds it, in WORK (folder kind 4): a labour-rated
// job whose composition holds a heading (key 700) at row 1, item 701 "幹線設備（改）" numbered
// "1-1" at row 3 and item 703 "照明設備" numbered "2" at row 7. Items 701, 702 and 703 each have
// one take-off row, one expense row, one result row (a note) and an options record {1, 1, 'A'};
// item 702 is deleted in every kind. Every row's name is "<kind> <key>" ("拾 701", "経 701",
// "結 701"). Returns the source's header.
KoujiJouhouRec WriteRenketuSource(std::string_view fileName);

}  // namespace fixture
