/*
 * Carries values between recordsets and fixed record fields, and gives the database classes one
 * way to handle engine errors. A failure in a guarded call reaches Fail, which drops the open
 * edit, marks the open write groups and shows a message. WriteGroup reads those marks after its
 * body has run and then commits or rolls back. The stack of groups and the first cause are kept
 * per thread, so a group and the guarded calls meant to count in it must run on the same thread.
 * The walking calls do not go through Fail: they turn an error into "not found" or "at the end".
 */
#include "common/DaoFieldIo.h"

#include <algorithm>
#include <cstring>

#include "common/Keys.h"
#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoRecordset.h"

namespace dao_field {

namespace {
DaoField Make(std::string name, DaoType type, int size, bool zeroLength = false)
{
    DaoField f;
    f.name = std::move(name);
    f.type = type;
    f.size = size;
    f.allowZeroLength = zeroLength;
    return f;
}
}  // namespace

DaoField Currency(std::string name) { return Make(std::move(name), DaoType::Currency, 8); }
DaoField Integer(std::string name) { return Make(std::move(name), DaoType::Integer, 2); }
DaoField Long(std::string name) { return Make(std::move(name), DaoType::Long, 4); }
DaoField Byte(std::string name) { return Make(std::move(name), DaoType::Byte, 1); }
DaoField Text(std::string name, int size, bool allowZeroLength)
{
    return Make(std::move(name), DaoType::Text, size, allowZeroLength);
}
DaoField Binary(std::string name, int size) { return Make(std::move(name), DaoType::LongBinary, size); }

DaoIndex Index(std::string name, std::string field, dao_index::Flags flags)
{
    DaoIndex i;
    i.name = std::move(name);
    i.fields.push_back(DaoIndexField{std::move(field), (flags & dao_index::kDescending) != 0});
    i.primary = (flags & dao_index::kPrimary) != 0;
    // A primary index is unique even when kUnique is not among its flags.
    i.unique = (flags & (dao_index::kUnique | dao_index::kPrimary)) != 0;
    i.required = (flags & dao_index::kRequired) != 0;
    i.ignoreNulls = (flags & dao_index::kIgnoreNulls) != 0;
    return i;
}

namespace {
// The write groups open on this thread, innermost last: a failed guarded call marks them all.
thread_local std::vector<bool*> g_groups;
// The engine's description of the first failure within the outermost open group: the cause its
// roll-back message gives.
thread_local std::string g_groupCause;

void NoteGroupCause(const DaoException& e)
{
    // Outside a group nothing is kept, and within one a later error does not replace the first.
    if (!g_groups.empty() && g_groupCause.empty()) g_groupCause = e.Description();
}

// A damaged file is reported once per open, with the layer's message; true when `e` is the
// damage (reported now or before).
bool ReportDamage(DaoRecordset* rs, const DaoException& e)
{
    if (e.Code() != dao_error::kDamaged) return false;
    DaoDatabase* db = rs != nullptr ? rs->Database() : nullptr;
    // Without a database there is nothing that remembers an earlier report, so the message is then
    // shown each time.
    if (db == nullptr || db->TakeDamageReport()) ShowFailure(e.Description());
    return true;
}
}  // namespace

std::string Failure::Text(const DaoException& e) const
{
    switch (form_) {
    case Form::Sentence: return sentence_;
    case Form::SentenceAndEngine: return WithEngineText(sentence_, e);
    case Form::AroundEngine: return sentence_ + e.Description() + after_;
    case Form::Engine: return e.Description();
    // Falls out to the empty text, which Fail takes as nothing to show.
    case Form::Silent: break;
    }
    return {};
}

void Fail(DaoRecordset* rs, const Failure& failure, const DaoException& e)
{
    CancelEdit(rs);
    // The marks come before the damage check can return, so a group also rolls back when the
    // damage was already reported or the failure is silent.
    for (bool* failed : g_groups) *failed = true;
    NoteGroupCause(e);
    if (ReportDamage(rs, e)) return;
    std::string text = failure.Text(e);
    if (!text.empty()) ShowFailure(text);
}

bool InWriteGroup()
{
    return !g_groups.empty();
}

bool WriteGroup(DaoDatabase& db, const std::function<bool()>& body)
{
    // Guarded calls set this flag through the pointer pushed on g_groups. Any failure marks the
    // whole stack, so a failed inner group makes the outer ones roll back too, even if the outer
    // body ignores its result.
    bool failed = false;
    // Only the outermost group clears the cause; an inner one must keep what was already noted.
    if (g_groups.empty()) g_groupCause.clear();
    g_groups.push_back(&failed);
    // Takes the pointer off the stack on every way out, exceptions included, while `failed` still
    // exists.
    struct Pop {
        ~Pop() { g_groups.pop_back(); }
    } pop;
    try {
        // Lives inside the try block so that its destructor has rolled back before a message is
        // shown.
        DaoTransaction tx(db);
        // The count is compared after the body, which catches a failed write whose error the body
        // swallowed. With 3 failures before and 4 after, the group is not committed even if the
        // body returned true.
        const std::uint64_t failuresBefore = db.WriteFailures();
        if (body() && !failed && db.WriteFailures() == failuresBefore) {
            tx.Commit();
            return true;
        }
    } catch (const DaoException& e) {
        if (e.Code() == dao_error::kDamaged && db.TakeDamageReport()) ShowMessage(e.Description());
        NoteGroupCause(e);
    }
    // The transaction is rolled back by now (its destructor ran).
    for (bool* outer : g_groups) *outer = true;
    // The outermost group says it once, with the cause of the first failure in it.
    if (g_groups.size() == 1) ShowMessage(WithCause(kGroupRolledBackText, g_groupCause));
    return false;
}

bool SeekEqual(DaoRecordset& rs, std::string_view index, const DaoValue& key)
{
    rs.SetCurrentIndex(index);
    // Operator 2 is "=" in the numbering that IsSeekOp checks.
    return rs.Seek(2, key);
}

// Leaves the edit or add open: the caller sets the other fields and saves the row. Engine errors
// pass through, so call it inside Guarded.
bool EditOrAdd(DaoRecordset& rs, std::string_view index, const DaoValue& key, int keyOrdinal)
{
    if (SeekEqual(rs, index, key)) {
        rs.Edit();
        return false;
    }
    rs.AddNew();
    rs.SetField(keyOrdinal, key);
    return true;
}

void CancelEdit(DaoRecordset* rs) noexcept
{
    if (rs == nullptr || !rs->IsEditing()) return;
    // A second error is dropped here, because the caller is already handling the first and nothing
    // may leave a noexcept function.
    try {
        rs->CancelUpdate();
    } catch (...) {
    }
}

int SeekIndex(DaoRecordset* rs, std::string_view index, const DaoValue& key, int op)
{
    if (rs == nullptr || !IsSeekOp(op)) return 0;
    try {
        rs->SetCurrentIndex(index);
        return rs->Seek(op, key) ? 1 : 0;
    } catch (const DaoException& e) {
        // An error other than damage shows nothing and looks like a missing row to the caller.
        // Unlike Fail, this does not mark an open write group.
        ReportDamage(rs, e);
        return 0;
    }
}

int MoveNextRow(DaoRecordset* rs)
{
    if (rs == nullptr) return 0;
    try {
        rs->MoveNext();
        return 1;
    } catch (const DaoException& e) {
        ReportDamage(rs, e);
        return 0;
    }
}

void MoveNextUnlessEOF(DaoRecordset* rs)
{
    if (rs == nullptr) return;
    try {
        // At the end the move is skipped, so calling this again there is not an error.
        if (!rs->IsEOF()) rs->MoveNext();
    } catch (const DaoException& e) {
        ReportDamage(rs, e);
    }
}

int AtEOF(DaoRecordset* rs)
{
    if (rs == nullptr) return 1;
    try {
        return rs->IsEOF() ? 1 : 0;
    } catch (const DaoException& e) {
        ReportDamage(rs, e);
        // Answering "at the end" lets a loop that runs until AtEOF stop instead of repeating on a
        // failing recordset.
        return 1;
    }
}

namespace {
// The text of the field being read, its storage kept from row to row.
std::string& FieldTextBuffer()
{
    // GetText and GetDate share this buffer, so a reference to it holds its text only until the
    // next read on the thread.
    thread_local std::string text;
    return text;
}
}  // namespace

void GetText(DaoRecordset& rs, int ordinal, char* field, std::size_t size)
{
    if (size == 0) return;
    std::string& text = FieldTextBuffer();
    // The limit of size - 1 leaves room for at least one zero byte: 4 bytes read into a field of
    // 11 are followed by 7 zeros.
    rs.ReadText(ordinal, text, size - 1);
    std::memcpy(field, text.data(), text.size());
    std::memset(field + text.size(), 0, size - text.size());
}

void GetBinary(DaoRecordset& rs, int ordinal, void* out, std::size_t size)
{
    const DaoValue v = rs.GetField(ordinal);
    // Cleared before the null check, so a null value leaves zeros and not the previous row's
    // bytes.
    std::memset(out, 0, size);
    if (v.IsNull()) return;
    const std::string& bytes = v.AsBytes();
    std::memcpy(out, bytes.data(), std::min(size, bytes.size()));
}

DaoValue PaddedText(std::string_view text, std::size_t size)
{
    std::string s(text.substr(0, SjisFitLength(text, size)));
    // The text was cut to fit above, so this only adds blanks: 3 bytes in a field of 5 get 2.
    s.resize(size, ' ');
    return DaoValue::Text(s);
}

DaoValue DateText(const PackedDate& date)
{
    char text[11];
    FormatPackedDate(date, text);
    // Passes the 10 characters without the NUL that ends the buffer.
    return DaoValue::Text(std::string_view(text, 10));
}

PackedDate GetDate(DaoRecordset& rs, int ordinal)
{
    std::string& text = FieldTextBuffer();
    return rs.ReadText(ordinal, text) ? ParsePackedDate(text.c_str()) : PackedDate{};
}

std::string WithEngineText(std::string_view sentence, const DaoException& e)
{
    std::string s(sentence);
    s += '\n';
    s += e.Description();
    return s;
}

std::string CreateFailureText(std::string_view sentence, const DaoException& e, std::string_view otherwise,
                              bool fullStop)
{
    std::string s(sentence);
    // `fullStop` has no effect on this path; `otherwise` is added as it stands.
    if (e.Code() != dao_error::kEngineCannotStart) return s.append(otherwise);
    s += kEngineNotInstalledText;
    if (fullStop) s += "。";
    return s;
}

// Each key tried is a seek that changes the current row, so take the key before starting an add or
// edit. The key is not reserved: it counts as used only once its row is saved.
std::int64_t FreshPlainKey(DaoRecordset& rs, std::string_view primaryIndex)
{
    return MakeUnusedPlainTimeKey(
        [&](std::int64_t key) { return SeekEqual(rs, primaryIndex, DaoValue(key)); });
}

}  // namespace dao_field
