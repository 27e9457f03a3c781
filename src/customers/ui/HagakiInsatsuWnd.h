// The postcard window "はがき印刷" of the customer master: buttons, the honorific box, the address
// list of up to 100 addressees (a click on an empty row picks a customer) and the preview of the
// selected row's postcard. It prints nothing itself: it asks its owner to run the print loop, for
// which it is the print owner.
#pragma once

#include "customers/HagakiInsatsu.h"
#include "customers/ui/AtenaInsatsuWnd.h"

class QScrollBar;

class CHagakiInsatsuWnd : public CAtenaFormWnd<CHagakiInsatsu> {
    Q_OBJECT
public:
    static constexpr int kId = 2230;

    explicit CHagakiInsatsuWnd(QWidget* parent = nullptr);
    ~CHagakiInsatsuWnd() override;

    // Showing empties the list, loads the layout the first time and takes the printer's page.
    void Show(bool show);
    // After the printer setup: the printer's page for the preview.
    void OnPrinterChanged();

    QRect ListRect() const { return list_; }
    int RowHeight() const { return rowHeight_; }

    // Print owner: portrait postcards, one page per filled list row.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override;
    unsigned GetPageCount() const override { return static_cast<unsigned>(model_.FilledCount()); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool DeleteSelected() override;
    bool OwnCommand(int id) override;
    bool OwnCommandEnabled(int id) const override;
    void Layout() override;
    void ClickBody(const QPoint& at) override;

private:
    // Sets the printer's postcard paper; the message when it refuses (printing goes on).
    bool CheckPaper() const;

    QScrollBar* listBar_ = nullptr;
    QRect list_;
    int rowHeight_ = 24;
    int visibleRows_ = 1;
};
