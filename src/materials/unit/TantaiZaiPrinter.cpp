#include "materials/unit/TantaiZaiPrinter.h"

int CTantaiZaiPrinter::Setup(const ListPrintRequest&, const KoujiBunyaRec&, const TantaiGroupRec*,
                             const TantaiSymbolRec*)
{
    // The list's layout comes with its own change; until then nothing is printed.
    return 0;
}
