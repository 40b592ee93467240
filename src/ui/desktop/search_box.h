// The search box of the frame's tool bar: the query text with the recent searches of the settings
// as its list, the four searches (Find, Widen, Narrow, Exclude), the moves to the previous and next
// hit, and the hit count. It only turns what the user does into command lines for the frame.
#pragma once

#include <QToolBar>
#include <functional>
#include <string>
#include <string_view>

class QComboBox;
class QLabel;

namespace desktop {

class SearchBox : public QToolBar {
 public:
  // `run_line` runs a command line; `page` moves by hits (+1 next, -1 previous).
  SearchBox(std::function<void(std::string_view)> run_line, std::function<void(int)> page,
            QWidget* parent);

  // Shows the recent searches and "hit n of m" (no hit list when count is 0).
  void Refresh(std::uint32_t position, std::uint32_t count, bool database);
  // Runs `command` (Find, Widen, Narrow, Exclude) with the text typed; false when it is empty.
  bool Search(std::string_view command);
  void FocusQuery();
  [[nodiscard]] QComboBox* Query() const { return query_; }
  [[nodiscard]] QLabel* HitLabel() const { return hits_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(std::string_view)> run_line_;
  QComboBox* query_;
  QLabel* hits_;
};

}  // namespace desktop
