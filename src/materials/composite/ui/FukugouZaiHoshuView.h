// The composite material master work area: the division bar at the top and four panes below
// it (major categories, middle categories, the composites of a middle category, a composite's
// composition), one shown at a time. The view switches panes on their requests, saves a pane
// before it goes, routes the menu to the pane shown, changes the division, and runs the backup
// and restore of the master, the recalculation of all composites and the list printing.
#pragma once

#include <QPoint>
#include <functional>
#include <optional>

#include "common/ui/WorkAreaView.h"
#include "materials/composite/FukugouCategoryRows.h"
#include "materials/composite/FukugouListPrintRequest.h"
#include "materials/composite/ui/FukugouZaiKouseiPane.h"
#include "printing/IchiranInsatsu.h"

class CFukugouKubunWnd;
class CFukugouZaiChuubunruiPane;
class CFukugouZaiDaibunruiPane;
class CFukugouZaiShousaiPane;

// What a pane opens with (at most one is set; none reopens a pane as it was).
struct FukugouPaneRecord {
    const FukugouDaibunruiRec* major = nullptr;
    const FukugouChuubunruiRec* middle = nullptr;
    const FukugouShousaiHeadRec* composite = nullptr;
};

class CFukugouZaiHoshuView : public WorkAreaView {
    Q_OBJECT
public:
    static constexpr int kTemplate = 260;

    struct ListPrintPresets {
        QPoint topLeft;                 // screen pixels
        bool selectionOffered = false;  // "選択部分を印刷", then also preset
    };
    using ListPrintRunner =
        std::function<std::optional<IchiranInsatsuRequest>(QWidget* owner, const ListPrintPresets&)>;
    // What the list printer is handed: the request, the division, the major category pane 2
    // shows and its rows (kind 1), or the middle category pane 3 shows (kind 2).
    struct ListPrintData {
        int division = 0;
        FukugouDaibunruiRec major{};
        const FukugouMiddleRows* middles = nullptr;
        const FukugouDetailRows* composites = nullptr;  // pane 3's rows (kind 2)
        FukugouChuubunruiRec middle{};
    };
    // Prints a list; false when it did not start (its message has been shown).
    using ListPrinter = std::function<bool(const FukugouListPrintRequest&, const ListPrintData&, QWidget* mainWindow)>;
    using HokanRunner = std::function<bool(QWidget* owner, const QString& caption, int mode, int category)>;
    using SaikeisanRunner = std::function<void(QWidget* parent)>;

    explicit CFukugouZaiHoshuView(const WorkAreaDoc& doc, QWidget* parent = nullptr);
    // Saves the panes 4, 3, 2, 1.
    ~CFukugouZaiHoshuView() override;

    std::vector<MenuEntry> MenuSpec() const override;
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    // Makes the division bar; the panes follow 5 ms later.
    void OnInitialUpdate() override;

    // 0 until the panes exist, then 1-4.
    int CurrentPane() const { return current_; }
    void ShowPane(int pane, const FukugouPaneRecord& record);
    // Notification 20200: a target outside 1-4 or the pane shown is ignored.
    void OnNotifyPaneSwitch(int target, const FukugouPaneRecord& record);
    // Notification 20203.
    void OnNotifyKubunChanged(int division);
    // Notification 20201: only while pane 4 is shown.
    void OnNotifyKouseiChanged(const FukugouShousaiHeadRec& composite);
    // Notification 20100 of the list-print dialog.
    void OnListPrintRequest(int range, int copies, int paper, int orientation);
    bool HasPaneSelection() const;
    // The request last filled for the list printer.
    const FukugouListPrintRequest& LastPrintRequest() const { return request_; }

    CFukugouKubunWnd* Bar() const { return bar_; }
    CFukugouZaiDaibunruiPane* MajorPane() const { return major_; }
    CFukugouZaiChuubunruiPane* MiddlePane() const { return middle_; }
    CFukugouZaiShousaiPane* DetailPane() const { return detail_; }
    CFukugouZaiKouseiPane* KouseiPane() const { return kousei_; }

    // Hooks for what other parts of the system provide; tests install their own. An empty
    // function puts the default back.
    static void SetListPrintRunner(ListPrintRunner runner);
    static void SetListPrinter(ListPrinter printer);
    static void SetHokanRunner(HokanRunner runner);
    static void SetSaikeisanRunner(SaikeisanRunner runner);

    // The close's save: every level, each keeping what it did not store.
    bool SaveForClose() override;

protected:
    void changeEvent(QEvent* e) override;

private:
    void CreatePanes();
    void ShowOne(int pane, bool show, const FukugouPaneRecord& record);
    // False when a pane did not store all it holds (it said so and keeps it).
    bool SaveAll();
    bool SavePane(int pane);
    bool PaneCommand(int id);
    void OnHokan(bool restore);
    void OnListPrint();
    void ApplyEnterMove();

    WorkAreaDoc doc_;
    int current_ = 0;
    CFukugouKubunWnd* bar_ = nullptr;
    CFukugouZaiDaibunruiPane* major_ = nullptr;
    CFukugouZaiChuubunruiPane* middle_ = nullptr;
    CFukugouZaiShousaiPane* detail_ = nullptr;
    CFukugouZaiKouseiPane* kousei_ = nullptr;
    FukugouListPrintRequest request_;
};
