// The unit material master work area: four panes (work fields, groups, symbols, unit detail),
// one shown at a time, walked down and up at the panes' requests. The view routes the menu to
// the pane shown, saves the panes it leaves, and runs the backup and restore of the master and
// the list print.
#pragma once

#include <QPoint>
#include <functional>
#include <optional>

#include "common/ui/WorkAreaView.h"
#include "materials/unit/ui/TantaiPane.h"
#include "materials/unit/TantaiZaiPrinter.h"
#include "printing/IchiranInsatsu.h"

class CKoujiBunyaPane;
class CTantaiGroupPane;
class CTantaiShousaiPane;
class CTantaiSymbolPane;

class CTantaiZaiHoshuView : public WorkAreaView, public ITantaiZaiHub {
    Q_OBJECT
public:
    static constexpr int kTemplate = 127;

    // What the view offers the list-print dialog; the request of 印刷実行 comes back.
    struct ListPrintPresets {
        QPoint topLeft;                 // screen pixels
        bool selectionOffered = false;  // "選択部分を印刷"
    };
    using ListPrintRunner = std::function<std::optional<IchiranInsatsuRequest>(QWidget* owner, const ListPrintPresets&)>;
    // The backup and restore wizard (caption, mode 1 or 2, category); true when it finished.
    using HokanRunner = std::function<bool(QWidget* owner, const QString& caption, int mode, int category)>;
    // Runs a prepared print job (the default sends it to the printer); tests record it.
    using PrintRunner = std::function<void(CTantaiZaiPrinter& printer, const std::string& documentName, QWidget* mainWindow)>;

    explicit CTantaiZaiHoshuView(const WorkAreaDoc& doc, QWidget* parent = nullptr);
    // Saves the work field, group and symbol panes.
    ~CTantaiZaiHoshuView() override;

    std::vector<MenuEntry> MenuSpec() const override;
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    void OnInitialUpdate() override;

    // 0 before the panes exist, then 1-4.
    int ShownPane() const { return shown_; }
    // The panes 1-4; the new pane shows before the old one hides and saves.
    void ShowKoujiBunya() override;
    void ShowGroups(const KoujiBunyaRec* field) override;
    void ShowSymbols(const TantaiGroupRec* group) override;
    void ShowShousai(const TantaiSymbolRec* symbol) override;
    // Whether the shown pane has a selection the list print can take.
    bool HasPaneSelection() const;
    // Notification 20100 of the list-print dialog.
    void OnListPrintRequest(int range, int copies, int paper);

    CKoujiBunyaPane* KoujiBunyaPane() const { return bunya_; }
    CTantaiGroupPane* GroupPane() const { return group_; }
    CTantaiSymbolPane* SymbolPane() const { return symbol_; }
    CTantaiShousaiPane* ShousaiPane() const { return shousai_; }
    CTantaiZaiPrinter& Printer() { return printer_; }
    const ListPrintRequest& LastRequest() const { return request_; }

    // Hooks for what other parts of the system provide; tests install their own. An empty
    // function puts the default back.
    static void SetListPrintRunner(ListPrintRunner runner);
    static void SetHokanRunner(HokanRunner runner);
    static void SetPrintRunner(PrintRunner runner);

    // The close's save: every pane, each keeping what it did not store.
    bool SaveForClose() override;

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CreatePanes();
    QWidget* PaneWidget(int pane) const;
    // Shows pane `pane` through `show`, then hides the pane left; nothing when it is shown.
    void SwitchTo(int pane, const std::function<void()>& show);
    // Writes what pane 1-4 holds; false when not all of it was stored (said so, kept).
    bool SavePane(int pane);
    bool PaneCommand(int id);
    bool PaneCommandEnabled(int id) const;
    void OnListPrintDialog();
    void OnHokan(bool restore);
    void PrintList();

    WorkAreaDoc doc_;
    CKoujiBunyaPane* bunya_ = nullptr;
    CTantaiGroupPane* group_ = nullptr;
    CTantaiSymbolPane* symbol_ = nullptr;
    CTantaiShousaiPane* shousai_ = nullptr;
    int shown_ = 0;
    CTantaiZaiPrinter printer_;
    ListPrintRequest request_;
};
