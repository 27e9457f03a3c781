// The rounding pane of the initial-settings window: the installation's default rounding step
// for each of the four kinds of amount. The same class reads the defaults for a new job.
#pragma once

#include <QSize>
#include <QWidget>

#include "settings/HasuuSettei.h"

class QRadioButton;

class CHasuuSetteiPane : public QWidget {
    Q_OBJECT
public:
    explicit CHasuuSetteiPane(QWidget* parent = nullptr);
    // Saves the working set when it is still modified.
    ~CHasuuSetteiPane() override;

    // Accessor use, without a window.
    void Load(HasuuSetteiSet& set) { settei_.Load(set); }
    bool Save(HasuuSetteiSet& set) { return settei_.Save(set); }

    // 458 x 105 pixels.
    QSize GetPaneSize() const { return QSize(458, 105); }
    // Centres the hidden pane in `area` of the parent, creates the buttons and loads the
    // working set.
    bool Create(const QRect& area, int controlId);
    void Show(int show) { setVisible(show != 0); }
    // Saves the working set when modified; false when the save failed.
    bool Commit() { return settei_.Commit(); }
    void ClearModified() { settei_.ClearModified(); }

    const HasuuSettei& Settei() const { return settei_; }
    QRadioButton* Button(int item, int column) const { return buttons_[item][column]; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void OnClicked(int item, int column);
    void CheckRow(int item);

    HasuuSettei settei_;
    QRadioButton* buttons_[4][4] = {};
};
