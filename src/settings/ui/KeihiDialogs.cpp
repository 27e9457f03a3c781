/*
 * Builds three modal choice dialogs whose answers the caller reads from public fields after OK.
 * The caller sets the position, context and current value after construction, so the lists are
 * filled and the dialogs placed in the first showEvent, not in the constructors. Each list entry
 * carries its code as user data, and accept copies the code of the current entry into the result
 * field. The rate base dialog opens the class dialog on top of itself when the chosen base needs
 * material classes, and packs both into one number.
 */
#include "settings/ui/KeihiDialogs.h"

#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/KubunSlctCtrl.h"
#include "settings/KeihiFile.h"

namespace {

// The templates' "ＭＳ Ｐゴシック" 11.
constexpr DialogUnits kUnits{6, 14};
// Takes dialog units, as the templates do, and returns pixels; the layout numbers below are all in
// these units.
QRect Du(int x, int y, int w, int h)
{
    return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h));
}

QFont TemplateFont()
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    return f;
}

// OK and ｷｬﾝｾﾙ side by side under the list, right-aligned to the dialog.
void AddButtons(QDialog* dialog, int widthDu, int topDu)
{
    // Positions count back from the right edge: at width 93 Cancel starts at 93 - 2 - 30 = 61 and
    // OK at 29, with a gap of 2 between them.
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(Du(widthDu - 2 - 30 - 2 - 30, topDu, 30, 14));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), dialog);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);
    cancel->setGeometry(Du(widthDu - 2 - 30, topDu, 30, 14));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

QListWidget* MakeList(QDialog* dialog, int id, const QRect& rect)
{
    auto* list = new QListWidget(dialog);
    list->setObjectName(QString::number(id));
    list->setGeometry(rect);
    list->setUniformItemSizes(true);
    // OK follows the selection: row -1 means that nothing is selected and disables it.
    QObject::connect(list, &QListWidget::currentRowChanged, dialog,
                     [dialog](int row) { EnableOkButton(dialog, row >= 0); });
    // accept is virtual, so a double-click runs the derived dialog's accept and stores the choice
    // just as OK does.
    QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
    return list;
}

void AddItem(QListWidget* list, const std::string& name, int code)
{
    // Constructing the item with the list as its parent already appends it, and the list then owns
    // it.
    auto* item = new QListWidgetItem(QString::fromStdString(name), list);
    item->setData(Qt::UserRole, code);
    item->setSizeHint(QSize(0, 20));  // the list's item height
}

}  // namespace

void PlaceKeihiDialog(QDialog* dialog, const QPoint& pos, bool openLeft)
{
    // A point is ignored only when both coordinates are zero or less; (0, 50) still moves the
    // dialog.
    if (!dialog || (pos.x() <= 0 && pos.y() <= 0)) return;
    QPoint p = pos;
    const QSize size = dialog->frameGeometry().size();
    if (QWidget* w = DialogBoundsWindow()) {
        const QRect area = QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).adjusted(0, 2, 0, -2);
        // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the edge
        // itself. With an edge at 1000, a dialog 100 wide asked for at x 950 moves to 900, or to
        // 850 with openLeft.
        const int right = area.right() + 1, bottom = area.bottom() + 1;
        if (p.x() + size.width() > right) p.setX(openLeft ? p.x() - size.width() : right - size.width());
        if (p.y() + size.height() > bottom) p.setY(bottom - size.height());
    }
    dialog->move(p);
}

// ---------------------------------------------------------------------------------------------

CKeihiZokuseiDlg::CKeihiZokuseiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("143"));
    setWindowTitle(QStringLiteral("経費属性の選択"));
    setFont(TemplateFont());
    setFixedSize(kUnits.X(93), kUnits.Y(61));
    list_ = MakeList(this, 1101, Du(2, 2, 89, 38));
    AddButtons(this, 93, 43);
    EnableOkButton(this, 0);
}

void CKeihiZokuseiDlg::showEvent(QShowEvent* e)
{
    // A second show of the same object must not append the entries again or move the dialog.
    if (!initialised_) {
        initialised_ = true;
        AddItem(list_, KeihiZokuseiName(kKeihiKingaku), kKeihiKingaku);
        AddItem(list_, KeihiZokuseiName(kKeihiRitsu), kKeihiRitsu);
        // Chosen classes' consumables exist only inside labour-rated and unit items.
        if (context == 1 || context == 2) AddItem(list_, KeihiZokuseiName(kKeihiKubunZatsuzai), kKeihiKubunZatsuzai);
        // Clearing a selection that is already empty emits no signal, so OK is disabled explicitly
        // as well.
        list_->setCurrentRow(-1);
        EnableOkButton(this, 0);
        PlaceKeihiDialog(this, pos, false);
    }
    QDialog::showEvent(e);
}

void CKeihiZokuseiDlg::accept()
{
    QListWidgetItem* item = list_->currentItem();
    // Without a current entry the dialog stays open and zokusei keeps its old value.
    if (!item) return;
    zokusei = item->data(Qt::UserRole).toInt();
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------

CKeihiTaishouDlg::CKeihiTaishouDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("144"));
    setWindowTitle(QStringLiteral("経費率の対象の選択"));
    setFont(TemplateFont());
    setFixedSize(kUnits.X(115), kUnits.Y(83));
    list_ = MakeList(this, 1102, Du(2, 2, 110, 62));
    AddButtons(this, 115, 66);
    EnableOkButton(this, 0);
}

void CKeihiTaishouDlg::showEvent(QShowEvent* e)
{
    if (!initialised_) {
        initialised_ = true;
        std::vector<int> codes;
        // The order of the codes is the order on screen; the choice is read from the entry's data,
        // so reordering does not change its meaning.
        switch (context) {
        case 1: codes = {1, 2, 9, 8, 3}; break;
        case 2: codes = {7, 8, 3}; break;
        case 3: codes = {4, 3}; break;
        case 4: codes = {1, 2, 9, 3}; break;
        case 5: codes = {7, 3}; break;
        case 6: codes = {10, 3}; break;
        default: codes = {3}; break;
        }
        // Base 8 is listed by its plain name: its classes are chosen next.
        for (int code : codes)
            AddItem(list_, code == kTaishouKubun ? std::string("区分別材料合計") : KeihiTaishouName(code), code);
        list_->setCurrentRow(-1);
        EnableOkButton(this, 0);
        PlaceKeihiDialog(this, pos, true);
    }
    QDialog::showEvent(e);
}

void CKeihiTaishouDlg::accept()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item) return;
    int chosen = item->data(Qt::UserRole).toInt();
    if (chosen == kTaishouKubun) {
        CKeihiZairyouKubunDlg classes(this);
        classes.pos = pos;
        // Classes already stored are offered again only if the current base is 8: from 0x0308 the
        // class dialog starts with 0x0300, classes A and B, while from any other base it starts
        // empty.
        classes.classBits = (base & 0xFF) == kTaishouKubun ? static_cast<std::uint32_t>(base & 0xFF00) : 0u;
        // Cancelling the classes leaves this dialog open for another choice.
        if (classes.DoModal() != QDialog::Accepted) return;
        // The low byte holds the base and the high byte the classes, so classes A and C give
        // 0x0500 | 8 = 0x0508.
        chosen = static_cast<int>(classes.classBits & 0xFF00) | kTaishouKubun;
    }
    base = chosen;
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------

CKeihiZairyouKubunDlg::CKeihiZairyouKubunDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("145"));
    setWindowTitle(QStringLiteral("経費対象の材料区分"));
    setFont(TemplateFont());
    setFixedSize(kUnits.X(164), kUnits.Y(60));
    selector_ = new KubunSlctCtrl(this);
    selector_->setObjectName(QStringLiteral("1020"));
    selector_->setGeometry(Du(2, 3, 160, 34));
    AddButtons(this, 164, 42);
}

void CKeihiZairyouKubunDlg::showEvent(QShowEvent* e)
{
    if (!initialised_) {
        initialised_ = true;
        // The selector gets the bits here because the caller sets classBits only after the
        // constructor has run.
        selector_->classBits = classBits;
        selector_->update();
        PlaceKeihiDialog(this, pos, true);
    }
    QDialog::showEvent(e);
}

void CKeihiZairyouKubunDlg::accept()
{
    // The selector works on its own copy, so after Cancel classBits still holds what the caller
    // passed in.
    classBits = selector_->classBits;
    QDialog::accept();
}
