// Dialog 530 "歩掛材料の検索" ("複合材料の検索" for the composite master): finds materials whose
// 品名 or 規格 holds a piece of text and hands every material the user selects in the result
// list to the window that opened it, staying open for further picks.
#pragma once

#include <QDialog>

#include "materials/bugake/ZairyouKensaku.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class CZairyouKensakuDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 530;
    static constexpr int kCtlText = 1368;
    static constexpr int kCtlRun = 1367;
    static constexpr int kCtlList = 1365;
    static constexpr int kCtlCount = 1369;

    explicit CZairyouKensakuDlg(QWidget* owner);
    ~CZairyouKensakuDlg() override;

    void SetTableKind(int kind) { tableKind_ = kind; }
    void SetComposite(bool composite) { composite_ = composite; }
    int DoModal();

    // The search of the text in the edit (nothing when it is empty).
    void RunSearch();
    const ZairyouKeyArray& Keys() const { return keys_; }
    QListWidget* List() const { return list_; }
    // The position the last dialog of the run was closed at; null when none was.
    static QPoint RememberedPosition();
    static void ForgetPosition();

signals:
    // Sent during the run for every selected material; the owner takes it over in the call.
    void zairyouPicked(const ZairyouPick& pick);
    void fukugouPicked(const FukugouPick& pick);

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OnSelection();

    QLineEdit* text_;
    QPushButton* run_;
    QListWidget* list_;
    QLineEdit* count_;
    ZairyouKeyArray keys_;
    int tableKind_ = 0;
    bool composite_ = false;
};
