/*
 * Lets the user edit two figures of one record in a single pixel editor, with a small view of each
 * figure beside it. The radio buttons and clicks on the views all lead to SelectFigure, which
 * switches the editor, while figure_ records which figure is being edited. Each pixel the editor
 * reports goes on to the matching view. The texts, record and position are set before DoModal,
 * which loads the three controls; the record is the caller's and must outlive the run.
 */
#include "materials/bugake/ui/ZairyouSymbolDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "materials/unit/ui/SymbolControls.h"

namespace {

// The template's font is a size larger than the dialogs' usual face; its units keep the pixel
// editor's cells and the real-size figures from being cramped.
constexpr DialogUnits kSymbolUnits{8, 16};

// Turns a rectangle in dialog units into pixels, scaling position and size alike, so the layout
// below can be written in template units.
QRect Du(int x, int y, int w, int h)
{
    const DialogUnits& u = kSymbolUnits;
    return QRect(u.X(x), u.Y(y), u.X(w), u.Y(h));
}

}  // namespace

CZairyouSymbolDlg::CZairyouSymbolDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("歩掛材料シンボル"));
    setFixedSize(Du(0, 0, 178, 170).size());

    auto* nameLabel = new QLabel(QStringLiteral("品名"), this);
    nameLabel->setGeometry(Du(3, 4, 17, 10));
    name_ = new QLineEdit(this);
    name_->setObjectName(QString::number(kCtlName));
    name_->setReadOnly(true);
    name_->setGeometry(Du(21, 3, 153, 12));
    auto* specLabel = new QLabel(QStringLiteral("規格"), this);
    specLabel->setGeometry(Du(3, 18, 17, 10));
    spec_ = new QLineEdit(this);
    spec_->setObjectName(QString::number(kCtlSpec));
    spec_->setReadOnly(true);
    spec_->setGeometry(Du(21, 17, 153, 12));

    editor_ = new CSymbolEdit(this);
    editor_->setObjectName(QString::number(kCtlEditor));
    editor_->setGeometry(Du(65, 45, 89, 95));
    // Its figures are at most 32 × 32: the cells are laid out for that size.
    editor_->SetLayoutSize(32, 32);
    display_ = new CSymbolDisplay(this);
    display_->setObjectName(QString::number(kCtlDisplayFigure));
    display_->setGeometry(Du(36, 45, 14, 14));
    print_ = new CSymbolDisplay(this);
    print_->setObjectName(QString::number(kCtlPrintFigure));
    print_->setGeometry(Du(32, 67, 21, 23));

    displayRadio_ = new QRadioButton(QStringLiteral("行表示"), this);
    displayRadio_->setObjectName(QString::number(kCtlDisplayRadio));
    displayRadio_->setGeometry(Du(20, 108, 40, 11));
    printRadio_ = new QRadioButton(QStringLiteral("行印刷"), this);
    printRadio_->setObjectName(QString::number(kCtlPrintRadio));
    printRadio_->setGeometry(Du(20, 123, 40, 11));
    // This agrees with figure_ starting at 0, the display figure.
    displayRadio_->setChecked(true);

    AddOkCancelButtons(this, Du(41, 149, 40, 12), Du(97, 149, 40, 12));

    // The connection is to clicked, which setChecked does not emit, so SelectFigure can set the
    // buttons without being called again.
    connect(displayRadio_, &QRadioButton::clicked, this, [this] { SelectFigure(0); });
    connect(printRadio_, &QRadioButton::clicked, this, [this] { SelectFigure(1); });
    connect(display_, &CSymbolDisplay::clicked, this, [this] { SelectFigure(0); });
    connect(print_, &CSymbolDisplay::clicked, this, [this] { SelectFigure(1); });
    connect(editor_, &CSymbolEdit::pixelChanged, this, &CZairyouSymbolDlg::OnPixel);
}

void CZairyouSymbolDlg::SetTexts(const std::string& name, const std::string& spec)
{
    name_->setText(SjisToQString(name));
    spec_->setText(SjisToQString(spec));
}

int CZairyouSymbolDlg::DoModal()
{
    // The state is reset directly because SelectFigure(0) returns early when figure_ is already 0,
    // and the editor would then not receive the new record's figure.
    figure_ = 0;
    displayRadio_->setChecked(true);
    // Without a record the controls keep what they were showing.
    if (record_ != nullptr) {
        editor_->SetFigure(record_->displayFigure, 16, 16);
        display_->SetFigure(record_->displayFigure, 16, 16);
        print_->SetFigure(record_->printFigure, 32, 32);
    }
    // Placed by its right edge, then kept above the main window's bottom.
    if (right_ != 0 || top_ != 0) PlaceDialogAt(this, QPoint(right_ - frameGeometry().width(), top_));
    return RunModal(*this);
}

void CZairyouSymbolDlg::SelectFigure(int figure)
{
    (figure == 0 ? displayRadio_ : printRadio_)->setChecked(true);
    // The button is set before this test, so it is right even when a view of the current figure is
    // clicked. A figure already in the editor is not loaded again.
    if (figure == figure_) return;
    figure_ = figure;
    if (record_ == nullptr) return;
    if (figure == 0)
        editor_->SetFigure(record_->displayFigure, 16, 16);
    else
        editor_->SetFigure(record_->printFigure, 32, 32);
    editor_->update();
}

// The coordinates are passed on unchanged, so figure_ has to name the figure loaded in the editor;
// otherwise the pixel would appear in the wrong view.
void CZairyouSymbolDlg::OnPixel(int x, int y, int on)
{
    (figure_ == 0 ? display_ : print_)->DrawPixel(x, y, on);
}
