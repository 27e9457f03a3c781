// The rules of the one-off print window "単票印刷", kept apart from its widgets: the format tables
// of both sides, which papers and options a format allows, the paper in effect, the request, the
// document's cover record (.KGM) with the print date stamped into the header, and the job name with
// its backup. The panels, the cover items and the era stamping are the document print window's.
#pragma once

#include <string>

#include "common/TanpyouJouhouRec.h"
#include "estimate/print/InsatsuWndModel.h"

// The format table of a side (0 quotation, 1 invoice): 20 slots, the first 13 used; null for any
// other side.
InsatsuShoshikiRec* TanpyouShoshikiTable(int side);

// The last page a print of "all pages" carries (the range flag is 0 then, so the loop ignores it).
inline constexpr int kTanpyouAllPagesLast = 39321;

class CTanpyouInsatsuWndModel : public CInsatsuWndModel {
public:
    CTanpyouInsatsuWndModel() = default;

    // The document shown (null: none); owned by the input sheet.
    void SetDocument(TanpyouJouhouRec* header) { doc_ = header; }
    TanpyouJouhouRec* Document() const { return doc_; }
    int DocKind() const override { return doc_ ? doc_->side : 0; }

    // Show 1: the side's table, the cover record loaded (or its defaults) and today stamped, the
    // customer bound. Show 0: the cover record written to the document's .KGM.
    void Show(int show, int calcFlag, TokuisakiRec* customer) override;
    // "単票印刷", " - 見積" or " - 請求" by the side (CP932).
    std::string Title() const override;

    void SelectFormat(int index) override;
    void OnPaperChoice(int radioId) override;
    int PaperInEffect() const override;
    bool PrintOrPreview(bool print) override;

    void LoadKagamiRec() override;
    bool SaveKagamiRec() override;
    void SetKagamiDefaults() override;
    int RestoreJobName() override;
    std::string JobNameText() const override;

protected:
    PackedDate* PrintDate() override;
    KagamiEditSpec JobNameEditSpec() const override;
    void OnJobNameEditEnd(const std::string& text) override;

private:
    TanpyouJouhouRec* doc_ = nullptr;
    char savedName_[37] = {};
};
