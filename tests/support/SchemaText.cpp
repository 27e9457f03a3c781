/*
 * Turns the stored definitions of a database into text that a test can compare as one string.
 * Tables come in the caller's order, each with its fields and then its indexes, and the relations
 * follow after the last table.
 */
#include "support/SchemaText.h"

#include "platform/dao/DaoDatabase.h"

namespace {

const char* TypeName(DaoType t)
{
    switch (t) {
    case DaoType::Byte: return "Byte";
    case DaoType::Integer: return "Integer";
    case DaoType::Long: return "Long";
    case DaoType::Currency: return "Currency";
    case DaoType::Text: return "Text";
    case DaoType::LongBinary: return "LongBinary";
    }
    // A type without a case still gives a line, so it shows up as a difference in the text.
    return "?";
}

}  // namespace

std::string SchemaText(const std::filesystem::path& file, std::initializer_list<const char*> tables)
{
    DaoDatabase db;
    db.Open(file, DaoOpenMode::Shared, true);
    std::string out;
    for (const char* name : tables) {
        const DaoDatabase::TableInfo& t = db.Table(name);
        out += "table " + t.name + "\n";
        for (const DaoField& f : t.fields) {
            out += "  " + f.name + " " + TypeName(f.type);
            if (f.type == DaoType::Text || f.type == DaoType::LongBinary) out += " " + std::to_string(f.size);
            if (f.allowZeroLength) out += " zl";
            out += "\n";
        }
        for (const DaoIndex& i : t.indexes) {
            out += "  index " + i.name + " ";
            for (std::size_t k = 0; k < i.fields.size(); ++k) {
                if (k) out += ", ";
                // Fields a and b, the second descending, come out as "a, b desc", followed by the
                // flags on the same line.
                out += i.fields[k].name + (i.fields[k].descending ? " desc" : "");
            }
            if (i.primary) out += " primary";
            if (i.unique) out += " unique";
            if (i.required) out += " required";
            if (i.ignoreNulls) out += " ignorenulls";
            out += "\n";
        }
    }
    // Relations are not filtered by the tables asked for: each one the database reports is
    // written.
    for (const DaoRelation& r : db.Relations()) {
        out += "relation " + r.name + " " + r.table + "." + r.field + " -> " + r.foreignTable + "." +
               r.foreignField;
        // The attributes are bits tested one by one, so a relation can carry several of these
        // words.
        if (r.attributes & dao_relation::kUnique) out += " unique";
        if (r.attributes & dao_relation::kDeleteCascade) out += " cascade";
        if (r.attributes & dao_relation::kDontEnforce) out += " notenforced";
        out += "\n";
    }
    return out;
}
