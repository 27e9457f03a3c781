// Damaged database files for walk tests: a table filled with rows from its catalogue entry,
// and one byte of one of its leaf pages changed.
#pragma once

#include <filesystem>
#include <string>

// Adds `rows` rows to `table` of the database file (keys 1..rows, long texts), so that the
// table spans several 4 KB leaf pages.
void FillTable(const std::filesystem::path& file, const std::string& table, int rows);
// Changes the page-type byte of the table's second leaf page (the root when it is the only
// one); returns that page's number.
int DamageSecondLeaf(const std::filesystem::path& file, const std::string& table);
