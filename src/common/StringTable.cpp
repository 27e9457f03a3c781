/*
 * Merges the string tables of the subsystems into one hash map and answers lookups by id from it.
 * The map is built inside the first ResString call and never changes afterwards, so the references
 * handed out stay valid for the rest of the run.
 */
#include "common/StringTable.h"

#include <unordered_map>

#include "strings/BugakeStrings.h"
#include "strings/CustomersStrings.h"
#include "strings/EstimateStrings.h"
#include "strings/FukugouStrings.h"
#include "strings/OneoffStrings.h"
#include "strings/PrintingStrings.h"
#include "strings/SettingsStrings.h"
#include "strings/ShellStrings.h"
#include "strings/SougouSeikyuuStrings.h"
#include "strings/TantaiStrings.h"

namespace {

// Each subsystem's table is added here as it lands; ids are unique across the system.
const std::unordered_map<int, std::string>& Table()
{
    static const std::unordered_map<int, std::string> table = [] {
        std::unordered_map<int, std::string> t;
        // emplace keeps the entry already present: if two tables shared an id, the text of the one
        // merged first would win and the later one would be dropped silently.
        for (const StringEntry& e : kShellStrings) t.emplace(e.id, e.text);
        for (const StringEntry& e : kSettingsStrings) t.emplace(e.id, e.text);
        for (const StringEntry& e : kPrintingStrings) t.emplace(e.id, e.text);
        for (const StringEntry& e : kCustomersStrings) t.emplace(e.id, e.text);
        for (const StringEntry& e : kEstimateStrings) t.emplace(e.id, e.text);
        for (const StringEntry& e : kBugakeStrings) t.emplace(e.id, e.text);
        for (const StringEntry& e : kSougouSeikyuuStrings) t.emplace(e.id, e.text);
        for (const StringEntry& e : kTantaiStrings) t.emplace(e.id, e.text);
        for (const StringEntry& e : kFukugouStrings) t.emplace(e.id, e.text);
        for (const StringEntry& e : kOneoffStrings) t.emplace(e.id, e.text);
        return t;
    }();
    return table;
}

}  // namespace

const std::string& ResString(int id)
{
    // Static because the function returns a reference; a local string would be gone by the time
    // the caller reads it.
    static const std::string empty;
    auto it = Table().find(id);
    return it == Table().end() ? empty : it->second;
}
