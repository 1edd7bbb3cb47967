// The scene tree's drag and drop: a drag of the current node, accepted only over the labels the
// owner takes, ending in the owner's paste.
#include "kinora/app/scene_tree.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace kinora::app {

SceneTree::SceneTree(QWidget* parent) : QTreeWidget(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
}

void SceneTree::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) {
    OnMouseDown(event->modifiers() & Qt::ControlModifier);
  }
  QTreeWidget::mousePressEvent(event);
}

void SceneTree::startDrag(Qt::DropActions) {
  if (!currentItem()) {
    return;
  }
  if (OnStartDrag) {
    OnStartDrag();
  }
  dragging_ = true;
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setData("application/x-kinora-node", QByteArray());
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
  dragging_ = false;
  if (OnEndDrag) {
    OnEndDrag();
  }
}

QTreeWidgetItem* SceneTree::LabelAt(const QPoint& at) const {
  // The item's rectangle starts after the indentation and the branch mark: icon and text.
  QTreeWidgetItem* node = itemAt(at);
  return node && visualItemRect(node).contains(at) ? node : nullptr;
}

void SceneTree::dragEnterEvent(QDragEnterEvent* event) {
  if (dragging_ && event->source() == this) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void SceneTree::dragMoveEvent(QDragMoveEvent* event) {
  QTreeWidgetItem* node = LabelAt(event->position().toPoint());
  if (dragging_ && event->source() == this && node && OnDragOver && OnDragOver(node)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void SceneTree::dropEvent(QDropEvent* event) {
  QTreeWidgetItem* node = LabelAt(event->position().toPoint());
  if (!dragging_ || event->source() != this || !node || !OnDragOver || !OnDragOver(node)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (OnDragDrop) {
    OnDragDrop(node);
  }
}

} // namespace kinora::app
