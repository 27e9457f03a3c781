/*
 * Holds a chosen CAD folder apart from the stored one until it is saved. Create must run first: it
 * makes the button and copies the stored folder into folder_. OnBrowse then replaces the copy and
 * sets modified_, and Save hands it to TheCadKankyou and clears the flag. The folder text has no
 * control of its own; paintEvent draws it from folder_.
 */
#include "cad/ui/CadKankyouPane.h"

#include <QPainter>

#include "cad/CadKankyou.h"
#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "common/ui/DirSanshouDlg.h"
#include "common/ui/PaneButton.h"
#include "platform/FileIo.h"
#include "platform/ui/Ime.h"

CCadKankyouPane::CCadKankyouPane(QWidget* parent) : QWidget(parent) {}

bool CCadKankyouPane::Create(const QRect& area, QWidget* parent, int controlId)
{
    setParent(parent);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("CAD環境"));
    const QSize size(434, 34);
    // In an area of GetPaneSize, 493 x 74, the pane sits 29 pixels from the left and 20 from the
    // top.
    setGeometry(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2,
                size.width(), size.height());
    browse_ = new CPaneButton(this);
    browse_->Create(QStringLiteral("参照"), false, QRect(QPoint(371, 3), QPoint(424, 28)), this, kBrowseId, kBrowseId);
    connect(browse_, &CPaneButton::commandIssued, this, [this](int) { OnBrowse(); });
    folder_ = QString::fromStdString(TheCadKankyou().CadFolder());
    modified_ = 0;
    hide();
    return true;
}

void CCadKankyouPane::Show(int show)
{
    setVisible(show != 0);
    SetImeOpen(this, 0);
}

void CCadKankyouPane::OnBrowse()
{
    CDirSanshouDlg dlg(this);
    dlg.SetPath(folder_.left(259));
    // QRect's bottom is the last row inside the box, hence the 1: the chooser opens 26 + 1 + 3 =
    // 30 pixels below the pane's top.
    dlg.SetPosition(mapToGlobal(QPoint(0, FolderBox().bottom() + 1 + 3)));
    if (dlg.DoModal() != QDialog::Accepted) return;
    const QString chosen = dlg.Path();
    // Checked before folder_ is assigned, so a refused choice leaves the folder and the flag as
    // they were.
    if (!CCadKankyou::HasCadProgram(Utf8Path(chosen.toStdString()))) {
        ShowMessage(chosen.toStdString() + "\nこのディレクトリにＣＡＤはありません。", "CAD参照エラー");
        return;
    }
    folder_ = chosen;
    // Once changed the pane stays changed: choosing the old folder again still saves it.
    if (folder_.toStdString() != TheCadKankyou().CadFolder()) modified_ = 1;
    update(FolderBox().adjusted(-2, -2, 2, 2));
}

int CCadKankyouPane::Save()
{
    // Without a button Create has not run and folder_ holds nothing worth storing.
    if (!browse_ || modified_ == 0) {
        modified_ = 0;
        return 0;
    }
    std::string error;
    if (!TheCadKankyou().SetCadDir(folder_.toStdString(), &error)) {
        // Kept changed for the next ＯＫ; the folder in use stays the stored one.
        std::string text = "「";
        text += CCadKankyou::kSettingsFileName;
        text += "」に書き込めませんでした。CAD環境は保存されていません。";
        ShowFailure(WithCause(text, error), kProductCaption, MsgIcon::Warning);
        // Tells a failed write from 0, where there was nothing to store.
        return -1;
    }
    modified_ = 0;
    return 1;
}

void CCadKankyouPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect box = FolderBox();
    // A sunken edge two pixels outside the white box.
    const QRect edge = box.adjusted(-2, -2, 2, 2);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(edge.topLeft(), edge.topRight());
    p.drawLine(edge.topLeft(), edge.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(edge.bottomLeft(), edge.bottomRight());
    p.drawLine(edge.topRight(), edge.bottomRight());
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    const QRect label(0, box.top(), box.left() - 3, box.height());
    p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("CAD環境"));
    const QRect text = box.adjusted(2, 1, -1, -1);
    // A long path is cut at the box instead of running over the button.
    p.setClipRect(text);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, folder_);
}
