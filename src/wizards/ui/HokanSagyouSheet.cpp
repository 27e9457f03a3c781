/*
 * Runs the wizard that copies data to a backup drive or restores it from there: a drive page, then
 * one copy page picked by category. The runner installed at load time passes in mode, category and
 * job key. Leaving the drive page settles the sheet's resolved folder and, for yearly categories,
 * its year; the copy page reads both when it becomes active. The HokanSagyou classes do the
 * copying and report through callbacks that update the page. Finish is enabled only after a run
 * succeeds. The two dialogs at the end ask for a backup or a target folder when a restore needs
 * one.
 */
#include "wizards/ui/HokanSagyouSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/ui/BackupWizard.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/NumberSpinBox.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "platform/Cp932.h"
#include "ledger/ui/FukugenHikidashiDlg.h"
#include "wizards/HokanData.h"
#include "wizards/HokanSagyou.h"
#include "wizards/HokanTanpyou.h"
#include "oneoff/TanpyouDaityouDb.h"

namespace {

// For UTF-8 text only. Names taken from records are Shift-JIS and go through SjisToQString
// instead.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
// The folder the drive letter stands for, as the desktop's file manager shows it: the drive's
// text form (a letter and backslashes) would draw its separators in whatever glyph a font gives
// the backslash, a yen sign in some.
QString ShownFolder(const std::filesystem::path& folder) { return QString::fromStdString(folder.string()); }

QLabel* StatusLine(QWidget* page)
{
    auto* label = new QLabel(page);
    label->setObjectName(QStringLiteral("1359"));
    label->setWordWrap(true);
    // The minimum height reserves room, so the widgets below stay put when a short message
    // replaces a longer one that still fits.
    label->setMinimumHeight(36);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLineEdit* ReadOnlyEdit(QWidget* page, int id)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    return edit;
}

// The two copy pages: status line, the target folder and one more read-only line, the progress bar
// and the start button.
struct CopyPageWidgets {
    QLabel* status;
    QProgressBar* progress;
    QLineEdit* folder;
    QLineEdit* second;
    QPushButton* start;
};

// Creates the widgets as children of the page, so Qt deletes them with it; the returned struct
// holds plain pointers that the caller copies into its own members. Call it once per page, because
// it also installs the page's layout.
CopyPageWidgets BuildCopyPage(QWidget* page, const QString& secondLabel, int secondId)
{
    CopyPageWidgets w{};
    w.status = StatusLine(page);
    w.progress = new QProgressBar(page);
    w.progress->setObjectName(QStringLiteral("1354"));
    // The copy callbacks pass their position straight to this bar, so they have to report on a
    // scale of 0 to 100.
    w.progress->setRange(0, 100);
    w.progress->setTextVisible(false);
    w.folder = ReadOnlyEdit(page, 1356);
    w.second = ReadOnlyEdit(page, secondId);
    w.start = new QPushButton(QStringLiteral("開  始"), page);
    w.start->setObjectName(QStringLiteral("1358"));
    // Push buttons in a dialog are auto-default, so without this the Enter key could start the
    // copy.
    w.start->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("保管先"), page), 0, 0);
    grid->addWidget(w.folder, 0, 1);
    grid->addWidget(new QLabel(secondLabel, page), 1, 0);
    grid->addWidget(w.second, 1, 1);
    auto* startRow = new QHBoxLayout;
    startRow->addStretch(1);
    startRow->addWidget(w.start);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(w.status);
    layout->addLayout(grid);
    layout->addWidget(w.progress);
    layout->addLayout(startRow);
    layout->addStretch(1);
    return w;
}

}  // namespace

// --- the sheet ---------------------------------------------------------------------------------

CHokanSagyouSheet::CHokanSagyouSheet(const QString& caption, QWidget* parent, int firstPage)
    : CWizardSheet(caption, parent), firstPage_(firstPage)
{
}

CHokanSagyouSheet::~CHokanSagyouSheet() = default;

// The runner calls this and DoModal calls it again, so the test on drivePage_ keeps the pages from
// being added twice. The category must be set before the first call: it decides which copy page is
// created, and a later change would not replace that page.
void CHokanSagyouSheet::AddPages()
{
    if (drivePage_) return;
    drivePage_ = new CHokanDrivePage(*this);
    AddPage(drivePage_);
    if (HokanSagyou::IsDataCategory(category_))
        copyPage_ = new CCopySekisanPage(*this);
    else
        copyPage_ = new CCopyFilesPage(*this);
    AddPage(copyPage_);
    resize(440, 300);
}

// The wizard behind RunBackupWizard, installed when the program's code is loaded.
[[maybe_unused]] const bool kInstalled = [] {
    // Runs as the initialiser of a namespace-scope constant, so nothing has to call it by name.
    // Each request gets a fresh sheet on the stack, and the setters come before AddPages because
    // the category selects the copy page.
    SetBackupWizardRunner([](QWidget* owner, const BackupWizardRequest& request) {
        CHokanSagyouSheet sheet(request.caption, owner);
        sheet.SetMode(request.restore ? CHokanSagyouSheet::kFukugen : CHokanSagyouSheet::kHokan);
        sheet.SetCategory(request.category);
        sheet.SetJobKey(request.jobKey);
        sheet.AddPages();
        sheet.SetWizardMode();
        return sheet.DoModal();
    });
    // The value only gives the constant something to be initialised with; the work is the
    // registration above.
    return true;
}();

// Makes sure the pages exist even when the caller did not add them itself.
int CHokanSagyouSheet::DoModal()
{
    AddPages();
    return CWizardSheet::DoModal();
}

// The folder must be set before the drive page is initialised, because that page takes its own
// copy of it as the default. The resolved folder and the year start out empty and 0, and are
// filled when the drive page is left.
void CHokanSagyouSheet::OnInitDialog()
{
    folder_ = HokanSagyou::DefaultFolder(category_);
    resolved_.clear();
    year_ = 0;
    drivePage_->OnInitDialog();
}

// Turns the three switches into flags for the one-argument overload. Page 1, the copy page, shows
// Finish either enabled or disabled and ignores next; the drive page ignores finish. For example,
// (true, false, false) on page 1 gives Back plus a disabled Finish, while (false, false, false) on
// page 0 gives 0, with no button enabled. The page being activated must already be the current one
// when this is called.
void CHokanSagyouSheet::SetWizardButtons(bool back, bool next, bool finish)
{
    int flags = back ? kWizbBack : 0;
    if (CurrentPage() == 1)
        flags |= finish ? kWizbFinish : kWizbDisabledFinish;
    else if (next)
        flags |= kWizbNext;
    SetWizardButtons(flags);
}

// --- the drive page ------------------------------------------------------------------------------

CHokanDrivePage::CHokanDrivePage(CHokanSagyouSheet& sheet) : CWizardPage(&sheet), sheet_(sheet)
{
    status_ = StatusLine(this);
    drives_box_ = new QComboBox(this);
    drives_box_->setObjectName(QStringLiteral("1353"));
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("1355"));
    prompt_->setWordWrap(true);
    prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prompt_->setMinimumHeight(48);
    year_ = new CNumberSpinBox(this);
    year_->setObjectName(QStringLiteral("1232"));
    year_->setRange(1900, 9999);
    yearLabel_ = new QLabel(QStringLiteral("年度"), this);
    yearLabel_->setObjectName(QStringLiteral("1361"));

    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(year_);
    yearRow->addWidget(yearLabel_);
    yearRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(drives_box_);
    layout->addLayout(yearRow);
    layout->addWidget(prompt_);
    layout->addStretch(1);

    // The activated signal comes only from a choice by the user, so filling the box and resetting
    // its index in OnInitDialog do not run OnDriveChange.
    connect(drives_box_, &QComboBox::activated, this, &CHokanDrivePage::OnDriveChange);
}

void CHokanDrivePage::OnInitDialog()
{
    const bool backup = sheet_.Mode() == HokanSagyou::kHokan;
    status_->setText(backup ? QStringLiteral("保管先のドライブを選択してください。")
                            : QStringLiteral("復元するドライブを選択してください。"));
    // The list is kept in a member so that the later lookup and the check on Next work on the same
    // drives the box was filled from.
    drives_ = DriveTable::Drives();
    drives_box_->clear();
    for (const auto& entry : HokanSagyou::DriveEntries(drives_, sheet_.Category()))
        drives_box_->addItem(Q(entry.text), QChar(entry.letter));
    // A combo box selects its first item when it is filled, so the selection is cleared here.
    // Together with the zero letter this makes the user pick a drive before Next is enabled.
    drives_box_->setCurrentIndex(-1);
    letter_ = 0;
    prompt_->hide();
    // The year is given a value in any case, but the field and its label are shown only for
    // categories that work by year.
    const bool yearly = HokanSagyou::IsYearCategory(sheet_.Category());
    year_->setValue(HokanSagyou::DefaultFiscalYear());
    year_->setVisible(yearly);
    yearLabel_->setVisible(yearly);
    // Kept apart from the sheet's folder, which is handed to LeaveDrivePage on Next. After Back, a
    // second pass over this page still has the original default to offer.
    defaultFolder_ = sheet_.Folder();
}

// The letter survives a move to the copy page and back, so Next stays enabled for a drive chosen
// earlier.
void CHokanDrivePage::OnSetActive() { sheet_.SetWizardButtons(false, letter_ != 0, false); }

// Takes the letter from the item's data, not from its text. A drive that is not found, or one with
// an empty prompt, hides the prompt label, and Next is enabled either way.
void CHokanDrivePage::OnDriveChange(int index)
{
    if (index < 0) return;
    letter_ = static_cast<char>(drives_box_->itemData(index).toChar().toLatin1());
    const auto drive = DriveTable::Find(drives_, letter_);
    const std::string prompt = drive ? HokanSagyou::InsertPrompt(*drive, sheet_.Mode()) : std::string();
    prompt_->setText(Q(prompt));
    prompt_->setVisible(!prompt.empty());
    sheet_.SetWizardButtons(false, true, false);
}

// Gathers the choices and lets LeaveDrivePage decide whether the page may be left. When it
// refuses, false is passed on and the sheet's year is not touched.
bool CHokanDrivePage::OnWizardNext()
{
    HokanSagyou::DriveChoice choice;
    choice.mode = sheet_.Mode();
    choice.category = sheet_.Category();
    choice.letter = letter_;
    choice.year = year_->value();
    choice.defaultFolder = defaultFolder_;
    if (!HokanSagyou::LeaveDrivePage(drives_, choice, sheet_.Folder(), sheet_.ResolvedFolder())) return false;
    // For categories that do not work by year the sheet keeps the 0 set in OnInitDialog, whatever
    // the hidden field holds.
    if (HokanSagyou::IsYearCategory(choice.category)) sheet_.OnSetYear(choice.year);
    return true;
}

// --- the file-set page -----------------------------------------------------------------------------

CCopyFilesPage::CCopyFilesPage(CHokanSagyouSheet& sheet) : CWizardPage(&sheet), sheet_(sheet)
{
    const CopyPageWidgets w = BuildCopyPage(this, QStringLiteral("ファイル"), 1357);
    status_ = w.status;
    progress_ = w.progress;
    folder_ = w.folder;
    file_ = w.second;
    start_ = w.start;
    status_->setText(QStringLiteral("ファイルをコピーしています。"));
    connect(start_, &QPushButton::clicked, this, &CCopyFilesPage::OnStart);
}

// Runs each time the page is shown, so the folder text follows a drive changed after Back, and the
// file name and progress of an earlier run are cleared.
void CCopyFilesPage::OnSetActive()
{
    sheet_.SetWizardButtons(true, false, false);
    const bool backup = sheet_.Mode() == HokanSagyou::kHokan;
    status_->setText(backup ? QStringLiteral("保管先にファイルをコピーします。「保管開始」ボタンをクリック")
                            : QStringLiteral("保管しておいたファイルから復元します。現在のデータは上書きされます。"));
    start_->setText(backup ? QStringLiteral("保管開始") : QStringLiteral("復元開始"));
    folder_->setText(ShownFolder(sheet_.ResolvedFolder()));
    file_->clear();
    progress_->setValue(0);
    // One run per sheet: once started, the button stays off even after Back and Next.
    start_->setEnabled(!done_);
}

// Runs the whole copy inside the click handler. The flag is set before the copy starts, so a
// failed run also uses up the one run of the sheet; Back stays available then, and Finish stays
// disabled.
void CCopyFilesPage::OnStart()
{
    if (done_) return;
    start_->setEnabled(false);
    done_ = true;
    // Override cursors are stacked, so this call needs exactly one restoreOverrideCursor. Keep the
    // code between them free of early returns, or the wait cursor stays on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HokanSagyou::CFileSetCopy copy(sheet_.Category(), sheet_.ResolvedFolder());
    copy.onProgress = [this](int position) { progress_->setValue(position); };
    copy.onFile = [this](const std::string& name) {
        file_->setText(Q(name));
        // The event loop does not run during the copy, so the new name would not be drawn without
        // an immediate repaint.
        file_->repaint();
    };
    copy.ComputeTotalSize(sheet_.Mode());
    using Result = HokanSagyou::CFileSetCopy::Result;
    if (sheet_.Mode() == HokanSagyou::kHokan) {
        const Result result = copy.Backup();
        if (result == Result::Failed) {
            SetStatusText(this, QStringLiteral("ファイルのコピーに失敗しました。"));
        } else if (result == Result::NothingCopied) {
            SetStatusText(this, QStringLiteral("１個のファイルも保管できません。"));
        } else {
            SetStatusText(this, QStringLiteral("保管を完了しました。"));
            // Turns Back off and Finish on. The failed and nothing-copied branches leave the
            // buttons as OnSetActive set them.
            sheet_.SetWizardButtons(false, false, true);
        }
    } else {
        const Result result = copy.Restore();
        if (result == Result::Failed) {
            // Nothing was put in place: the data in use is as it was.
            SetStatusText(this, QStringLiteral("ファイルの復元に失敗しました。"));
        } else if (result == Result::NothingCopied) {
            SetStatusText(this, QStringLiteral("１個のファイルも復元できません。"));
        } else {
            SetStatusText(this, QStringLiteral("復元を完了しました。"));
            sheet_.SetWizardButtons(false, false, true);
        }
    }
    QApplication::restoreOverrideCursor();
}

// --- the data page --------------------------------------------------------------------------------

CCopySekisanPage::CCopySekisanPage(CHokanSagyouSheet& sheet) : CWizardPage(&sheet), sheet_(sheet)
{
    const CopyPageWidgets w = BuildCopyPage(this, QStringLiteral("工事名"), 1362);
    status_ = w.status;
    progress_ = w.progress;
    folder_ = w.folder;
    name_ = w.second;
    start_ = w.start;
    connect(start_, &QPushButton::clicked, this, &CCopySekisanPage::OnStart);
}

// Defined here, where the included headers give the full types of the objects that copy_ and
// oneOff_ own and that have to be deleted.
CCopySekisanPage::~CCopySekisanPage() = default;

// Splits the categories between the two copy objects: 8 and 10 use oneOff_, the others use copy_.
// Within each group one category handles a single record, 10 here and 9 on the other side, and the
// rest work by year.
bool CCopySekisanPage::OneOff() const { return sheet_.Category() == 8 || sheet_.Category() == 10; }

// Sets the page up for restoring a single record. The count is kept because OnStart opens the
// selection dialog only when it is above 1, and the pick methods pass it to ReadBackups. With 0
// there is nothing to start, with 1 the name is shown at once, and with 3, say, the name stays
// blank until the user has picked.
void CCopySekisanPage::ShowSingleBackups(int count, const QString& firstName)
{
    backups_ = count;
    if (backups_ == 0) {
        SetStatusText(this, QStringLiteral("このディスクには、工事案件が一件も保管されていません。"));
        start_->setEnabled(false);
    } else if (backups_ > 1) {
        SetStatusText(this, QStringLiteral("このディスクには、複数の工事案件が保管されています。"));
        start_->setEnabled(true);
    } else {
        name_->setText(firstName);
        SetStatusText(this, QStringLiteral("下記工事名のファイルをコピーします。"));
        start_->setEnabled(true);
    }
}

// Shared by both copy types, which offer the same methods but have different row types; load and
// nameOf cover the difference. A single backup loads its record and shows the name, a yearly
// backup only shows its status text, and a single restore looks at what is on the drive.
template <typename Copy, typename Load, typename NameOf>
void CCopySekisanPage::Activate(Copy& copy, bool single, const QString& yearlyStatus, Load load, NameOf nameOf,
                                bool firstActivation)
{
    const bool backup = sheet_.Mode() == HokanSagyou::kHokan;
    start_->setText(backup ? QStringLiteral("保管開始") : QStringLiteral("復元開始"));
    // Only the first activation enables the button here, so coming back after a yearly run does
    // not offer it again. A single restore is decided afterwards by ShowSingleBackups.
    if (firstActivation) start_->setEnabled(true);
    if (backup) {
        if (!single) {
            SetStatusText(this, yearlyStatus);
        } else if (load()) {
            name_->setText(SjisToQString(nameOf(copy.Row())));
            SetStatusText(this, QStringLiteral("下記工事名のファイルをコピーします。"));
        }
        return;
    }
    SetStatusText(this, QStringLiteral("保管しておいたデータから復元します。"));
    if (!single) return;
    // The number of backups is not known yet, so a ceiling of 1,048,576 is passed; later calls
    // pass the number found here.
    const auto rows = copy.ReadBackups(1 << 20);
    // A lone backup is selected right away, so OnStart can restore it without asking. With
    // several, the pick methods set the row.
    if (rows.size() == 1) copy.SetRow(rows.front());
    ShowSingleBackups(static_cast<int>(rows.size()), rows.size() == 1 ? SjisToQString(nameOf(rows.front())) : QString());
}

void CCopySekisanPage::OnSetActive()
{
    sheet_.SetWizardButtons(true, false, false);
    folder_->setText(ShownFolder(sheet_.ResolvedFolder()));
    name_->clear();
    progress_->setValue(0);
    // Has to be worked out before either object is created below, or it would be false every time.
    const bool firstActivation = !copy_ && !oneOff_;
    const int category = sheet_.Category();
    if (OneOff()) {
        // A new object is built on each activation, because the folder or the year may have
        // changed on the drive page. A row selected earlier is dropped with the old object.
        oneOff_ = std::make_unique<HokanSagyou::CTanpyouDataCopy>(category, sheet_.ResolvedFolder(), sheet_.Year());
        Activate(*oneOff_, category == 10, QStringLiteral("保管先に年度別の単票をコピーします。"),
                 [this] { return oneOff_->LoadSlip(sheet_.JobKey()); },
                 [](const TanpyouDaityouRec& r) { return SjisFieldText(r.kenmei); }, firstActivation);
    } else {
        copy_ = std::make_unique<HokanSagyou::CSekisanDataCopy>(sheet_.ResolvedFolder(), sheet_.Year());
        Activate(*copy_, category == 9, QStringLiteral("保管先に年度別の積算データをコピーします。"),
                 [this] { return copy_->LoadJob(sheet_.JobKey()); },
                 [](const SekisanDaityouRec& r) { return SjisFieldText(r.kenmei1); }, firstActivation);
    }
}

namespace {

// Dialog 226 over the backups found (names cut to 40 bytes); the chosen row's index, or -1.
template <typename Row, typename NameOf>
int PickBackupRow(QWidget* parent, const std::vector<Row>& rows, NameOf nameOf)
{
    std::vector<CFukugenKoujiDlg::Entry> entries;
    for (const auto& row : rows) {
        const std::string name = nameOf(row);
        // A Shift-JIS character may take two bytes, so the cut is measured and not simply made at
        // 40. One single-byte character followed by 20 double-byte ones is 41 bytes, and a flat
        // cut would split the last of them.
        entries.push_back({SjisToQString(name.substr(0, SjisFitLength(name, 40))), row.key});
    }
    CFukugenKoujiDlg dlg(std::move(entries), parent);
    if (dlg.DoModal() != QDialog::Accepted) return -1;
    // The dialog sorts its list, so it reports a key and not a position; the key is looked up
    // again in the unsorted rows. A key that matches no row ends as -1, the same as Cancel.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == dlg.ChosenKey()) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Needs copy_ and the count left by ShowSingleBackups. The row is selected and the name shown only
// after a choice; on Cancel both stay as they were.
bool CCopySekisanPage::PickJobBackup()
{
    const auto rows = copy_->ReadBackups(backups_);
    const int chosen = PickBackupRow(this, rows, [](const SekisanDaityouRec& r) { return SjisFieldText(r.kenmei1); });
    if (chosen < 0) return false;
    copy_->SetRow(rows[static_cast<std::size_t>(chosen)]);
    name_->setText(SjisToQString(rows[static_cast<std::size_t>(chosen)].kenmei1));
    return true;
}

// The counterpart of PickJobBackup for the one-off records, working on oneOff_.
bool CCopySekisanPage::PickOneOffBackup()
{
    const auto rows = oneOff_->ReadBackups(backups_);
    const int chosen = PickBackupRow(this, rows, [](const TanpyouDaityouRec& r) { return SjisFieldText(r.kenmei); });
    if (chosen < 0) return false;
    oneOff_->SetRow(rows[static_cast<std::size_t>(chosen)]);
    name_->setText(SjisToQString(rows[static_cast<std::size_t>(chosen)].kenmei));
    return true;
}

// Connects the callbacks to this page and then runs one of four operations: category 10 handles a
// single record and category 8 a year, each for backup or restore. OnStart makes sure that oneOff_
// exists and sets the wait cursor before calling.
bool CCopySekisanPage::RunOneOff(bool backup)
{
    oneOff_->onProgress = [this](int position) { progress_->setValue(position); };
    oneOff_->onName = [this](const std::string& name) {
        name_->setText(SjisToQString(name));
        name_->repaint();
    };
    oneOff_->onStatus = [this](const std::string& text) { SetStatusText(this, Q(text)); };
    // Called in the middle of a restore, with the wait cursor on. The cursor is taken off for the
    // dialog and put back afterwards, so that the restoreOverrideCursor in OnStart still finds one
    // to remove. The folder is written only when the user confirmed; otherwise false is returned.
    oneOff_->chooseFolder = [this](const TanpyouDaityouRec& row, CTanpyouDaityouDb& db, std::int64_t& folder) {
        QApplication::restoreOverrideCursor();
        CFukugenDaityouDlg dlg(SjisToQString(row.kenmei), db, this);
        const bool chosen = dlg.DoModal() == QDialog::Accepted;
        if (chosen) folder = dlg.ChosenKey();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return chosen;
    };
    if (backup) return sheet_.Category() == 10 ? oneOff_->BackupOneOff() : oneOff_->BackupOneOffsByYear();
    return sheet_.Category() == 10 ? oneOff_->RestoreOneOff() : oneOff_->RestoreOneOffsByYear();
}

namespace {

// A year with nothing to keep is not a failed copy: the user is told which it was.
QString BackupFailureText(bool foundNothing)
{
    return foundNothing ? QStringLiteral("保管するファイルがありません。") : QStringLiteral("保管に失敗しました。");
}

}  // namespace

// Handles both groups of categories in the same order: turn the button off, let the user pick
// among several backups, run under the wait cursor, then report. Finish is enabled only when the
// run returned true.
void CCopySekisanPage::OnStart()
{
    if (OneOff()) {
        if (!oneOff_) return;
        start_->setEnabled(false);
        const bool backup = sheet_.Mode() == HokanSagyou::kHokan;
        // Only a single restore with more than one backup has to ask; with exactly one, Activate
        // has already selected the row. The dialog comes before the wait cursor so that it opens
        // with the normal one.
        if (!backup && sheet_.Category() == 10 && backups_ > 1 && !PickOneOffBackup()) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = RunOneOff(backup);
        QApplication::restoreOverrideCursor();
        if (ok) {
            SetStatusText(this, backup ? QStringLiteral("保管に成功しました。") : QStringLiteral("復元に成功しました。"));
            sheet_.SetWizardButtons(false, false, true);
        } else {
            // Having found nothing is told apart from a failure only for the yearly category, and
            // the distinction is used only in the backup text.
            const bool empty = sheet_.Category() != 10 && oneOff_->FoundNothing();
            SetStatusText(this, backup ? BackupFailureText(empty)
                                       : QStringLiteral("復元できなかったデータファイルがあります。"));
        }
        return;
    }
    if (!copy_) return;
    start_->setEnabled(false);
    const bool backup = sheet_.Mode() == HokanSagyou::kHokan;
    if (!backup && sheet_.Category() == 9 && backups_ > 1 && !PickJobBackup()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    copy_->onProgress = [this](int position) { progress_->setValue(position); };
    copy_->onName = [this](const std::string& name) {
        name_->setText(SjisToQString(name));
        name_->repaint();
    };
    copy_->onStatus = [this](const std::string& text) { SetStatusText(this, Q(text)); };
    // Swaps the cursor around the dialog as chooseFolder does, keeping the stack balanced for
    // OnStart. The dialog borrows the database by pointer for its own lifetime only, and the
    // drawer is written only on OK.
    copy_->chooseDrawer = [](const SekisanDaityouRec& row, CSekisanDaityouDb& db, std::int64_t& drawer) {
        QApplication::restoreOverrideCursor();
        CFukugenHikidashiDlg dlg;
        dlg.jobName = SjisToQString(row.kenmei1);
        dlg.db = &db;
        const bool chosen = dlg.DoModal() == QDialog::Accepted;
        if (chosen) drawer = dlg.hikidashiCode;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return chosen;
    };
    bool ok = false;
    // Category 9 works on the one job loaded or picked before; the others that reach this point
    // process a whole year.
    if (backup)
        ok = sheet_.Category() == 9 ? copy_->BackupJob() : copy_->BackupJobsByYear();
    else
        ok = sheet_.Category() == 9 ? copy_->RestoreJob() : copy_->RestoreJobsByYear();
    QApplication::restoreOverrideCursor();
    if (ok) {
        SetStatusText(this, backup ? QStringLiteral("保管に成功しました。") : QStringLiteral("復元に成功しました。"));
        sheet_.SetWizardButtons(false, false, true);
    } else {
        const bool empty = sheet_.Category() != 9 && copy_->FoundNothing();
        SetStatusText(this, backup ? BackupFailureText(empty)
                                   : QStringLiteral("復元できなかったデータファイルがあります。"));
    }
}

// --- dialog 226 ----------------------------------------------------------------------------------------

CFukugenKoujiDlg::CFukugenKoujiDlg(std::vector<Entry> entries, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries))
{
    setWindowTitle(QStringLiteral("復元する工事案件の選択"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1510"));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto* item = new QListWidgetItem(entries_[i].name, list_);
        // Sorting moves the rows, so each item carries its index into entries_. With entries B and
        // A, the first row after sorting is A and holds 1.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    list_->sortItems();
    // Nothing is preselected, and OK stays disabled until the user selects a row.
    list_->setCurrentRow(-1);
    auto buttons = MakeDialogButtons(this, QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"));
    ok_ = buttons.ok;
    ok_->setEnabled(false);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { ok_->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("複数の工事案件が保管されています。"), this));
    layout->addWidget(new QLabel(QStringLiteral("下のリスト中から、復元する工事案件を指定してください。"), this));
    layout->addWidget(list_, 1);
    layout->addLayout(buttons.layout);
}

// Both OK and a double click end here. Without a selection the dialog stays open, and the key is
// stored before closing so that ChosenKey is valid once DoModal returns Accepted.
void CFukugenKoujiDlg::accept()
{
    const auto selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    const int index = selected.front()->data(Qt::UserRole).toInt();
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
    chosen_ = entries_[static_cast<std::size_t>(index)].key;
    QDialog::accept();
}

// --- dialog 531 -----------------------------------------------------------------------------------------

CFukugenDaityouDlg::CFukugenDaityouDlg(const QString& name, CTanpyouDaityouDb& db, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("復元先の単票台帳の選択"));
    auto* edit = ReadOnlyEdit(this, 1363);
    edit->setText(name);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1366"));
    constexpr int kAbove = 3;
    // Walks the folder table of the caller's database and moves its position while doing so. The
    // loop stops at the end or at the first record that cannot be read, keeping the folders listed
    // so far; with an empty list OK can never be enabled.
    if (db.Seek(CTanpyouDaityouDb::kFolder, 0, 0, kAbove)) {
        for (; !db.IsEOF(CTanpyouDaityouDb::kFolder); db.MoveNext(CTanpyouDaityouDb::kFolder)) {
            TanpyouFolderRec folder;
            if (!db.ReadFolder(&folder)) break;
            auto* item = new QListWidgetItem(SjisFieldToQString(folder.name), list_);
            // The 64-bit key itself is stored with the item, so sorting cannot separate it from
            // its name and no second list is needed.
            item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(folder.key));
        }
    }
    list_->sortItems();
    list_->setCurrentRow(-1);
    auto buttons = MakeDialogButtons(this, QStringLiteral("OK"), QStringLiteral("復元中止"));
    ok_ = buttons.ok;
    ok_->setEnabled(false);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { ok_->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("工事名"), this));
    nameRow->addWidget(edit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("復元される単票データの入る単票台帳が見つかりません。"), this));
    layout->addLayout(nameRow);
    layout->addWidget(new QLabel(QStringLiteral("下のリスト中から単票台帳を指定してください。"), this));
    layout->addWidget(list_, 1);
    layout->addLayout(buttons.layout);
    resize(340, 300);
}

// Works like the accept of the dialog above, but takes the key straight from the item, so there is
// no index to check.
void CFukugenDaityouDlg::accept()
{
    const auto selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    chosen_ = selected.front()->data(Qt::UserRole).toLongLong();
    QDialog::accept();
}
