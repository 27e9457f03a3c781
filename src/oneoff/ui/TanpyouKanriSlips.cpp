// The one-off manager pane's document operations: new, changed, copied, deleted, posted, opened and
// found documents, the transfer area and the memo.
#include "oneoff/ui/TanpyouKanriPane.h"

#include <cstring>

#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "common/OneSaveMessage.h"
#include "common/ui/MemoEditor.h"
#include "common/ui/SakujoKakuninDlg.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/ui/TanpyouJouhouDlg.h"
#include "oneoff/ui/TanpyouKensakuDlg.h"
#include "platform/Cp932.h"
#include "platform/SystemError.h"
#include "settings/ZeiSettei.h"

namespace {

// A document's header and row that were not written, unless a step of the write has said so.
void SayJouhouNotWritten(OneSaveMessage& message)
{
    const int cause = LastSystemError();
    message.SayOnce(WithCause("単票情報ファイルの作成/書込でエラーしました", cause ? SystemErrorText(cause) : ""));
}

// A document that was not made: `text`, its cause the first message a step gave (caught), else the
// system's error of the failed step.
std::string NotMadeText(CaughtStepMessages& steps, const char* text)
{
    steps.Release();
    std::string cause = steps.Caught();
    if (cause.empty() && LastSystemError() != 0) cause = SystemErrorText(LastSystemError());
    return WithCause(text, cause);
}

}  // namespace

int CTanpyouKanriPane::NewSlip(TanpyouDaityouRec* out, const QPoint& at)
{
    if (!LedgerChosen()) return 0;
    TanpyouJouhouRec h;
    InitTanpyouJouhou(&h);
    h.side = side_;
    const std::string number = NextTanpyouNumber(bangou_, side_);
    CopySjisField(side_ == 0 ? h.mitsumoriNo : h.seikyuuNo, number);
    h.nendo = nendo_;
    CTanpyouJouhouDlg dlg(this);
    dlg.mode = 1;
    dlg.header = &h;
    dlg.tokuisakiButtons = 1;
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return 0;
    // A name no file set uses yet, so two documents made within one millisecond never share files.
    CopySjisField(h.fileName, MakeUnusedJobFileName());
    (side_ == 0 ? h.mitsumoriSakusei : h.seikyuuSakusei) = TodayPackedDate();
    ZeiSettei zei;
    h.zeiMode = zei.IsZeiAri(side_) ? 1 : 0;
    TanpyouDaityouRec row = SlipRowOfHeader(h, current_.key);
    // The number is taken first (see MakeNewTanpyouSlip); a document that is not made leaves it
    // unused, and the user is told so, with the cause.
    const std::string taken = SjisFieldText(side_ == 0 ? h.mitsumoriNo : h.seikyuuNo);
    CaughtStepMessages steps;
    ClearLastSystemError();
    const int result = MakeNewTanpyouSlip(bangou_, &row, &h);
    if (result == 1) {
        steps.ShowCaught();
        if (out) *out = row;
        return result;
    }
    std::string text = NotMadeText(steps, "単票を作成できませんでした。");
    if (!taken.empty()) text += "\n管理番号「" + Cp932ToUtf8(taken) + "」は使用済みとし、欠番になります。";
    ShowFailure(text, kProductCaption, MsgIcon::Warning);
    return result;
}

bool CTanpyouKanriPane::ReadHeader(const TanpyouKanriEntry& e, int side, TanpyouJouhouRec* header) const
{
    return CTanpyouFile::ReadJouhou(header, SjisFieldText(e.row.fileName).c_str(), side, 1) == 1;
}

void CTanpyouKanriPane::ChangeSlip(int index, const QPoint& at)
{
    if (!SlipHasKey(index)) return;
    TanpyouKanriEntry e = slips_[static_cast<std::size_t>(index)];
    TanpyouJouhouRec h;
    if (!ReadHeader(e, side_, &h)) return;
    CTanpyouJouhouDlg dlg(this);
    dlg.mode = 2;
    dlg.header = &h;
    dlg.x = at.x();
    dlg.y = at.y();
    // Written on OK while the dialog is still open: a refused write keeps the dialog with the
    // change and the list as it was, and says so once, with its cause.
    dlg.commit = [&] {
        TanpyouDaityouRec r = e.row;
        const bool quote = h.side == 0;
        char* rowNumber = quote ? r.mitsumoriNo : r.seikyuuNo;
        const char* headerNumber = quote ? h.mitsumoriNo : h.seikyuuNo;
        const bool numberChanged = SjisFieldText(rowNumber, 13) != SjisFieldText(headerNumber, 13);
        if (numberChanged) std::memcpy(rowNumber, headerNumber, 13);
        (quote ? r.mitsumoriSakusei : r.seikyuuSakusei) = quote ? h.mitsumoriSakusei : h.seikyuuSakusei;
        (quote ? r.mitsumoriInsatsu : r.seikyuuInsatsu) = quote ? h.mitsumoriInsatsu : h.seikyuuInsatsu;
        std::memcpy(r.kenmei, h.kenmei, sizeof r.kenmei);
        r.nendo = h.nendo;
        r.tokuisakiCode = h.tokuisakiCode;
        OneSaveMessage message;
        if (UpdateTanpyouSlip(&r, &h, side_) != 1) {
            SayJouhouNotWritten(message);
            return false;
        }
        // Only a number the row and the header now hold is taken: a refused write, then キャンセル,
        // leaves the number free for the next document.
        if (numberChanged) RecordNumber(SjisFieldText(headerNumber, 13), h.side);
        return true;
    };
    if (dlg.DoModal() != QDialog::Accepted) return;
    ReloadSlips();
}

void CTanpyouKanriPane::CopySlip(int index)
{
    if (!SlipHasKey(index)) return;
    TanpyouKanriEntry e = slips_[static_cast<std::size_t>(index)];
    TanpyouJouhouRec h;
    if (!ReadHeader(e, side_, &h)) return;
    const std::string question = Cp932ToUtf8(SjisFieldText(h.kenmei)) + "\nを複写しますか？";
    if (ShowMessage(question, "複写の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) return;
    TanpyouDaityouRec& r = e.row;
    h.tanpyouCode = 0;
    r.key = 0;
    const std::string oldName = SjisFieldText(h.fileName);
    r.mitsumoriKingaku = r.seikyuuKingaku = r.jikkouKingaku = 0;
    CopySjisField(h.fileName, MakeUnusedJobFileName());
    h.side = side_;
    h.mitsumoriSakusei = h.mitsumoriInsatsu = h.seikyuuSakusei = h.seikyuuInsatsu = PackedDate{};
    (side_ == 0 ? h.mitsumoriSakusei : h.seikyuuSakusei) = TodayPackedDate();
    CopySjisField(side_ == 0 ? h.mitsumoriNo : h.seikyuuNo, NextTanpyouNumber(bangou_, side_));
    TakeSlipNamesAndDates(&r, h);
    // The files and the row as one: a copy that fails or is cut short leaves nothing of itself.
    CaughtStepMessages steps;
    ClearLastSystemError();
    if (MakeTanpyouCopy(bangou_, &r, &h, oldName.c_str()) != 1) {
        ShowFailure(NotMadeText(steps, "単票を複写できませんでした。"), kProductCaption, MsgIcon::Warning);
    } else {
        steps.ShowCaught();
        slips_.insert(slips_.begin() + index, e);
        SetScrollRanges();
    }
    update();
}

void CTanpyouKanriPane::DeleteSlip(int index)
{
    if (!SlipHasKey(index)) return;
    const TanpyouKanriEntry e = slips_[static_cast<std::size_t>(index)];
    CSakujoKakuninDlg confirm(this);
    confirm.AddLine(QStringLiteral("件　名：") + SjisFieldToQString(e.row.kenmei));
    confirm.AddLine(QStringLiteral("得意先：") + SjisFieldToQString(e.customerName));
    confirm.AddLine(QStringLiteral("種　別：") + (side_ == 0 ? QStringLiteral("見積") : QStringLiteral("請求")));
    if (RunModal(confirm) != QDialog::Accepted) return;
    // A row the database did not change stays listed.
    if (RemoveTanpyouSlipSide(e.row.key, side_) != 1) return;
    slips_.erase(slips_.begin() + index);
    if (slips_.size() < kSlipSlots) slips_.resize(kSlipSlots);
    if (selSlip_ >= static_cast<int>(slips_.size()) || !SlipHasKey(selSlip_)) selSlip_ = -1;
    SetScrollRanges();
    UpdateButtons();
    update();
}

void CTanpyouKanriPane::OnTenki()
{
    if (side_ != 0 || !SlipHasKey(selSlip_)) return;
    TanpyouKanriEntry e = slips_[static_cast<std::size_t>(selSlip_)];
    TanpyouJouhouRec h;
    if (!ReadHeader(e, 0, &h)) return;
    // One unit: a posting reported done is on the invoice side whole, and one that failed or was
    // killed left the invoice side and the row as they were.
    TanpyouDaityouRec& r = e.row;
    const TanpyouTenkiResult posted = PostTanpyouToInvoice(&r, &h);
    if (posted == TanpyouTenkiResult::CopyFailed) {
        ShowMessage("単票ファイルを請求側へ複写できませんでした。", kProductCaption, MsgIcon::Warning);
        return;
    }
    if (posted != TanpyouTenkiResult::Posted) {
        ShowMessage("単票台帳または単票情報を書き込めませんでした。", kProductCaption, MsgIcon::Warning);
        return;
    }
    // Only a posting that went through takes the invoice number: a rolled-back one left no invoice.
    RecordNumber(SjisFieldText(h.mitsumoriNo), 1);
    slips_[static_cast<std::size_t>(selSlip_)].row = r;
    ShowMessage(Cp932ToUtf8(SjisFieldText(e.row.kenmei)) + " を\n見積から請求へ転記しました。");
}

void CTanpyouKanriPane::OpenSlip()
{
    if (!SlipHasKey(selSlip_)) return;
    currentEntry_ = slips_[static_cast<std::size_t>(selSlip_)];
    currentIndex_ = selSlip_;
    TanpyouJouhouRec h;
    if (!ReadHeader(currentEntry_, side_, &h)) {
        ShowMessage("単票情報を読み出すことができません", "単票のオープン");
        return;
    }
    if (!notifier_) return;
    TanpyouNotify n;
    n.id = kTanpyouKanriPaneId;
    n.code = kTanpyouNotifyOpen;
    n.row = &currentEntry_.row;
    n.value = side_;
    notifier_(n);
}

void CTanpyouKanriPane::OnSearch()
{
    CTanpyouKensakuDlg dlg(this);
    if (dlg.DoModal() == QDialog::Accepted && dlg.Key() != 0) OpenFoundSlip(dlg.Key(), dlg.Side());
}

void CTanpyouKanriPane::OpenFoundSlip(std::int64_t key, int side)
{
    TanpyouKanriEntry found;
    {
        CTanpyouDaityouDb db;
        if (db.Open(0) != 1 || db.ReadSlip(&found.row, key) != 1 || found.row.key != key) return;
    }
    if (LedgerChosen()) {
        for (int i = 0; i < SlipCount(); ++i) {
            if (slips_[static_cast<std::size_t>(i)].row.key != key) continue;
            currentEntry_ = slips_[static_cast<std::size_t>(i)];
            currentIndex_ = i;
            if (side == side_) {
                selSlip_ = i;
                UpdateButtons();
                update();
            }
            break;
        }
    }
    TanpyouJouhouRec h;
    if (!ReadHeader(found, side, &h) || !notifier_) return;
    foundRow_ = found.row;
    TanpyouNotify n;
    n.id = kTanpyouKanriPaneId;
    n.code = kTanpyouNotifyOpen;
    n.row = &foundRow_;
    n.value = side;
    notifier_(n);
}

void CTanpyouKanriPane::PutInTransferArea(int index)
{
    if (!SlipHasKey(index)) return;
    if (transferSource_ != current_.key) {
        transfer_.clear();
        transferSource_ = current_.key;
    }
    const TanpyouKanriEntry& e = slips_[static_cast<std::size_t>(index)];
    for (const TanpyouKanriEntry& t : transfer_)
        if (t.row.key == e.row.key) return;
    transfer_.push_back(e);
}

void CTanpyouKanriPane::TakeFromTransferArea()
{
    if (transfer_.empty() || !LedgerChosen() || current_.key == transferSource_) return;
    std::vector<std::int64_t> keys;
    for (const TanpyouKanriEntry& t : transfer_) keys.push_back(t.row.key);
    if (!MoveTanpyouSlips(keys, current_.key))
        ShowMessage("単票管理データベースがオープンできないので、移し替えができません。");
    CancelTransfer();
    ReloadSlips();
}

void CTanpyouKanriPane::CancelTransfer()
{
    transfer_.clear();
    transferSource_ = 0;
}

void CTanpyouKanriPane::EditMemo(int index)
{
    if (!SlipHasKey(index)) return;
    const TanpyouKanriEntry& e = slips_[static_cast<std::size_t>(index)];
    std::filesystem::path memo;
    if (!CTanpyouFile::MakeMemoPath(memo, SjisFieldText(e.row.fileName))) return;
    RunMemoEditor(this, memo, SjisFieldText(e.row.kenmei) + "\r\n");
}
