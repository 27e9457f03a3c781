// The registered job-item names (工事項目.mas) offered to the composition: the three lists under
// tabs ("工事項目", "大区分", "小区分"), one click on a name adding it as a new row. The same list
// lives in dialog 217, opened by the composition's 6203, and in the side pane (6014) that stands
// beside the composition when the work area is wide enough.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>

#include "settings/KoujiKoumokuFile.h"

class QScrollBar;

// The dialog's remembered tab, scroll positions and selections, lent by the composition pane:
// a valid flag, the tab, three first shown entries and three selected entries (-1 none).
using TourokuKoumokuState = std::array<int, 8>;

// The tabs, the rows of the shown list and its scroll bar (6210).
class CTourokuKoumokuList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabPitch = 96;
    static constexpr int kTabHeight = 22;
    static constexpr int kScrollId = 6210;

    CTourokuKoumokuList(QWidget* parent, int rowHeight);

    // Reads the master; a missing or unreadable file leaves the lists empty.
    void Load(const std::filesystem::path& path = {});
    const KoujiKoumokuMeishouRec& Entry(int list, int index) const { return entries_[list][index]; }

    int Tab() const { return tab_; }
    void SetTab(int tab);
    int Top() const { return top_[tab_]; }
    void SetTop(int top);
    int Selected() const { return sel_[tab_]; }
    int RowsShown() const { return rows_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    // Geometry in widget pixels: a tab, a row of the list.
    QRect TabRect(int tab) const;
    QRect RowRect(int row) const;

    void GetState(TourokuKoumokuState& state) const;
    void SetState(const TourokuKoumokuState& state);

    // A used entry was clicked.
    std::function<void(const KoujiKoumokuMeishouRec&)> picked;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Layout();
    void UpdateScrollRange();

    KoujiKoumokuMeishouRec entries_[kKoujiKoumokuLists][kKoujiKoumokuRows] = {};
    int rowHeight_;
    int rows_ = 1;
    int pitch_ = 1;
    int tab_ = 0;
    int top_[kKoujiKoumokuLists] = {};
    int sel_[kKoujiKoumokuLists] = {-1, -1, -1};
    QRect listRect_;
    QScrollBar* scroll_ = nullptr;
};

// Dialog 217 "登録済工事項目 - 選択取出し": stays open until 閉じる; each click sends its name to
// the owner. Its screen position is kept for the rest of the run, its lists' state in the block.
class CTourokuKoumokuDlg : public QDialog {
    Q_OBJECT
public:
    CTourokuKoumokuDlg(QWidget* owner, TourokuKoumokuState* state);

    std::function<void(const KoujiKoumokuMeishouRec&)> picked;
    std::filesystem::path masterPath;  // empty: MASTER/工事項目.mas

    int DoModal();
    CTourokuKoumokuList* List() const { return list_; }
    // Where the dialog opens for a remembered position, beside the owner's window otherwise.
    static QPoint OpeningPosition(QPoint remembered, const QRect& owner, QSize size, const QRect& screen);
    static void ForgetPositionForTest();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    CTourokuKoumokuList* list_ = nullptr;
    TourokuKoumokuState* state_ = nullptr;
    bool loaded_ = false;
};

// The side pane (6014) "登録済工事項目 - 選択取り出し": the same lists, loaded at once.
class CTourokuKoumokuPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 6014;
    static constexpr int kWidth = 370;

    explicit CTourokuKoumokuPane(QWidget* parent, const std::filesystem::path& masterPath = {});
    void SetActive(bool active);
    CTourokuKoumokuList* List() const { return list_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    CTourokuKoumokuList* list_ = nullptr;
    bool active_ = false;
};
