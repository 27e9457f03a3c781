// A database file's schema as plain text, for comparing with the layout a database is meant to
// have: one line per table, field, index and relation, in their order.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

// Lines:
//   "table <name>"
//   "  <field> <type>[ <size>][ zl]"   (size for Text and Long Binary; zl: zero length allowed)
//   "  index <name> <field>[ desc][, ...][ primary][ unique][ required][ ignorenulls]"
//   "relation <name> <table>.<field> -> <table>.<field>[ unique][ cascade][ notenforced]"
std::string SchemaText(const std::filesystem::path& file, std::initializer_list<const char*> tables);
