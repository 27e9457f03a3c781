// Dialog "欄の並び順の変更": the user reorders the columns of a sheet (the first two stay) with
// "移動" and a click on the destination, and switches each column's background on or off.
#pragma once

#include <QDialog>
#include <string_view>

#include "common/RanNarabiEntries.h"
#include "common/ui/SheetCursor.h"

class CSpreadSheet;

class CRanNarabiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRanNarabiDlg(QWidget* parent = nullptr);

    bool SetEntryCount(int n);
    void SetEntry(int index, std::string_view nameCp932, int id, uint8_t background);
    bool GetEntry(int index, int& id, uint8_t& background) const;
    const RanNarabiEntries& Entries() const { return entries_; }

    int DoModal();
    CSpreadSheet* Grid() const { return grid_; }
    bool MovePending() const { return moveRow_ > 0; }
    // "移動" (command 1633).
    void OnMove();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void Init();
    void OnClick(int col, int row);
    void OnDoubleClick(int col, int row);
    void ShowRow(int row);
    void EndMove();

    RanNarabiEntries entries_;
    CSpreadSheet* grid_;
    CSheetCursor cursor_;
    int moveRow_ = 0;
    bool initialised_ = false;
};
