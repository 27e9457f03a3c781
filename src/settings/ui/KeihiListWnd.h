// The expense list beside an expense sheet of the estimate: one master's rate items (context 0)
// or fixed-amount items (context 1), self-drawn, read at its first showing. A click on an item
// hands it to the sheet.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>

#include "settings/KeihiFile.h"

class QScrollBar;

class CKeihiListWnd : public QWidget {
    Q_OBJECT
public:
    explicit CKeihiListWnd(QWidget* parent = nullptr);
    ~CKeihiListWnd() override;

    // Places the list in `parent` at `rect` with the control id as object name, lays out the
    // header, the columns and the scroll bars (514 vertical, 515 horizontal).
    bool Create(int kind, int context, const QRect& rect, QWidget* parent, int id);
    // 1 shows the list (reading the master the first time), anything else hides it.
    void Show(int flag);

    int Kind() const { return kind_; }
    int Context() const { return context_; }
    const std::array<KeihiRec, kKeihiRows>& Entries() const { return entries_; }
    int EntryCount() const { return count_; }
    bool IsLoaded() const { return loaded_; }
    int FirstVisibleRow() const { return first_; }
    int SelectedRow() const { return selected_; }
    int HorizontalOffset() const { return hOffset_; }
    int VisibleRows() const;
    QRect HeaderRect() const { return header_; }
    QRect ListRect() const { return list_; }
    int RowHeight() const { return rowHeight_; }
    int NameColumnWidth() const { return nameWidth_; }
    int ValueColumnWidth() const { return valueWidth_; }
    QScrollBar* VerticalBar() const { return vbar_; }
    QScrollBar* HorizontalBar() const { return hbar_; }

    // What the value column shows for an entry.
    static QString ValueText(const KeihiRec& rec);

signals:
    // An item was clicked (notification 20040); the record lives in the window's buffer.
    void keihiClicked(const KeihiRec& rec);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Load();
    void OnVerticalScroll(int pos);
    void OnHorizontalScroll(int pos);
    int KanjiWidth() const;

    int kind_ = 0;
    int context_ = 0;
    std::array<KeihiRec, kKeihiRows> entries_{};
    int count_ = 0;
    bool loaded_ = false;
    bool created_ = false;
    QRect header_;
    QRect list_;
    int rowHeight_ = 23;
    int nameWidth_ = 128;
    int valueWidth_ = 0;
    int first_ = 0;
    int selected_ = -1;
    int hOffset_ = 0;
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
};
