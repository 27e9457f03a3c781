// Dialog 397 "歩掛材料シンボル": the user draws the two line-symbol figures of one material (the
// 16 × 16 display figure and the 32 × 32 print figure) in the caller's record, in place; the
// caller decides by the result whether to store them.
#pragma once

#include <QDialog>

#include "materials/bugake/ZairyouSymbolDb.h"

class CSymbolDisplay;
class CSymbolEdit;
class QLineEdit;
class QRadioButton;

class CZairyouSymbolDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 397;
    static constexpr int kCtlName = 1345;
    static constexpr int kCtlSpec = 1346;
    static constexpr int kCtlDisplayRadio = 1111;
    static constexpr int kCtlPrintRadio = 1112;
    static constexpr int kCtlEditor = 1212;
    static constexpr int kCtlDisplayFigure = 1214;
    static constexpr int kCtlPrintFigure = 1215;

    explicit CZairyouSymbolDlg(QWidget* parent = nullptr);

    // CP932 texts shown read-only.
    void SetTexts(const std::string& name, const std::string& spec);
    void SetRecord(ZairyouSymbolRec* record) { record_ = record; }
    // The right edge x and the top y in screen pixels (0, 0: where it opens anyway).
    void SetPosition(int right, int top)
    {
        right_ = right;
        top_ = top;
    }
    int DoModal();

    // 0 the display figure, 1 the print figure.
    int EditedFigure() const { return figure_; }
    void SelectFigure(int figure);

private:
    void OnPixel(int x, int y, int on);

    QLineEdit* name_;
    QLineEdit* spec_;
    QRadioButton* displayRadio_;
    QRadioButton* printRadio_;
    CSymbolEdit* editor_;
    CSymbolDisplay* display_;
    CSymbolDisplay* print_;
    ZairyouSymbolRec* record_ = nullptr;
    int figure_ = 0;
    int right_ = 0;
    int top_ = 0;
};
