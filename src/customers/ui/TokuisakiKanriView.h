// The customer master work area: the view shows the customer list pane (mode 1) and routes the
// menu to it, runs the list printout, answers the pickers of the print windows from the pane's
// grid, and starts the backup and restore of all customers.
//
// The postcard window (mode 3) takes the view's place while postcards are printed; the label
// window (mode 2) and the layout editor are not made yet, and their commands stay off.
#pragma once

#include <functional>
#include <optional>

#include "common/WorkAreaKinds.h"
#include "common/ui/WorkAreaView.h"
#include "customers/TokuisakiDb.h"
#include "printing/IchiranInsatsu.h"

class CTokuisakiIchiranPane;
class CHagakiInsatsuWnd;
class CTakkuShiiruWnd;
class CLayoutHenshuuWnd;

// The list-print dialog's presets from its owner; the job chosen comes back as the dialog's
// request (range, copies, paper, orientation).
struct IchiranInsatsuPresets {
    QPoint topLeft;              // screen pixels
    int presetRange = 0;         // 0 all, 1 selection
    int presetPaper = 0;         // 0 B4 landscape, 1 A4 landscape, 2 B4 portrait, 3 A4 portrait
    bool allEnabled = true;      // "全項目を印刷"
    bool selectionEnabled = false;  // "選択部分を印刷"
    int paperA = 0, paperB = 1;  // the enabled papers
};
// Runs the list-print dialog owned by `owner`; nothing when the user closed it without printing.
// By default the dialog itself; tests install their own.
using IchiranInsatsuRunner = std::function<std::optional<IchiranInsatsuRequest>(QWidget* owner, const IchiranInsatsuPresets&)>;
// The backup/restore wizard: mode 1 backup, 2 restore; category 3 all customers.

class CTokuisakiKanriView : public WorkAreaView {
    Q_OBJECT
public:
    explicit CTokuisakiKanriView(const WorkAreaDoc& doc, QWidget* parent = nullptr);
    ~CTokuisakiKanriView() override;

    std::vector<MenuEntry> MenuSpec() const override;
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    int CommandCheckState(int id) const override;
    void OnInitialUpdate() override;

    int Mode() const { return mode_; }
    CTokuisakiIchiranPane* Pane() const { return pane_; }
    CHagakiInsatsuWnd* HagakiWnd() const { return hagaki_; }
    CTakkuShiiruWnd* TakkuWnd() const { return takku_; }
    // The layout editor, made at the first レイアウト編集; null before.
    CLayoutHenshuuWnd* LayoutEditor() const { return layout_; }

    // Notification 20100 of the list-print dialog: sets up the job and prints it (mode 1).
    void OnListPrint(int range, int copies, int paper, int orientation);
    // Request 20117 of a picker opened by a print window: row n of the list.
    int RequestCustomer(int n, TokuisakiRec* rec) const;

    // The dialogs that other parts of the system provide; tests install their own.
    static void SetIchiranInsatsuRunner(IchiranInsatsuRunner runner);
    // The first own company's name (CP932) for the printout's footer; by default the global
    // own-company information.
    static void SetCompanyNameSource(std::function<std::string()> source);

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    void SwitchMode(int mode, bool reload);
    void OnListPrintDialog();
    void OnHokanFukugen(bool restore);
    void OnHagakiPrint();
    void OnTakkuPrint();
    void OpenLayoutEditor();
    void CloseLayoutEditor();
    bool EditorShown() const;
    // The customer picker of the address windows, at a screen point, over the view's list.
    bool PickCustomer(QPoint globalPos, TokuisakiRec& chosen);

    WorkAreaDoc doc_;
    int mode_ = 0;
    CTokuisakiIchiranPane* pane_ = nullptr;
    CHagakiInsatsuWnd* hagaki_ = nullptr;
    CTakkuShiiruWnd* takku_ = nullptr;
    CLayoutHenshuuWnd* layout_ = nullptr;
};
