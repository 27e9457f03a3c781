// The selector bar at the top of the labour-rated material work area: the material table
// (combo 2164) and, for the tables that have them, the division (combo 2165). A choice counts
// only when the user confirmed it in the dropped list; the bar then tells the view. The last
// choice is kept in 材料区分.INF, read when the bar is made and written when it goes.
#pragma once

#include <QComboBox>
#include <QFont>
#include <QWidget>
#include <initializer_list>
#include <utility>

class CZairyouKubunCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
    void hidePopup() override;

signals:
    void listOpened();
    // After the list closed (once a confirmed choice has been reported).
    void listClosed();

private:
    bool open_ = false;
};

// What the material masters' selector bars share: the bar across `parent` (less 3 pixels) with
// the font and inner height its width calls for (11 points and 26 pixels up to 1000 pixels, else
// 12 and 31), and its painting: the dialog frame and each label right-aligned 3 pixels left of
// its combo box.
struct KubunBarLayout {
    QFont font;
    int fontSize = 110;  // tenths of a point
    int top = 0;         // the combo boxes' top and height
    int comboHeight = 0;
};
KubunBarLayout SetUpKubunBar(QWidget* bar, QWidget* parent, int id);
void PaintKubunBar(QWidget* bar, const QFont& font, std::initializer_list<std::pair<QString, const QWidget*>> labels);

class CZairyouKubunWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 3001;
    static constexpr int kTableCombo = 2164;
    static constexpr int kKubunCombo = 2165;

    explicit CZairyouKubunWnd(QWidget* parent = nullptr);
    // Writes 材料区分.INF (a failed write is ignored).
    ~CZairyouKubunWnd() override;

    // Makes the bar across `parent` (less 3 pixels), reads 材料区分.INF and selects its entries;
    // both combo boxes start disabled.
    bool Create(QWidget* parent, int id);
    // On: the table combo, and the division combo for tables with divisions; off: both disabled.
    void EnableCombos(bool enable);
    // Shows `kind` and `division` again without telling (a change the view could not take).
    void Select(int kind, int division);

    int TableKind() const { return kind_; }
    int Kubun() const { return kubun_; }
    // Names for the list printing (UTF-8); empty for other values.
    static QString GetTableName(int kind);
    static QString GetKubunName(int division);

    QComboBox* TableCombo() const { return table_; }
    QComboBox* KubunCombo() const { return kubunCombo_; }
    int FontSize() const { return fontSize_; }

signals:
    // The table or division was changed (20011).
    void selectionChanged(int tableKind, int division);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void OnTableClosed();
    void OnKubunClosed();
    void ShowKind();
    void ShowKubun();

    int kind_ = 0;
    int kubun_ = 0;
    int fontSize_ = 110;
    QFont font_;
    CZairyouKubunCombo* table_ = nullptr;
    CZairyouKubunCombo* kubunCombo_ = nullptr;
    bool tableConfirmed_ = false;
    bool kubunConfirmed_ = false;
};
