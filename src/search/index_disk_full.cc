#include "search/index_disk_full.h"

#include "app/show_message.h"

namespace search {

bool AskRetryDiskFull() {
  constexpr unsigned kDiskFull = 329;
  std::uint32_t style = app::kButtonRetry | app::kButtonCancel | app::kDefaultSecond;
  return app::ShowMessage(style, kDiskFull) == app::kButtonRetry;
}

}  // namespace search
