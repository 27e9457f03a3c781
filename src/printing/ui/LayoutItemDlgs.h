// The layout canvas's item dialogs: 164 "詳細設定" (position, size and typeface of one item in
// millimetres), 207 "挿入する項目の選択" (the kinds not placed yet, to insert) and 211
// "はんこ枠の役職の設定" (the cover sheet's seal-box titles). Each is made for one command and
// read after OK.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <vector>

#include "printing/LayoutBinding.h"
#include "printing/LayoutEditItem.h"
#include "printing/LayoutEditing.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class CLayoutShousaiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLayoutShousaiDlg(QWidget* parent = nullptr);

    static std::string FormatMm(int value) { return FormatLayoutMm(value); }
    static std::optional<int> ParseMm(const std::string& text) { return ParseLayoutMm(text); }

    void SetItem(const LayoutEditItem& item) { item_ = item; }
    const LayoutEditItem& Item() const { return item_; }
    void SetItemName(const QString& name) { name_ = name; }
    // On: the drawn rectangle is edited (envelopes, postcards); off: x, y, length and height.
    void SetAddressMode(bool on) { address_ = on; }
    // On: 長さ and 高さ must be above 0 (a seal box of no size would print its titles at one point).
    void SetSizeRequired(bool on) { sizeRequired_ = on; }
    // Global pixels; a null point keeps the default place.
    void SetWantedPos(const QPoint& pos) { wanted_ = pos; }
    int Step() const { return step_; }
    int DoModal();

protected:
    void accept() override;

private:
    void Init();
    void Filter(int index);
    void StepField(int index, int direction);

    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* edits_[4] = {};  // 横, 縦, 長さ, 高さ
    QString lastGood_[4];
    QComboBox* style_ = nullptr;
    LayoutEditItem item_{};
    QString name_;
    QPoint wanted_;
    bool address_ = false;
    bool sizeRequired_ = false;
    int step_ = 1;
};

class CLayoutSounyuuDlg : public QDialog {
    Q_OBJECT
public:
    // The candidates are borrowed; after OK the chosen ones carry kInsertChosen.
    CLayoutSounyuuDlg(std::vector<InsertItemEntry>& entries, QWidget* owner);
    int DoModal() { return RunModalSelf(); }

protected:
    void accept() override;

private:
    int RunModalSelf();
    bool AnyChosen() const;
    std::vector<InsertItemEntry>& entries_;
    std::vector<QCheckBox*> boxes_;
    QPushButton* ok_ = nullptr;
};

class CHankoYakushokuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHankoYakushokuDlg(QWidget* owner);

    void SetTitles(const LayoutSealTitles& t);
    LayoutSealTitles Titles() const { return titles_; }
    void SetWantedPos(const QPoint& pos) { wanted_ = pos; }
    int DoModal();

protected:
    void accept() override;

private:
    void EnableTitles();
    QCheckBox* print_ = nullptr;
    QLineEdit* edits_[5] = {};
    LayoutSealTitles titles_;
    QPoint wanted_;
};
