// The picker through which other windows choose labour-rated materials: a self-drawn list of one
// level of a material table (major categories, middle categories, or materials with their line
// symbols), rows at their 行番号, with a header and two scroll bars. Answers to left clicks and
// its scroll bars only.
#pragma once

#include <QWidget>
#include <cstdint>

#include "materials/bugake/ZairyouBrowseEntries.h"

class QScrollBar;

class CZairyouBrowseList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kVScrollId = 1374;
    static constexpr int kHScrollId = 1375;

    explicit CZairyouBrowseList(QWidget* parent = nullptr);

    // Mode 1 major categories, 2 middle categories, 3 materials. Places the (hidden) list at
    // `rect` of its parent with the control id as its object name. Any other mode makes no rows.
    bool Create(int mode, const QRect& rect, QWidget* parent, int controlId);
    // selection: {table kind, division}. Reloads the rows and resets selection and scrolling.
    void Load(std::int64_t parentKey, const int selection[2]);
    void ReloadMaterials();
    void Clear();
    void ResetEntries() { entries_.ResetEntries(); }

    int GetMaxTextLength() const { return entries_.GetMaxTextLength(); }
    int GetSelectedIndex() const { return selected_; }
    // Modes 1 and 2: the key of the row last clicked while a row is selected; else 0.
    std::int64_t GetSelectedKey() const;
    // Mode 3: the selected material's symbol when it carries `key`.
    bool GetSelectedSymbol(ZairyouSymbolRec& out, std::int64_t key) const;
    int FindFirstEmptyRow() const { return entries_.FindFirstEmptyRow(); }
    bool ReadMaterial(ZairyouShousaiRec& out, std::int64_t key) const { return entries_.ReadMaterial(out, key) != 0; }
    bool ReadMiddle(ZairyouChuubunruiRec& out, std::int64_t key) const { return entries_.ReadMiddle(out, key) != 0; }

    const ZairyouBrowseEntries& Entries() const { return entries_; }
    int TopRow() const { return top_; }
    int RowHeight() const { return rowHeight_; }
    QRect ListRect() const { return list_; }
    QRect HeaderRect() const { return header_; }
    QScrollBar* VScroll() const { return vbar_; }
    QScrollBar* HScroll() const { return hbar_; }

signals:
    // A click on a used row, with its key.
    void rowClicked(qint64 key);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void Layout();
    void ResetView();
    void UpdateScrollRanges();
    int KanjiWidth() const;  // a byte column is half of it
    void DrawSymbol(QPainter& p, const ZairyouSymbolRec& symbol, int x, int y, const QColor& ink) const;

    ZairyouBrowseEntries entries_;
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    QRect header_;
    QRect list_;
    int rowHeight_ = 23;
    int selected_ = -1;
    int top_ = 0;
    int hOffset_ = 0;  // pixels
    std::int64_t lastClickedKey_ = 0;
};
