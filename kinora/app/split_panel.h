// The thin panel between the scene tree and the view that the user drags to size the tree.
#pragma once

#include <QFrame>
#include <functional>

namespace kinora::app {

class SplitPanel : public QFrame {
  Q_OBJECT

public:
  explicit SplitPanel(QWidget* parent = nullptr);
  // Called with the x of the release, in the panel's own coordinates.
  std::function<void(int x)> OnMouseUp;

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace kinora::app
