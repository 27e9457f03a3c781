/*
 * Edits a symbol's name and its three figures in a modal dialog. One editor works on whichever
 * figure is selected by radio button or by a click on its display, and each pixel it changes is
 * passed on to that display. Editor and displays point straight into the caller's record, which
 * must outlive the dialog. The name alone waits in its field until accept() copies it.
 */
#include "materials/unit/ui/TantaiSymbolDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "materials/unit/ui/SymbolControls.h"

namespace {

// With a base of 8 by 16 pixels a dialog unit is 2 pixels both ways, so the display of 28 by 34
// units is 56 by 68 pixels, 8 more each way than its 48 by 60 figure.
constexpr DialogUnits kUnits{8, 16};

QRect Du(int x, int y, int w, int h) { return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h)); }

struct Target {
    int radio;
    const char* caption;
    int display;
    int width;
    int height;
};
constexpr Target kTargets[3] = {
    {CTantaiSymbolDlg::kCtlChoiceRadio, "選択用", CTantaiSymbolDlg::kCtlChoiceFigure, 48, 60},
    {CTantaiSymbolDlg::kCtlLineRadio, "行表示", CTantaiSymbolDlg::kCtlLineFigure, 16, 16},
    {CTantaiSymbolDlg::kCtlPrintRadio, "行印刷", CTantaiSymbolDlg::kCtlPrintFigure, 32, 32},
};

}  // namespace

CTantaiSymbolDlg::CTantaiSymbolDlg(TantaiSymbolRec& record, QWidget* parent, const QPoint& at)
    : QDialog(parent), record_(record), at_(at)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("単体シンボル") +
                   (record.key != 0 ? QStringLiteral(" - 変更") : QStringLiteral(" - 新規")));
    setFixedSize(Du(0, 0, 214, 184).size());

    auto* label = new QLabel(QStringLiteral("シンボル名"), this);
    label->setGeometry(Du(6, 8, 40, 10));
    name_ = new QLineEdit(this);
    name_->setObjectName(QString::number(kCtlName));
    name_->setGeometry(Du(48, 6, 160, 12));
    // The limit is in bytes, which allows 16 double-byte characters.
    LimitSjisBytes(name_, 32);
    name_->setText(SjisFieldToQString(record.name));
    OpenImeOnFocus(name_);

    // The three targets down the left: a radio button above the display of its figure.
    const QRect displayBoxes[3] = {Du(10, 36, 28, 34), Du(18, 86, 12, 12), Du(14, 114, 20, 20)};
    // These are pointers into the record, not copies: figure changes stay in it even after a
    // cancel, so callers pass a copy they can drop.
    unsigned char* figures[3] = {record.figure, record.lineFigure, record.printFigure};
    const int radioTops[3] = {24, 74, 102};
    for (int i = 0; i < 3; ++i) {
        radios_[i] = new QRadioButton(QString::fromUtf8(kTargets[i].caption), this);
        radios_[i]->setObjectName(QString::number(kTargets[i].radio));
        radios_[i]->setGeometry(Du(6, radioTops[i], 40, 10));
        connect(radios_[i], &QRadioButton::clicked, this, [this, i] { SelectTarget(i); });
        displays_[i] = new CSymbolDisplay(this);
        displays_[i]->setObjectName(QString::number(kTargets[i].display));
        displays_[i]->setGeometry(displayBoxes[i]);
        displays_[i]->SetFigure(figures[i], kTargets[i].width, kTargets[i].height);
        connect(displays_[i], &CSymbolDisplay::clicked, this, [this, i] { SelectTarget(i); });
    }
    radios_[0]->setChecked(true);

    editor_ = new CSymbolEdit(this);
    editor_->setObjectName(QString::number(kCtlEditor));
    editor_->setGeometry(Du(48, 24, 122, 152));  // square cells of 5 pixels
    editor_->SetFigure(record.figure, 48, 60);
    connect(editor_, &CSymbolEdit::pixelChanged, this, &CTantaiSymbolDlg::OnPixel);

    AddOkCancelButtons(this, Du(176, 148, 32, 12), Du(176, 164, 32, 12));
}

int CTantaiSymbolDlg::DoModal()
{
    if (!at_.isNull()) PlaceDialogAt(this, at_);
    return RunModal(*this);
}

CSymbolDisplay* CTantaiSymbolDlg::Display(int figure) const { return displays_[figure]; }

void CTantaiSymbolDlg::SelectTarget(int figure)
{
    if (figure < 0 || figure > 2) return;
    // Needed when the click was on a display. setChecked does not emit clicked, so this does not
    // call the method again.
    radios_[figure]->setChecked(true);
    if (figure == figure_) return;
    figure_ = figure;
    unsigned char* figures[3] = {record_.figure, record_.lineFigure, record_.printFigure};
    editor_->SetFigure(figures[figure], kTargets[figure].width, kTargets[figure].height);
    editor_->update();
}

void CTantaiSymbolDlg::OnPixel(int x, int y, int on)
{
    Display(figure_)->DrawPixel(x, y, on);
}

// Spaces around the name are cut off first. A name that is empty or yields no Shift-JIS text keeps
// the dialog open and leaves the record's name as it was.
void CTantaiSymbolDlg::accept()
{
    const std::optional<std::string> name = QStringToSjis(name_->text().trimmed());
    if (!name || name->empty()) {
        ShowMessage("シンボル名が空白です！", "単体シンボル入力");
        name_->setFocus();
        return;
    }
    CopySjisField(record_.name, *name);
    QDialog::accept();
}
