// The program checks window: the findings of the run so far, one a line. Selecting a line asks
// the main window to mark that motion's end on the view.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "turnsim/checks/program_checks.h"

class QListWidget;

namespace turnsim {

class TFChecks : public QWidget {
  Q_OBJECT

public:
  // Called with the selected finding, or nothing when no line is selected.
  using Selected = std::function<void(const std::optional<Finding>& finding)>;

  explicit TFChecks(QWidget* parent = nullptr);

  void SetSelected(Selected selected) { selected_ = std::move(selected); }
  // Shows `findings`; the line selected before stays selected while it is still listed.
  void SetFindings(const std::vector<Finding>& findings);

  QListWidget* ListChecks;

private:
  void SelectionChanged();

  std::vector<Finding> findings_;
  Selected selected_;
  bool filling_ = false;
};

} // namespace turnsim
