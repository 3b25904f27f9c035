#pragma once
// The clause list as one line of LaTeX: inline mathematics, broken by
// "$\par $" so that long sets wrap. Ends in CR LF.

#include <string>

#include "model/clause_list.h"

namespace Kalotrax {

std::string ClauseSetText(const ClauseList& clauses);

}  // namespace Kalotrax
