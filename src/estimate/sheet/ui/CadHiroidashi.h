// The CAD take-off of the take-off and pick-up sheets (command 6406): the drawing chooser 376, the
// CAD run on the chosen drawing, the CAD's lists read and mapped, dialog 380, and the items made
// into rows of the sheet. The flow is the same for every sheet; what differs (which material of
// the mapping it takes, how many rows it holds, which master it reads and what a row looks like)
// is the sheet's ICadHiroiSheet.
//
// The steps are joined by one single-shot timer, as the dialogs that start them must be closed
// first: 376 → 10 ms (10016) → the CAD runs until it ends → 3 ms (10017) → reading and placing.
#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "cad/CadShuukei.h"

class QTimer;
class QWidget;

// What differs between the sheets' take-offs besides their rows.
struct CadHiroiRule {
    CadShuukeiKind kind;   // the material of the mapping taken over
    int mode;              // dialog 380: 0 labour-rated, 1 unit, 2 composite
    std::size_t capacity;  // the sheet's rows, the items kept
    const char* caption;   // of the take-off's messages
};

// The job the drawings are kept for.
struct CadHiroiJob {
    std::string fileName;
    int side = 0;
    std::string name;  // line 1 of the header's job name, CP932
};

// What the take-off needs of one sheet.
class ICadHiroiSheet {
public:
    virtual ~ICadHiroiSheet() = default;

    virtual CadHiroiJob CadJob() const = 0;
    // The restore buffer emptied (the command's start and end).
    virtual void CadClearUndo() = 0;
    // Reads what the mapped items stand for from the master (kept until EndCad) and gives the
    // name and 規格 of each for the dialog. False when it cannot (its message shown).
    virtual bool ReadCadMasters(const std::vector<CadShuukeiRec>& items, std::vector<CadMaterialName>& names) = 0;
    // The rows with the CAD mark go; the others move up in their order; all rows redisplayed.
    virtual void RemoveCadRows() = 0;
    // The items into the empty rows from row 1 on, in order, until either runs out; each row
    // marked and shown. The number placed.
    virtual int PlaceCadItems(const std::vector<CadShuukeiRec>& items) = 0;
    // After placing: modified, result rebuilt. Always: what ReadCadMasters read is let go.
    virtual void EndCad(bool placed) = 0;
};

class CCadHiroidashi : public QObject {
    Q_OBJECT
public:
    static constexpr int kLaunchTimer = 10016;
    static constexpr int kReadTimer = 10017;

    // `parent`: the sheet's window, which owns the take-off and parents its dialogs.
    CCadHiroidashi(ICadHiroiSheet& sheet, const CadHiroiRule& rule, QWidget* parent);

    // Command 6406, after the sheet ended its move mode and abandoned a cell edit.
    void Start();
    // The timer step waiting (kLaunchTimer, kReadTimer), 0 when none.
    int Pending() const { return pending_; }
    const QString& Drawing() const { return drawing_; }

    // The steps the timers run.
    void Launch();
    void Read();

private:
    void Arm(int step, int ms);
    void OnTimer();

    ICadHiroiSheet& sheet_;
    CadHiroiRule rule_;
    QWidget* parent_;
    QTimer* timer_;
    int pending_ = 0;
    QString drawing_;  // UTF-8 path of the drawing chosen
};
