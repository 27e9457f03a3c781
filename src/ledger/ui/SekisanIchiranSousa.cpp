// The job operations of the estimate list window: new, change, delete, copy, memo, the transfer
// area and the single-job backup and restore.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <cstring>

#include "common/CardText.h"
#include "common/KanriBangouFile.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/MemoEditor.h"
#include "common/ui/SjisText.h"
#include "customers/TokuisakiDb.h"
#include "ids/LedgerIds.h"
#include "ledger/KoujiSousa.h"
#include "ledger/ui/SekisanIchiranWnd.h"
#include "ledger/ui/SekisanKanriJouhouDlg.h"
#include "ledger/ui/SekisanSakujoDlg.h"
#include "platform/Cp932.h"
#include "common/ui/BackupWizard.h"

using namespace LedgerIds;

namespace {

constexpr int kCmdShinki = 32120;
constexpr int kCmdFukusha = 32106;
constexpr int kCmdPopupFukusha = 32822;
constexpr int kCmdMemo = 31133;
constexpr int kCmdPopupMemo = 31134;
constexpr int kCmdIreru = 32630;
constexpr int kCmdPopupIreru = 32824;
constexpr int kCmdDasu = 32631;
constexpr int kCmdCancelTransfer = 32632;
constexpr int kCmdPopupTenki = 32823;
constexpr int kCmdKoujiHokan = 31105;
constexpr int kCmdKoujiFukugen = 31106;
constexpr int kCategoryKouji = 9;


std::string CustomerName(std::int32_t code)
{
    if (code == 0) return {};
    CTokuisakiDb db;
    if (!db.Open(0)) return {};
    TokuisakiRec r{};
    std::string name;
    if (db.ReadByCode(code, &r) == 1) name = SjisFieldText(r.name);
    db.Close();
    return name;
}

}  // namespace

CKanriBangouFile& CSekisanIchiranWnd::Numbers()
{
    if (!numbers_) numbers_ = std::make_unique<CKanriBangouFile>();
    // Read afresh at each use: a cabinet restore since the last one may have put back another
    // file, which an older copy held here must neither propose from nor write over.
    if (!numbers_->Changed()) numbers_->Load();
    return *numbers_;
}

void CSekisanIchiranWnd::RecordNumber(std::string_view number, int side)
{
    CKanriBangouFile& numbers = Numbers();
    numbers.SetLastNumber(number, side);
    numbers.Save();  // at once, not when the window goes: a restore may come in between
}

std::vector<MenuEntry> CSekisanIchiranWnd::PopupSpec()
{
    using M = MenuEntry;
    return {M::Command(kCmdPopupHenkou, QStringLiteral("変更")),        M::Command(kCmdPopupSakujo, QStringLiteral("削除")),
            M::Command(kCmdPopupFukusha, QStringLiteral("複写")),       M::Command(kCmdPopupMemo, QStringLiteral("メモ編集")),
            M::Command(kCmdPopupTenki, QStringLiteral("請求書に転記")), M::Command(kCmdPopupIreru, QStringLiteral("移し替えに収納")),
            M::Separator(),                                               M::Command(kCmdPopupCancel, QStringLiteral("キャンセル"))};
}

void CSekisanIchiranWnd::contextMenuEvent(QContextMenuEvent* e)
{
    const int index = IndexAt(e->pos());
    if (index < 0) return;
    Select(index);
    contextIndex_ = index;
    contextPos_ = e->globalPos();
    QMenu menu(this);
    for (const MenuEntry& m : PopupSpec()) {
        if (m.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(m.text);
        a->setData(m.id);
        a->setEnabled(m.id == kCmdPopupCancel || IsCommandEnabled(m.id));
    }
    if (QAction* chosen = menu.exec(e->globalPos())) OnCommand(chosen->data().toInt());
}

bool CSekisanIchiranWnd::OnJobCommand(int id)
{
    const int selected = paging_.selected;
    const int context = contextIndex_;
    const QPoint at = contextPos_;
    switch (id) {
    case kCmdShinki:
        if (IsJobCommandEnabled(id)) NewJobFromCommand();
        return true;
    case kCmdHenkou:
        // From 編集↓ (the second menu-bar entry) or below the button.
        if (HasRowAt(selected)) {
            const QPoint pos = CommandDialogPos(this, 1);
            ChangeJob(selected, pos.x(), pos.y());
        }
        return true;
    case kCmdPopupHenkou:
        if (HasRowAt(context)) ChangeJob(context, at.x(), at.y());
        return true;
    case kCmdSakujo:
        if (HasRowAt(selected)) {
            const QPoint pos = CommandDialogPos(this, 1);
            DeleteJob(selected, pos.x(), pos.y());
        }
        return true;
    case kCmdPopupSakujo:
        if (HasRowAt(context)) DeleteJob(context, at.x(), at.y());
        return true;
    case kCmdFukusha:
        if (HasRowAt(selected)) CopyJob(selected);
        return true;
    case kCmdPopupFukusha:
        if (HasRowAt(context)) CopyJob(context);
        return true;
    case kCmdMemo:
        if (HasRowAt(selected)) EditMemo(selected);
        return true;
    case kCmdPopupMemo:
        if (HasRowAt(context)) EditMemo(context);
        return true;
    case kCmdIreru:
    case kCmdPopupIreru: {
        const int index = id == kCmdIreru ? selected : context;
        if (HasRowAt(index)) {
            transfer_.Put(drawer_.key, entries_[static_cast<std::size_t>(index)]);
            UpdateButtons();
        }
        return true;
    }
    case kCmdPopupCancel: contextIndex_ = -1; return true;
    case kCmdDasu:
        if (transfer_.CanTakeOut(drawer_.key)) {
            const TransferResult moved = TakeOutOfTransferArea(transfer_, drawer_.key);
            Reload();
            if (const std::string text = TransferResultText(moved); !text.empty()) ShowMessage(text);
        }
        return true;
    case kCmdCancelTransfer:
        transfer_.Cancel();
        UpdateButtons();
        return true;
    case kCmdKoujiHokan:
        if (HasRowAt(selected)) RunJobWizard(false, selected);
        return true;
    case kCmdKoujiFukugen: RunJobWizard(true, -1); return true;
    default: return false;
    }
}

bool CSekisanIchiranWnd::IsJobCommandEnabled(int id) const
{
    const bool row = HasRowAt(paging_.selected);
    const bool contextRow = HasRowAt(contextIndex_);
    switch (id) {
    case kCmdShinki: return drawer_.key != 0;
    case kCmdHenkou:
    case kCmdSakujo:
    case kCmdFukusha:
    case kCmdMemo:
    case kCmdIreru:
    case kCmdKoujiHokan: return row;
    case kCmdPopupHenkou:
    case kCmdPopupSakujo:
    case kCmdPopupFukusha:
    case kCmdPopupMemo:
    case kCmdPopupIreru: return contextRow;
    case kCmdPopupTenki: return kind_ == kIchiranMitsumori && contextRow;
    case kCmdDasu: return transfer_.CanTakeOut(drawer_.key);
    case kCmdCancelTransfer: return !transfer_.entries.empty();
    case kCmdKoujiFukugen: return true;
    default: return false;
    }
}

int CSekisanIchiranWnd::NewJob(SekisanDaityouRec& row, int x, int y)
{
    if (drawer_.key == 0) return 0;
    NewJobStart start = PrepareNewJobHeader(Numbers(), kind_, year_, drawer_);
    KoujiJouhouRec& header = start.header;
    CSekisanKanriJouhouDlg dlg;
    dlg.mode = 1;
    dlg.header = &header;
    dlg.tokuisakiButtons = start.tokuisakiButtons;
    dlg.x = x;
    dlg.y = y;
    if (dlg.DoModal() != QDialog::Accepted) return 0;  // the number stays unused
    FinishNewJobHeader(header);
    row = MakeNewJobRow(header, drawer_.key);
    const int created = CreateJob(row, header);
    // The number shown is used up whether or not the job could be written.
    const bool invoice = kind_ != kIchiranMitsumori;
    RecordNumber(SjisFieldText(invoice ? header.seikyuuNo : header.mitsumoriNo), invoice ? 1 : 0);
    return created;
}

void CSekisanIchiranWnd::NewJobFromCommand()
{
    SekisanDaityouRec row;
    // From the menu under 新規積算, the fourth menu-bar entry; the button's dialog stands at its
    // default place.
    const QPoint pos = CurrentCommandButton() ? QPoint() : CommandDialogPos(this, 3);
    if (!NewJob(row, pos.x(), pos.y())) return;
    Reload();
    Select(0);  // the new job is the newest
}

void CSekisanIchiranWnd::NewJobOnCard(int index)
{
    SekisanDaityouRec row;
    if (!NewJob(row, 0, 0)) return;
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    entries_[static_cast<std::size_t>(index)] = MakeIchiranEntry(row, kind_, CustomerName(row.tokuisakiCode));
    UpdateButtons();
    update();
}

void CSekisanIchiranWnd::ChangeJob(int index, int x, int y)
{
    std::optional<KoujiJouhouRec> header = ReadEntryHeader(index);
    if (!header) return;
    CSekisanKanriJouhouDlg dlg;
    dlg.mode = 2;
    dlg.header = &*header;
    dlg.tokuisakiButtons =
        drawer_.type == kHikidashiTokuisaki && header->tokuisakiCode == drawer_.tokuisakiCode ? 0 : 1;
    dlg.x = x;
    dlg.y = y;
    // Written on OK while the dialog is still open: a refused write keeps the dialog with what was
    // typed and the card as it was, and says why.
    SekisanDaityouRec row;
    dlg.commit = [&] { return WriteChangedJob(*header, &row) == 1; };
    if (dlg.DoModal() != QDialog::Accepted) return;
    entries_[static_cast<std::size_t>(index)] = MakeIchiranEntry(row, kind_, CustomerName(row.tokuisakiCode));
    update();
}

void CSekisanIchiranWnd::DeleteJob(int index, int x, int y)
{
    const IchiranEntry& e = entries_[static_cast<std::size_t>(index)];
    // A card whose header file is gone (a job cut short by an older version) can be neither
    // opened nor shown in the confirmation: it goes after a question of its own.
    if (const std::optional<std::string> name = HeaderlessJobName(e.key, kind_)) {
        const std::string ask = "「" + Cp932ToUtf8(*name) + "」は工事情報のファイルが見つかりません。\n" +
                                "開くことも複写することもできないため、一覧から削除しますか？";
        if (ShowMessage(ask, "削除の確認", MsgIcon::Warning, MsgButtons::YesNo, IDNO) != IDYES) return;
    } else {
        std::optional<KoujiJouhouRec> header = ReadEntryHeader(index);
        if (!header) return;  // nothing trustworthy to show: the job stays
        char date[11];
        FormatPackedDatePadded(e.sakusei, date);
        CSekisanSakujoDlg dlg;
        dlg.header = &*header;
        dlg.x = x;
        dlg.y = y;
        dlg.sakuseiBi = QString::fromLatin1(date, 10);
        if (dlg.DoModal() != QDialog::Accepted) return;
    }
    // The card goes only when the ledger really changed (a failure has shown its own message).
    if (!DeleteJobSide(e.key, kind_)) return;
    entries_.erase(entries_.begin() + index);
    if (entries_.size() < static_cast<std::size_t>(kIchiranMinEntries)) entries_.push_back(IchiranEntry{});
    paging_.count = static_cast<int>(entries_.size());
    paging_.selected = -1;
    UpdateButtons();
    update();
}

void CSekisanIchiranWnd::CopyJob(int index)
{
    const IchiranEntry& e = entries_[static_cast<std::size_t>(index)];
    SekisanDaityouRec row;
    {
        CSekisanDaityouDb db;
        if (!db.Open(1)) return;
        if (!db.ReadDaityou(row, e.key) || row.key != e.key) return;
    }
    const std::string question = Cp932ToUtf8(SjisFieldText(row.kenmei1)) + "\nを複写しますか？";
    if (ShowMessage(question, "複写の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) return;
    // A copy that kept its source's number would print and post as the other job: the next free
    // number is proposed, and the shared one kept only when the user says so.
    std::optional<std::string> number;
    const int side = kind_ == kIchiranMitsumori ? 0 : 1;
    if (const std::optional<std::string> shared = SharedCopyNumber(row, kind_)) {
        const std::string next = ProposeFreeNumber(Numbers(), side, *shared);
        if (!next.empty()) {
            if (ShowMessage(CopyNumberQuestion(row, kind_, *shared, next), "複写の確認", MsgIcon::Warning, MsgButtons::YesNo, IDNO) != IDYES) number = next;
        }
    }
    const std::optional<SekisanDaityouRec> copy = CopyJobRow(e.key, kind_, number);
    if (!copy) return;
    if (number) RecordNumber(*number, side);
    entries_.insert(entries_.begin() + index, MakeIchiranEntry(*copy, kind_, CustomerName(copy->tokuisakiCode)));
    paging_.count = static_cast<int>(entries_.size());
    UpdateScrollBar();
    UpdateButtons();
    update();
}

void CSekisanIchiranWnd::EditMemo(int index)
{
    const std::optional<std::filesystem::path> memo = PrepareMemoFile(entries_[static_cast<std::size_t>(index)].key);
    if (!memo) return;
    RunMemoEditor(this, *memo);
}

void CSekisanIchiranWnd::RunJobWizard(bool restore, int index)
{
    const std::int64_t key = restore ? 0 : entries_[static_cast<std::size_t>(index)].key;
    const int result = RunBackupWizard(
        nullptr, {restore ? QStringLiteral("工事案件の復元") : QStringLiteral("工事案件の保管"), restore, kCategoryKouji, key});
    if (restore && result == QDialog::Accepted) Reload();
}
