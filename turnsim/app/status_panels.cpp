// The five panels of the status bar.
#include "turnsim/app/status_panels.h"

#include <algorithm>

namespace turnsim {

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("StatusBar1"));
  setSizeGripEnabled(true);
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    const bool last = i + 1 == panels_.size();
    if (last) {
      // The last panel also takes the rest of the bar.
      label->setMinimumWidth(kWidths[i]);
    } else {
      label->setFixedWidth(kWidths[i]);
    }
    addWidget(label, last ? 1 : 0);
    panels_[i] = label;
  }
}

int StatusPanels::WidthFor(int panel, const QString& text) const {
  const QLabel* label = Panel(panel);
  // The text, the label's frame on both sides and a little air, as QLabel lays it out.
  const int needed = label->fontMetrics().horizontalAdvance(text) + 2 * label->frameWidth() +
                     2 * label->margin() + label->fontMetrics().horizontalAdvance(QLatin1Char('x'));
  return std::max(kWidths[static_cast<std::size_t>(panel)], needed);
}

void StatusPanels::SetText(int panel, const QString& text) {
  QLabel* label = Panel(panel);
  label->setText(text);
  // A panel is never narrower than its design width, and never cuts its text.
  const int width = WidthFor(panel, text);
  if (panel + 1 == static_cast<int>(panels_.size())) {
    label->setMinimumWidth(width);
  } else {
    label->setFixedWidth(width);
  }
}

QString StatusPanels::Text(int panel) const {
  return Panel(panel)->text();
}

} // namespace turnsim
