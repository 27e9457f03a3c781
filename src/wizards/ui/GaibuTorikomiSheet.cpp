/*
 * Runs a wizard that imports the 建設物価 price database from a drive into the materials. The sheet
 * holds what the pages share: the mode, the drive list and the chosen drive letter, which the
 * first page sets and the import pages turn into a root path. In mode 1 a page for the
 * classification names and one for the material data follow. Each page sets the wizard buttons
 * when it becomes active and again after a successful step, so the way forward opens only once its
 * condition is met.
 */
#include "wizards/ui/GaibuTorikomiSheet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/MessageService.h"
#include "materials/bugake/ui/BugakeZaiHoshuView.h"
#include "wizards/BukkaTorikomi.h"

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

QLabel* Text(QWidget* page, int id)
{
    auto* label = new QLabel(page);
    // The control number serves as object name. Numbers such as 1539 and 1541 recur on several
    // pages, so a search by name has to start from the page and not from the sheet.
    label->setObjectName(QString::number(id));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QProgressBar* Progress(QWidget* page)
{
    auto* bar = new QProgressBar(page);
    bar->setObjectName(QStringLiteral("1541"));
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    return bar;
}

QPushButton* Button(QWidget* page, const QString& text, int id)
{
    auto* b = new QPushButton(text, page);
    b->setObjectName(QString::number(id));
    // Push buttons in a dialog are auto-default in Qt; without this, Enter could start an import.
    b->setAutoDefault(false);
    return b;
}

// The progress through a number of bytes, on a bar of 0..1000.
struct ByteProgress {
    QProgressBar* bar;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    void Start(std::uint64_t bytes)
    {
        total = bytes;
        done = 0;
        bar->setValue(0);
    }
    void Advance(std::uint64_t bytes)
    {
        done += bytes;
        // Before Start, or with an empty source, the total is 0: the bar stays put and the
        // division below is avoided.
        if (total == 0) return;
        // Scales to the bar's 0..1000: 1000 of 4000 bytes gives 250. Should more bytes be reported
        // than announced, 5000 of 4000 would give 1250 and is held at 1000.
        const int value = static_cast<int>(std::min<std::uint64_t>(done * 1000 / total, 1000));
        if (value != bar->value()) bar->setValue(value);
    }
};

}  // namespace

// --- the sheet ------------------------------------------------------------------------------------

CGaibuTorikomiSheet::CGaibuTorikomiSheet(const QString& caption, QWidget* parent) : CWizardSheet(caption, parent)
{
    resize(440, 320);
}

void CGaibuTorikomiSheet::AddPages()
{
    // Called from RunGaibuTorikomi and again from OnInitDialog; the first call decides. The mode
    // must therefore be set before it, or the two import pages are never added.
    if (drivePage_) return;
    drivePage_ = new CTorikomiDrivePage(*this);
    AddPage(drivePage_);
    if (mode_ == 1) {
        AddPage(new CTorikomiBunrui(*this));
        AddPage(new CTorikomiBukka(*this));
    }
}

// Looks the letter up afresh in the sheet's drive list; with no drive chosen, or a letter not in
// the list, the path is empty.
std::filesystem::path CGaibuTorikomiSheet::DriveRoot() const
{
    const auto drive = DriveTable::Find(drives_, letter_);
    return drive ? drive->root : std::filesystem::path();
}

void CGaibuTorikomiSheet::OnInitDialog()
{
    AddPages();
    letter_ = 0;
    // Read before the page's OnInitDialog, which fills its box from this list. The letter is reset
    // as well, since the page starts with no drive selected.
    drives_ = DriveTable::Drives();
    drivePage_->OnInitDialog();
}

bool RunGaibuTorikomi(QWidget* owner, const QString& caption)
{
    CGaibuTorikomiSheet sheet(caption, owner);
    sheet.SetMode(1);
    sheet.AddPages();
    return sheet.DoModal() == QDialog::Accepted;
}

// The labour-rated master's command 31010 runs this wizard, installed when the program's code is
// loaded (the master lies below the wizards and never includes them).
[[maybe_unused]] const bool kTorikomiInstalled = [] {
    // Only the call matters; the returned true merely gives the constant a value, so that its
    // initialisation runs this code.
    CBugakeZaiHoshuView::InstallTorikomiRunner(RunGaibuTorikomi);
    return true;
}();

// --- dialog 165 ------------------------------------------------------------------------------------

CTorikomiDrivePage::CTorikomiDrivePage(CGaibuTorikomiSheet& sheet) : CWizardPage(&sheet), sheet_(sheet)
{
    heading_ = Text(this, 1359);
    heading_->setAlignment(Qt::AlignCenter);
    drives_box_ = new QComboBox(this);
    drives_box_->setObjectName(QStringLiteral("1538"));
    text_ = Text(this, 1539);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("ドライブ"), this));
    row->addWidget(drives_box_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(row);
    layout->addWidget(text_, 1);
    connect(drives_box_, &QComboBox::activated, this, &CTorikomiDrivePage::OnSelChange);
}

void CTorikomiDrivePage::OnInitDialog()
{
    const bool book = sheet_.Mode() == 1;
    heading_->setText((book ? QStringLiteral("建設物価ディスクを入れる") : QString()) +
                      QStringLiteral("ドライブを選択してください。"));
    if (book)
        text_->setText(QStringLiteral(
            "建設物価データベースは、(財)建設物価調査会が発行している「建設物価」誌に掲載されている資材の単価データを"
            "フロッピーディスクに収用したものです。ミトセはこの建設物価データベースを取り込んで、見積書や請求書の資材データ"
            "として活用することができます。\n\n建設物価データベースを取込みたいなら、ドライブを選択して「次へ」ボタンを"
            "クリックしてください。そうでなければ「ｷｬﾝｾﾙ」ボタンをクリックします。"));
    drives_box_->clear();
    for (const auto& entry : BukkaTorikomi::DriveEntries(sheet_.Drives()))
        drives_box_->addItem(Q(entry.text), QChar(entry.letter));
    // Adding the first entry to an empty box selects it; going back to -1 makes the user choose a
    // drive, and Next stays disabled until then.
    drives_box_->setCurrentIndex(-1);
}

void CTorikomiDrivePage::OnSetActive()
{
    // On the way back from a later page the selection and the letter are still there, so Next is
    // enabled at once.
    sheet_.SetWizardButtons(drives_box_->currentIndex() >= 0 && sheet_.DriveLetter() != 0 ? kWizbNext : 0);
}

void CTorikomiDrivePage::OnSelChange(int index)
{
    if (index < 0) return;
    // DriveLetter gives a reference, so this writes into the sheet, where DriveRoot and the import
    // pages find the letter.
    sheet_.DriveLetter() = static_cast<char>(drives_box_->itemData(index).toChar().toLatin1());
    sheet_.SetWizardButtons(kWizbNext);
}

// --- dialog 30745 ----------------------------------------------------------------------------------

CTorikomiBunrui::CTorikomiBunrui(CGaibuTorikomiSheet& sheet) : CWizardPage(&sheet), sheet_(sheet)
{
    text_ = Text(this, 1539);
    progress_ = Progress(this);
    start_ = Button(this, QStringLiteral("分類名称の取り込み"), 1540);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(start_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(progress_);
    layout->addLayout(row);
    connect(start_, &QPushButton::clicked, this, &CTorikomiBunrui::OnTorikomi);
}

void CTorikomiBunrui::OnSetActive()
{
    // Asked on each visit: names imported in an earlier run let the user go straight on, otherwise
    // Next stays disabled until OnTorikomi succeeds.
    if (BukkaTorikomi::BunruiImported()) {
        text_->setText(QStringLiteral(
            "建設物価データベースの分類名称は、取り込んであります。分類名称が追加された場合以外は、「次へ」ボタンを"
            "クリックして資材データの取り込みに進んでください。"));
        sheet_.SetWizardButtons(kWizbBack | kWizbNext);
    } else {
        text_->setText(QStringLiteral(
            "大量の資材の中から目的の資材を見つけ出すには、分類毎に追ってゆく方法が簡明です。そのためには、資材データを"
            "取り込む前に建設物価データベースの分類名称を取り込んでおく必要があります。\n建設物価の「大分類」は使いません。"
            "建設物価の「中分類」がミトセの「大分類」となり、建設物価「小分類」がミトセの「中分類」となります。\n\n"
            "ラベルに「分類名称マスタ」と印刷されたフロッピーディスクをパソコンにセットして、「分類名称の取り込み」ボタンを"
            "クリックしてください。"));
        sheet_.SetWizardButtons(kWizbBack);
    }
    progress_->setValue(0);
}

void CTorikomiBunrui::OnTorikomi()
{
    if (sheet_.DriveLetter() == 0) return;
    ByteProgress progress{progress_};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The first callback announces the total and resets the bar, the second adds the bytes
    // handled. Both refer to the local progress object, which outlives the call.
    const auto result = BukkaTorikomi::ImportBunrui(
        sheet_.DriveRoot(), [&](std::uint64_t total) { progress.Start(total); },
        [&](std::uint64_t bytes) { progress.Advance(bytes); });
    // Override cursors form a stack, so this one is taken off before the early return below;
    // otherwise the wait cursor would remain after a failure.
    QApplication::restoreOverrideCursor();
    // Anything but Done leaves the text and buttons alone: Next stays enabled if names had been
    // imported before, and disabled if not.
    if (result != BukkaTorikomi::BunruiResult::Done) return;
    text_->setText(QStringLiteral("分類名称の取り込みは完了しました。「次へ」ボタンをクリックして資材データの取り込みに進んでください。"));
    sheet_.SetWizardButtons(kWizbBack | kWizbNext);
}

// --- dialog 30746 ----------------------------------------------------------------------------------

CTorikomiBukka::CTorikomiBukka(CGaibuTorikomiSheet& sheet) : CWizardPage(&sheet), sheet_(sheet)
{
    text_ = Text(this, 1539);
    progress_ = Progress(this);
    start_ = Button(this, QStringLiteral("取り込み実行"), 1542);
    prices_ = new QRadioButton(QStringLiteral("価格を単価に入れる"), this);
    prices_->setObjectName(QStringLiteral("1379"));
    costs_ = new QRadioButton(QStringLiteral("価格を原価に入れる"), this);
    costs_->setObjectName(QStringLiteral("1380"));
    auto* group = new QButtonGroup(this);
    group->addButton(prices_);
    group->addButton(costs_);
    // setChecked does not emit clicked, so the handlers below are not run for this initial choice;
    // priceMode_ has to start at 0 to agree with the checked button.
    prices_->setChecked(true);
    connect(prices_, &QRadioButton::clicked, this, [this] { priceMode_ = 0; });
    connect(costs_, &QRadioButton::clicked, this, [this] { priceMode_ = 1; });
    auto* row = new QHBoxLayout;
    row->addWidget(prices_);
    row->addWidget(costs_);
    row->addStretch(1);
    row->addWidget(start_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(progress_);
    layout->addLayout(row);
    connect(start_, &QPushButton::clicked, this, &CTorikomiBukka::OnTorikomi);
}

void CTorikomiBukka::OnSetActive()
{
    text_->setText(QStringLiteral(
        "建設物価データベースの資材データを取り込みます。資材データは、ミトセの歩掛材料（材料表の名前は「建設物価」）に"
        "入れられます。\n\n電気設備編、機械設備編など必要なフロッピーディスクをセットして、「取り込み実行」ボタンを"
        "クリックしてください。"));
    progress_->setValue(0);
    start_->setEnabled(sheet_.DriveLetter() != 0);
    // Finish is shown but disabled on each visit; a successful import in OnTorikomi enables it.
    sheet_.SetWizardButtons(kWizbBack | kWizbDisabledFinish);
}

void CTorikomiBukka::OnTorikomi()
{
    // Searched for at each click, so after a message the user can change the disk and simply press
    // the button again.
    const auto file = BukkaTorikomi::MaterialFile(sheet_.DriveRoot());
    if (!file) {
        ShowMessage("ファイルが見つかりません。", BukkaTorikomi::kErrorCaption);
        return;
    }
    CBukkaTaiouDb names;
    // Without the names every category would be "不明": the import stops, the failure told there.
    if (!names.Open()) return;
    ByteProgress progress{progress_};
    std::error_code ec;
    // This overload reports an error through ec instead of throwing. On failure the size is the
    // largest possible value, so the quotient in Advance stays 0 and the bar does not move.
    progress.Start(std::filesystem::file_size(*file, ec));
    BukkaTorikomi::CTorikomiBukka import;
    import.priceMode = priceMode_;
    import.onAdvance = [&](std::uint64_t bytes) { progress.Advance(bytes); };
    // Set only after the early returns above, so that a single restore after the import is enough;
    // it comes before the message boxes, which then show the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = import.ImportFile(*file, names);
    QApplication::restoreOverrideCursor();
    names.Close();
    // Tested before the sign, so a failure that has already shown its box does not get a second
    // one. Of the rest, a negative result means a file of another kind, a positive one enables
    // Finish, and 0 changes nothing on the page.
    if (result == BukkaTorikomi::CTorikomiBukka::kTold) return;  // told, with its cause
    if (result < 0)
        ShowMessage("建設物価のファイルではありません。", BukkaTorikomi::kErrorCaption);
    else if (result > 0)
        sheet_.SetWizardButtons(kWizbBack | kWizbFinish);
}
