// The own company's postal code, telephone and fax as the printed forms show them: each with its
// label (〒, TEL, FAX) so that the two numbers are not taken for one; nothing when the fields are
// empty. CP932.
#pragma once

#include <string>

struct JishaJouhouRec;

std::string JishaPostalLine(const JishaJouhouRec& company);
std::string JishaTelLine(const JishaJouhouRec& company);
std::string JishaFaxLine(const JishaJouhouRec& company);
