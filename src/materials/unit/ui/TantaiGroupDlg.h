// Dialog 162 "単体グループ": the name and the 48 × 60 figure of a unit group, drawn in the
// caller's record in place.
#pragma once

#include <QDialog>
#include <QPoint>

#include "materials/unit/TantaiDb.h"

class CSymbolDisplay;
class CSymbolEdit;
class QLineEdit;

class CTantaiGroupDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 162;
    static constexpr int kCtlName = 1008;
    static constexpr int kCtlDisplay = 1211;
    static constexpr int kCtlEditor = 1212;

    // `record` is edited in place; `at` (screen pixels, null: the default place) is where the
    // top-left corner goes.
    CTantaiGroupDlg(TantaiGroupRec& record, QWidget* parent = nullptr, const QPoint& at = QPoint());
    int DoModal();

protected:
    void accept() override;

private:
    TantaiGroupRec& record_;
    QPoint at_;
    QLineEdit* name_;
    CSymbolDisplay* display_;
    CSymbolEdit* editor_;
};
