// Fuzzes the query-by-form file reader and the saved-form decoder: any bytes are refused or give
// at most the bounded number of rows, and the search text built from them never reads past them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/query_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  search::QueryForm form;
  std::vector<long> damaged;
  if (!search::ParseQueryForm(bytes, &form, &damaged)) return 0;
  if (form.Rows.size() > search::kMaxFormRows) __builtin_trap();
  search::DecodeFormValues(bytes, &form);
  for (const search::FormRow& row : form.Rows) {
    if (row.Text.size() > search::kMaxBoxText) __builtin_trap();
  }
  (void)search::BuildFormSearch(form);
  (void)search::EncodeFormValues(form);
  return 0;
}
