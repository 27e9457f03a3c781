// The estimate list window of the ledger: the jobs of an opened drawer as a page of self-drawn
// cards, filtered by fiscal year and document kind, newest first. The list, the layout and the
// paging are plain code (ledger/SekisanIchiran.h); this window draws them and forwards input.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "common/ui/WorkAreaView.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/KoujiSousa.h"
#include "ledger/SekisanIchiran.h"

class CYearSpin;
class CKanriBangouFile;

class CPaneButton;
class CShubetuCombo;
class QScrollBar;
class QTimer;

class CSekisanIchiranWnd : public QWidget {
    Q_OBJECT
public:
    explicit CSekisanIchiranWnd(QWidget* parent = nullptr);
    ~CSekisanIchiranWnd() override;

    // Lays the window out in the parent's client rectangle (the window keeps that size).
    void Create(const QRect& clientRect);
    // Shows (1) with the drawer (or none, to restore the last drawer, year and kind) or hides (0).
    void Activate(int show, const HikidashiRec* drawer);
    void Reload();
    bool HasRowAt(int index) const;
    // Open the selected job in estimate input (kind 0 or 1) or the combined invoice (kind 2).
    bool OpenInNyuuryoku();
    bool OpenInSougouSeikyuu();
    // "見積から請求へ転記" of the card at `index` (quotation list only).
    void PostToInvoice(int index);

    const HikidashiRec& Drawer() const { return drawer_; }
    int Year() const { return year_; }
    int Kind() const { return kind_; }
    void SetYear(int year);
    void SetKind(int kind);
    const std::vector<IchiranEntry>& Entries() const { return entries_; }
    const IchiranPaging& Paging() const { return paging_; }
    const IchiranLayout& Layout() const { return layout_; }
    int Selected() const { return paging_.selected; }
    void Select(int index);
    void ScrollToRow(int row);

    // Menu 134.
    static std::vector<MenuEntry> MenuSpec();
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    // The job operations on an entry (the selection or the card of the context menu); x, y place
    // the information and delete dialogs (0, 0 their default place).
    int NewJob(SekisanDaityouRec& row, int x, int y);
    void ChangeJob(int index, int x, int y);
    void DeleteJob(int index, int x, int y);
    void CopyJob(int index);
    void EditMemo(int index);
    const TransferArea& Transfer() const { return transfer_; }
    // The context menu of a card ("一覧メニュー" of menu 133).
    static std::vector<MenuEntry> PopupSpec();

signals:
    void returnRequested();  // 20006
    void openRequested(int workAreaKind, std::int64_t key, WorkAreaHandOver handOver);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void PlaceControls();
    void UpdateScrollBar();
    void UpdateButtons();
    void OpenSelected();
    // The side of the job's header, read after its ledger row; nothing (after the message) when
    // either cannot be read.
    std::optional<int> ReadSelectedSide();
    void Open(int workAreaKind, std::int64_t key, int side, int keishiki);
    void OnKoujiKensaku();
    bool OnJobCommand(int id);
    bool IsJobCommandEnabled(int id) const;
    // The job header of an entry, read after its ledger row; nothing (after the message) when
    // either cannot be read.
    std::optional<KoujiJouhouRec> ReadEntryHeader(int index);
    CKanriBangouFile& Numbers();
    // Records a document number used and writes the store.
    void RecordNumber(std::string_view number, int side);
    void NewJobFromCommand();
    void NewJobOnCard(int index);
    void RunJobWizard(bool restore, int index);
    QRect ToQRect(const IchiranRect& r) const;
    int IndexAt(const QPoint& pos) const;

    HikidashiRec drawer_;
    int year_ = 0;
    int kind_ = 0;
    std::vector<IchiranEntry> entries_;
    IchiranPaging paging_;
    IchiranLayout layout_;
    QScrollBar* scroll_ = nullptr;
    CYearSpin* spin_ = nullptr;
    CShubetuCombo* combo_ = nullptr;
    QWidget* cardArea_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    QTimer* timer_ = nullptr;
    QRect drawerBox_, yearBox_, kindLabel_;
    TransferArea transfer_;
    int contextIndex_ = -1;  // the card of the last context menu and where it opened
    QPoint contextPos_;
    std::unique_ptr<CKanriBangouFile> numbers_;  // written back when the window goes
};
