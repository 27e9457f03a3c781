// The CAD-environment pane of the initial-settings window ("CAD環境"): shows the CAD folder and
// lets the user choose another one that holds the CAD program. The folder is stored only when
// the window's OK asks the pane to save.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "settings/ui/CadSetteiPanes.h"

class CPaneButton;

class CCadKankyouPane : public QWidget, public ICadKankyouPane {
    Q_OBJECT
public:
    static constexpr int kBrowseId = 2150;

    explicit CCadKankyouPane(QWidget* parent = nullptr);

    // 8 pixels a byte of the label "CAD環境" (7 in CP932) and 437; 74 high.
    static QSize GetPaneSize() { return QSize(8 * 7 + 437, 74); }
    // The hidden pane, 434 x 34 pixels centred in `area` of `parent`, with its button; takes the
    // current CAD folder.
    bool Create(const QRect& area, QWidget* parent, int controlId);
    void Show(int show);
    // The "参照" button: the folder chooser; a folder without the CAD is refused.
    void OnBrowse();
    // Stores a changed folder as the CAD folder: 1 when it did, else 0.
    int Save() override;
    void ClearModified() override { modified_ = 0; }
    QWidget* Widget() override { return this; }

    QString Folder() const { return folder_; }
    bool IsModified() const { return modified_ != 0; }
    CPaneButton* BrowseButton() const { return browse_; }
    static QRect FolderBox() { return QRect(QPoint(78, 5), QPoint(355, 26)); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CPaneButton* browse_ = nullptr;
    int modified_ = 0;
    QString folder_;
};
