/*
 * Fetches field 11 of the own-company record; any value but 1 selects record 0.
 */
#include "estimate/print/MeisaiCompany.h"

#include "settings/JishaJouhou.h"

std::string MeisaiCompanyPrintName(int company)
{
    return JishaFieldText(TheJishaJouhou().Rec(company == 1 ? 1 : 0), 11);
}
