// Dialog 30747 "一括入力": one value (a labour factor or rate) or one material class for all
// materials or the selected rows. The caller sets the members, runs it and, after "実行",
// reads the all-rows flag and the value or the class.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CIkkatsuNyuuryokuDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 30747;
    static constexpr const char* kBadValueText = "数値が不正です";

    explicit CIkkatsuNyuuryokuDlg(QWidget* parent = nullptr);

    // Set before DoModal.
    int x = 0;  // screen pixels; used when either is non-zero
    int y = 0;
    QString title;
    int firstRow = 0;
    int lastRow = 0;
    std::int64_t value = 0;          // × 10,000; the result in value mode
    std::uint8_t materialClass = 0;  // the result in class mode
    int mode = 0;                    // 0 value, 1 material class
    // The result: "全部の材料を更新する" was chosen.
    bool allRows = false;

    int DoModal();
    QLineEdit* ValueEdit() const { return value_; }
    QComboBox* ClassList() const { return classes_; }
    QRadioButton* AllRadio() const { return all_; }
    QRadioButton* RangeRadio() const { return range_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Init();
    void OnExecute();

    QLabel* title_;
    QLineEdit* value_;
    QComboBox* classes_;
    QRadioButton* all_;
    QRadioButton* range_;
    QLineEdit* first_;
    QLineEdit* last_;
    QPushButton* execute_;
    bool initialised_ = false;
};
