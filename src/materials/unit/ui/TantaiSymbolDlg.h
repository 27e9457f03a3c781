// Dialog 163 "単体シンボル": the name and the three figures of a unit symbol (the 48 × 60 figure
// for choosing it, the 16 × 16 line display figure and the 32 × 32 line print figure), drawn in
// the caller's record in place with one editor and three displays. The caller keeps or drops
// its copy by the result.
#pragma once

#include <QDialog>
#include <QPoint>

#include "materials/unit/TantaiDb.h"

class CSymbolDisplay;
class CSymbolEdit;
class QLineEdit;
class QRadioButton;

class CTantaiSymbolDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 163;
    static constexpr int kCtlName = 1043;
    static constexpr int kCtlChoiceRadio = 1110;
    static constexpr int kCtlLineRadio = 1111;
    static constexpr int kCtlPrintRadio = 1112;
    static constexpr int kCtlEditor = 1212;
    static constexpr int kCtlChoiceFigure = 1213;
    static constexpr int kCtlLineFigure = 1214;
    static constexpr int kCtlPrintFigure = 1215;

    // `record` is edited in place; `at` (screen pixels, null: the default place) is where the
    // top-left corner goes.
    CTantaiSymbolDlg(TantaiSymbolRec& record, QWidget* parent = nullptr, const QPoint& at = QPoint());
    int DoModal();

    // 0 the symbol figure, 1 the line display figure, 2 the line print figure.
    int EditedFigure() const { return figure_; }
    void SelectTarget(int figure);

protected:
    void accept() override;

private:
    void OnPixel(int x, int y, int on);
    CSymbolDisplay* Display(int figure) const;

    TantaiSymbolRec& record_;
    QPoint at_;
    QLineEdit* name_;
    QRadioButton* radios_[3];
    CSymbolDisplay* displays_[3];
    CSymbolEdit* editor_;
    int figure_ = 0;
};
