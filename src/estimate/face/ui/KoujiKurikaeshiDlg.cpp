/*
 * Edits a repetition setting through public fields that the caller fills before DoModal and reads
 * after OK. The first showEvent copies the fields into the controls and places the dialog, and
 * accept copies the controls back. In between, the calculator can fill the count and the unit
 * picker the unit text. Cancelling either helper leaves its control as it was, and the fields
 * themselves change only in accept.
 */
#include "estimate/face/ui/KoujiKurikaeshiDlg.h"

#include <cstdint>

#include <QButtonGroup>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WindowFrame.h"

namespace {

// Limits are in CP932 bytes, not characters: 30 bytes hold 15 two-byte characters, and the unit's
// 8 bytes hold 4. The same limits apply to typing and to texts set by the code.
constexpr int kNameBytes = 30;
constexpr int kUnitBytes = 8;

// Turns dialog units into pixels. X and Y scale separately, so horizontal and vertical values must
// not be swapped.
QRect Du(int x, int y, int w, int h)
{
    return QRect(kDialogUnits.X(x), kDialogUnits.Y(y), kDialogUnits.X(w), kDialogUnits.Y(h));
}

}  // namespace

CKoujiKurikaeshiDlg::CKoujiKurikaeshiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("202"));
    setWindowTitle(QStringLiteral("工事繰返しの設定"));
    setFixedSize(kDialogUnits.X(187), kDialogUnits.Y(65));

    auto label = [this](const char* text, const QRect& r) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(r);
    };
    label("繰返し", Du(6, 6, 30, 10));
    youRadio_ = new QRadioButton(QStringLiteral("要"), this);
    youRadio_->setObjectName(QStringLiteral("1143"));
    youRadio_->setGeometry(Du(52, 5, 26, 11));
    fuyouRadio_ = new QRadioButton(QStringLiteral("不要"), this);
    fuyouRadio_->setObjectName(QStringLiteral("1144"));
    fuyouRadio_->setGeometry(Du(82, 5, 32, 11));
    auto* group = new QButtonGroup(this);
    group->addButton(youRadio_);
    group->addButton(fuyouRadio_);

    label("繰返し名称", Du(6, 20, 44, 10));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("1140"));
    nameEdit_->setGeometry(Du(52, 19, 128, 12));
    LimitSjisBytes(nameEdit_, kNameBytes);

    label("繰返し数量", Du(6, 34, 44, 10));
    cell_ = new CSpreadSheet(this);
    cell_->Create(QString(), Du(53, 33, 36, 11), this, 1543);
    cell_->SetMaxCols(1);
    cell_->SetMaxRows(1);
    cell_->SetColumnCaptionsShown(false);
    cell_->SetRowCaptionsShown(false);
    cell_->SetScrollBars(0);
    // The sheet counts columns and rows from 1, so its single cell is (1, 1) throughout this
    // class.
    cell_->SetCurrentCol(1);
    cell_->SetCurrentRow(1);
    cell_->SetCellType(CSpreadSheet::TypeInteger);
    cell_->SetIntegerMin(0);
    // The largest 16-bit signed value, which lets accept narrow the count without loss.
    // ApplyCalculatorResult checks the same range, so change both together.
    cell_->SetIntegerMax(32767);
    cell_->SetHAlign(1);
    cell_->SetColWidthPixels(1, kDialogUnits.X(36));
    connect(cell_, &CSpreadSheet::clicked, this, [this](int col, int row) {
        // Opened once the click has returned, so that the grid is not in the middle of it.
        if (col == 1 && row == 1) QTimer::singleShot(0, this, [this] { OnCellClicked(); });
    });

    label("単位", Du(96, 34, 20, 10));
    unitEdit_ = new QLineEdit(this);
    unitEdit_->setObjectName(QStringLiteral("1142"));
    unitEdit_->setGeometry(Du(118, 33, 32, 12));
    LimitSjisBytes(unitEdit_, kUnitBytes);
    auto* pick = new QPushButton(QStringLiteral("選択"), this);
    pick->setObjectName(QStringLiteral("1077"));
    pick->setGeometry(Du(152, 33, 28, 12));
    connect(pick, &QPushButton::clicked, this, &CKoujiKurikaeshiDlg::OnTaniSentaku);

    AddOkCancelButtons(this, Du(46, 49, 44, 13), Du(98, 49, 44, 13));
    // Needed for eventFilter to see these two fields gain focus.
    nameEdit_->installEventFilter(this);
    unitEdit_->installEventFilter(this);
}

int CKoujiKurikaeshiDlg::DoModal()
{
    return RunModal(*this);
}

// Works on each axis alone. With bounds at (0, 0) of 1000 x 700, a dialog of 300 x 100 asked at
// (800, 650) would pass the right edge 1000 and the bottom limit 698. It goes to x = 1000 - 1 -
// 300 = 699 and y = 698 - 1 - 100 = 597.
QPoint CKoujiKurikaeshiDlg::PlacedPosition(const QPoint& requested, const QSize& size, const QRect& bounds)
{
    QPoint p = requested;
    const int right = bounds.left() + bounds.width();
    const int bottom = bounds.top() + bounds.height() - 2;
    if (p.x() + size.width() > right) p.setX(right - 1 - size.width());
    if (p.y() + size.height() > bottom) p.setY(bottom - 1 - size.height());
    return p;
}

void CKoujiKurikaeshiDlg::showEvent(QShowEvent* event)
{
    // The fields are read here, not in the constructor, because callers set them after
    // construction. A dialog can be shown more than once, and without the flag a later show would
    // overwrite what the user has entered.
    if (!initialised_) {
        initialised_ = true;
        nameEdit_->setText(FitSjisBytes(SjisToQString(name), kNameBytes));
        unitEdit_->setText(FitSjisBytes(SjisToQString(unit), kUnitBytes));
        // A choice of -1 checks neither button, and accept gives -1 back if the user picks none.
        if (choice == 0) youRadio_->setChecked(true);
        if (choice == 1) fuyouRadio_->setChecked(true);
        cell_->SetCellValue(1, 1, static_cast<qint64>(count));
        if (x != 0 && y != 0) {
            QWidget* main = DialogBoundsWindow();
            // Without a bounds window the parent's top-level window is used. With neither, the
            // requested position is taken unchanged.
            if (!main && parentWidget()) main = parentWidget()->window();
            QPoint at(x, y);
            if (main) {
                // Mapped to screen pixels because x and y are screen coordinates.
                const QRect client(main->mapToGlobal(QPoint(0, 0)), main->size());
                at = PlacedPosition(at, frameGeometry().size(), client);
            }
            move(at);
        }
    }
    QDialog::showEvent(event);
}

void CKoujiKurikaeshiDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The frame lies 2 pixels outside the cell on each side, so the dialog paints it, not the
    // sheet.
    DrawSunkenEdge(p, this, cell_->geometry().adjusted(-2, -2, 2, 2));
}

bool CKoujiKurikaeshiDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The input method opens for the two texts (names are mostly Japanese).
    if (event->type() == QEvent::FocusIn && (watched == nameEdit_ || watched == unitEdit_))
        QGuiApplication::inputMethod()->show();
    return QDialog::eventFilter(watched, event);
}

// An answer that does not parse or is out of range leaves the cell alone: " 12 " is trimmed and
// stored as 12, while "1.5", an empty text and "40000" are ignored.
void CKoujiKurikaeshiDlg::ApplyCalculatorResult(const QString& result)
{
    bool ok = false;
    const qlonglong v = result.trimmed().toLongLong(&ok, 10);
    if (!ok || v < 0 || v > 32767) return;
    cell_->SetCellValue(1, 1, static_cast<qint64>(v));
}

void CKoujiKurikaeshiDlg::OnCellClicked()
{
    CDentakuDlg dlg(this);
    dlg.SetCellRect(cell_->CellScreenRect(1, 1));
    dlg.SetStartText(cell_->GetCellValue(1, 1));
    if (dlg.DoModal() == QDialog::Accepted) ApplyCalculatorResult(dlg.ResultText());
}

void CKoujiKurikaeshiDlg::OnTaniSentaku()
{
    CTaniSentakuDlg dlg(this);
    // The lower left corner of the unit field in screen pixels, so the picker is asked to open
    // right below it.
    const QPoint at = unitEdit_->mapToGlobal(QPoint(0, unitEdit_->height()));
    dlg.requestedLeft = at.x();
    dlg.requestedTop = at.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    unitEdit_->setText(FitSjisBytes(SjisToQString(dlg.PickedName()), kUnitBytes));
}

// The fields are filled before the base class closes the dialog, so they are ready when DoModal
// returns.
void CKoujiKurikaeshiDlg::accept()
{
    count = static_cast<std::int16_t>(cell_->GetCellValue(1, 1).toInt());
    choice = youRadio_->isChecked() ? 0 : fuyouRadio_->isChecked() ? 1 : -1;
    // A text whose conversion to CP932 gives no value keeps the old name; the unit below follows
    // the same rule.
    name = QStringToSjis(nameEdit_->text()).value_or(name);
    unit = QStringToSjis(unitEdit_->text()).value_or(unit);
    QGuiApplication::inputMethod()->hide();
    QDialog::accept();
}
