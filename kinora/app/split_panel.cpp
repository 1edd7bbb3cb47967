// The tree splitter: a split cursor and the release position.
#include "kinora/app/split_panel.h"

#include <QMouseEvent>

namespace kinora::app {

SplitPanel::SplitPanel(QWidget* parent) : QFrame(parent) {
  setCursor(Qt::SplitHCursor);
  setFixedWidth(4);
  setFrameShape(QFrame::NoFrame);
}

void SplitPanel::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  if (OnMouseUp) {
    OnMouseUp(int(event->position().x()));
  }
}

} // namespace kinora::app
