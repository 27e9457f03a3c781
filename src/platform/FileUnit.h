// Changes to several files made as one unit: after a kill at any moment the files read as before
// the unit or as after it, never some of each. Begin writes a record naming what the unit covers
// (per folder, the files whose names begin with a prefix; a folder below the record's own named
// relative to it, so that a medium mounted at another path still finds it) and a payload of the
// caller's; while
// the unit is open, a covered file changed in place keeps its rollback journal (".<file>.gjnl")
// until the unit ends, a covered file replaced whole or removed keeps its old content under
// ".<file>.gold" (a second name of the old file, nothing copied), and a covered file created is
// marked by an empty ".<file>.gnew". Removing the record is the commit; what the unit kept is
// removed after it. A unit whose record outlived its process is rolled back by RollBackRecord
// (the program does so at its next start). It holds against a power loss as a single file's save
// does: the record and its folder are synced before the first change, every covered file changed
// in place is synced before the record is removed, and the record's folder after its removal;
// what the unit kept goes only after that. On a medium without hard links (exFAT, FAT) a replaced
// or removed file's old content is moved aside under the same name instead of linked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Plays the save journal at `journal` back onto `path` (the file layer's play-back, for a unit's
// rollback); the journal stays.
bool PlayJournalOnto(const std::filesystem::path& journal, const std::filesystem::path& path);

class FileUnit {
public:
    struct Member {
        std::filesystem::path folder;
        std::string prefix;  // "<job name>." for a job's files; a whole name covers that file
    };

    // Which folders a record found on the disk may name, so that a record on a medium the program
    // did not just write cannot reach beyond its own tree: at or below the record's own folder (a
    // job's or a document's units in the data folder), the same with no link on the way down (a
    // backup destination or a hand-over folder: a stick formatted with links would lead anywhere),
    // below its folder's parent too (the data folder's file-set restore, which covers MASTER beside
    // DATA), or any folder (the update's own records, which name the program's folders).
    enum class Reach : std::uint8_t { Own, Medium, Parent, Anywhere };

    FileUnit() = default;
    // A unit still open is rolled back.
    ~FileUnit();
    FileUnit(const FileUnit&) = delete;
    FileUnit& operator=(const FileUnit&) = delete;

    // Writes the record at `record` and opens the unit (one per process at a time). False, with
    // nothing changed, when the record cannot be written or another unit is open. With
    // `untilFirstChange` the record is written only before the first covered file changes (a unit
    // that changes nothing costs no sync); only for a unit whose payload is all it keeps outside
    // the covered files, and a writer in place calls EnsureRecord before its journal.
    // A record there already is rolled back first, read within `reach`; a member beyond it is
    // refused. A leftover mark there (a commit of an earlier unit killed while it cleared up) has
    // what that unit kept of the members' files cleared first: it is no part of this unit.
    bool Begin(const std::filesystem::path& record, std::vector<Member> members, std::string_view payload,
               std::string* error = nullptr, bool untilFirstChange = false, Reach reach = Reach::Own);
    // The record written, when Begin left it for the first change. False when it cannot be (true
    // when no unit is open).
    bool EnsureRecord();
    // Keeps every change; false when the record could not be removed (then the unit stays open
    // and rolls back when it ends).
    bool Commit();
    // Puts every covered file back as it was at Begin and removes the record.
    bool RollBack();
    // Ends the unit here without a rollback, its record and what it kept left for the next
    // start: for a unit whose outcome something else already decided (a database's commit that
    // the record's owner reads at the start), when its own commit failed.
    void LeaveToStart() { Finish(); }
    bool IsOpen() const { return open_; }
    const std::filesystem::path& Record() const { return record_; }

    // The open unit that covers `path`, or null.
    static FileUnit* Covering(const std::filesystem::path& path);

    // Called by the file layer. Before a covered file is replaced whole or removed: keeps its old
    // content, or marks it created when missing (once per unit and file).
    bool KeepOld(const std::filesystem::path& path);
    // Removes a covered file within the unit (its old content kept).
    bool Remove(const std::filesystem::path& path);
    // The replacement that KeepOld made room for failed: a file moved aside (no links here) goes
    // back to its name, so that the file stays as it was whatever the unit then does.
    void PutBackAside(const std::filesystem::path& path);
    // Before a covered file is changed in place by a writer outside the file layer (a database
    // through its engine): `write` puts a whole copy of its present content at the path it is
    // given, which the unit then keeps as the file's old content (once per unit and file).
    bool KeepCopy(const std::filesystem::path& path,
                  const std::function<bool(const std::filesystem::path& old)>& write);
    // The caller has put a covered file back itself: what the unit kept of it goes.
    void DropKept(const std::filesystem::path& path);
    // Where a unit keeps the old content of `path`.
    static std::filesystem::path OldContentPath(const std::filesystem::path& path);
    // Where KeepCopy has its copy written before it stands as the old content (a writer's own
    // companions beside it, a database's journal, are the writer's to clear).
    static std::filesystem::path CopyPartPath(const std::filesystem::path& path);
    // The journal that a change in place of a covered file appends to; empty when it needs none
    // (the file was created or replaced within the unit, which keeps its old state already).
    std::filesystem::path JournalFor(const std::filesystem::path& path);

    // A save in place of a covered file under way: where its batches begin in the unit's journal
    // and the file's length before it (so that a failed save undoes only itself).
    struct Session {
        std::int64_t start = 0;
        std::int64_t oldSize = 0;
    };
    Session& SessionOf(const std::filesystem::path& path) { return sessions_[path.string()]; }

    // The payload of the record at `record`, or nothing when there is none or it is unreadable.
    static std::optional<std::string> ReadPayload(const std::filesystem::path& record);
    // Whether the record at `record` can be read: false for one that is there but cannot be
    // (a read error, damage, a link, a FIFO or a folder in its place, a size beyond any record,
    // a form this program does not know, a folder beyond its reach). Records are written whole
    // under another name first, so one under its own name is never cut short: such a record is
    // kept, with all its unit kept, and reported, never taken as put back.
    static bool ReadsRecord(const std::filesystem::path& record, Reach reach = Reach::Own);
    // Rolls back the files of the unit whose record is at `record` and removes the record. The
    // folders are read against where the record is now (a medium mounted at another path). True
    // when there is no record. False when the record cannot be read, something could not be put
    // back or its folder cannot be found (the record and what the unit kept are then kept for
    // another try).
    static bool RollBackRecord(const std::filesystem::path& record, Reach reach = Reach::Own);
    // False when the record at `record` cannot be read or a folder of its unit cannot be found
    // where the record is now, so that its rollback would fail.
    static bool FindsFiles(const std::filesystem::path& record, Reach reach = Reach::Own);
    // A commit killed while it cleared up left its mark beside `record` and no record: what the
    // unit kept of `members`' files goes, then the mark. False when a mark stays.
    static bool ClearAfterCommit(const std::filesystem::path& record, const std::vector<Member>& members);
    // Present beside a unit's record while a commit clears what the unit kept: found at a start,
    // the commit was killed in between and `RemoveLeftovers` has something to do.
    static std::filesystem::path LeftoverMark(const std::filesystem::path& record);
    // Removes what finished units left behind in `folder` (journals, old contents, marks). Only
    // when no unit is open there, as at the start of the program.
    static void RemoveLeftovers(const std::filesystem::path& folder);
    // The same for one file.
    static void RemoveLeftoversOf(const std::filesystem::path& path);

private:
    bool Covers(const std::filesystem::path& path) const;
    void Finish();

    bool WriteRecord(const std::filesystem::path& record, const std::string& bytes, std::string* error);

    Reach reach_ = Reach::Own;
    bool open_ = false;
    bool recorded_ = false;  // the record is on the disk
    std::string pending_;    // the record's bytes until then
    std::filesystem::path record_;
    std::vector<Member> members_;
    // Paths whose old content (false: ".gold") or created mark (true: ".gnew") is kept: the
    // commit clears only what the unit made.
    std::map<std::string, bool> kept_;
    std::set<std::string> aside_;     // of those, the ones moved aside rather than linked
    std::set<std::string> inPlace_;   // paths changed in place through a journal
    std::set<std::string> journals_;  // journals in use
    std::map<std::string, Session> sessions_;
};

// The length-prefixed texts of a unit's record, shared with the other records written the same
// way (the update's plan): a 32-bit length, then the bytes. GetText takes from the front of `in`
// and refuses a length beyond what is left.
namespace UnitRecordText {
void Put(std::string& out, std::string_view text);
bool Get(std::string_view& in, std::string& out);
}  // namespace UnitRecordText
