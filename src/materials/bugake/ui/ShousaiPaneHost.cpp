/*
 * Fills the third level of the material work area with a plain framed window that loads no
 * materials. SetMaterialTable and ShowPane record the table kind, the division and the middle
 * category, and paintEvent draws the category's name from that record. Control returns to the view
 * through the callbacks levelRequested and menuRequested; both are tested before use because the
 * view may not have set them.
 */
#include "materials/bugake/ui/ShousaiPaneHost.h"

#include <QPainter>

#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "materials/bugake/ui/BugakeZaiMenus.h"
#include "platform/Cp932.h"

namespace {
constexpr int kBackButton = 3008;
constexpr int kMenuBack = 31002;
}  // namespace

// GetRows() hands out a bare pointer, so a full block of kRows value-initialised records exists
// from the start and a reader may walk all of them.
CShousaiPanePlaceholder::CShousaiPanePlaceholder() : rows_(kRows) {}

bool CShousaiPanePlaceholder::Create(int id, QWidget* parent, const QRect& area)
{
    setParent(parent);
    setObjectName(QString::number(id));
    setWindowTitle(QStringLiteral("材料詳細"));
    // The width is capped at 900 and the height is 96 % of the area, both centred: an area of 1200
    // × 800 gives 900 × 768, inset by 150 and 16.
    const int w = std::min(area.width(), 900);
    const int h = area.height() * 96 / 100;
    setGeometry(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);
    auto* back = new CPaneButton(this);
    back->Create(QStringLiteral("中分類に戻る"), false, QRect(6, 3 + CaptionBarHeight(this) + 2, 124, 26), this, kBackButton,
                 0);
    connect(back, &CPaneButton::commandIssued, this, [this](int cmd) { OnCommand(cmd); });
    hide();
    return true;
}

void CShousaiPanePlaceholder::SetMaterialTable(unsigned kind, int division)
{
    // The kind is unsigned, so a negative number passed in also fails this test; a rejected call
    // leaves the earlier kind and division in force.
    if (kind >= 5) return;
    kind_ = static_cast<int>(kind);
    division_ = division;
}

void CShousaiPanePlaceholder::ShowPane(bool show, const ZairyouChuubunruiRec* middle)
{
    if (!show) {
        hide();
        return;
    }
    // The record is copied, so the caller's need not outlive the call; null keeps the category
    // shown before.
    if (middle) middle_ = *middle;
    QWidget::show();
    raise();
    if (menuRequested) menuRequested();
}

void CShousaiPanePlaceholder::SetActive(bool active)
{
    active_ = active;
    update();
}

bool CShousaiPanePlaceholder::OnCommand(int id)
{
    if (id == kBackButton || id == kMenuBack) {
        // The back button and the menu entry share this path; null tells the view to keep the rows
        // it holds.
        if (levelRequested) levelRequested(2, nullptr);
        return true;
    }
    return false;
}

bool CShousaiPanePlaceholder::IsCommandEnabled(int id) const { return id == kBackButton || id == kMenuBack; }

std::vector<MenuEntry> CShousaiPanePlaceholder::MenuSpec() const { return BugakeZaiMenu(kBugakeMenuDetail); }

void CShousaiPanePlaceholder::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    const int c = CaptionBarHeight(this);
    DrawWindowCaption(p, this, QRect(3, 3, width() - 6, c), windowTitle(), active_);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(QRect(140, 3 + c + 2, width() - 150, 26), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("中分類：") + SjisFieldToQString(middle_.name));
}
