// The estimate input on a job with the running program's panes and sheets, shown and opened as
// the ledger opens it (side 0, return to the ledger); waits until the job is open or a message
// says why not. Its end runs the work area's close as the application does; `ended`, when given,
// counts the ends that close let through.
#pragma once

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "common/WorkAreaKinds.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "estimate/face/ui/SekisanPanes.h"
#include "support/RecordingMessageService.h"
#include "support/ClosingView.h"

inline ClosingView<CSekisanNyuuryokuView> OpenRealSekisanView(std::int64_t key, const RecordingMessageService& messages,
                                                              int* ended = nullptr)
{
    WorkAreaDoc doc;
    doc.kind = kWorkAreaSekisanNyuuryoku;
    doc.ledgerKey = key;
    doc.handOver = {0, 0, 1};
    auto view = MakeClosingView<CSekisanNyuuryokuView>(doc, nullptr, EstimateChildFactory(), nullptr);
    RunCloseStepOnRequest(view.get(), ended);
    view->resize(1240, 700);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->Mode() != 0 || !messages.Messages().empty(); }, 5000));
    return view;
}
