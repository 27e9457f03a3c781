// Dialog 179 "材料区分": picks the material class 区分 (0-7, "Ａ材" to "Ｈ材") of a material beside
// the grid cell that holds it. Not the 材料区分 division (1-6) of the selector bar.
#pragma once

#include <QDialog>
#include <cstdint>

class QListWidget;

class CZairyouKubunDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 179;
    static constexpr int kCtlList = 1441;

    explicit CZairyouKubunDlg(QWidget* parent = nullptr);

    // in: the current class; out (after OK): the chosen one.
    void SetMaterialClass(std::uint8_t materialClass) { materialClass_ = materialClass; }
    std::uint8_t MaterialClass() const { return materialClass_; }
    // Screen position (0, 0: where it opens anyway); with `rightEdge` x is the right edge.
    void SetPosition(int x, int y, bool rightEdge = false)
    {
        x_ = x;
        y_ = y;
        rightEdge_ = rightEdge;
    }
    int DoModal();
    void accept() override;

    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
    std::uint8_t materialClass_ = 0;
    int x_ = 0;
    int y_ = 0;
    bool rightEdge_ = false;
};
