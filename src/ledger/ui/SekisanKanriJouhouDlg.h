// Dialog 160 "積算管理情報": the header data of one job (number, year, job name, customer,
// method, labour rates, ranks, remark and, for a changed job, its dates). It edits the caller's
// working copy of the job header; the caller writes header and ledger row on OK and throws the
// copy away on Cancel.
#pragma once

#include <QDialog>
#include <QList>
#include <array>
#include <functional>
#include <cstdint>
#include <initializer_list>

#include "common/Keys.h"
#include "common/TokuisakiRec.h"
#include "common/ui/ModalDialogs.h"
#include "customers/ui/TokuisakiChoice.h"

struct KoujiJouhouRec;
class CSpreadSheet;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class CTwoLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QValidator;

// Hides the buttons 1081 and 1082 of the dialog when flag is 1, shows them otherwise.
void ShowTokuisakiButtons(QWidget* dialog, int flag);

// The checks OK of this dialog shares with the one-off information dialog.
// False, after the box "この文字は使用できません。", when a text holds a character the files cannot.
bool CheckJouhouTexts(std::initializer_list<QString> texts);
// The side's typed dates (year, month and day edits). When `check` (changing a job) a bad date is
// refused with its box and the result is false; otherwise both dates are stored.
bool TakeJouhouDates(const std::array<QLineEdit*, 3>& sakusei, const std::array<QLineEdit*, 3>& insatsu, bool check,
                     PackedDate* made, PackedDate* printed);
// A date row of the two dialogs in line `row` of `grid`: the caption (static `labelId`) in column
// 0, then the year, month and day edits (ids[0], ids[2], ids[4]), each followed by its unit
// (ids[1], ids[3], ids[5]), typed through `digits` and, when `limited`, 4, 2 and 2 characters
// long at most. Every control joins `controls` (the rows are shown only for a changed job).
std::array<QLineEdit*, 3> AddJouhouDateRow(QWidget* dialog, QGridLayout* grid, int row, int labelId, const char* caption,
                                           const std::array<int, 6>& ids, QValidator* digits, bool limited,
                                           QList<QWidget*>& controls);

// The customer rows of the two dialogs from line `row` of `grid`: the read-only customer name
// (1100, its caption's id `labelId`, 0 none), the buttons 新規得意先 (1081) and 既存得意先 (1082),
// then the read-only 種別 (`sideId`). Returns the line after them.
int AddJouhouCustomerRows(QWidget* dialog, QGridLayout* grid, int row, int labelId, int sideId, QLineEdit*& customer,
                          QPushButton*& newButton, QPushButton*& existingButton, QLineEdit*& side);
// Where the customer dialogs open: below the customer name's left edge.
QPoint JouhouCustomerDialogPos(const QLineEdit* customer);

class CSekisanKanriJouhouDlg : public QDialog {
    Q_OBJECT
public:
    CSekisanKanriJouhouDlg();
    int DoModal() { return RunModal(*this); }

    int mode = 1;                        // 1 new job, 2 changed job
    KoujiJouhouRec* header = nullptr;    // the caller's working copy
    int tokuisakiButtons = 1;            // 0 hides 新規得意先 and 既存得意先
    int x = 0, y = 0;                    // screen position; 0, 0 the default place
    // When set, OK writes the header through it once every check passed: false keeps the dialog
    // open with what the user typed (it has told the user why).
    std::function<bool()> commit;

    CSpreadSheet* RateGrid(int index) const { return rates_[static_cast<std::size_t>(index)]; }
    // The rate grids' double-click, as the grid sends it.
    void OnRateDoubleClick(int index);
    void OnNewCustomer();
    void OnExistingCustomer();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init();
    void Place();
    void ShowCustomerName(std::int32_t code);
    void SetRateTexts(const std::array<std::int64_t, 4>& rates);
    std::array<std::int64_t, 4> RatesFromGrids() const;
    void FillRatesFromKouchin(int rank);
    void OnMethod(int index);
    QPoint CustomerDialogPos() const;

    TokuisakiChoice customerChoice_;
    int method_ = -1;
    bool initialised_ = false;

    QLineEdit* number_;
    QSpinBox* year_;
    CTwoLineEdit* name_;
    QString originalNumber_;
    QLineEdit* customer_;
    QPushButton* newButton_;
    QPushButton* existingButton_;
    QLineEdit* side_;
    QButtonGroup* methods_;
    QLabel* methodNote_;
    std::array<QRadioButton*, 3> methodButtons_{};
    std::array<CSpreadSheet*, 4> rates_{};
    QComboBox* tankaRank_;
    QComboBox* genkaRank_;
    QLineEdit* bikou_;
    std::array<QLineEdit*, 3> sakusei_{};
    std::array<QLineEdit*, 3> insatsu_{};
    QList<QWidget*> dateControls_;
};
