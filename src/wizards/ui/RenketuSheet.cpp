/*
 * Runs the two hand-over wizards, export and import, each as a shared drive page followed by one
 * working page. DoModal first resets the pages through OnInitDialog. Leaving the drive page passes
 * the sheet's folder fields to LeaveDrivePage, and the second page reads the resolved folder each
 * time it becomes active. The export page writes the open job there once per sheet. The import
 * page lists the candidates found there, shows one at a time and hands its path to the sheet's
 * receiver, which does the merge, so the receiver has to be set before the sheet runs.
 */
#include "wizards/ui/RenketuSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/RenketuWizard.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

namespace fs = std::filesystem;

namespace {

// For UTF-8 text such as the drive entries, prompts and notes. Text from job records and candidate
// files is Shift-JIS and goes through the Sjis helpers instead; mixing the two garbles Japanese
// names.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
// The folder the drive letter stands for, as the desktop's file manager shows it: the drive's
// text form (a letter and backslashes) would draw its separators in whatever glyph a font gives
// the backslash, a yen sign in some.
QString ShownFolder(const std::filesystem::path& folder) { return QString::fromStdString(folder.string()); }

// The object name is what SetStatusText searches for among the page's children, so a page needs
// one such label, and renaming it would silently stop the status updates.
QLabel* StatusLine(QWidget* page)
{
    auto* label = new QLabel(page);
    label->setObjectName(QStringLiteral("1359"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLineEdit* ReadOnlyEdit(QWidget* page, int id)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    return edit;
}

// The height is fixed from the font: with a line spacing of 15 pixels, two lines give 15 * 2 + 10
// = 40 pixels. Wrapping is off, so a long name stays on its own line instead of pushing the second
// one out of view.
QPlainTextEdit* ReadOnlyText(QWidget* page, int id, int lines)
{
    auto* edit = new QPlainTextEdit(page);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 10);
    return edit;
}

// Push buttons in a QDialog are auto-default unless told otherwise; turning that off keeps the
// Enter key in another control from starting a copy or merge.
QPushButton* Button(QWidget* page, const QString& text, int id)
{
    auto* b = new QPushButton(text, page);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

// Keeps the two name fields on separate lines to fill the two-line box; the list of dialog 252
// joins them into one line instead.
QString JobNameLines(const KoujiJouhouRec& header)
{
    return SjisFieldToQString(header.koujiMei1) + QStringLiteral("\n") +
           SjisFieldToQString(header.koujiMei2);
}

}  // namespace

// The wizards behind RunRenketuWizard, installed when the program's code is loaded.
[[maybe_unused]] const bool kRenketuInstalled = [] {
    // The request's torikomi flag picks the wizard, and the dialog result goes back to the caller.
    // The sheet lives on the stack for the length of the run. For the import, the receiver is
    // handed over before DoModal because the import page enables its start button by it.
    SetRenketuWizardRunner([](QWidget* owner, const RenketuWizardRequest& request) {
        if (!request.torikomi) {
            CRenketuShuturyokuSheet sheet(request.header, owner);
            return sheet.DoModal();
        }
        CRenketuTorikomiSheet sheet(request.header, owner);
        sheet.SetOwnerView(request.merge);
        return sheet.DoModal();
    });
    return true;
}();

// --- the sheets ----------------------------------------------------------------------------------

CRenketuSheet::CRenketuSheet(const QString& caption, int direction, KoujiJouhouRec* header, QWidget* parent)
    : CWizardSheet(caption, parent), direction_(direction), header_(header)
{
    // Added in the base constructor, so it is page 0 in both wizards; the derived constructors
    // append their page behind it.
    drivePage_ = new CRenketuDrvPage(*this);
    AddPage(drivePage_);
}

// Empty when no job header was given. The name goes to both the drive page's check on leaving and
// the listing of candidates.
std::string CRenketuSheet::OwnName() const { return header_ ? SjisFieldText(header_->fileName) : std::string(); }

void CRenketuSheet::OnInitDialog()
{
    // Both folder forms are emptied before the drive page resets its choice, so a repeated run of
    // the same sheet does not start with the folder of the last one.
    folder_.clear();
    resolved_.clear();
    drivePage_->OnInitDialog();
}

CRenketuShuturyokuSheet::CRenketuShuturyokuSheet(KoujiJouhouRec* header, QWidget* parent)
    : CRenketuSheet(QStringLiteral("連結出力"), Renketu::kExport, header, parent)
{
    outputPage_ = new CRenketuOutputPage(*this);
    AddPage(outputPage_);
    resize(460, 320);
}

void CRenketuShuturyokuSheet::OnInitDialog()
{
    // The base resets the folders and the drive page; the output page then gets its default tick.
    // The import sheet needs no such override, since its page fills itself on activation.
    CRenketuSheet::OnInitDialog();
    outputPage_->OnInitDialog();
}

CRenketuTorikomiSheet::CRenketuTorikomiSheet(KoujiJouhouRec* header, QWidget* parent)
    : CRenketuSheet(QStringLiteral("連結取込"), Renketu::kImport, header, parent)
{
    importPage_ = new CRenketuTorikomiPage(*this);
    AddPage(importPage_);
    resize(520, 520);
}

// --- the drive page ---------------------------------------------------------------------------------

CRenketuDrvPage::CRenketuDrvPage(CRenketuSheet& sheet) : CWizardPage(&sheet), sheet_(sheet)
{
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("1532"));
    text_->setWordWrap(true);
    label_ = StatusLine(this);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    drives_box_ = new QComboBox(this);
    drives_box_->setObjectName(QStringLiteral("1353"));
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("1355"));
    prompt_->setWordWrap(true);
    prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prompt_->setMinimumHeight(48);
    prompt_->hide();

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("ドライブ"), this));
    row->addWidget(drives_box_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addSpacing(8);
    layout->addWidget(label_);
    layout->addLayout(row);
    layout->addWidget(prompt_);
    layout->addStretch(1);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so resetting
    // the box in OnInitDialog does not run OnDriveChange. Switching to currentIndexChanged would
    // lose that.
    connect(drives_box_, &QComboBox::activated, this, &CRenketuDrvPage::OnDriveChange);
}

void CRenketuDrvPage::OnInitDialog()
{
    const bool out = sheet_.Direction() == Renketu::kExport;
    text_->setText(out ? QStringLiteral("他社の見積に連結するため、このデータを出力します。")
                       : QStringLiteral("他社の見積を取り出して、連結します。"));
    label_->setText(out ? QStringLiteral("出力先のドライブを選択してください。")
                        : QStringLiteral("連結する見積データのドライブを選択してください。"));
    // The drives are read anew at each run and kept, because the insert prompt and LeaveDrivePage
    // look the chosen letter up in this same list.
    drives_ = DriveTable::Drives();
    drives_box_->clear();
    // The letter travels as item data, so OnDriveChange need not parse it out of the shown text.
    for (const auto& entry : Renketu::DriveEntries(drives_)) drives_box_->addItem(Q(entry.text), QChar(entry.letter));
    // Qt selects the first item added to an empty combo box. Setting -1 undoes that, and with
    // letter_ at 0 the user has to choose a drive before Next is enabled.
    drives_box_->setCurrentIndex(-1);
    letter_ = 0;
    prompt_->hide();
}

// letter_ outlives a visit to the second page, so coming Back finds Next enabled already. No Back
// flag is passed, as this is the first page.
void CRenketuDrvPage::OnSetActive() { sheet_.SetWizardButtons(letter_ != 0 ? kWizbNext : 0); }

void CRenketuDrvPage::OnDriveChange(int index)
{
    if (index < 0) return;
    letter_ = static_cast<char>(drives_box_->itemData(index).toChar().toLatin1());
    ShowInsertPrompt();
    sheet_.SetWizardButtons(kWizbNext);
}

void CRenketuDrvPage::ShowInsertPrompt()
{
    const auto drive = DriveTable::Find(drives_, letter_);
    // A letter not found in the list gives an empty prompt, which hides the label just as a drive
    // without a prompt does.
    const std::string prompt = drive ? Renketu::InsertPrompt(*drive, sheet_.Direction()) : std::string();
    prompt_->setText(Q(prompt));
    prompt_->setVisible(!prompt.empty());
}

bool CRenketuDrvPage::OnWizardNext()
{
    // A false result keeps the sheet on the drive page. The sheet's folder fields are passed along
    // here because the second page works from ResolvedFolder as soon as it is shown.
    return Renketu::LeaveDrivePage(drives_, sheet_.Direction(), letter_, sheet_.OwnName(), sheet_.Folder(),
                                   sheet_.ResolvedFolder());
}

// --- the export page ------------------------------------------------------------------------------------

CRenketuOutputPage::CRenketuOutputPage(CRenketuSheet& sheet) : CWizardPage(&sheet), sheet_(sheet)
{
    auto* status = StatusLine(this);
    status->setText(QStringLiteral("ファイルをコピーしています。"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("1354"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    folder_ = ReadOnlyEdit(this, 1356);
    name_ = ReadOnlyEdit(this, 1362);
    start_ = Button(this, QStringLiteral("開  始"), 1358);
    hideCosts_ = new QCheckBox(QStringLiteral("連結先に原価を公開しない"), this);
    hideCosts_->setObjectName(QStringLiteral("1598"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("出力先"), this), 0, 0);
    grid->addWidget(folder_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("工事名"), this), 1, 0);
    grid->addWidget(name_, 1, 1);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(hideCosts_);
    startRow->addStretch(1);
    startRow->addWidget(start_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addLayout(grid);
    layout->addWidget(progress_);
    layout->addLayout(startRow);
    layout->addStretch(1);
    connect(start_, &QPushButton::clicked, this, &CRenketuOutputPage::OnStart);
}

// Set once per run rather than in OnSetActive, so the user's choice survives going Back and Next
// again.
void CRenketuOutputPage::OnInitDialog() { hideCosts_->setChecked(true); }

void CRenketuOutputPage::OnSetActive()
{
    // Finish stands greyed in Next's place until OnStart reports success.
    sheet_.SetWizardButtons(kWizbBack | kWizbDisabledFinish);
    SetStatusText(this, QStringLiteral("下記工事のファイルをコピーします。"));
    start_->setText(QStringLiteral("出力開始"));
    folder_->setText(ShownFolder(sheet_.ResolvedFolder()));
    name_->setText(sheet_.Header() ? SjisToQString(SjisFieldText(sheet_.Header()->koujiMei1)) : QString());
    progress_->setValue(0);
    // One export per sheet: the button stays off once pressed, also after Back and Next.
    start_->setEnabled(!done_ && sheet_.Header());
}

void CRenketuOutputPage::OnStart()
{
    // Repeats the conditions of the start button, as OnStart is public and can be called without a
    // click.
    if (done_ || !sheet_.Header()) return;
    // Marked before the work begins, so a failed export also uses up the one attempt of this
    // sheet.
    done_ = true;
    start_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Renketu::CRenketuExport exporter(*sheet_.Header(), sheet_.ResolvedFolder());
    // The option and both callbacks are set before ExportFiles runs, so they apply from the first
    // file on. The callbacks capture this page, which outlives the local exporter.
    exporter.hideCosts = hideCosts_->isChecked();
    exporter.onProgress = [this](int position) { progress_->setValue(position); };
    exporter.onStatus = [this](const std::string& text) { SetStatusText(this, Q(text)); };
    // WriteRte runs only after ExportFiles succeeded; a failure in either step leads to the same
    // message below.
    const bool ok = exporter.ExportFiles() && exporter.WriteRte(Renketu::OwnCompanyName());
    QApplication::restoreOverrideCursor();
    if (ok) {
        // Finish is passed alone, which also disables Back after a success. On failure the buttons
        // stay as OnSetActive left them: Back enabled, Finish greyed.
        sheet_.SetWizardButtons(kWizbFinish);
        SetStatusText(this, QStringLiteral("コピーに成功しました。"));
    } else {
        SetStatusText(this, QStringLiteral("コピーできないファイルがあります。"));
    }
}

// --- the import page --------------------------------------------------------------------------------------

CRenketuTorikomiPage::CRenketuTorikomiPage(CRenketuSheet& sheet) : CWizardPage(&sheet), sheet_(sheet)
{
    auto* status = StatusLine(this);
    jobName_ = ReadOnlyText(this, 1362, 2);
    sanshou_ = Button(this, QStringLiteral("参照"), 1546);
    company_ = ReadOnlyEdit(this, 1533);
    method_ = ReadOnlyEdit(this, 1600);
    method_->setMaximumWidth(60);
    note_ = ReadOnlyText(this, 1599, 2);
    start_ = Button(this, QStringLiteral("開  始"), 1358);

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(), this, 1534);
    CSpreadSheet& g = *grid_;
    // The grid's own font and row height, as every other grid has them: readable item names.
    g.SetMaxCols(2);
    g.SetMaxRows(Renketu::kGridRows);
    g.SetColWidth(0, 5);
    g.SetColWidth(1, 7.47);
    g.SetColWidth(2, 31.291);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    for (int c = 1; c <= 2; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        g.SetCellType(CSpreadSheet::TypeStatic);
    }
    // Row 0 holds the column titles; the item lines are written at the row each one carries.
    g.SetCellValue(1, 0, QStringLiteral("項目番号"));
    g.SetCellValue(2, 0, QStringLiteral("工事項目"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("工事名"), this), 0, 0, Qt::AlignTop);
    top->addWidget(jobName_, 0, 1, 1, 2);
    top->addWidget(sanshou_, 0, 3, Qt::AlignTop);
    top->addWidget(new QLabel(QStringLiteral("作成元"), this), 1, 0);
    top->addWidget(company_, 1, 1);
    top->addWidget(method_, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note_, 1);
    bottom->addWidget(start_, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addLayout(top);
    layout->addSpacing(2);
    layout->addWidget(grid_, 1);
    layout->addSpacing(2);
    layout->addLayout(bottom);
    connect(sanshou_, &QPushButton::clicked, this, &CRenketuTorikomiPage::OnSanshou);
    connect(start_, &QPushButton::clicked, this, &CRenketuTorikomiPage::OnStart);
}

void CRenketuTorikomiPage::paintEvent(QPaintEvent* event)
{
    CWizardPage::paintEvent(event);
    QPainter p(this);
    // The edge is drawn on the page, two pixels outside the grid on each side, because the grid as
    // a child widget covers its own area. A grid at x = 10 and 300 wide gets an edge from x = 8,
    // 304 wide.
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
}

void CRenketuTorikomiPage::OnSetActive()
{
    sheet_.SetWizardButtons(kWizbBack | kWizbDisabledFinish);
    start_->setText(QStringLiteral("連結開始"));
    start_->setEnabled(static_cast<bool>(sheet_.Receiver()));
    // Every activation lists the folder anew: the merged marks start cleared.
    candidates_ = Renketu::ListCandidates(sheet_.ResolvedFolder(), sheet_.OwnName());
    // With fewer than two candidates there is nothing to choose between, so the browse button is
    // hidden.
    sanshou_->setVisible(candidates_.size() >= 2);
    if (candidates_.empty()) {
        // Clears the fields and sets shown_ to -1. That path of ShowCandidate leaves the start
        // button alone, so it is disabled separately here.
        ShowCandidate(-1);
        start_->setEnabled(false);
        return;
    }
    ShowCandidate(0);
}

void CRenketuTorikomiPage::ShowCandidate(int index)
{
    // Override cursors stack up in Qt, so each way out of this method has to restore this one
    // exactly once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Blanks just the rows the previous candidate wrote: if it filled rows 1, 2 and 5, those three
    // are cleared. Any new code that writes item rows has to record them in filledRows_ or they
    // stay behind.
    for (int row : filledRows_) {
        grid_->SetCellValue(1, row, QString());
        grid_->SetCellValue(2, row, QString());
    }
    filledRows_.clear();
    // An index outside the list counts as no candidate: shown_ becomes -1, which makes OnStart
    // return at once.
    const bool valid = index >= 0 && static_cast<std::size_t>(index) < candidates_.size();
    shown_ = valid ? index : -1;
    if (!valid) {
        jobName_->clear();
        company_->clear();
        method_->clear();
        note_->clear();
        SetStatusText(this, QString());
        QApplication::restoreOverrideCursor();
        return;
    }
    const Renketu::RenketuKouhoRec& c = candidates_[static_cast<std::size_t>(index)];
    const fs::path& folder = sheet_.ResolvedFolder();
    for (const Renketu::KouseiLine& line : Renketu::ReadKouseiLines(folder, c.name)) {
        grid_->SetCellValue(1, line.row, SjisToQString(line.number));
        grid_->SetCellValue(2, line.row, SjisToQString(line.name));
        filledRows_.push_back(line.row);
    }
    jobName_->setPlainText(JobNameLines(c.header));
    QApplication::restoreOverrideCursor();
    company_->setText(SjisToQString(Renketu::ReadCompanyName(folder, c.name)));
    method_->setText(Q(Renketu::MethodText(c.header.keisanHoushiki)));
    // Without an open job the own calculation method is taken as 0 for the note.
    const int own = sheet_.Header() ? sheet_.Header()->keisanHoushiki : 0;
    note_->setPlainText(Q(Renketu::CompositeNote(c.header.keisanHoushiki, own)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // A candidate already handed to the receiver can still be looked at through the browse dialog,
    // but its start button stays off until the page is activated again and the list is rebuilt.
    if (c.merged) {
        SetStatusText(this, QString());
        start_->setEnabled(false);
    } else {
        SetStatusText(this, QStringLiteral("下記工事の内容を連結します．"));
        start_->setEnabled(static_cast<bool>(sheet_.Receiver()));
    }
}

void CRenketuTorikomiPage::OnSanshou()
{
    // Below the 作成元 edit, at the sheet's left edge.
    const QPoint at(sheet_.frameGeometry().left(), company_->mapToGlobal(QPoint(0, company_->height())).y());
    CRenketuSanshouDlg dlg(candidates_, &at, this);
    // Cancel leaves the candidate on show as it was. The chosen row serves directly as an index,
    // since the dialog lists candidates_ in order.
    if (dlg.DoModal() != QDialog::Accepted) return;
    ShowCandidate(dlg.Chosen());
}

void CRenketuTorikomiPage::OnStart()
{
    if (!sheet_.Receiver() || shown_ < 0) return;
    start_->setEnabled(false);
    // Taken by non-const reference so that the merged mark below lands in candidates_ itself,
    // where ShowCandidate reads it.
    Renketu::RenketuKouhoRec& c = candidates_[static_cast<std::size_t>(shown_)];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = sheet_.Receiver()(Renketu::CandidatePath(sheet_.ResolvedFolder(), c).string());
    QApplication::restoreOverrideCursor();
    // Set whatever the result, so a failed merge is not offered again from this listing either.
    c.merged = 1;
    if (result == 1) {
        // Success enables Finish and disables Back. The browse button still works, so another
        // candidate can be merged in the same run.
        sheet_.SetWizardButtons(kWizbFinish);
        SetStatusText(this, QStringLiteral("取込に成功しました。"));
    } else {
        // The wizard buttons are left untouched: Finish stays greyed if nothing was merged yet,
        // and stays enabled if an earlier candidate succeeded.
        SetStatusText(this, QStringLiteral("取込に失敗しました。"));
    }
}

// --- dialog 252 ------------------------------------------------------------------------------------------------

CRenketuSanshouDlg::CRenketuSanshouDlg(const std::vector<Renketu::RenketuKouhoRec>& candidates, const QPoint* at,
                                       QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("連結参照"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1547"));
    for (const auto& c : candidates)
        list_->addItem(SjisFieldToQString(c.header.koujiMei1) + SjisFieldToQString(c.header.koujiMei2));
    // Starts without a selection, which goes with the disabled OK button; the selection signal
    // below enables it.
    list_->setCurrentRow(-1);
    auto buttons = MakeDialogButtons(this, QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"));
    ok_ = buttons.ok;
    ok_->setEnabled(false);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { ok_->setEnabled(!list_->selectedItems().isEmpty()); });
    // Goes through the overridden accept, so a double-click records the row just as OK does.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("連結する工事を選択してください。"), this));
    layout->addWidget(list_, 1);
    layout->addLayout(buttons.layout);
    resize(360, 260);
    // Without a position the dialog is left to its default placement.
    if (at) PlaceDialogAt(this, *at);
}

int CRenketuSanshouDlg::DoModal() { return RunModal(*this); }

void CRenketuSanshouDlg::accept()
{
    const int row = list_->currentRow();
    // A list can have a current row that is not selected, so both are checked. The dialog then
    // stays open and chosen_ keeps its -1; picking the third line stores 2.
    if (row < 0 || list_->selectedItems().isEmpty()) return;
    chosen_ = row;
    QDialog::accept();
}
