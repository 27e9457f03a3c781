// What the one-off manager pane's files share: its menu commands and its buttons.
#pragma once

namespace tanpyou_kanri {

// Gives the numbers that tell the pane's menu entries and its buttons apart. Command values go
// into the entries built by Menu(), while a ButtonId is set when a button is created and serves
// again to find it for placing.
enum Command {
    kCmdNewLedger = 32911,
    kCmdChangeLedger = 32913,
    kCmdDeleteLedger = 32914,
    kCmdNewSlip = 32912,
    kCmdChangeSlip = 32916,
    kCmdCopySlip = 32919,
    kCmdDeleteSlip = 32917,
    kCmdTenki = 32918,
    kCmdMemo = 31133,
    kCmdPutIn = 32630,
    kCmdTakeOut = 32631,
    kCmdCancelTransfer = 32632,
    kCmdOpen = 32915,
    kCmdHelp = 32923,
    kCmdHelpPane = 57670,
    kCmdShuukei = 32920,
    kCmdHokanYear = 32984,
    kCmdFukugenYear = 32985,
    kCmdHokanDaityou = 32986,
    kCmdFukugenDaityou = 32987,
    kCmdHokanOne = 31107,
    kCmdFukugenOne = 31108,
};
// These differ from the Command values even for the same operation: a new ledger is 5011 here and
// 32911 in the menu.
enum ButtonId {
    kBtnNewLedger = 5011,
    kBtnChangeLedger = 5012,
    kBtnDeleteLedger = 5013,
    kBtnNewSlip = 5014,
    kBtnChangeSlip = 5015,
    kBtnCopySlip = 5016,
    kBtnDeleteSlip = 5017,
    kBtnSearch = 245,
    kBtnMemo = 1554,
    kBtnTenki = 1610,
};

}  // namespace tanpyou_kanri
