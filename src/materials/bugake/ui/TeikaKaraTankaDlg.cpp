/*
 * Supplies the base dialog with two rows of four rates, so Rates() holds prices at 0 to 3 and
 * costs at 4 to 7.
 */
#include "materials/bugake/ui/TeikaKaraTankaDlg.h"

CTeikaKaraTankaDlg::CTeikaKaraTankaDlg(QWidget* parent)
    : CRateDlg(parent, kDialogId, "定価から単価と原価を算出", "OK",
               {{"単価率", {{1183, "標準単価"}, {1180, "単価 Ａ"}, {1181, "単価 Ｂ"}, {1182, "単価 Ｃ"}}},
                {"原価率", {{1187, "標準原価"}, {1184, "原価 Ａ"}, {1185, "原価 Ｂ"}, {1186, "原価 Ｃ"}}}},
               QStringLiteral("定価から単価と原価を算出します。\n単価と原価は、定価に各率をかけた額となります。"))
{
}
