// The small pickers opened beside a composition or settings cell: 254 "計算方法の選択", 259
// "四捨五入の選択", 257 "属性の選択" and 255 "指定行の変更". Each is a list box of codes (or row
// numbers) with the current one preselected; OK or a double-click takes the selected item.
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>
#include <utility>
#include <vector>

#include "materials/composite/FukugouDb.h"

class QListWidget;
class QListWidgetItem;

class CFukugouPickerDlg : public QDialog {
    Q_OBJECT
public:
    // Screen position of the cell's top-left corner (0, 0: centred on the owner); with
    // `rightAligned` the dialog's right edge goes to x.
    int x = 0;
    int y = 0;
    bool rightAligned = false;
    int current = 0;  // the code or row to preselect

    int DoModal();
    int Result() const { return result_; }
    QListWidget* List() const { return list_; }

protected:
    CFukugouPickerDlg(QWidget* parent, int dialogId, const char* caption, int listId);
    // The items, each its code (or row) and its text; asked when the dialog opens.
    virtual std::vector<std::pair<int, QString>> Items() const = 0;
    void showEvent(QShowEvent* e) override;

private:
    void Take(QListWidgetItem* item);

    QListWidget* list_ = nullptr;
    int result_ = 0;
    bool placed_ = false;
};

// 254: the methods offered for a row type (3 accessories, 4 other costs, 5 totals).
class CKeisanHouhouDlg : public CFukugouPickerDlg {
    Q_OBJECT
public:
    explicit CKeisanHouhouDlg(QWidget* parent = nullptr);
    int rowType = 0;
protected:
    std::vector<std::pair<int, QString>> Items() const override;
};

// 259: the six roundings.
class CShishaGonyuuDlg : public CFukugouPickerDlg {
    Q_OBJECT
public:
    explicit CShishaGonyuuDlg(QWidget* parent = nullptr);
protected:
    std::vector<std::pair<int, QString>> Items() const override;
};

// 257: the four other-cost kinds, for row type 4 only.
class CZokuseiSentakuDlg : public CFukugouPickerDlg {
    Q_OBJECT
public:
    explicit CZokuseiSentakuDlg(QWidget* parent = nullptr);
    int rowType = 0;
protected:
    std::vector<std::pair<int, QString>> Items() const override;
};

// 255: the used rows above the row being edited, as "%d行目 - %s %s".
class CShiteiGyouDlg : public CFukugouPickerDlg {
    Q_OBJECT
public:
    explicit CShiteiGyouDlg(QWidget* parent = nullptr);
    int editedRow = 0;  // 1..15
    const FukugouKouseiRec* rows = nullptr;  // the composite's fifteen rows
protected:
    std::vector<std::pair<int, QString>> Items() const override;
};
