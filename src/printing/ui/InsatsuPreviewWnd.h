// The print preview: shows the pages of a print request as the owner would print them, drawn
// by the owner through the Qt form device scaled from printer to screen while reporting the
// printer's capabilities, so forms place every item as on paper. Page navigation, three zoom
// levels with scrolling, the format box, the origin correction and the print command.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "platform/FormDevice.h"
#include "printing/InsatsuMenu.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/PrintJob.h"

class CPaneButton;
class QScrollBar;

class CInsatsuPreviewWnd : public QWidget {
    Q_OBJECT
public:
    CInsatsuPreviewWnd();
    ~CInsatsuPreviewWnd() override;

    // Creates the window (hidden) over `area` of `parent`; the owner is asked for every page.
    // `id` is not used (the window is always 2301).
    bool Create(IPrintOwner* owner, QWidget* parent, const QRect& area, int id);
    // 1: attach the request and start the preview (0 when there is no printer; the window stays
    // hidden); the caption is "プレビュー - " + the format name, then "［" + job name + "］" when
    // one is given (CP932). 0: hide and end the preview, returns 1.
    int Show(int show, InsatsuShijiRec* request, const std::string& jobName = {});
    // The menu the main frame shows while the preview is active (222 or 350).
    void SetMainMenu(int menuId);
    int MainMenuId() const { return menuId_; }
    const std::vector<InsatsuMenuEntry>& MenuEntries() const;
    // The same menu as the main frame's menu description, for the owning view's MenuSpec.
    std::vector<MenuEntry> MenuSpec() const;
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    // Draws the current page again.
    void Redraw();
    bool IsForm(FormId form, int paper) const;
    // Whether the page shown is drawn from the layout the editor saved for `form` and `paper`
    // (the documents that share a layout file count as one).
    bool ShowsLayout(FormId form, int paper) const;
    // Commands of the buttons and of the menu while the preview is active; false for the others,
    // which belong to the owner.
    bool OnCommand(int id);

    // Zoom 0 whole page, 1 one and a half times, 2 twice, about (x, y) in unscaled page pixels.
    void SetZoom(int level, int x, int y);
    int Zoom() const { return zoom_; }
    unsigned CurrentPage() const { return page_; }
    unsigned PageCount() const;
    QString CaptionText() const { return caption_; }
    QRect PageArea() const { return area_; }
    // The page on screen, widget pixels.
    QRect PageRectOnScreen() const;
    QRect FormatBox() const { return formatBox_; }
    QScrollBar* HorizontalBar() const { return hbar_; }
    QScrollBar* VerticalBar() const { return vbar_; }
    CPaneButton* Button(int id) const;
    // The sheet's size in 0.01 mm that the page shows (an envelope's own size for envelopes).
    QSize SheetSizeHiMetric() const;

signals:
    void printRequested(InsatsuShijiRec* request);                         // 20033
    void previewClosed();                                                  // 20081
    void gentenHoseiChanged(int form, int paper, int horizontal, int vertical);  // 20096
    void menuChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool BeginPreview();
    void EndPreview();
    void GoToPage(unsigned page, bool reset);
    void ComputeLayout();
    void ComputeFitScale();
    void ApplyZoom();
    void UpdateButtons();
    void DrawCaptionBar(QPainter& p);
    void DrawFormatBox(QPainter& p);
    void DrawPageNumber(QPainter& p);
    void DrawPage(QPainter& p);
    void OnGentenHosei();
    QSizeF SheetScreenSize() const;  // at scale 1
    double Scale() const;            // current scale over the sheet's screen size
    QPoint ViewportOrigin() const;   // the page's top left in widget pixels
    QPoint GentenMenuPoint() const;

    IPrintOwner* owner_ = nullptr;
    bool created_ = false;
    int captionHeight_ = 0;
    int margin_ = 3;
    InsatsuShijiRec* request_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    QScrollBar* hbar_ = nullptr;
    QScrollBar* vbar_ = nullptr;
    int menuId_ = 0;
    QRect formatBox_;
    QRect numberBox_;
    QRect area_;
    QRect pageRect_;  // within the usable area, at the current scale
    std::unique_ptr<CPrintInfo> info_;
    FormDeviceCaps caps_;
    int zoom_ = 0;
    double fitScale_ = 0;  // 0: compute at the next draw
    unsigned page_ = 1;
    bool active_ = false;
    QString caption_;
    std::string jobName_;
};
