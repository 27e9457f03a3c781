// The labour-rated material master work area: the selector bar of table and division at the
// top and the three level panes below it (major categories, middle categories, materials), one
// shown at a time. The view switches levels on the panes' requests, reloads them when the
// selector changes, routes the menu to the pane shown, saves every pane before it goes, and
// runs the list printing, the price-book import and the backup and restore of the tables.
#pragma once

#include <QPoint>
#include <functional>
#include <optional>

#include "common/ui/WorkAreaView.h"
#include "materials/bugake/BugakeZaiPrinter.h"
#include "printing/IchiranInsatsu.h"

class CBugakeZaiChuubunruiPane;
class CBugakeZaiDaibunruiPane;
class CZairyouKubunWnd;
class IShousaiPaneHost;
struct ZairyouChuubunruiRec;
struct ZairyouDaibunruiRec;

// What a level opens with: the major category a middle level opens under, the middle category a
// detail level opens under, or (the major level) whether its rows are read again.
struct ZaiLevelRecord {
    const ZairyouDaibunruiRec* major = nullptr;
    const ZairyouChuubunruiRec* middle = nullptr;
    bool reload = false;
};

class CBugakeZaiHoshuView : public WorkAreaView {
    Q_OBJECT
public:
    static constexpr int kTemplate = 126;

    // What the view offers the list-print dialog; the request of 印刷実行 comes back.
    struct ListPrintPresets {
        QPoint topLeft;                 // screen pixels
        bool selectionOffered = false;  // "選択部分を印刷", then also preset
    };
    using ListPrintRunner = std::function<std::optional<IchiranInsatsuRequest>(QWidget* owner, const ListPrintPresets&)>;
    // The wizards of the data subsystem: backup/restore (caption, mode 1 or 2, category) and
    // the price-book import (caption); each returns true when it ended with Finish.
    using HokanRunner = std::function<bool(QWidget* owner, const QString& caption, int mode, int category)>;
    using TorikomiRunner = std::function<bool(QWidget* owner, const QString& caption)>;
    // Runs a prepared print job (the default sends it to the printer); tests record it.
    using PrintRunner = std::function<void(CBugakeZaiPrinter& printer, const std::string& documentName, QWidget* mainWindow)>;

    explicit CBugakeZaiHoshuView(const WorkAreaDoc& doc, QWidget* parent = nullptr);
    // Saves the three panes.
    ~CBugakeZaiHoshuView() override;

    std::vector<MenuEntry> MenuSpec() const override;
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    // Makes the selector bar; the panes follow 5 ms later.
    void OnInitialUpdate() override;

    // 0 until the panes exist, then 1-3.
    int Level() const { return level_; }
    // Shows `level` (a non-null record reloads: the major categories, the middle categories
    // of that major category, the materials of that middle category); the old level is saved
    // first and, when its save fails, stays shown.
    void ShowLevel(int level, const ZaiLevelRecord& record);
    // A pane's level request (20010): another level is shown; the level shown is ignored.
    void OnLevelRequest(int level, const ZaiLevelRecord& record);
    // The selector bar's change (20011).
    void OnSelectionChanged(int tableKind, int division);
    // Notification 20100 of the list-print dialog.
    void OnListPrint(int range, int copies, int paper, int orientation);

    CZairyouKubunWnd* Bar() const { return bar_; }
    CBugakeZaiDaibunruiPane* MajorPane() const { return major_; }
    CBugakeZaiChuubunruiPane* MiddlePane() const { return middle_; }
    IShousaiPaneHost* DetailPane() const { return detail_; }
    CBugakeZaiPrinter& Printer() { return printer_; }

    // Hooks for what other parts of the system provide; tests install their own. An empty
    // function puts the default back.
    static void SetListPrintRunner(ListPrintRunner runner);
    static void SetHokanRunner(HokanRunner runner);
    static void SetTorikomiRunner(TorikomiRunner runner);  // nullptr: back to the installed one
    // The price-book wizard installs itself here when the program's code is loaded.
    static void InstallTorikomiRunner(TorikomiRunner runner);
    static void SetPrintRunner(PrintRunner runner);
    // The material detail pane's maker; by default a stand-in.
    static void SetShousaiPaneFactory(std::function<IShousaiPaneHost*()> factory);

    // The close's save: every level, each keeping what it did not store.
    bool SaveForClose() override;

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void CreatePanes();
    // False when a level did not store all its rows (it said so and keeps them).
    bool SaveAll();
    bool SaveLevel(int level);
    void SetAllTables(int kind, int division);
    bool PaneCommand(int id);
    void OnListPrintDialog();
    void OnHokan(bool restore);
    void OnTorikomi();
    void ApplyEnterMove();

    WorkAreaDoc doc_;
    CZairyouKubunWnd* bar_ = nullptr;
    CBugakeZaiDaibunruiPane* major_ = nullptr;
    CBugakeZaiChuubunruiPane* middle_ = nullptr;
    IShousaiPaneHost* detail_ = nullptr;
    int level_ = 0;
    CBugakeZaiPrinter printer_;
};
