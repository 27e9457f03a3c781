// The document-kind combo box of the ledger list and the one-off ledger: its items carry the
// kind as item data (0 見積, 1 請求, 2 総合請求).
#pragma once

#include <QComboBox>

class CShubetuCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CShubetuCombo(QWidget* parent = nullptr);
    // Mode 0: all three kinds; mode 1: 見積 and 請求; any other mode: no items.
    bool Create(int mode, const QRect& rect, QWidget* parent, int id);
    // Selects the item of that kind (the last one when several carry it).
    void SelectKind(int kind);
    // The selected item's kind, or -1 when none is selected.
    int GetSelectedKind() const;
};
