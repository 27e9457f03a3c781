/*
 * Fills a table through the database layer, then breaks one page of it by writing to the file
 * directly. The damage step asks SQLite only for the table's root page and closes that handle
 * before it follows the b-tree through the raw bytes. It sees pages as they lie in the main file,
 * so the rows must have reached that file first.
 */
#include "support/DamagedDb.h"

#include <fstream>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

#include "platform/dao/DaoRecordset.h"

void FillTable(const std::filesystem::path& file, const std::string& table, int rows)
{
    DaoDatabase db;
    db.Open(file, DaoOpenMode::Shared, false);
    const auto& info = db.Table(table);
    DaoRecordset rs(db, table);
    DaoTransaction tx(db);
    for (int i = 1; i <= rows; ++i) {
        rs.AddNew();
        for (std::size_t f = 0; f < info.fields.size(); ++f) {
            const DaoField& field = info.fields[f];
            if (field.autoIncrement) continue;
            const int ord = static_cast<int>(f);
            switch (field.type) {
            case DaoType::Text: {
                // The row number leads, so the texts of two rows differ as long as the field has
                // room for it. The cut leaves the text one character short of the field size: row
                // 12 in a field of 10 gives "12WWWWWWW".
                std::string s = std::to_string(i) + std::string(static_cast<std::size_t>(field.size), 'W');
                s.resize(static_cast<std::size_t>(field.size > 1 ? field.size - 1 : 1));
                rs.SetField(ord, DaoValue::Text(s));
                break;
            }
            case DaoType::LongBinary: rs.SetField(ord, DaoValue::Binary(std::string(16, 'b'))); break;
            default: rs.SetField(ord, DaoValue(i)); break;
            }
        }
        rs.Update();
    }
    tx.Commit();
}

int DamageSecondLeaf(const std::filesystem::path& file, const std::string& table)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) throw std::runtime_error("open");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT rootpage FROM sqlite_schema WHERE type = 'table' AND name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    int root = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(h);
    if (root == 0) throw std::runtime_error("no table " + table);

    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<unsigned char> head(100);
    f.read(reinterpret_cast<char*>(head.data()), 100);
    // Stored high byte first: 0x10, 0x00 gives 4096.
    const int pageSize = head[16] << 8 | head[17];
    auto readPage = [&](int page) {
        std::vector<unsigned char> p(static_cast<std::size_t>(pageSize));
        f.seekg(static_cast<std::streamoff>(page - 1) * pageSize);
        f.read(reinterpret_cast<char*>(p.data()), pageSize);
        return p;
    };
    // The table's leaves in key order.
    std::vector<int> leaves;
    std::vector<int> stack{root};
    auto u16 = [](const std::vector<unsigned char>& p, int at) { return p[at] << 8 | p[at + 1]; };
    auto u32 = [](const std::vector<unsigned char>& p, int at) {
        return int(p[at]) << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3];
    };
    std::function<void(int)> walk = [&](int page) {
        auto p = readPage(page);
        // 0x0d marks a table leaf. Its header is at byte 0 here, since only page 1, the schema's
        // root, has the file header before it.
        if (p[0] == 0x0d) {
            leaves.push_back(page);
            return;
        }
        const int cells = u16(p, 3);
        // Each cell pointer from offset 12 leads to a cell that begins with its left child's page
        // number. The right-most child, at offset 8, has the largest keys, so it is visited last
        // to keep the leaves in key order.
        for (int c = 0; c < cells; ++c) walk(u32(p, u16(p, 12 + 2 * c)));
        walk(u32(p, 8));
    };
    walk(root);
    const int victim = leaves.size() > 1 ? leaves[1] : leaves[0];
    // Pages count from 1: with 4 KB pages, page 3 starts at byte 8192.
    f.seekp(static_cast<std::streamoff>(victim - 1) * pageSize);
    const char bad = 0x37;  // no page type
    f.write(&bad, 1);
    return victim;
}
