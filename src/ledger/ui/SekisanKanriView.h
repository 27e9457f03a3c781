// The estimate ledger work area: three children over the whole view, one shown at a time —
// the cabinets (mode 1), the list of an opened drawer (mode 2) and the aggregation (mode 3).
// Commands go to the shown child first; the view answers the rest.
#pragma once

#include "common/ui/WorkAreaView.h"
#include "ledger/SekisanDaityouDb.h"

class CCabinetWnd;
class CSekisanIchiranWnd;
class CSekisanShuukeiWnd;

// The document: the parameter the work area was opened with (0 from the main menu).
struct CSekisanKanriDoc {
    std::int32_t param = 0;
};

class CSekisanKanriView : public WorkAreaView {
    Q_OBJECT
public:
    explicit CSekisanKanriView(const WorkAreaDoc& doc, QWidget* parent = nullptr);
    ~CSekisanKanriView() override;

    std::vector<MenuEntry> MenuSpec() const override;
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    void OnInitialUpdate() override;

    void SetMode(int mode, const HikidashiRec* drawer = nullptr);
    int Mode() const { return mode_; }
    int PreviousMode() const { return previousMode_; }
    const CSekisanKanriDoc& Document() const { return doc_; }

    CCabinetWnd* Cabinet() const { return cabinet_; }
    CSekisanIchiranWnd* List() const { return list_; }
    CSekisanShuukeiWnd* Shuukei() const { return shuukei_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    QWidget* ModeChild() const;
    bool ChildCommand(int id);
    void OnKoujiKensaku();
    void RunNendoWizard(bool restore);
    void OnPrint();

    CSekisanKanriDoc doc_;
    int mode_ = 0;
    int previousMode_ = 0;
    CCabinetWnd* cabinet_ = nullptr;
    CSekisanIchiranWnd* list_ = nullptr;
    CSekisanShuukeiWnd* shuukei_ = nullptr;
};
