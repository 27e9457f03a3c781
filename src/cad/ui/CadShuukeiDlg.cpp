/*
 * Shows the materials counted from a drawing in a read-only grid and asks whether they are added
 * to the earlier ones or replace them. The constructor lays out the controls, SetDrawing takes the
 * path with its title and author, and DoModal completes the set-up once before running the dialog.
 * The item list, its counts and the mode must be in place by then, because the grid is filled only
 * in that step. The path, title, author and counts are painted by the dialog itself, in places
 * held by hidden widgets.
 */
#include "cad/ui/CadShuukeiDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

#include "cad/ZumenFile.h"
#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/OptionSettei.h"
#include "common/ui/DialogUnits.h"
#include "common/MessageService.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

namespace {

QRect Du(int x, int y, int w, int h)
{
    const DialogUnits& u = kDialogUnits11;
    return QRect(u.X(x), u.Y(y), u.X(w), u.Y(h));
}

struct Column {
    const char* caption;
    double width;
};
constexpr Column kColumns[7] = {{"CADｼﾝﾎﾞﾙｺｰﾄﾞ", 13.5}, {"CADｼﾝﾎﾞﾙ名称", 16.63}, {"CADｼﾝﾎﾞﾙ規格", 13.87},
                                {"集計数量", 9.5},       {"単位", 8.62},          {"積算材料名称", 16.25},
                                {"積算材料規格", 16.0}};

// How much wider and taller the dialog grows on a desktop wider than 1000 pixels.
constexpr int kGrowX = 224;
constexpr int kGrowY = 168;

// A right-aligned label of the template; a text wider than the template's box (this face is
// wider than the template's) grows to the left rather than being cut.
QLabel* Label(QWidget* parent, const char* text, const QRect& r, int id = 0)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int need = l->sizeHint().width();
    // The right edge stays fixed and the left one moves: a box at 100 with width 40 and a text
    // needing 55 starts at 140 - 55 = 85. It stops at the dialog's left edge.
    const int left = std::max(0, r.right() + 1 - std::max(need, r.width()));
    l->setGeometry(QRect(QPoint(left, r.top()), r.bottomRight()));
    if (id) l->setObjectName(QString::number(id));
    return l;
}

}  // namespace

void CCadShuukeiDlg::SetDrawing(const QString& path)
{
    path_ = path;
    // Cleared first, so an empty path or a drawing that does not read shows no title or author of
    // the previous one; the path itself is still shown.
    title_.clear();
    author_.clear();
    const std::filesystem::path file(path.toStdString());
    ZumenJouhouRec info{};
    // ReadInfo asks for a place for the picture; it is not used here.
    std::optional<ZumenPreview> preview;
    CZumenFile zumen;
    if (!path.isEmpty() && zumen.ReadInfo(file.parent_path().string(), file.filename().string(), info, preview)) {
        title_ = SjisToQString(SjisFieldText(info.title));
        author_ = SjisToQString(SjisFieldText(info.author));
    }
}

CCadShuukeiDlg::CCadShuukeiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("ＣＡＤ集計表"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    setFont(f);
    setFixedSize(Du(0, 0, 360, 203).size());

    Label(this, "ファイル", Du(3, 2, 28, 12));
    Label(this, "表題", Du(3, 16, 28, 12));
    Label(this, "作成者", Du(230, 16, 26, 12), 1208);
    Label(this, "総集計材料数", Du(4, 163, 46, 12), 1209);
    Label(this, "拾出可能数", Du(114, 163, 41, 12), 1210);
    // The boxes the dialog draws into: hidden statics in the template, only their places here.
    for (int id : {kPathBox, kTitleBox, kAuthorBox, kSeenBox, kKeptBox}) {
        auto* box = new QWidget(this);
        box->setObjectName(QString::number(id));
        box->hide();
    }
    findChild<QWidget*>(QString::number(kPathBox))->setGeometry(Du(34, 2, 320, 12));
    findChild<QWidget*>(QString::number(kTitleBox))->setGeometry(Du(34, 16, 186, 12));
    findChild<QWidget*>(QString::number(kAuthorBox))->setGeometry(Du(257, 16, 97, 12));
    findChild<QWidget*>(QString::number(kSeenBox))->setGeometry(Du(54, 163, 54, 12));
    findChild<QWidget*>(QString::number(kKeptBox))->setGeometry(Du(160, 163, 54, 12));

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), Du(3, 32, 354, 129), this, kGrid);
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(7);
    g.SetMaxRows(kRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetColWidth(0, 5.62);
    for (int c = 1; c <= 7; ++c) {
        // Row -1 makes the cell type and alignment apply to the whole column.
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        // The list is for reading: no cell can be edited.
        g.SetCellType(CSpreadSheet::TypeStatic);
        g.SetHAlign(c == 4 ? 1 : 0);
        g.SetColWidth(c, kColumns[c - 1].width);
        g.SetCellValue(c, 0, QString::fromUtf8(kColumns[c - 1].caption));
    }

    keep_ = new QRadioButton(QStringLiteral("以前に集計した材料を残す（追加）"), this);
    keep_->setObjectName(QString::number(kKeep));
    keep_->setGeometry(Du(4, 177, 120, 12));
    // The button is widened to what its caption needs, as the font may be wider than the
    // template's units allow for.
    keep_->resize(std::max(keep_->width(), keep_->sizeHint().width()), keep_->height());
    replace_ = new QRadioButton(QStringLiteral("以前に集計した材料を削除（置き換え）"), this);
    replace_->setObjectName(QString::number(kReplace));
    replace_->setGeometry(Du(4, 189, 138, 12));
    replace_->resize(std::max(replace_->width(), replace_->sizeHint().width()), replace_->height());
    // Adding is the preset, which accept reports as choice 0.
    keep_->setChecked(true);

    ok_ = new QPushButton(QStringLiteral("拾出実行"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    ok_->setGeometry(Du(246, 181, 50, 14));
    ok_->setToolTip(QStringLiteral("上記材料を拾い出し表に取出す"));
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    cancel_->setGeometry(Du(302, 181, 50, 14));
    connect(ok_, &QPushButton::clicked, this, &CCadShuukeiDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &CCadShuukeiDlg::reject);
}

// The result of the search is not tested, so the id must be one of the five boxes made in the
// constructor.
QRect CCadShuukeiDlg::Box(int id) const { return findChild<QWidget*>(QString::number(id))->geometry(); }

int CCadShuukeiDlg::DoModal()
{
    OnInitDialog();
    // The warning appears before the table and does not keep it from opening.
    if (!refused_.empty()) ShowMessage(refused_, "ＣＡＤ集計表", MsgIcon::Warning);
    return RunModal(*this);
}

void CCadShuukeiDlg::OnInitDialog()
{
    // Must run once only: FitToDesktop adds to the present size, so a second run would make the
    // dialog grow again.
    if (initialised_) return;
    initialised_ = true;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) FitToDesktop(screen->geometry());
    FillGrid();
    grid_->SetEnterMove(GlobalOptionSettei().GetActiveCellMove());
}

void CCadShuukeiDlg::FitToDesktop(const QRect& desktop)
{
    // A desktop exactly 1000 pixels wide still keeps the template's size.
    if (desktop.width() <= 1000) return;
    setFixedSize(width() + kGrowX, height() + kGrowY);
    // Uses the size already grown in the line before; the desktop's own left and top keep the
    // dialog on its screen when that does not start at 0.
    move(desktop.left() + (desktop.width() - width()) / 2, desktop.top() + (desktop.height() - height()) / 2);
    auto shift = [this](int id, int dx, int dy, int dw, int dh) {
        QWidget* w = id == 1 ? ok_ : id == 2 ? cancel_ : findChild<QWidget*>(QString::number(id));
        if (!w) return;
        const QRect r = w->geometry();
        w->setGeometry(r.x() + dx, r.y() + dy, r.width() + dw, r.height() + dh);
    };
    // The path, title and grid take up the added width, and the author moves right by it. Only the
    // grid takes up the height, so whatever stands below it moves down by the same amount.
    shift(kPathBox, 0, 0, kGrowX, 0);
    shift(kTitleBox, 0, 0, kGrowX, 0);
    shift(1208, kGrowX, 0, 0, 0);
    shift(kAuthorBox, kGrowX, 0, 0, 0);
    shift(kGrid, 0, 0, kGrowX, kGrowY);
    for (int id : {1209, kSeenBox, 1210, kKeptBox, kKeep, kReplace}) shift(id, 0, kGrowY, 0, 0);
    shift(1, kGrowX, kGrowY, 0, 0);
    shift(2, kGrowX, kGrowY, 0, 0);
    // The name and spec columns share the grid's extra width, 3 x 3.313 + 3.312 = 13.251 in column
    // units; the code, quantity and unit columns stay as they are.
    for (int c : {2, 3, 6}) grid_->SetColWidth(c, kColumns[c - 1].width + 3.313);
    grid_->SetColWidth(7, kColumns[6].width + 3.312);
}

void CCadShuukeiDlg::FillGrid()
{
    if (kept_ <= 0 || !items_) return;
    WaitCursor wait;
    CSpreadSheet& g = *grid_;
    // The smallest of the three limits counts, so a count above the length of the list does not
    // read past its end.
    const int rows = std::min({kept_, static_cast<int>(items_->size()), kRows});
    // Declared outside the block below because names may point to it until the last row is filled.
    std::vector<CadMaterialName> read;
    const std::vector<CadMaterialName>* names = names_;
    // Without the caller's list the names come from the masters; composites show none.
    if (!names && mode_ != 2) {
        read = ReadCadMaterialNames(*items_, mode_);
        names = &read;
    }
    for (int r = 1; r <= rows; ++r) {
        const CadShuukeiRec& item = (*items_)[static_cast<std::size_t>(r - 1)];
        g.SetCellValue(1, r, SjisFieldToQString(item.code));
        g.SetCellValue(2, r, SjisFieldToQString(item.name));
        g.SetCellValue(3, r, SjisFieldToQString(item.spec));
        g.SetCellValue(4, r, QString::fromStdString(CurrencyText(item.quantity)));
        g.SetCellValue(5, r, SjisFieldToQString(item.unit));
        // Which key counts depends on the mode: the material key in mode 0, the tantaiKey in mode
        // 1, none in others. A key of 0 means the item has no counterpart, and its last two cells
        // stay blank.
        const bool mapped = mode_ == 0 ? item.materialKey != 0 : mode_ == 1 ? item.tantaiKey != 0 : false;
        // The names run parallel to the items, entry r - 1 for row r; a shorter list leaves the
        // remaining rows without names.
        if (!mapped || !names || static_cast<std::size_t>(r - 1) >= names->size()) continue;
        const CadMaterialName& m = (*names)[static_cast<std::size_t>(r - 1)];
        g.SetCellValue(6, r, SjisToQString(m.name));
        g.SetCellValue(7, r, SjisToQString(m.spec));
    }
}

void CCadShuukeiDlg::accept()
{
    // Set only on acceptance, so after a cancel choice_ says nothing about the buttons and the
    // result of DoModal decides.
    choice_ = replace_->isChecked() ? 1 : 0;
    QDialog::accept();
}

void CCadShuukeiDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    for (int id : {kPathBox, kTitleBox, kAuthorBox, kSeenBox, kKeptBox}) {
        const QRect r = Box(id);
        // The white box is filled before its edge is drawn one pixel outside it, and the texts
        // come last so that nothing covers them.
        p.fillRect(r, Qt::white);
        DrawSunkenEdge(p, this, r.adjusted(-1, -1, 1, 1));
    }
    DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
    QFont f(QStringLiteral("MS ゴシック"));
    f.setPointSize(11);
    p.setFont(f);
    p.setPen(Qt::black);
    auto text = [&](int id, const QString& s, Qt::Alignment align, int inset) {
        if (s.isEmpty()) return;
        // The inset applies only on the side the text is aligned to: 4 moves the left edge of the
        // path inwards, 2 the right edge of a count.
        const QRect r = Box(id).adjusted(align & Qt::AlignRight ? 0 : inset, 0, align & Qt::AlignRight ? -inset : 0, 0);
        p.save();
        // Clips to the full box, so a long path is cut there; the save and restore around it keep
        // the clip from affecting the next text.
        p.setClipRect(Box(id));
        p.drawText(r, align | Qt::AlignVCenter, s);
        p.restore();
    };
    text(kPathBox, path_, Qt::AlignLeft, 4);
    text(kTitleBox, title_, Qt::AlignLeft, 4);
    text(kAuthorBox, author_, Qt::AlignLeft, 4);
    text(kSeenBox, QString::number(seen_), Qt::AlignRight, 2);
    text(kKeptBox, QString::number(kept_), Qt::AlignRight, 2);
}
