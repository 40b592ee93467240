// The date tokens "{Today}", "{Yesterday}", "{Tomorrow}" and "{Now}": a text that is one of them
// (leading blanks and tabs aside, letters without case) stands for the current date or time.
#pragma once

#include <string>

#include "platform/system.h"

namespace values {

// Replaces *text by the date (short date picture) or time (FormatTime) it stands for at `now`;
// other text is left alone. True when it was replaced.
bool ExpandDateTokensAt(const platform::LocalTime& now, std::string* text);
// The same at the current local time.
bool ExpandDateTokens(std::string* text);

}  // namespace values
