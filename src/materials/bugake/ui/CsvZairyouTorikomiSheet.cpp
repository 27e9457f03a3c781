/*
 * Lets the user pick a CSV file on one wizard page and match its columns to material fields on the
 * next, then reads the file into records and passes them on by signal. The first page emits its
 * path from validatePage, which QWizard runs before the second page's initializePage, so the path
 * is in place when the column list is filled. Choosing a list entry assigns that column to the
 * current target and steps to the next target, while a click on a target box only changes the
 * target. RunImport emits the records and the wizard forwards them. The constructor makes and
 * connects the pages but does not add them, so AddPages has to run before DoModal.
 */
#include "materials/bugake/ui/CsvZairyouTorikomiSheet.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <unistd.h>

#include "common/MessageService.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/FileDialogSetup.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"

namespace {

// Scales a rectangle from dialog units to pixels; widths follow the horizontal factor and heights
// the vertical one.
QRect Du(int x, int y, int w, int h)
{
    const DialogUnits& u = kDialogUnits;
    return QRect(u.X(x), u.Y(y), u.X(w), u.Y(h));
}

// The position in this table is the target index used for columns_, texts_ and boxes_, so the
// order must match the one ImportCsvZairyou expects. The first three entries are the text fields
// that RunImport sets apart from the value fields.
const char* const kTargetLabels[kCsvTargetCount] = {
    "品名", "規格", "単位", "定価", "標準単価", "単価（A）", "単価（B）", "単価（C）", "標準原価", "原価（A）",
    "原価（B）", "原価（C）", "標準歩掛", "隠蔽歩掛", "露出歩掛", "ピット歩掛", "ダクト歩掛", "埋設歩掛", "補助歩掛"};
// Tops in dialog units. The step is usually 13, but 12 from 52 to 64 and 14 from 220 to 234, so a
// multiplication cannot replace the table.
const int kTargetTops[kCsvTargetCount] = {13, 26, 39, 52, 64, 77, 90, 103, 116, 129,
                                          142, 155, 168, 181, 194, 207, 220, 234, 247};

}  // namespace

// --- first page --------------------------------------------------------------------------------

CCsvFileSanshouPage::CCsvFileSanshouPage(QWidget* parent) : QWizardPage(parent)
{
    setObjectName(QString::number(kDialogId));
    setMinimumSize(Du(0, 0, 270, 54).size());
    auto* text = new QLabel(QStringLiteral("ここに取り込む、CSV形式の材料ファイルを指定してください。"), this);
    text->setAlignment(Qt::AlignCenter);
    // Centred where the template has it, and as wide as its text needs in this font: a centred
    // text wider than its box loses characters at both ends.
    const QRect box = Du(21, 3, 222, 13);
    const int width = std::max(box.width(), text->fontMetrics().horizontalAdvance(text->text()) + 8);
    text->setGeometry(std::max(0, box.center().x() - width / 2), box.top(), width, box.height());
    // A long text pushes the label past the template's width, and the page then grows with it.
    // QRect::right() is the last pixel inside, hence the + 1.
    setMinimumWidth(std::max(minimumWidth(), text->geometry().right() + 1));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString::number(kCtlPath));
    edit_->setGeometry(Du(10, 20, 218, 13));
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    browse->setObjectName(QString::number(kCtlBrowse));
    browse->setGeometry(Du(231, 20, 27, 12));
    // QWizard asks isComplete again on this signal, so the button to go on follows each change of
    // the text, typed or set by Browse.
    connect(edit_, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
    connect(browse, &QPushButton::clicked, this, &CCsvFileSanshouPage::Browse);
}

bool CCsvFileSanshouPage::isComplete() const
{
    return CsvPathQualifies(edit_->text().toStdString());
}

void CCsvFileSanshouPage::Browse()
{
    // The extension is matched whatever its case. The dialog opens where the file named in the
    // box is, else in the home folder (never the program's working folder).
    const QFileInfo named(edit_->text());
    const QString start =
        !edit_->text().isEmpty() && named.absoluteDir().exists() ? named.absolutePath() : QDir::homePath();
    QFileDialog dlg(this, QString(), start, QStringLiteral("csv(*.[cC][sS][vV])"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dlg);
    if (RunModal(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) edit_->setText(dlg.selectedFiles().first());
}

bool CCsvFileSanshouPage::validatePage()
{
    path_ = edit_->text().toStdString();
    // A file that cannot be read keeps the wizard here, without a message.
    if (::access(path_.c_str(), R_OK) != 0) return false;
    // Has to come before the return: on true the wizard goes on to the import page, whose
    // initializePage reads the path delivered here.
    emit pathChosen(path_);
    return true;
}

// --- second page -------------------------------------------------------------------------------

CCsvFileTorikomi::CCsvFileTorikomi(QWidget* parent) : QWizardPage(parent)
{
    setObjectName(QString::number(kDialogId));
    setMinimumSize(Du(0, 0, 270, 282).size());
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kCtlList));
    list_->setGeometry(Du(6, 11, 120, 248));
    auto* left = new QLabel(QStringLiteral("CSVファイル項目"), this);
    left->setAlignment(Qt::AlignCenter);
    left->setGeometry(Du(7, 0, 119, 10));
    auto* right = new QLabel(QStringLiteral("材料表項目"), this);
    right->setAlignment(Qt::AlignCenter);
    right->setGeometry(Du(153, 0, 87, 10));
    for (int j = 0; j < kCsvTargetCount; ++j) {
        auto* label = new QLabel(QString::fromUtf8(kTargetLabels[j]), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Labels and boxes keep the template's rows; the boxes start a little further right so
        // that the longest label fits in this font.
        label->setGeometry(Du(139, kTargetTops[j], 49, 10));
        // Box 16 has 14 units to the next top instead of 13; the extra unit of height keeps the
        // gap at one unit.
        boxes_[j] = Du(190, kTargetTops[j], 75, j == 16 ? 13 : 12);
    }
    marker_ = new QLabel(QStringLiteral(">>>"), this);
    marker_->setObjectName(QString::number(kCtlMarker));
    marker_->setAlignment(Qt::AlignCenter);
    marker_->setGeometry(Du(126, 89, 14, 12));
    run_ = new QPushButton(QStringLiteral("取込実行"), this);
    run_->setObjectName(QString::number(kCtlRun));
    run_->setGeometry(Du(113, 266, 41, 12));
    connect(list_, &QListWidget::itemSelectionChanged, this, &CCsvFileTorikomi::OnSelection);
    connect(run_, &QPushButton::clicked, this, &CCsvFileTorikomi::RunImport);
    // -1 marks a target without a column, since 0 is the file's first column.
    columns_.fill(-1);
}

void CCsvFileTorikomi::initializePage()
{
    {
        // Keeps OnSelection from being called while the list is emptied and refilled.
        const QSignalBlocker block(list_);
        list_->clear();
        if (!path_.empty()) {
            if (auto line = ReadCsvFirstLine(path_); line && !line->empty())
                for (const std::string& field : SplitCsvLine(*line)) list_->addItem(SjisToQString(field));
        }
    }
    run_->setEnabled(false);
    // Assignments from an earlier visit may belong to another file's columns, so entering the page
    // drops them, along with the permission to finish.
    columns_.fill(-1);
    for (QString& t : texts_) t.clear();
    finishEnabled_ = false;
    emit completeChanged();
    current_ = 0;
    MoveMarker();
    update();
}

void CCsvFileTorikomi::MoveMarker()
{
    if (current_ < 0) {
        marker_->hide();
        return;
    }
    marker_->move(marker_->x(), boxes_[current_].top());
    marker_->show();
}

void CCsvFileTorikomi::OnSelection()
{
    const int row = list_->currentRow();
    const auto selected = list_->selectedItems();
    // A list can have a current row without a selected one, so both are tested.
    if (selected.isEmpty() || row < 0 || current_ < 0) return;
    columns_[static_cast<std::size_t>(current_)] = row;
    // The length limit counts Shift_JIS bytes, so the heading is converted, cut and converted
    // back. A heading that does not convert shows as empty, but its column stays assigned.
    auto text = QStringToSjis(list_->item(row)->text()).value_or(std::string());
    text.resize(SjisFitLength(text, kCsvHeadingBytes));
    texts_[current_] = SjisToQString(text);
    // Picking list rows 2, 0 and 1 on a fresh page gives the first three targets those columns and
    // leaves the marker at the fourth. At the last target the marker stays, and a further pick
    // replaces that target's column.
    if (current_ < kCsvTargetCount - 1) {
        ++current_;
        MoveMarker();
    }
    update();
    // Name, specification and unit are required; the other sixteen targets may stay at -1.
    run_->setEnabled(columns_[0] >= 0 && columns_[1] >= 0 && columns_[2] >= 0);
}

void CCsvFileTorikomi::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    for (int j = 0; j < kCsvTargetCount; ++j) {
        const QRect& r = boxes_[j];
        // The boxes are painted, not widgets, so the hit test is done here. The left and top edge
        // pixels do not count: a box with left 100 and width 50 takes x from 101 to 149.
        const bool inside = p.x() > r.left() && p.x() < r.right() + 1 && p.y() > r.top() && p.y() < r.bottom() + 1;
        if (inside && j != current_) {
            current_ = j;
            MoveMarker();
            update();
            break;
        }
    }
    QWizardPage::mousePressEvent(e);
}

void CCsvFileTorikomi::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int j = 0; j < kCsvTargetCount; ++j) {
        const QRect& r = boxes_[j];
        DrawSunkenEdge(p, this, r);
        const QRect inner = r.adjusted(2, 2, -2, -2);
        const bool cur = j == current_;
        p.fillRect(inner, cur ? QColor(0, 0, 128) : QColor(Qt::white));
        // Tests the column and not the text, because an assigned column may have an empty heading.
        if (columns_[static_cast<std::size_t>(j)] >= 0) {
            p.save();
            p.setClipRect(inner);
            p.setPen(cur ? Qt::white : Qt::black);
            p.drawText(inner.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texts_[j]);
            p.restore();
        }
    }
}

void CCsvFileTorikomi::RunImport()
{
    if (path_.empty()) return;
    // A heading line fails to convert where a value column is assigned; with only text columns it
    // would become a material of its own: the user says whether it is a heading.
    const bool textOnly = std::all_of(columns_.begin() + 3, columns_.end(), [](int c) { return c < 0; });
    // The question comes up only when no value column is assigned; otherwise skipFirst is false
    // without asking.
    const bool skipFirst =
        textOnly && ShowMessage("1行目は見出しの行ですか？\n「はい」を選ぶと1行目を読み飛ばして取り込みます。",
                                kProductCaption, MsgIcon::Question, MsgButtons::YesNo, IDYES) == IDYES;
    std::optional<std::vector<CsvZairyouRec>> records;
    // Override cursors stack, so the failure path needs its own restore or the wait cursor would
    // stay on.
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        records = ImportCsvZairyou(path_, columns_, skipFirst);
        QApplication::restoreOverrideCursor();
    } catch (const std::bad_alloc&) {
        QApplication::restoreOverrideCursor();
        ShowMessage("ＣＳＶデータのメモリ領域が確保できません。");
        return;
    }
    if (!records) return;  // the file does not open: nothing more
    // The records belong to this function and are gone when it returns, so a receiver that needs
    // them longer has to copy them during the signal.
    if (!records->empty()) emit recordsImported(records->data(), static_cast<int>(records->size()));
    // Finishing is allowed once the file has been read, even when it gave no records. The import
    // can be run again, and each run that yields records emits them again.
    finishEnabled_ = true;
    emit completeChanged();
}

// --- the wizard --------------------------------------------------------------------------------

CCsvZairyouTorikomiSheet::CCsvZairyouTorikomiSheet(const QString& caption, QWidget* owner, int firstPage)
    : QWizard(owner), firstPage_(firstPage)
{
    setWindowTitle(caption);
    setOption(QWizard::HaveHelpButton, false);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    setWizardStyle(QWizard::ClassicStyle);
    filePage_ = new CCsvFileSanshouPage(this);
    importPage_ = new CCsvFileTorikomi(this);
    connect(filePage_, &CCsvFileSanshouPage::pathChosen, importPage_, &CCsvFileTorikomi::SetFilePath);
    connect(importPage_, &CCsvFileTorikomi::recordsImported, this, &CCsvZairyouTorikomiSheet::recordsImported);
}

void CCsvZairyouTorikomiSheet::AddPages()
{
    // addPage numbers the pages from 0 in the order added, and setStartId below relies on that.
    addPage(filePage_);
    addPage(importPage_);
    // Starting at 1 skips the file page, so the import page must already have its path through
    // SetFilePath; without one its list is empty and RunImport does nothing.
    setStartId(firstPage_ == 1 ? 1 : 0);
}

int CCsvZairyouTorikomiSheet::DoModal() { return RunModal(*this); }
