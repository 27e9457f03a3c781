/*
 * Runs the label window and the dialog for its sizes and margins. The window draws a sheet of two
 * columns and six or seven rows beside a preview, and model_ holds the cells, the selection and
 * the row count. Layout derives the cell size and the grid from the row count, and painting,
 * CellRect and ClickBody work from those, so a change of sheet lays out again before it refreshes.
 * The dialog edits its own copy of the sizes, which the window hands to the model only after the
 * dialog is accepted.
 */
#include "customers/ui/TakkuShiiruWnd.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <limits>

#include "common/MessageService.h"
#include "common/NumberText.h"
#include "common/TokuisakiRec.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/ui/InsatsuPrinter.h"

namespace {

// Menu 364's "サイズと余白": dialog 366 stands below it.
constexpr int kMenuSize = 3;

}  // namespace

// ----------------------------------------------------------------------------------------------
// Dialog 366

CTakkuShiiruSizeDlg::CTakkuShiiruSizeDlg(const TakkuShiiruSpecRec& spec, QWidget* parent) : QDialog(parent), spec_(spec)
{
    setWindowTitle(QStringLiteral("タックシールのサイズと余白"));
    auto* grid = new QGridLayout(this);
    struct Field {
        int id;
        const char* label;
        std::int32_t value;
    };
    // The order here fixes the order of edits_, and accept reads the values back by the same
    // positions.
    const Field fields[5] = {{kIdTop, "上辺余白", spec.top},      {kIdLeft, "左辺余白", spec.left},
                             {kIdGap, "中央余白", spec.gap},      {kIdHeight, "シール高", spec.height},
                             {kIdWidth, "シール幅", spec.width}};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(fields[i].label), this), i, 0);
        edits_[i] = new QLineEdit(QString::number(fields[i].value), this);
        edits_[i]->setObjectName(QString::number(fields[i].id));
        edits_[i]->setAlignment(Qt::AlignRight);
        // Whole numbers only, read when the dialog ends: a "." or a full-width digit is read there
        // (and a "." refused with its word), not dropped as it is typed. The input method stays out.
        edits_[i]->setInputMethodHints(Qt::ImhDigitsOnly);
        grid->addWidget(edits_[i], i, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("＊0.01mm 単位"), this), 0, 2);
    grid->addLayout(MakeDialogButtons(this).layout, 5, 0, 1, 3);
}

void CTakkuShiiruSizeDlg::accept()
{
    // All five values are collected before spec_ is touched, so a refused entry leaves it as it
    // was and the dialog open.
    std::int32_t values[5] = {};
    for (int i = 0; i < 5; ++i) {
        const std::optional<std::int64_t> v = ReadTypedInteger(edits_[i]->text().toStdString());
        // The range is 0 to 2147483647. The value arrives as 64 bits, so 2147483648 is refused
        // here and doesn't get mangled by the cast.
        const bool ok = v && *v >= 0 && *v <= std::numeric_limits<std::int32_t>::max();
        values[i] = ok ? static_cast<std::int32_t>(*v) : 0;
        if (!ok) {
            ShowMessage("整数を入力してください。", kProductCaption, MsgIcon::Warning);
            edits_[i]->setFocus();
            edits_[i]->selectAll();
            return;
        }
    }
    spec_.top = values[0];
    spec_.left = values[1];
    spec_.gap = values[2];
    spec_.height = values[3];
    spec_.width = values[4];
    QDialog::accept();
}

// ----------------------------------------------------------------------------------------------
// The window

CTakkuShiiruWnd::CTakkuShiiruWnd(QWidget* parent) : CAtenaFormWnd(parent, {2303, 2229, 2227, 0, 0})
{
    setObjectName(QString::number(kId));
    sheet6_ = new QRadioButton(QStringLiteral("縦６×横２"), this);
    sheet6_->setObjectName(QString::number(kIdSheet6));
    sheet7_ = new QRadioButton(QStringLiteral("縦７×横２"), this);
    sheet7_->setObjectName(QString::number(kIdSheet7));
    sheet6_->setChecked(true);
    connect(sheet6_, &QRadioButton::clicked, this, [this] { SetSheet(6); });
    connect(sheet7_, &QRadioButton::clicked, this, [this] { SetSheet(7); });
    model_.LoadLayout();
    CTakkuShiiru::LoadSpec();
    // This matches the button checked above. Layout divides by the row count, so it has to be set
    // before the first layout.
    model_.SetRows(6);
}

CTakkuShiiruWnd::~CTakkuShiiruWnd() = default;

void CTakkuShiiruWnd::Layout()
{
    const QRect client = LayoutFrame();
    const int mid = client.left() + client.width() / 2;
    sheet6_->setGeometry(client.left() + 129, top_ + 36, 108, 24);
    sheet7_->setGeometry(client.left() + 239, top_ + 36, 108, 24);
    area_ = QRect(QPoint(client.left() + 4, top_ + 64), QPoint(mid - 3, client.bottom() - 4));
    previewArea_ = QRect(QPoint(mid + 3, top_ + 64), QPoint(client.right() - 4, client.bottom() - 4));
    preview_->setGeometry(previewArea_);
    const int rows = model_.Rows();
    // The divisions round down and the grid is centred in what is left. An area of 400 by 500 with
    // six rows gives cells of 197 by 82 and a grid of 394 by 492, set in by 3 and 4 pixels. The
    // lower limit of 1 keeps ClickBody from dividing by zero in a tiny window.
    cellW_ = std::max(1, (area_.width() - 6) / 2);
    cellH_ = std::max(1, (area_.height() - 6) / rows);
    const int w = cellW_ * 2, h = cellH_ * rows;
    grid_ = QRect(area_.left() + (area_.width() - w) / 2, area_.top() + (area_.height() - h) / 2, w, h);
}

void CTakkuShiiruWnd::Show(bool on)
{
    if (!on) {
        hide();
        return;
    }
    model_.ClearList();
    CInsatsuPrinter& printer = CInsatsuPrinter::App();
    // The result of SetPaper is ignored without a message, and the caps are read either way.
    if (printer.IsAvailable()) printer.SetPaper(kPaperTackSeal, kOrientPortrait);
    preview_->SetCaps(printer.Caps());
    show();
    raise();
    Refresh();
}

std::vector<MenuEntry> CTakkuShiiruWnd::MenuSpec()
{
    using E = MenuEntry;
    // The position of "サイズと余白" matters: kMenuSize is its index counted from 0, and the dialog is
    // placed by it.
    return {
        E::Command(32828, QStringLiteral("印刷の終了")),
        E::Command(57606, QStringLiteral("プリンタの設定")),
        E::Command(32671, QStringLiteral("レイアウト編集")),
        E::Command(kCmdSize, QStringLiteral("サイズと余白")),
        E::Popup(QStringLiteral("ヘルプ↓"), {E::Command(kCmdHelpGuide, QStringLiteral("ミトセユーザーズガイド")),
                                              E::Command(kCmdHelpLabels, QStringLiteral("シール印刷の操作"))}),
        E::Command(32000, QStringLiteral("ブレーク")),
    };
}

void CTakkuShiiruWnd::SetSheet(int rows)
{
    // Setting both buttons covers a change that arrives through OwnCommand. setChecked doesn't
    // emit clicked, so SetSheet isn't entered again.
    sheet6_->setChecked(rows == 6);
    sheet7_->setChecked(rows == 7);
    if (rows == model_.Rows()) return;
    model_.SetRows(rows);
    Layout();
    Refresh();
}

bool CTakkuShiiruWnd::OwnCommandEnabled(int id) const
{
    return id == kCmdSize || id == kCmdHelpGuide || id == kCmdHelpLabels;
}

bool CTakkuShiiruWnd::OwnCommand(int id)
{
    switch (id) {
    case kIdSheet6: SetSheet(6); return true;
    case kIdSheet7: SetSheet(7); return true;
    case kCmdSize: OnSizeAndMargins(); return true;
    case kCmdHelpGuide: OpenHelp(72609); return true;
    case kCmdHelpLabels: OpenHelp(72610); return true;
    default: return false;
    }
}

bool CTakkuShiiruWnd::DeleteSelected() { return model_.EmptyCell(model_.Selected()); }

void CTakkuShiiruWnd::OnSizeAndMargins()
{
    CTakkuShiiruSizeDlg dlg(model_.Spec(), this);
    PlaceDialogAt(&dlg, BelowMenuBarEntry(this, kMenuSize, QPoint()));
    if (RunModal(dlg) != QDialog::Accepted) return;
    switch (model_.ApplySpec(dlg.Spec())) {
    case CTakkuShiiru::SpecResult::Unchanged: return;
    // Only the preview is redrawn, because the cells on the window don't use these sizes.
    case CTakkuShiiru::SpecResult::Saved: preview_->update(); return;
    case CTakkuShiiru::SpecResult::NotSaved:
        ShowMessage("タックシールのサイズと余白を保存できませんでした。", "ミトセエラー", MsgIcon::Error);
        return;
    }
}

QRect CTakkuShiiruWnd::CellRect(int cell) const
{
    if (cell < 0 || cell >= model_.CellCount()) return {};
    // Cells run left to right, then down, so cell 5 is row 2, column 1, both counted from 0. The
    // extra pixel at left and top, with one less in width and height, keeps the rectangle off the
    // ruled lines.
    const int r = cell / 2, c = cell % 2;
    return QRect(grid_.left() + c * cellW_ + 1, grid_.top() + r * cellH_ + 1, cellW_ - 1, cellH_ - 1);
}

void CTakkuShiiruWnd::ClickBody(const QPoint& at)
{
    if (!grid_.contains(at)) return;
    const int dx = at.x() - grid_.left(), dy = at.y() - grid_.top();
    // A click on a line hits nothing.
    if (dx % cellW_ == 0 || dy % cellH_ == 0) return;
    // The reverse of CellRect: with cells of 197 by 82, a click 200 across and 170 down gives 2 *
    // 2 + 1 = cell 5.
    const int cell = (dy / cellH_) * 2 + dx / cellW_;
    if (cell < 0 || cell >= model_.CellCount()) return;
    // The new selection is shown before the picker opens, and it stays if nothing is chosen.
    if (cell != model_.Selected()) {
        model_.Select(cell);
        Refresh();
    }
    if (model_.IsFilled(cell) || !picker_) return;
    TokuisakiRec chosen{};
    if (!picker_(mapToGlobal(at), chosen)) return;
    model_.FillCell(cell, chosen);
    Refresh();
}

void CTakkuShiiruWnd::DrawCell(QPainter& p, const QRect& cell, const AtenaRec& row) const
{
    const QRect in = cell.adjusted(2, 2, -2, -2);
    p.fillRect(in, Qt::white);
    // A code of 0 marks an empty cell, which is left white.
    if (row.code == 0) return;
    p.save();
    p.setClipRect(in);
    p.setPen(Qt::black);
    const QFontMetrics fm = p.fontMetrics();
    p.drawText(in, Qt::AlignLeft | Qt::AlignTop, SjisFieldToQString(row.address1));
    p.drawText(in, Qt::AlignRight | Qt::AlignBottom, SjisFieldToQString(row.honorific));
    const QString name = SjisFieldToQString(row.name);
    if (fm.horizontalAdvance(name) <= in.width()) {
        p.drawText(in, Qt::AlignCenter, name);
    } else {
        // Broken character by character, never inside a character.
        QStringList lines(QString{});
        for (const QChar ch : name) {
            // A new line starts only when the current one holds something, so a character wider
            // than the cell still gets a line to itself. With characters 16 pixels wide and an
            // inner width of 60 the limit is 59, so seven characters break into 3, 3 and 1.
            if (!lines.last().isEmpty() && fm.horizontalAdvance(lines.last() + ch) > in.width() - 1) lines << QString{};
            lines.last() += ch;
        }
        const int h = fm.height() * static_cast<int>(lines.size());
        // When the lines together are taller than the cell, y starts above it and the clip cuts
        // them at top and bottom.
        int y = in.top() + (in.height() - h) / 2;
        for (const QString& line : lines) {
            p.drawText(QRect(in.left() + 1, y, in.width() - 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += fm.height();
        }
    }
    p.restore();
}

void CTakkuShiiruWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintFrame(p, QStringLiteral("タックシール印刷"));
    p.setPen(palette().color(QPalette::WindowText));
    const QRect radio = sheet6_->geometry();
    p.drawText(QRect(0, radio.top(), radio.left() - 3, radio.height()), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("シールの枠数："));

    // The sheet: white, ruled in black, the cells of the current kind.
    p.fillRect(area_, Qt::white);
    DrawSunkenEdge(p, this, area_.adjusted(-2, -2, 2, 2));
    // A small window draws its cells in a 10-point gothic face.
    const int quarter = ((area_.height() - 6) / 7 - 2) / 4;
    if (quarter < QFontMetrics(font()).boundingRect(QStringLiteral("宛先")).height()) {
        QFont small(QStringLiteral("標準ゴシック"));
        small.setPointSize(10);
        p.setFont(small);
    }
    for (int cell = 0; cell < model_.CellCount(); ++cell) DrawCell(p, CellRect(cell), model_.Cell(cell));
    p.setPen(Qt::black);
    const int rows = model_.Rows();
    // Three vertical and rows + 1 horizontal lines close the grid on all sides. The selection
    // frame comes last and lies just inside them.
    for (int c = 0; c <= 2; ++c) p.drawLine(grid_.left() + c * cellW_, grid_.top(), grid_.left() + c * cellW_, grid_.top() + rows * cellH_);
    for (int r = 0; r <= rows; ++r) p.drawLine(grid_.left(), grid_.top() + r * cellH_, grid_.left() + 2 * cellW_, grid_.top() + r * cellH_);
    if (model_.Selected() >= 0) p.drawRect(CellRect(model_.Selected()).adjusted(0, 0, -1, -1));
}

bool CTakkuShiiruWnd::OnPreparePrinting(CPrintInfo& info)
{
    model_.OnPreparePrinting(info);
    return true;
}
