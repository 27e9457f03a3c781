// The tax pane of the initial-settings window: tax name, rate, and whether new quotations and
// invoices start with tax. The same class is the accessor of the tax defaults (the model class
// ZeiSettei does the work; code without a window can use it directly).
#pragma once

#include <QSize>
#include <QWidget>
#include <cstdint>

#include "settings/ZeiSettei.h"

class CInplaceEdit;
class QRadioButton;

class CZeiSetteiPane : public QWidget {
    Q_OBJECT
public:
    explicit CZeiSetteiPane(QWidget* parent = nullptr);
    // Takes an open edit, then saves a working copy still modified.
    ~CZeiSetteiPane() override;

    // Accessor use, without a window.
    void Load(ZeiSetteiRec& rec) { settei_.Load(rec); }
    bool Save(const ZeiSetteiRec& rec) const { return settei_.Save(rec); }
    int IsZeiAri(int seikyuu) { return settei_.IsZeiAri(seikyuu); }
    bool SaveZeiritsu(std::int64_t rate) { return settei_.SaveZeiritsu(rate); }

    // 300 x 121 pixels.
    QSize GetPaneSize() const { return QSize(300, 121); }
    // Centres the hidden pane in `area` of its parent, creates the radio buttons, loads the
    // working copy and checks the buttons from it.
    bool Create(const QRect& area, int controlId);
    // 1: no field edited, the name field selected, shown; 0: hidden.
    void Show(int show);
    // Ends an open edit, taking its text. When the text is refused (with its message) the
    // field's edit opens again on it, selected, and false is returned: the caller keeps the
    // window open and commits nothing, so none of the other changes is lost.
    bool TakeOpenEdit();
    // Ends an open edit (taking its text) and saves when modified; false when the save failed.
    bool Commit();
    // Cancel: drops an open edit and clears the modified flag, so that nothing is written.
    void ClearModified();

    const ZeiSettei& Settei() const { return settei_; }
    CInplaceEdit* Editor() const { return edit_; }
    bool IsEditing() const { return editing_ != 0; }
    int SelectedField() const { return selected_; }
    // The boxes of the two fields (1 name, 2 rate).
    static QRect FieldBox(int field);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BeginEdit(int field);
    void EndEdit(bool cancelled);
    void OnEditEnded(int controlId, bool cancelled);
    void CheckRadios();
    void OnRadio(int seikyuu, int value);

    ZeiSettei settei_;
    QRadioButton* radios_[4] = {};  // 1014 見積有り, 1015 見積無し, 1016 請求有り, 1017 請求無し
    CInplaceEdit* edit_ = nullptr;
    bool dropEdit_ = false;
    bool closing_ = false;
    int editing_ = 0;   // 0 none, 1 name, 2 rate
    int selected_ = 1;  // 1 name, 2 rate
    int refused_ = 0;   // the field whose last edit was refused, 0 none
    QString refusedText_;
};
