// The customer of a header dialog (a job's, a one-off document's): an existing customer picked
// with dialog 216, or a new one entered with dialog 215 and added to the master only when the
// header dialog is confirmed.
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>

#include "customers/TokuisakiDb.h"

class QWidget;

class TokuisakiChoice {
public:
    std::int32_t code = 0;  // the existing customer chosen, 0 none

    // Dialog 215 on a blank record at `at`. On OK the new customer is pending and no code is
    // chosen; on cancel nothing is pending and `code` is as the caller left it.
    bool RunNew(QWidget* parent, const QPoint& at);
    // Dialog 216 at `at`: the customer picked (its code becomes the choice), or nothing.
    std::optional<TokuisakiRec> RunExisting(QWidget* parent, const QPoint& at);
    bool HasPending() const { return pending_; }
    const TokuisakiRec& Pending() const { return newCustomer_; }
    // The code for the header on OK: the chosen customer, else the pending one added now (0 when
    // the master refused it), else nothing (no customer yet).
    std::optional<std::int32_t> Commit();
    // The customer's name from the master; empty when not found.
    static QString Name(std::int32_t code);

private:
    TokuisakiRec newCustomer_{};
    bool pending_ = false;
};
