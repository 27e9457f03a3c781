// Dialog "削除／消去行の復活" with two texts per row.
#pragma once

#include "common/ui/FukkatsuDlg.h"

class CFukkatsuNiretsuDlg : public CFukkatsuDlg {
    Q_OBJECT
public:
    explicit CFukkatsuNiretsuDlg(QWidget* parent = nullptr);
    void SetRow(const QString& first, const QString& second, int index);  // 0-based
};
