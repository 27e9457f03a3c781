// The OK and ｷｬﾝｾﾙ buttons of the system's dialogs, named by their dialog results ("1", "2") so
// that tests find them, in a row at the bottom right.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

struct DialogButtonRow {
    QHBoxLayout* layout;
    QPushButton* ok;      // nullptr when not asked for
    QPushButton* cancel;  // nullptr when not asked for
};

// OK accepts and ｷｬﾝｾﾙ rejects unless the caller reconnects them. Empty text leaves a button out.
DialogButtonRow MakeDialogButtons(QDialog* dialog, const QString& okText = QStringLiteral("OK"),
                                  const QString& cancelText = QStringLiteral("ｷｬﾝｾﾙ"));
