/*
 * Builds the dialog for a group's name and figure and hands both back in the caller's record. The
 * editor draws straight into record.figure and passes each changed pixel to the display, while the
 * name is written by accept alone. Cancel therefore does not take back a drawn figure, so a caller
 * that needs the old one passes a copy.
 */
#include "materials/unit/ui/TantaiGroupDlg.h"

#include <QLabel>
#include <QLineEdit>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "materials/unit/ui/SymbolControls.h"

namespace {

constexpr DialogUnits kUnits{8, 16};

QRect Du(int x, int y, int w, int h) { return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h)); }

}  // namespace

CTantaiGroupDlg::CTantaiGroupDlg(TantaiGroupRec& record, QWidget* parent, const QPoint& at)
    : QDialog(parent), record_(record), at_(at)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("単体グループ") +
                   (record.key != 0 ? QStringLiteral(" - 変更") : QStringLiteral(" - 新規")));
    setFixedSize(Du(0, 0, 214, 186).size());

    auto* label = new QLabel(QStringLiteral("グループ名"), this);
    label->setGeometry(Du(6, 8, 40, 10));
    name_ = new QLineEdit(this);
    name_->setObjectName(QString::number(kCtlName));
    name_->setGeometry(Du(48, 6, 160, 12));
    LimitSjisBytes(name_, 30);
    name_->setText(SjisFieldToQString(record.name));
    OpenImeOnFocus(name_);

    display_ = new CSymbolDisplay(this);
    display_->setObjectName(QString::number(kCtlDisplay));
    display_->setGeometry(Du(10, 26, 28, 34));
    editor_ = new CSymbolEdit(this);
    editor_->setObjectName(QString::number(kCtlEditor));
    editor_->setGeometry(Du(48, 26, 122, 152));  // square cells of 5 pixels
    // One buffer for both controls; the display still needs the signal below, as it shows a
    // picture made here.
    display_->SetFigure(record.figure, 48, 60);
    editor_->SetFigure(record.figure, 48, 60);
    connect(editor_, &CSymbolEdit::pixelChanged, display_, &CSymbolDisplay::DrawPixel);

    AddOkCancelButtons(this, Du(176, 150, 32, 12), Du(176, 166, 32, 12));
}

int CTantaiGroupDlg::DoModal()
{
    // A null point is (0, 0), so that position also means the default place.
    if (!at_.isNull()) PlaceDialogAt(this, at_);
    return RunModal(*this);
}

void CTantaiGroupDlg::accept()
{
    // Trimmed first, so a name of blanks counts as empty; that and a conversion without a result
    // keep the dialog open.
    const std::optional<std::string> name = QStringToSjis(name_->text().trimmed());
    if (!name || name->empty()) {
        ShowMessage("グループ名が空白です！", "単体グループ入力");
        name_->setFocus();
        return;
    }
    CopySjisField(record_.name, *name);
    QDialog::accept();
}
