// The cabinet window of the estimate ledger: one cabinet drawn as office furniture with 30
// drawer slots, where the user picks a cabinet, creates, changes, moves, carries and deletes
// drawers and opens one. The model (CabinetModel) holds the data and the geometry model
// (CabinetGeometry) the layout; this widget draws them and turns input into their calls.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "common/ui/InplaceEdit.h"
#include "common/ui/MenuSpec.h"
#include "common/ui/SheetCursor.h"
#include "ledger/CabinetGeometry.h"
#include "ledger/CabinetModel.h"
#include "ledger/ui/SentakuListBox.h"

class CCabinetWnd : public QWidget {
    Q_OBJECT
public:
    explicit CCabinetWnd(QWidget* parent = nullptr);
    ~CCabinetWnd() override;

    // Lays the window out inside the view's client rectangle (hidden until Activate).
    bool Create(const QRect& viewClient);
    void LoadInitialCabinet();
    // Shows (1) or hides (0); either ends the move mode and empties the transfer area.
    void Activate(int show);

    // Menu 122, the work area's menu while the cabinets are shown.
    static std::vector<MenuEntry> MenuSpec();
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    CabinetModel& Model() { return model_; }
    const CabinetGeometry& Geometry() const { return geo_; }
    int OpeningSlot() const { return openingSlot_; }
    CSentakuListBox* CabinetList() const { return list_; }
    CInplaceEdit* NameEdit() const { return edit_; }

    void OpenDrawer(int slot);
    void ToggleCabinetList();
    void BeginRename();
    void NewDrawer(int slot, const QPoint& pos);
    void ChangeDrawer(int slot, const QPoint& pos);
    void DeleteDrawer(int slot, const QPoint& pos);
    void OnMoveDrawer();
    // The right-click menu of a slot (popup 0 of menu 133), as data for the tests and the popup.
    std::vector<MenuEntry> PopupSpec() const;

signals:
    // A drawer was opened (20005); the receiver copies what it needs at once.
    void drawerOpened(const HikidashiRec& drawer);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool event(QEvent* e) override;

private:
    void DrawFrame(QPainter& p);
    void DrawDrawer(QPainter& p, const CabinetRect& r);
    void DrawContents(QPainter& p);
    QRect ToQRect(const CabinetRect& r) const;
    void SelectSlot(int slot);
    void EndMove();
    void OnRenameEnd(bool cancelled);
    void OnCabinetPicked(qint64 key);
    void CloseCabinetList();
    void TakeOutOfTransfer();
    void RunWizard(bool restore);
    QPoint BelowMenuItem(const QString& title) const;

    CabinetModel model_;
    CabinetGeometry geo_;
    CSheetCursor cursor_;
    bool listButtonDown_ = false;
    int openingSlot_ = 0;
    HikidashiRec openedDrawer_;
    QTimer openTimer_;  // 10006
    QPointer<CInplaceEdit> edit_;
    QPointer<CSentakuListBox> list_;
};
