/*
 * Sets up the rate dialog with four surcharge percentages, returned in the order standard, A, B,
 * C.
 */
#include "materials/bugake/ui/GenkaKaraTankaDlg.h"

CGenkaKaraTankaDlg::CGenkaKaraTankaDlg(QWidget* parent)
    : CRateDlg(parent, kDialogId, "原価から単価を算出", "実行",
               {{"割り増し率", {{1183, "標準単価"}, {1180, "単価 Ａ"}, {1181, "単価 Ｂ"}, {1182, "単価 Ｃ"}}}},
               QStringLiteral("標準単価、単価Ａ、単価Ｂ、単価Ｃは、各々標準原価、原価Ａ、原価Ｂ、原価Ｃに"
                              "各割り増し率で計算される額を加算した額となる。"))
{
}
