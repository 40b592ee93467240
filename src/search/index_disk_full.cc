/*
 * Asks the disk-full retry question unless the calling thread has turned asking off; each thread
 * starts with asking on.
 */
#include "search/index_disk_full.h"

#include "app/show_message.h"

namespace search {
namespace {

thread_local bool t_ask = true;

}  // namespace

void SetDiskFullQuestions(bool ask) { t_ask = ask; }

bool AskRetryDiskFull() {
  if (!t_ask) return false;
  constexpr unsigned kDiskFull = 329;
  std::uint32_t style = app::kButtonRetry | app::kButtonCancel | app::kDefaultSecond;
  return app::ShowMessage(style, kDiskFull) == app::kButtonRetry;
}

}  // namespace search
