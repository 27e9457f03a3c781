// The phrase pickers opened beside a sheet cell: "備考選択" (193) returns a remark of at most 20
// bytes, "注釈行" (178) a note of at most 36 bytes. Both read their master each time they open.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <filesystem>
#include <string>

class QListWidget;

// Where dialog 193 goes for a requested top-left `at` beside a cell `cellWidth` wide: left of the
// cell when it would cross the right of `bounds`, pulled up when it would cross the bottom, never
// above or left of the screen's origin.
QPoint BikouSentakuPosition(const QRect& bounds, QPoint at, QSize dialog, int cellWidth);
// Dialog 178: pulled up and left to stay inside `bounds`, never above or left of the origin.
QPoint ChuushakuPosition(const QRect& bounds, QPoint at, QSize dialog);

class CBikouSentakuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBikouSentakuDlg(QWidget* parent = nullptr);

    int mode = 0;        // 0 job-item remarks (kind 3), 1 job-summary remarks (kind 4)
    QPoint position;     // screen pixels; (0, 0) leaves the dialog where it is
    int cellWidth = 0;
    std::string result;  // CP932, at most 20 bytes
    std::filesystem::path masterFolder;  // empty: the MASTER folder

    int DoModal();
    QListWidget* List() const { return list_; }

private:
    void Start();
    void OnOk();

    QListWidget* list_ = nullptr;
};

class CChuushakuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CChuushakuDlg(QWidget* parent = nullptr);

    int mode = 0;        // 0 job-item notes (kind 1), 1 job-summary notes (kind 2)
    QPoint position;
    std::string result;  // CP932, at most 36 bytes
    std::filesystem::path masterFolder;

    int DoModal();
    QListWidget* List() const { return list_; }

private:
    void Start();
    void OnOk();

    QListWidget* list_ = nullptr;
};
