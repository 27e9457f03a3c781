// Pane 4 of the composite material master, "複合材料 - 内部構成": the composition of one
// composite (header, fifteen rows, the pickers) on the shared composition editor. Every change
// is recomputed and reported so that pane 3 shows the new price; the composite is written when
// the pane is left, once per load, and never when it could not be read.
#pragma once

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "materials/composite/FukugouDb.h"

class CFukugouKouseiEditor;
class CPaneButton;

class CFukugouZaiKouseiPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 3205;
    static constexpr int kBackButton = 3310;

    CFukugouZaiKouseiPane();
    ~CFukugouZaiKouseiPane() override;

    // Makes the window (hidden) centred in `area` of `parent`, with its buttons, grids and pickers.
    bool Create(int id, QWidget* parent, const QRect& area);
    bool IsCreated() const { return created_; }
    // Shows the pane, loading the composite whose key `composite` begins with (null keeps the one
    // held), or saves it and hides it.
    void Show(bool show, const FukugouShousaiHeadRec* composite);
    // Writes the composite when one was read and it has not been written since its load; false
    // when the write failed (it is tried again at the next save).
    bool SaveIfChanged();
    bool Save() { return SaveIfChanged(); }
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    void ApplyEnterMove();

    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    std::vector<MenuEntry> MenuSpec() const;

    std::int64_t CurrentKey() const { return currentKey_; }
    CFukugouKouseiEditor* Editor() const { return editor_; }
    CPaneButton* Button(int id) const;

signals:
    // Notification 20200: pane 1, 2 or 3.
    void paneRequested(int target);
    // Notification 20201: the composite's texts, rows, price or cost changed.
    void compositeChanged(const FukugouShousaiHeadRec& composite);
    // The pane was shown: its menu becomes the main window's.
    void menuRequested();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Load(std::int64_t key);
    void EnableButtons(bool on);
    void Notify();

    CFukugouKouseiEditor* editor_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    std::int64_t currentKey_ = 0;
    std::int64_t lastWritten_ = 0;
    bool created_ = false;
    bool active_ = false;
    bool shownOnce_ = false;
    int frame_ = 3;
    int caption_ = 18;
};
