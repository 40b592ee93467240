// The bodies here stand in for capabilities that do not exist yet. Each answers what is true
// while its capability is missing: no database can be open, so there is no database window, no
// record and no hit list; searches and file commands are not built.
#include "commands/seams.h"

namespace commands::seam {

RecordStatus ShownRecord() { return {}; }

bool ShownRecordField(std::string_view, FieldText*) { return false; }

std::string ExpandAtVariable(std::string_view) { return {}; }

std::uint32_t HitCount() { return 0; }

std::uint32_t HitPosition() { return 0; }

bool SaveShownRecordQuietly() { return false; }

bool ShowHit(std::uint32_t) { return false; }

void AdviseCommandRan(std::string_view) {}

}  // namespace commands::seam
