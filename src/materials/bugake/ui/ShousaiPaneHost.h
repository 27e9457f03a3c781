// What the material work area needs of its third level, the material detail pane (id 3004),
// through a small interface: the view makes the pane through a factory it can be given, and
// until the real pane is plugged in it shows a plain stand-in that lists nothing.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "materials/bugake/ZairyouDb.h"

class IShousaiPaneHost {
public:
    static constexpr int kId = 3004;
    static constexpr int kRows = 500;

    virtual ~IShousaiPaneHost() = default;
    // The pane's window (owned by the view through its parent).
    virtual QWidget* Widget() = 0;
    virtual bool Create(int id, QWidget* parent, const QRect& area) = 0;
    virtual void SetMaterialTable(unsigned kind, int division) = 0;
    // Shows the materials of `middle` (loading them) or the rows held (null); hiding saves.
    virtual void ShowPane(bool show, const ZairyouChuubunruiRec* middle) = 0;
    // Writes rows not yet saved; false when not all were stored.
    virtual bool SaveRows() = 0;
    virtual void SetActive(bool active) = 0;
    virtual void ApplyEnterMove() = 0;
    virtual bool OnCommand(int id) = 0;
    virtual bool IsCommandEnabled(int id) const = 0;
    virtual std::vector<MenuEntry> MenuSpec() const = 0;

    // For the list printing (source 2): the 500 rows, the middle category shown, the grid's
    // selected rows (0 when none) and whether whole rows within the table are selected.
    virtual const ZairyouShousaiRec* GetRows() const = 0;
    virtual const ZairyouChuubunruiRec& CurrentMiddle() const = 0;
    virtual int GetSelectedFirstRow() const = 0;
    virtual int GetSelectedLastRow() const = 0;
    virtual bool HasRowSelection() const = 0;

    // Set by the view: a level request of the pane (20010; `middle` null keeps the rows held),
    // and the pane's menu becoming the main window's.
    std::function<void(int level, const ZairyouChuubunruiRec* middle)> levelRequested;
    std::function<void()> menuRequested;
};

using ShousaiPaneFactory = std::function<IShousaiPaneHost*()>;

// The stand-in until the material detail pane is plugged in: a framed window with its caption,
// the middle category's name and a button back to the middle categories.
class CShousaiPanePlaceholder : public QWidget, public IShousaiPaneHost {
    Q_OBJECT
public:
    CShousaiPanePlaceholder();

    QWidget* Widget() override { return this; }
    bool Create(int id, QWidget* parent, const QRect& area) override;
    void SetMaterialTable(unsigned kind, int division) override;
    void ShowPane(bool show, const ZairyouChuubunruiRec* middle) override;
    bool SaveRows() override { return true; }
    void SetActive(bool active) override;
    void ApplyEnterMove() override {}
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    std::vector<MenuEntry> MenuSpec() const override;

    const ZairyouShousaiRec* GetRows() const override { return rows_.data(); }
    const ZairyouChuubunruiRec& CurrentMiddle() const override { return middle_; }
    int GetSelectedFirstRow() const override { return 0; }
    int GetSelectedLastRow() const override { return 0; }
    bool HasRowSelection() const override { return false; }

    int TableKind() const { return kind_; }
    int Division() const { return division_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<ZairyouShousaiRec> rows_;
    ZairyouChuubunruiRec middle_{};
    int kind_ = 0xFFFF;
    int division_ = 0xFFFF;
    bool active_ = true;
};
