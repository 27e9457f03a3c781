/*
 * Holds the format choices of the one-off print window and turns the selected one into a print or
 * preview request. Show picks the table for the document's side, loads the cover record and binds
 * the customer; SelectFormat and OnPaperChoice then set the controls that PaperInEffect reads.
 * doc_ points at the input sheet's own header, so an edited job name changes the document
 * directly.
 */
#include "oneoff/TanpyouInsatsuWndModel.h"

#include <cstring>

#include "oneoff/TanpyouFile.h"
#include "platform/Cp932.h"

namespace {

// Text that cannot be converted becomes an empty string, not an error.
std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

struct SlotDef {
    const char* name[2];  // quotation, invoice (UTF-8)
    const char* paper;
    int form[2];
    int thumbnail;
    int allowed;
    int chosen;
    int orientation;
};

constexpr int kStatementPapers = kPaperB5 | kPaperA4;
constexpr int kEnvelopePapers = kPaperKaku2 | kPaperKaku3 | kPaperChou3;

// The row order is the index SelectFormat receives. The form numbers select the page plan in
// CTanpyouInsatsu, and delivery notes and envelopes use the same number on both sides. BuildTable
// does not check its index, so there may be no more rows than kShoshikiCount.
const SlotDef kSlots[] = {
    {{"見積書", "請求書"}, "B5・A4 横", {1, 9}, 404, kStatementPapers, kPaperA4, kOrientLandscape},
    {{"見積書", "請求書"}, "B5・A4 横", {2, 10}, 405, kStatementPapers, kPaperA4, kOrientLandscape},
    {{"見積書", "請求書"}, "B5・A4 縦", {3, 11}, 419, kStatementPapers, kPaperA4, kOrientPortrait},
    {{"見積書", "請求書"}, "B5・A4 縦", {4, 12}, 406, kStatementPapers, kPaperA4, kOrientPortrait},
    {{"見積書表紙", "請求書表紙"}, "B5・A4 横", {7, 19}, 410, kStatementPapers, kPaperA4, kOrientLandscape},
    {{"見積書表紙", "請求書表紙"}, "B5・A4 縦", {8, 20}, 411, kStatementPapers, kPaperA4, kOrientPortrait},
    {{"納品書", "納品書"}, "B5・A4 横", {25, 25}, 404, kStatementPapers, kPaperA4, kOrientLandscape},
    {{"納品書", "納品書"}, "B5・A4 横", {26, 26}, 405, kStatementPapers, kPaperA4, kOrientLandscape},
    {{"納品書", "納品書"}, "B5・A4 縦", {27, 27}, 419, kStatementPapers, kPaperA4, kOrientPortrait},
    {{"納品書", "納品書"}, "B5・A4 縦", {28, 28}, 406, kStatementPapers, kPaperA4, kOrientPortrait},
    {{"封筒(横書)", "封筒(横書)"}, "角2角3 横", {30, 30}, 413, kEnvelopePapers, kPaperKaku2, kOrientLandscape},
    {{"封筒(縦書)", "封筒(縦書)"}, "角2角3長3", {31, 31}, 412, kEnvelopePapers, kPaperKaku2, kOrientPortrait},
    {{"封筒(横書)", "封筒(横書)"}, "角2角3 縦", {32, 32}, 414, kPaperKaku2 | kPaperKaku3, kPaperKaku2, kOrientPortrait},
};

InsatsuShoshikiRec* BuildTable(int side)
{
    static InsatsuShoshikiRec tables[2][kShoshikiCount];
    static bool built[2] = {false, false};
    // Each side is filled once, on first use, and the same static table is handed out from then
    // on, so a change made through the pointer stays.
    if (!built[side]) {
        int i = 0;
        for (const SlotDef& d : kSlots) {
            InsatsuShoshikiRec& e = tables[side][i++];
            CopySjisField(e.name1, Sjis(d.name[side]));
            CopySjisField(e.name2, Sjis(d.paper));
            e.form = d.form[side];
            e.thumbnail = d.thumbnail;
            e.allowedPapers = static_cast<std::uint8_t>(d.allowed);
            e.chosenPaper = static_cast<std::uint16_t>(d.chosen);
            e.orientation = static_cast<std::int16_t>(d.orientation);
        }
        built[side] = true;
    }
    return tables[side];
}

// Cover pages and envelopes take none of the statement options.
bool TakesStatementOptions(int form)
{
    // Delivery notes, 25 to 28, keep the options, as they are statements too.
    return !(form == 7 || form == 8 || form == 19 || form == 20 || (form >= 29 && form <= 33));
}

// The paper radios of the window and their papers.
constexpr struct {
    int id;
    int paper;
} kPapers[] = {{kIdA4, kPaperA4}, {kIdB5, kPaperB5}, {kIdKaku2, kPaperKaku2}, {kIdKaku3, kPaperKaku3}, {kIdChou3, kPaperChou3}};

}  // namespace

InsatsuShoshikiRec* TanpyouShoshikiTable(int side)
{
    // The side indexes two-element arrays in BuildTable, so any other value has to stop here.
    if (side != 0 && side != 1) return nullptr;
    return BuildTable(side);
}

void CTanpyouInsatsuWndModel::Show(int show, int /*calcFlag*/, TokuisakiRec* customer)
{
    if (show) {
        SetTable(doc_ ? TanpyouShoshikiTable(doc_->side) : nullptr);
        LoadKagamiRec();
        if (customer) SetCustomer(customer);
    }
    // Hiding writes nothing: the work area saves the cover (SaveCover) where a failure is told
    // and the user can stay.
}

std::string CTanpyouInsatsuWndModel::Title() const
{
    std::string t = Sjis("単票印刷");
    if (doc_) t += Sjis(doc_->side == 0 ? " - 見積" : " - 請求");
    return t;
}

void CTanpyouInsatsuWndModel::SelectFormat(int index)
{
    // An index that ResetFormatControls turns down must not reach Table()[index]; the start and
    // preview buttons are then not enabled here either.
    if (!ResetFormatControls(index)) return;
    const InsatsuShoshikiRec& e = Table()[index];
    const bool options = TakesStatementOptions(e.form);
    for (int id : {kIdNoAmounts, kIdNoDate, kIdNoRemarks, kIdNoNumber, kIdSymbols, kIdFileCopy, kIdNoUnderline})
        CtrlRef(id).enabled = options;
    CtrlRef(kIdKaishi).enabled = CtrlRef(kIdPreview).enabled = true;
}

void CTanpyouInsatsuWndModel::OnPaperChoice(int radioId)
{
    // The choice lasts while the format stays selected; it is not stored.
    for (const auto& p : kPapers) CtrlRef(p.id).checked = p.id == radioId;
}

int CTanpyouInsatsuWndModel::PaperInEffect() const
{
    // A checked radio goes before the table's paper; without a selected format the result is 0.
    for (const auto& p : kPapers)
        if (Ctrl(p.id).checked) return p.paper;
    const InsatsuShoshikiRec* e = SelectedEntry();
    return e ? e->chosenPaper : 0;
}

bool CTanpyouInsatsuWndModel::PrintOrPreview(bool print)
{
    const InsatsuShoshikiRec* e = SelectedEntry();
    // An unused slot has form 0 and cannot be printed, and the request needs a parent to go to.
    if (!e || e->form == 0 || !Parent()) return false;
    // StartRequest comes first because it prepares the request; the paper text is put in before
    // SendRequest passes it on.
    StartRequest(*e, print);
    // The format's own paper text, as the table holds it.
    CopySjisField(Request().paperText, SjisFieldText(e->name2));
    SendRequest(print);
    return true;
}

void CTanpyouInsatsuWndModel::LoadKagamiRec()
{
    bool loaded = false;
    if (doc_) {
        CTanpyouFile file;
        KagamiRec rec;
        // Read into a local record and taken over only at full length, so a missing or short file
        // leads to the defaults and never to a half-filled cover.
        if (file.Open(kTanpyouKagamiFile, 0, doc_->fileName, doc_->side) &&
            file.ReadKagami(&rec) == static_cast<int>(kTanpyouKagamiBytes)) {
            Kagami() = rec;
            loaded = true;
        }
    }
    if (!loaded) SetKagamiDefaults();
    TerminateKagamiRec(Kagami());
    // Comes after loading, so today's date replaces whatever print date was there.
    SetPrintDateToday();
}

bool CTanpyouInsatsuWndModel::SaveKagamiRec()
{
    if (!doc_) return false;
    CTanpyouFile file;
    if (!file.Open(kTanpyouKagamiFile, 2, doc_->fileName, doc_->side)) return false;
    if (file.WriteKagami(&Kagami()) != static_cast<int>(kTanpyouKagamiBytes)) return false;
    // The result of closing counts as well, so a save is reported as done only when open, write
    // and close all succeed.
    return file.Close();
}

void CTanpyouInsatsuWndModel::SetKagamiDefaults() { SetKagamiCoverDefaults(); }

PackedDate* CTanpyouInsatsuWndModel::PrintDate()
{
    if (!doc_) return nullptr;
    // Points into the header itself, so a date written through it changes the document.
    return doc_->side == 0 ? &doc_->mitsumoriInsatsu : &doc_->seikyuuInsatsu;
}

KagamiEditSpec CTanpyouInsatsuWndModel::JobNameEditSpec() const
{
    return {kIdEditJobName, 36, doc_ ? SjisFieldText(doc_->kenmei) : std::string(), false, false, true};
}

void CTanpyouInsatsuWndModel::OnJobNameEditEnd(const std::string& text)
{
    if (!doc_) return;
    // Only a name that is not empty is backed up, so clearing the field twice still leaves the
    // last real name for RestoreJobName. Both copies are raw, so savedName_ and kenmei must have
    // the same size.
    if (doc_->kenmei[0] != '\0') std::memcpy(savedName_, doc_->kenmei, sizeof savedName_);
    // Only the first line is kept: "A\r\nB" becomes "A". Without a line break find_first_of gives
    // npos and the whole text is taken.
    CopySjisField(doc_->kenmei, text.substr(0, text.find_first_of("\r\n")));
    if (Parent()) {
        // The 64-bit code travels as two 32-bit halves, low one first: 0x100000002 is sent as 2
        // and 1.
        const auto key = static_cast<std::uint64_t>(doc_->tanpyouCode);
        Parent()->OnJobNameEdited(static_cast<std::int32_t>(key & 0xffffffffu), static_cast<std::int32_t>(key >> 32));
    }
}

int CTanpyouInsatsuWndModel::RestoreJobName()
{
    // Restores only over an emptied name and only when a backup exists; 0 means nothing was
    // changed.
    if (!doc_ || doc_->kenmei[0] != '\0' || savedName_[0] == '\0') return 0;
    std::memcpy(doc_->kenmei, savedName_, sizeof doc_->kenmei);
    TerminateSjisField(doc_->kenmei);
    return 1;
}

std::string CTanpyouInsatsuWndModel::JobNameText() const { return doc_ ? SjisFieldText(doc_->kenmei) : std::string(); }
