/*
 * Shows four rounding items as rows of four radio buttons over a working copy of the settings.
 * Create builds the buttons, loads the copy and then checks them from it. A click changes only the
 * copy; the file is written when the pane is destroyed, and only if something was modified.
 */
#include "settings/ui/HasuuSetteiPane.h"

#include <QPainter>
#include <QRadioButton>

#include "settings/ui/SpacedLabel.h"
#include "common/LayoutGlobals.h"

namespace {
constexpr int kLeft[4] = {120, 197, 266, 327};
constexpr int kWidth[4] = {72, 64, 56, 126};
constexpr int kBoxLeft = 3, kBoxRight = 115, kBoxHeight = 22;
// Rows are 25 apart and 22 high, leaving 3 between them; item 2 starts at 55.
constexpr int BoxTop(int item) { return 5 + 25 * item; }
}  // namespace

CHasuuSetteiPane::CHasuuSetteiPane(QWidget* parent) : QWidget(parent) {}

CHasuuSetteiPane::~CHasuuSetteiPane()
{
    if (settei_.IsModified()) settei_.Commit();
}

bool CHasuuSetteiPane::Create(const QRect& area, int controlId)
{
    setObjectName(QString::number(controlId));
    const QSize size = GetPaneSize();
    setGeometry(area.left() + (area.width() - size.width()) / 2,
                area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    hide();
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) {
            auto* b = new QRadioButton(QString::fromUtf8(kHasuuColumnCaptions[c]), this);
            // Ids run row by row: item 2, column 1 gets the first id + 9.
            b->setObjectName(QString::number(kHasuuFirstButtonId + 4 * i + c));
            // All sixteen share one parent, so automatic exclusion would allow a single check
            // across all the rows.
            b->setAutoExclusive(false);  // the pane checks its buttons itself
            b->setGeometry(kLeft[c], BoxTop(i), kWidth[c], kBoxHeight);
            connect(b, &QRadioButton::clicked, this, [this, i, c] { OnClicked(i, c); });
            buttons_[i][c] = b;
        }
    }
    settei_.LoadWorking();
    for (int i = 0; i < 4; ++i) CheckRow(i);
    return true;
}

void CHasuuSetteiPane::CheckRow(int item)
{
    const int mode = settei_.Working()[item].mode;
    // The range is tested first, so HasuuColumnOfMode sees only 0 to 3; any other stored mode
    // leaves the row unchecked.
    for (int c = 0; c < 4; ++c) buttons_[item][c]->setChecked(mode >= 0 && mode <= 3 && HasuuColumnOfMode(mode) == c);
}

void CHasuuSetteiPane::OnClicked(int item, int column)
{
    settei_.SetMode(item, HasuuModeOfColumn(column));
    // Without auto-exclusion, clicking a checked button unchecks it; setting the whole row
    // restores it and clears the rest. setChecked does not emit clicked, so this does not recurse.
    for (int c = 0; c < 4; ++c) buttons_[item][c]->setChecked(c == column);
}

void CHasuuSetteiPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    const int textHeight = QFontMetrics(font()).height();
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::fromUtf8(kHasuuItemLabels[i]);
        const int top = BoxTop(i) + (kBoxHeight - textHeight - LayoutHeightAdjust) / 2 + LayoutTextOffset - 1;
        DrawSpacedLabel(p, text, kBoxLeft + 3, top, SpacedLabelStep(text, kBoxRight - kBoxLeft, 26));
    }
}
