// The owner-drawn popup list of cabinets under the cabinet's name plate. A pick (mouse release
// or Enter on a line) reports the line's key and closes the list; Esc or losing the focus
// closes it without a pick.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <vector>

class CSentakuListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CSentakuListBox(QWidget* parent = nullptr);

    // Places the list 4 pixels below the anchor, 18 pixels wider and five anchor heights tall.
    bool Create(const QRect& anchor, int fontSize);
    bool AddItem(const QString& text, std::int64_t key);
    std::int64_t KeyOf(int row) const;

signals:
    void picked(qint64 key);  // 20003
    void closed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Pick();
    std::vector<std::int64_t> keys_;
    int fontSize_ = 120;
};
