// The unit pick-up sheet's dialogs: 194 "単体材料詳細" builds a pick-up row from the unit
// master (a new pick) or changes a picked row: quantity, prices, 施工方法 and, per composition
// category, which of the master's five materials is used with a correction; 195 "単体構成選択"
// chooses one of a category's five materials (or none); 30740 "施工方法" chooses 埋込 or 露出.
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>

#include "common/KoujiJouhou.h"
#include "common/TantaiHiroiRec.h"
#include "estimate/tantai/TantaiShousai.h"

class CSpreadSheet;
class QListWidget;
class QLabel;
class CPaneButton;

class CTantaiShousaiDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 194;
    static constexpr int kUnitGridId = 3111;
    static constexpr int kKouseiGridId = 6417;
    static constexpr int kOkId = 6415;
    static constexpr int kCancelId = 6416;

    explicit CTantaiShousaiDlg(QWidget* owner);

    // Before DoModal: the unit key, the job header (ranks) and, for a change, the picked row
    // (a row key of 0 is a new pick, built from the master).
    std::int64_t tantaiKey = 0;
    KoujiJouhouRec header{};
    TantaiHiroiRec row{};

    int DoModal();

    // The parts, for tests.
    CSpreadSheet* UnitGrid() const { return unitGrid_; }
    CSpreadSheet* KouseiGrid() const { return kouseiGrid_; }
    const TantaiPickUnit& Unit() const { return unit_; }
    // The 施工方法 boxes in dialog pixels (0 埋込, 1 露出).
    QRect SekouBox(int sekou) const;
    // The category's button cell, as dialog 195 is opened from it.
    void ChooseCategory(int category);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void Build();
    void FillUnitGrid();
    void FillKouseiGrid();
    void OnUnitEdit(int col, int row, int mode, bool changed);
    void OnUnitDoubleClick(int col, int row);
    void OnKouseiEdit(int col, int row, int mode, bool changed);
    void OnKouseiDoubleClick(int col, int row);
    void StoreUnitValue(int col, std::int64_t value);

    TantaiPickUnit unit_;
    CSpreadSheet* unitGrid_ = nullptr;
    CSpreadSheet* kouseiGrid_ = nullptr;
    CPaneButton* ok_ = nullptr;
    CPaneButton* cancel_ = nullptr;
    int b_ = 0;  // the bottom of the unit grid
    bool editing_ = false;
};

class CTantaiKouseiSentakuDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 195;
    static constexpr int kGridId = 1040;

    explicit CTantaiKouseiSentakuDlg(QWidget* parent);

    QPoint position;        // screen position; 0, 0 leaves the dialog where it opens
    std::string categoryName;  // CP932
    int choice = 0;         // 1 … 5, 0 none
    ZairyouShousaiRec materials[5] = {};

    int DoModal();
    CSpreadSheet* Grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Fill();
    void OnClick(int col, int row);

    CSpreadSheet* grid_ = nullptr;
};

class CSekouHouhouDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 30740;
    static constexpr int kListId = 1049;

    explicit CSekouHouhouDlg(QWidget* parent);

    QPoint position;  // screen position; used when both are non-zero
    int method = kSekouUmekomi;

    int DoModal();
    void accept() override;
    QListWidget* List() const { return list_; }

protected:
    // Placed once its frame is known, pulled inside the main window.
    void showEvent(QShowEvent* e) override;

private:
    QListWidget* list_ = nullptr;
};
