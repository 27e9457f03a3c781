// Pane 4 of the composite material master: the composition of one composite. Until it is built
// it is an empty, never-shown object with what the view asks of it.
#pragma once

#include <QRect>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "materials/composite/FukugouDb.h"

class QWidget;

class CFukugouZaiKouseiPane {
public:
    static constexpr int kId = 3205;

    bool Create(int, QWidget*, const QRect&) { return true; }
    void Show(bool, const FukugouShousaiHeadRec*) {}
    bool Save() { return true; }
    void SetActive(bool) {}
    void ApplyEnterMove() {}
    bool OnCommand(int) { return false; }
    bool IsCommandEnabled(int) const { return false; }
    std::vector<MenuEntry> MenuSpec() const { return {}; }
};
