// The program checks window.
#include "turnsim/app/program_checks_form.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace turnsim {

TFChecks::TFChecks(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TFChecks"));
  setWindowTitle(QStringLiteral("Program checks"));
  ListChecks = new QListWidget(this);
  ListChecks->setObjectName(QStringLiteral("ListChecks"));
  ListChecks->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ListChecks);
  resize(560, 220);
  connect(ListChecks, &QListWidget::itemSelectionChanged, this, &TFChecks::SelectionChanged);
}

// The old selection is kept only when the same row still exists in both lists and holds a finding
// with the same command and kind; with row 2 selected, a new list of three or more findings whose
// third entry matches keeps row 2.
void TFChecks::SetFindings(const std::vector<Finding>& findings) {
  const int selected = ListChecks->currentRow();
  const bool same = selected >= 0 && static_cast<std::size_t>(selected) < findings.size() &&
                    static_cast<std::size_t>(selected) < findings_.size() &&
                    findings[static_cast<std::size_t>(selected)].command ==
                        findings_[static_cast<std::size_t>(selected)].command &&
                    findings[static_cast<std::size_t>(selected)].kind ==
                        findings_[static_cast<std::size_t>(selected)].kind;
  findings_ = findings;
  // clear() and setCurrentRow emit itemSelectionChanged; filling_ keeps SelectionChanged quiet
  // until the list is rebuilt.
  filling_ = true;
  ListChecks->clear();
  for (const Finding& f : findings_) {
    ListChecks->addItem(QString::fromStdString(FindingLine(f)));
  }
  if (same) {
    ListChecks->setCurrentRow(selected);
  }
  filling_ = false;
  // When a selection was dropped, the list is now unselected, so the callback gets nothing once.
  if (selected >= 0 && !same) {
    SelectionChanged();
  }
}

void TFChecks::SelectionChanged() {
  if (filling_ || !selected_) {
    return;
  }
  const QList<QListWidgetItem*> items = ListChecks->selectedItems();
  const int row = items.isEmpty() ? -1 : ListChecks->row(items.front());
  // A row outside findings_ is reported as no selection.
  if (row < 0 || static_cast<std::size_t>(row) >= findings_.size()) {
    selected_(std::nullopt);
  } else {
    selected_(findings_[static_cast<std::size_t>(row)]);
  }
}

} // namespace turnsim
