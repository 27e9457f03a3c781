// The rounding dialog of a job's header: the edited records that differ take their place.
#pragma once

#include "common/HasuuSetteiRec.h"

// The records of `edited` that differ from those of `into` (compared as whole 16-byte records)
// replace them; true when any did.
bool TakeChangedHasuu(HasuuSetteiSet& into, const HasuuSetteiSet& edited);
