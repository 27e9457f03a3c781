// Posting a quotation to the invoice side ("見積から請求へ転記"): the job's files are copied from
// DATA/見積 to DATA/請求 all or nothing, the copy's header becomes an invoice header, the ledger
// row gets its invoice number and date, the invoice cover gets the invoice descriptions, and the
// posting object adds the tax row the invoice settings ask for. The list window calls PostJob.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/Keys.h"

// 1 when at least one "<name>." file was found in DATA/見積 and every one was copied to
// DATA/請求 (replacing the same names there), else 0. The copies are one unit (see KoujiUnit.h),
// so a failed or killed copy leaves DATA/請求 as it was.
int CopyJobFilesToInvoice(std::string_view fileName);
// Whether DATA/請求 holds any "<name>." file.
bool HasInvoiceFiles(std::string_view fileName);
// Rewrites DATA/請求/<name>.KJH as an invoice header: side 1, the invoice number (12 bytes at
// most) and the invoice date. False after a message when it could not be read or saved.
bool MarkHeaderInvoiceSide(std::string_view fileName, std::string_view number, const PackedDate& date);
// When DATA/請求/<name>.SKM exists, empties its six description lines and fills them from
// 鏡請求内容.txt, else gives each line the last title used on the invoice side.
void ResetInvoiceCover(std::string_view fileName);

enum class TenkiResult { Posted, Declined, Failed };
class CKanriBangouFile;
// The whole posting of the ledger row `key`, with its questions and messages. A quotation number
// taken over as invoice number is recorded in `numbers` when given (the caller's store of the
// last numbers, so that it does not later write back an older one), else in a store of its own;
// either is saved at once.
TenkiResult PostJobToInvoice(std::int64_t key, CKanriBangouFile* numbers = nullptr);
