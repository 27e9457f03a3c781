// Dialog 375 "削除の確認": up to three lines naming what is about to be deleted, in a white
// sunken box, and "削除実行" / "ｷｬﾝｾﾙ". The caller deletes only on OK.
#pragma once

#include <QDialog>
#include <QStringList>

class CSakujoKakuninDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSakujoKakuninDlg(QWidget* parent = nullptr);

    // Adds a line (at most three are kept).
    void AddLine(const QString& line);
    const QStringList& Lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* box_;
    QStringList lines_;
};
