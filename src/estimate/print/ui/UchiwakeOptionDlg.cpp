/*
 * Lets the user set two 0/1 options by radio buttons and mark entries in a check list that is
 * visible only while the second option is 1. The setters have to run before DoModal, whose
 * OnInitDialog carries the values to the buttons and places the list. From then on the click
 * handlers keep the two integers current, and RunUchiwakeOptionDlg hands them back to its caller.
 */
#include "estimate/print/ui/UchiwakeOptionDlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/WindowFrame.h"
#include "ids/PrintingIds.h"
#include "estimate/print/ui/KoujiKoumokuCheckList.h"

using namespace PrintingIds;

namespace {
QRect Du(int x, int y, int w, int h)
{
    return QRect(kDialogUnits.X(x), kDialogUnits.Y(y), kDialogUnits.X(w), kDialogUnits.Y(h));
}
}  // namespace

CUchiwakeOptionDlg::CUchiwakeOptionDlg(QWidget* parent) : QDialog(parent)
{
    // Object names carry the control ids as text; OnInitDialog finds the OK button by such a name.
    setObjectName(QString::number(kDlgUchiwakeOption));
    setWindowTitle(QStringLiteral("内訳明細オプション"));
    setFixedSize(kDialogUnits.X(215), kDialogUnits.Y(194));

    auto radio = [this](int id, const QString& text, const QRect& r) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        return b;
    };
    (new QLabel(QStringLiteral("工事総括の内訳："), this))->setGeometry(Du(7, 7, 100, 9));
    summaryPrint_ = radio(kRadSummaryPrint, QStringLiteral("印刷する"), Du(20, 19, 60, 11));
    summaryNoPrint_ = radio(kRadSummaryNoPrint, QStringLiteral("印刷しない"), Du(90, 19, 70, 11));
    (new QLabel(QStringLiteral("工事項目の内訳："), this))->setGeometry(Du(7, 37, 100, 9));
    allItems_ = radio(kRadAllItems, QStringLiteral("全部の工事項目を印刷する"), Du(20, 49, 150, 11));
    markedItems_ = radio(kRadMarkedItems, QStringLiteral("印刷する工事項目を指定"), Du(20, 62, 150, 11));
    // All four radios have the same parent, so without separate groups Qt would let only one of
    // the four be checked.
    auto* summaryGroup = new QButtonGroup(this);
    summaryGroup->addButton(summaryPrint_);
    summaryGroup->addButton(summaryNoPrint_);
    auto* itemsGroup = new QButtonGroup(this);
    itemsGroup->addButton(allItems_);
    itemsGroup->addButton(markedItems_);
    AddOkCancelButtons(this, Du(104, 174, 50, 14), Du(159, 174, 50, 14));
    list_ = new CKoujiKoumokuCheckList(this);

    // The handlers hang on clicked, which setChecked does not emit, so setting up the buttons in
    // OnInitDialog does not run them.
    connect(summaryPrint_, &QRadioButton::clicked, this, [this] { summaryOption_ = 0; });
    connect(summaryNoPrint_, &QRadioButton::clicked, this, [this] { summaryOption_ = 1; });
    connect(markedItems_, &QRadioButton::clicked, this, [this] {
        if (itemsOption_ == 0) list_->show();
        itemsOption_ = 1;
    });
    connect(allItems_, &QRadioButton::clicked, this, [this] {
        if (itemsOption_ == 1) list_->hide();
        itemsOption_ = 0;
    });
}

void CUchiwakeOptionDlg::OnInitDialog()
{
    // A zero in either coordinate leaves the place alone: (0, 200) does not move the dialog.
    if (position_.x() != 0 && position_.y() != 0) PlaceDialogAt(this, position_);
    (summaryOption_ == 1 ? summaryNoPrint_ : summaryPrint_)->setChecked(true);
    (itemsOption_ == 1 ? markedItems_ : allItems_)->setChecked(true);
    // Between the last radio and the buttons, 5 pixels in from the edges, then 2 more for the
    // sunken edge drawn around it.
    const QWidget* ok = findChild<QPushButton*>(QStringLiteral("1"));
    // Relies on AddOkCancelButtons having named the OK button "1". QRect takes both corners as
    // inclusive: a radio ending at y = 120 puts the top at 126, leaving 121 to 125 free.
    const QRect area(QPoint(5, markedItems_->geometry().bottom() + 1 + 5), QPoint(width() - 1 - 5, ok->geometry().top() - 1 - 5));
    list_->Create(area.adjusted(2, 2, -2, -2), this, kWndItemCheckList, entries_, count_);
    // Has to come after Create, which hides the list.
    list_->setVisible(itemsOption_ == 1);
}

int CUchiwakeOptionDlg::DoModal()
{
    // Runs at each DoModal, so it picks up whatever the setters were given before.
    OnInitDialog();
    return RunModal(*this);
}

void CUchiwakeOptionDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // Undoes the 2 pixel inset of OnInitDialog. The edge lies outside the list, so the dialog
    // paints it, and does so also while the list is hidden.
    DrawSunkenEdge(p, this, list_->geometry().adjusted(-2, -2, 2, 2));
}

bool RunUchiwakeOptionDlg(QWidget* parent, const QPoint& position, int* summaryOption, int* itemsOption,
                          KoumokuCheckEntry* entries, int count)
{
    CUchiwakeOptionDlg dlg(parent);
    dlg.SetPosition(position.x(), position.y());
    // Both option pointers are read here without a check and must not be null.
    dlg.SetSummaryOption(*summaryOption);
    dlg.SetItemsOption(*itemsOption);
    dlg.SetEntries(entries, count);
    // Leaves before the assignments, so a cancel keeps the caller's two values as they were.
    if (dlg.DoModal() != QDialog::Accepted) return false;
    *summaryOption = dlg.SummaryOption();
    *itemsOption = dlg.ItemsOption();
    return true;
}
