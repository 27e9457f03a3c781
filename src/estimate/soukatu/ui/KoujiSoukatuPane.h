// The job summary pane (6003, "工事総括"): the summary sheet and the summary expense sheet in the
// same place, one shown at a time (mode 1 summary, mode 2 expenses), the row of buttons, the two
// grand totals and menu 221. It passes the sheets' reports on to the view and loads and saves
// the summary files of the job.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "estimate/soukatu/ui/SoukatuKeihiSheetFace.h"
#include "estimate/soukatu/ui/SoukatuSekisanSheet.h"
#include "estimate/face/ui/SekisanPanes.h"

class CPaneButton;

class CKoujiSoukatuPane : public QWidget, public ISoukatuPane {
    Q_OBJECT
public:
    enum Command {
        kKeihiToggle = 6502, kKousei = 6301, kKoumoku = 6302, kSort = 242, kMove = 501,
        kMenuKousei = 32775, kMenuSoukatu = 32773,
    };
    static constexpr int kId = 6003;

    using NotifySink = std::function<std::int64_t(const SekisanNotify&)>;
    using KeihiSheetMaker = std::function<ISoukatuKeihiSheet*(QWidget* parent)>;
    // `kousei` gives the job items; null leaves the summary without items. `keihi` makes the
    // expense sheet (null: the real sheet on the job, the stand-in without a job).
    CKoujiSoukatuPane(QWidget* parent, const SekisanShared& shared, ISoukatuKouseiSource* kousei, NotifySink sink,
                      KeihiSheetMaker keihi = nullptr);
    ~CKoujiSoukatuPane() override;

    // ISoukatuPane
    QWidget* Widget() override { return this; }
    bool HandleCommand(int id) override;
    bool CommandState(int id, bool& enabled) const override;
    void SetActive(bool active) override;
    std::vector<MenuEntry> Menu() const override;
    void Show(std::int32_t item) override;
    void Load() override;
    bool Save() override;
    void MarkUnsaved() override;
    void Recompute() override { sheet_->Recompute(); }
    void RebuildRows() override { sheet_->BuildRows(); }
    void ChangeKeisanFlag(int displayMode) override;
    void SetChokusetsuKoujihi(int on) override { sheet_->Model().SetChokusetsuKoujihiFlag(on); }
    void SetItemTotals(std::int32_t key, int pair, const std::int64_t* totals, int count) override;
    void Relay(const SekisanNotify&) override {}
    void ApplyCursorMovement() override;

    int Mode() const { return mode_; }
    void SetMode(int mode);
    QString Title() const;
    CSoukatuSekisanSheet* Sheet() const { return sheet_; }
    const SoukatuGyouRec* SoukatuRows() const override { return sheet_->Model().GetRows(); }
    ISoukatuKeihiSheet* KeihiSheet() const { return keihi_; }
    CPaneButton* Button(int id) const;
    // The two total boxes (pane pixels) and the texts they show.
    QRect TotalBox(int which) const;
    QString TotalText(int which) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Layout();
    void ShowButtons();
    void Forward(const SekisanNotify& n);
    void OnEditState(int value);
    void GoToKoumoku();
    QPoint ButtonPos(int id) const;

    SekisanShared shared_;
    KoujiJouhouRec* header_ = nullptr;
    NotifySink sink_;
    CSoukatuSekisanSheet* sheet_ = nullptr;
    ISoukatuKeihiSheet* keihi_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    int mode_ = 1;
    bool active_ = true;
    bool itemOpen_ = false;
    QRect sheetRect_;
};

// The pane as the view's summary child: the composition pane of the view gives the items.
ISoukatuPane* MakeKoujiSoukatuPane(QWidget* view, const SekisanShared& shared);
