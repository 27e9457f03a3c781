/*
 * Supplies the base dialog with one row of four cost rates; Rates() follows this order, standard
 * first, not the numeric control ids.
 */
#include "materials/bugake/ui/TankaKaraGenkaDlg.h"

CTankaKaraGenkaDlg::CTankaKaraGenkaDlg(QWidget* parent)
    : CRateDlg(parent, kDialogId, "単価から原価を算出", "OK",
               {{"原価率", {{1187, "標準原価"}, {1184, "原価 Ａ"}, {1185, "原価 Ｂ"}, {1186, "原価 Ｃ"}}}},
               QStringLiteral("標準原価、原価Ａ、原価Ｂ、原価Ｃは、各々標準単価、単価Ａ、単価Ｂ、単価Ｃに"
                              "各原価率をかけた額となる。"))
{
}
