// Dialog 30741 "集計の検索": what the aggregation lists — everything, one customer's jobs or one
// customer class's. The caller sets the members, runs it, and reads them back after 検索実行.
// The one-off totals window uses it with the same members.
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>
#include <string>

#include "ledger/SekisanShuukei.h"

class QComboBox;
class QRadioButton;
class QPushButton;

class CShuukeiKensakuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CShuukeiKensakuDlg(QWidget* parent = nullptr);

    // In: wanted top-left corner (both 0: own place) and the current criterion. Out on accept:
    // the chosen kind, customer (code and list text, CP932) and class.
    QPoint position;
    int kind = 0;
    std::int32_t tokuisakiCode = 0;
    std::string tokuisakiName;
    std::int32_t bunruiCode = 0;
    std::string bunruiName;

    int DoModal();
    void accept() override;

private:
    void FillTokuisakiCombo();
    void FillBunruiCombo();
    void UpdateControls();

    QRadioButton* radios_[3] = {};
    QComboBox* tokuisaki_ = nullptr;
    QComboBox* bunrui_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Runs the dialog at `position` on `criterion`; on 検索実行 takes the choice into it and returns
// true, else leaves it as it was.
bool RunShuukeiKensaku(QWidget* parent, const QPoint& position, ShuukeiJouken* criterion);
