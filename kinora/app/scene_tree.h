// SceneTree: the main window's tree of the scene, with drag and drop of its nodes handed to its
// owner: the owner says which node takes a drop and does what the drop means; the tree itself
// never moves a node.
#pragma once

#include <QTreeWidget>
#include <functional>

namespace kinora::app {

class SceneTree : public QTreeWidget {
  Q_OBJECT

public:
  explicit SceneTree(QWidget* parent = nullptr);

  // Whether a node's label is being edited.
  bool Editing() const { return state() == QAbstractItemView::EditingState; }

  // A button pressed (Ctrl held or not), a drag started from the current node, whether a node
  // takes the drop, the drop on a node, the drag ended (dropped or not).
  std::function<void(bool ctrl)> OnMouseDown;
  std::function<void()> OnStartDrag;
  std::function<bool(QTreeWidgetItem* node)> OnDragOver;
  std::function<void(QTreeWidgetItem* node)> OnDragDrop;
  std::function<void()> OnEndDrag;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // The node whose icon or text is under the point; null elsewhere (the indentation, below the
  // last node).
  QTreeWidgetItem* LabelAt(const QPoint& at) const;
  bool dragging_ = false;
};

} // namespace kinora::app
