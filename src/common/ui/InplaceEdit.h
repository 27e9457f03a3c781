// The edit placed over a list or grid cell to rename it. Enter ends it, Esc ends it cancelled;
// either way `editEnded` reaches the owner while the text can still be read. The object stays
// with its owner and is created again for the next edit.
#pragma once

#include <QLineEdit>

class CInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CInplaceEdit(QWidget* parent = nullptr);

    bool Create(const QRect& rect, QWidget* parent, int id);
    // Size in tenths of a point.
    bool SetPointFont(int tenthsOfPoint, const QString& face);
    // The owner ends the edit (not cancelled).
    void Destroy();
    bool IsCancelled() const { return cancelled_; }
    int ControlId() const { return id_; }

signals:
    // The edit ended (cancelled when by Esc); the owner ignores the text when cancelled.
    void editEnded(int controlId, bool cancelled);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void End(bool cancelled);

    int id_ = 0;
    bool cancelled_ = false;
    bool ownFont_ = false;
    bool open_ = false;
};

// Gives a window a font (null = the default font).
void SetWndFont(QWidget* window, const QFont* font);
