// The in-place edit for a cell that holds several lines (a job name of two lines): Enter ends it
// and Esc ends it cancelled, as in the one-line in-place edit; Ctrl+Enter or Shift+Enter starts
// the next line while there is room for one. The text is limited in CP932 bytes with each line
// break counted as the two bytes CR LF it becomes.
#pragma once

#include <QPlainTextEdit>

class CInplaceMultiEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CInplaceMultiEdit(QWidget* parent = nullptr);

    bool Create(const QRect& rect, QWidget* parent, int id);
    // At most `maxBytes` bytes and `maxLines` lines; an edit that would go beyond is undone.
    void SetLimits(int maxBytes, int maxLines);
    // The lines joined by "\r\n"; SetText takes "\r\n" or "\n" between lines.
    QString Text() const;
    void SetText(const QString& text);
    // The owner ends the edit (not cancelled).
    void Destroy();
    bool IsCancelled() const { return cancelled_; }
    int ControlId() const { return id_; }

    // The CP932 bytes of `text` as this edit counts them (a line break is two bytes).
    static int ByteLength(const QString& text);

signals:
    // The edit ended (cancelled when by Esc); the owner ignores the text when cancelled.
    void editEnded(int controlId, bool cancelled);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void End(bool cancelled);
    void Enforce();

    QString last_;
    int id_ = 0;
    int maxBytes_ = 0;  // 0: no limit
    int maxLines_ = 0;
    bool cancelled_ = false;
    bool open_ = false;
    bool enforcing_ = false;
};
