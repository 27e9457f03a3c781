// The document print window: the cover items panel, the option group and the grid of the 20
// formats of the job's document kind. It never prints: 印刷開始 and ﾌﾟﾚﾋﾞｭｰ hand the request to
// the owning view. The rules live in CInsatsuWndModel; this class draws them and relays input.
#pragma once

#include <QWidget>

#include <map>
#include <memory>

#include "common/ui/MenuSpec.h"
#include "estimate/print/InsatsuWndModel.h"

class CPaneButton;
class CInplaceEdit;
class CInplaceMultiEdit;
class QAbstractButton;
class QComboBox;
class QFont;
class QScrollBar;

// A paper radio or option box of the window and the option cell it stands in.
struct InsatsuOptionDef {
    int id;
    const char* text;  // UTF-8
    bool radio;
    int cell;
};
// A pane button and the button slot (0 … 4 of the layout) it stands in.
struct InsatsuButtonDef {
    int id;
    const char* text;  // UTF-8
    const char* tip;   // null: none
    int slot;
};

class CInsatsuWnd : public QWidget {
    Q_OBJECT
public:
    CInsatsuWnd();
    ~CInsatsuWnd() override;

    // The desktop width the window is laid out for: the primary screen's, unless a test set one
    // (0 puts the screen's back).
    static int DesktopWidth();
    static void SetDesktopWidthForTest(int width);

    void SetOwner(IInsatsuWndParent* owner) { model_->SetParent(owner); }
    bool Create(QWidget* parent, const QRect& area, int id, KoujiJouhouRec* header);
    int Show(int show, int calcFlag, TokuisakiRec* customer);
    // Writes the cover lines (at the work area's close); a refused write is told with its cause.
    bool SaveCover();
    void ClearSelection();
    void SetActive(int active);
    int GetJishaIndex() const;
    void SetJishaIndex(int index) { model_->SetJishaIndex(index); }
    int LookupKeyValue(int key) const { return model_->LookupKeyValue(key); }
    int RestoreJobName() { return model_->RestoreJobName(); }
    // Makes menu 222 the frame's menu: `menuChanged` asks the owning view, whose MenuSpec shows
    // this window's while it is shown. Show(1) installs it.
    void SetMainMenu();
    bool IsMainMenuSet() const { return menuSet_; }
    virtual std::vector<MenuEntry> MenuSpec() const;
    // Buttons and menu 222 commands (31112, 31119, 32903, 57670); false for the owner's.
    virtual bool OnCommand(int id);
    // The check mark of a menu 222 entry: 31119 工務店形式 checked while the contractor style is
    // on; -1 for the commands without one.
    int CommandCheckState(int id) const;
    void SelectFormat(int index);

    CInsatsuWndModel& Model() { return *model_; }
    const InsatsuLayout& Layout() const { return layout_; }
    const InsatsuGrid& Grid() const { return grid_; }
    QString Title() const { return title_; }
    // 1 when the desktop is at most 640 pixels wide (the window then fills its parent).
    int SmallScreen() const { return smallScreen_; }
    // The screen rectangle of a format index shown in the grid (empty when scrolled away).
    QRect FormatCellRect(int index) const;
    QRect KagamiCellRect(int cell) const;
    CPaneButton* Button(int id) const;
    QAbstractButton* OptionButton(int id) const;
    // The open one-line in-place edit (year, month, day, addressee), or null.
    CInplaceEdit* Edit() const { return edit_; }
    // The open two-line edit of the job name (2344), or null.
    CInplaceMultiEdit* NameEdit() const { return nameEdit_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    QComboBox* JishaCombo() const { return combo_; }
    // Ends an open in-place edit as the window does before its commands.
    void CloseEdit();
    // Tooltip text of a cover cell on the current desktop (empty: none).
    QString CellToolTip(int cell) const;

    void OnItemClick(const QPoint& point);

signals:
    // The window installed its menu (222); the owning view rebuilds the frame's menu bar.
    void menuChanged();

protected:
    // A window over another model (the one-off print window).
    explicit CInsatsuWnd(std::unique_ptr<CInsatsuWndModel> model);
    // The window's radios, boxes and buttons, and how many option cells its group holds.
    virtual std::vector<InsatsuOptionDef> OptionDefs() const;
    virtual std::vector<InsatsuButtonDef> ButtonDefs() const;
    virtual int OptionCells() const { return kEstimateOptionCells; }
    // The window's own changes to the computed layout, and its rectangle in the parent.
    virtual void AdjustLayout(InsatsuLayout& /*layout*/) const {}
    virtual PxRect WindowRect(int desktopWidth, const PxRect& area, int parentW, int parentH) const;
    void SyncControls();
    void OnOrigin(bool fromMenu);
    void SetTitleText(const QString& title) { title_ = title; }
    bool IsCreated() const { return created_; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BeginItemEdit(int cell);
    void OnEditEnded(int id, bool cancelled);
    void PickDescription(int cell);
    void OnDateToggle();
    void OnNengouChoice(int mode);
    void OnUchiwake();
    void DrawKagami(class QPainter& p);
    void DrawOptions(QPainter& p);
    void DrawGrid(QPainter& p);
    void DrawGroup(QPainter& p, const PxRect& r, const QString& title);
    QPoint BelowButton(int id) const;

    std::unique_ptr<CInsatsuWndModel> model_;
    InsatsuLayout layout_;
    InsatsuGrid grid_;
    bool created_ = false;
    bool shown_ = false;  // shown once: only then can its cover lines have been edited
    bool active_ = false;
    int smallScreen_ = 0;
    QString title_;
    std::unique_ptr<QFont> font_;
    std::map<int, CPaneButton*> buttons_;
    std::map<int, QAbstractButton*> options_;
    QComboBox* combo_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    CInplaceEdit* edit_ = nullptr;
    CInplaceMultiEdit* nameEdit_ = nullptr;
    bool menuSet_ = false;
    int editCell_ = -1;
    int framedCell_ = -1;
};
