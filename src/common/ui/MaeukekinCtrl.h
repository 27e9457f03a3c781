// The advance-payment amount box: a read-only amount that a click changes through the
// on-screen calculator, in whole yen. The amount lives in the widget's text.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class CMaeukekinCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CMaeukekinCtrl(QWidget* parent = nullptr);

    void SetAmount(int64_t money);
    // The amount as grouped currency text: 1234567 yen "1,234,567", -1234567 yen "-1,234,567".
    static void FormatAmount(std::string& out, int64_t money);
    QString Text() const { return text_; }
    void SetText(const QString& text);

signals:
    void amountChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QString text_;
};
