// The division bar at the top of the composite material master: the composite division (combo
// 3300). A division counts only when the user confirmed it in the dropped list; the bar then
// tells the view. The last division is kept in 複合区分.INF, read when the bar is made and
// written when it goes.
#pragma once

#include <QFont>
#include <QWidget>

class CZairyouKubunCombo;
class QComboBox;

class CFukugouKubunWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 3201;
    static constexpr int kCombo = 3300;

    explicit CFukugouKubunWnd(QWidget* parent = nullptr);
    // Writes 複合区分.INF (a failed write is ignored).
    ~CFukugouKubunWnd() override;

    // Makes the bar across `parent` (less 3 pixels), reads 複合区分.INF and selects its entry;
    // the combo starts disabled.
    bool Create(QWidget* parent, int id);
    void LoadKubun();
    // Selects the entry of `division`; without one the combo shows no selection and the
    // current division stays.
    void SelectKubun(int division);
    void SaveKubun() const;
    void EnableCombo(bool enable);

    int Kubun() const { return kubun_; }
    // The names of divisions 0-5 (UTF-8); empty for other values.
    static QString GetKubunName(int division);
    QString GetCurrentKubunName() const { return GetKubunName(kubun_); }

    QComboBox* Combo() const;
    int FontSize() const { return fontSize_; }

signals:
    // The division was changed (20203).
    void kubunChanged(int division);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void OnCloseUp();

    int kubun_ = 1;
    CZairyouKubunCombo* combo_ = nullptr;
    bool confirmed_ = false;
    QFont font_;
    int fontSize_ = 110;
};
