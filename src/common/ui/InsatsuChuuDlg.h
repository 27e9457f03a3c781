// Dialog 30722 "印刷中...": shown without blocking while pages print. The printing routine fills
// in the document, printer, port and the running page number; ｷｬﾝｾﾙ sets the job's abort flag.
#pragma once

#include <QDialog>
#include <atomic>

class QLabel;

class CInsatsuChuuDlg : public QDialog {
    Q_OBJECT
public:
    // `abortFlag`: the print job's user-abort flag, which the page loop checks.
    explicit CInsatsuChuuDlg(std::atomic<bool>* abortFlag, QWidget* parent = nullptr);

    void SetDocumentName(const QString& name);
    void SetPrinterName(const QString& name);
    void SetPort(const QString& port);  // shown as "<port> に出力中"
    void SetPage(unsigned page);        // before each page, from 1
    QString PageText() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::atomic<bool>* abort_;
    QLabel* document_;
    QLabel* printer_;
    QLabel* port_;
    QLabel* page_;
};
