// The strip across the top of the estimate input: job name and total, the open item's name and
// total, the calculation shown, the 切換 button (unit and composite jobs) and the 工賃設定
// button with the two labour rates of the open labour-rated item.
#pragma once

#include <QFont>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "estimate/KoujiNaviLayout.h"
#include "estimate/face/ui/SekisanPanes.h"

class CPaneButton;
struct KoujiJouhouRec;

class CKoujiNaviWnd : public QWidget {
    Q_OBJECT
public:
    CKoujiNaviWnd(QWidget* parent, int parentWidth, int method);

    // The labour settings dialog of the open item (dialog 177) and the composite labour-rate
    // dialog (275), both run by default, given the button's lower-left corner on the screen:
    // true for OK. Without the composite one the button is disabled in the composite display.
    std::function<bool(unsigned char block[kRoumuBlockSize], QPoint at)> kouchinDialog;
    std::function<bool(QPoint at)> fukugouKouchinDialog;

    void SetJobHeader(const KoujiJouhouRec* header);
    void SetJobName(const KoujiJouhouRec* header);
    void SetJobTotals(const std::int64_t totals[4]);
    void SetItem(const KoumokuInfo& item);
    void SetItemFlag(unsigned char displayByte);
    void SetItemLabour(const unsigned char block[kRoumuBlockSize]);
    void SetLabourDisplay(int state);
    void ClearItem();
    void SetDisplayMode(int mode);

    int DisplayMode() const { return displayMode_; }
    int Method() const { return method_; }
    int LabourDisplay() const { return labourDisplay_; }
    const NaviLayout& Layout() const { return layout_; }
    CPaneButton* KirikaeButton() const { return kirikae_; }
    CPaneButton* KouchinButton() const { return kouchin_; }
    std::string JobName() const { return jobName_; }
    std::int32_t ItemKey() const { return itemKey_; }
    // The job total the total box shows (the unit or composite one in display modes 1 and 2).
    std::int64_t JobTotal() const { return displayMode_ == 0 ? jobBugake_ : jobResult_; }
    const unsigned char* RoumuBlock() const { return roumu_; }
    // The text a total is drawn with.
    static QString TotalText(std::int64_t value);

    void OnKirikae();
    void OnKouchinSettei();

signals:
    void kirikae(int displayMode);                      // 20013
    void roumuChanged(const unsigned char* block);      // 20016
    void fukugouKouchinChanged();                       // 20018

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    void Relayout();
    QString KeisanName() const;

    QFont font_;
    CPaneButton* kirikae_ = nullptr;
    CPaneButton* kouchin_ = nullptr;
    std::string jobName_, itemName_;  // CP932
    std::int64_t jobBugake_ = 0, jobResult_ = 0;
    std::int64_t itemBugake_ = 0, itemResult_ = 0;
    int displayMode_ = 0;
    const KoujiJouhouRec* header_ = nullptr;
    unsigned char roumu_[kRoumuBlockSize] = {};
    int method_ = 0;
    NaviLayout layout_;
    int lineHeight_ = 23;
    int labourDisplay_ = 0;
    bool kouchinEnabled_ = false;
    std::int32_t itemKey_ = 0;
    unsigned char displayByte_ = 0;
};
