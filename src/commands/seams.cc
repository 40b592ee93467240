// The bodies here stand in for capabilities that do not exist yet: @-variables (expressions) and
// the data exchange advise loop. Each answers what is true while its capability is missing.
#include "commands/seams.h"

#include "commands/data_exchange.h"

namespace commands::seam {

std::string ExpandAtVariable(std::string_view) { return {}; }

void AdviseCommandRan(std::string_view name) { NotifyCommand(name); }

}  // namespace commands::seam
