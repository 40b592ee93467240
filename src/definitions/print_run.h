// A print run from start to finish: the format read and checked, the records chosen, the pages
// drawn into a PDF under a temporary name beside the destination, and the PDF then put in
// place or handed to lp. Whatever fails, no half-written file is left behind.
#pragma once

#include <string>

#include "definitions/print_engine.h"

namespace storage {
struct Database;
}

namespace definitions {

// Where the pages go: a PDF file, or a CUPS printer (through lp). Both empty: no printer.
struct PrintDestination {
  std::string File;
  std::string Printer;
};

// Prints. True when the run ended normally or on a stop request (what was drawn is delivered);
// false after one message: 316 (no destination), 300/303/356 (format file), the format checks,
// 328 (the PDF cannot be created), 357 (it cannot be written or put in place), 348 (the
// printer failed). Nothing chosen prints nothing and succeeds.
[[nodiscard]] bool RunPrint(storage::Database* db, const PrintSettings& settings,
                            const PrintDestination& destination, const PrintHooks& hooks,
                            PrintOutcome* outcome = nullptr);

}  // namespace definitions
