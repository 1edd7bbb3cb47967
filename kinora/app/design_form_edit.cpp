// The main window's editing commands: the selection from the tree and by picking (frame, face,
// vertex), the status display after every redraw, dragging the selection with the mouse, the
// clipboard and drag and drop in the tree, deleting, new frames and lights, the transform panel,
// colours and the camera commands.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>
#include <cmath>
#include <numbers>

#include "kinora/app/design_form.h"
#include "kinora/app/dialog_service.h"
#include "kinora/app/material_form.h"
#include "kinora/app/texture_form.h"
#include "kinora/app/wrap_form.h"
#include "kinora/scene/d3d_view.h"
#include "kinora/scene/failure_report.h"
#include "kinora/scene/scene_ops.h"
#include "kinora/scene/vport.h"

namespace kinora::app {

namespace {

// Each channel is clamped to 0..1, scaled to 0..255 and rounded half away from zero, so 0.5 gives
// 128 and 1.2 gives 255; the alpha channel is dropped.
QColor ToQColor(rm::Color c) {
  const auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return QColor(byte(c.r), byte(c.g), byte(c.b));
}

// The alpha is always 1, and a round trip is not exact: 0.5 becomes 128 in ToQColor and comes back
// as 128/255, about 0.502.
rm::Color FromQColor(const QColor& c) {
  return {float(c.red()) / 255, float(c.green()) / 255, float(c.blue()) / 255, 1};
}

} // namespace

// Null when the node's object is a light, builder, texture or anything else that is not a frame.
rm::Frame* TDesignForm::NodeFrame(const QTreeWidgetItem* node) const {
  rm::Object* object = NodeObject(node);
  return scene::IsFrame(object) ? static_cast<rm::Frame*>(object) : nullptr;
}

// A text that does not convert is reported through the dialog service, and the caller then leaves
// the scene unchanged.
bool TDesignForm::ReadNumber(const QLineEdit* edit, float& value) {
  return ReadFloat(dialogs_, edit, value);
}

// Rebuilds the selection from a tree node. The updatingTree_ guard skips the current-item changes
// that happen while nodes are moved or deleted, so the selection is never read from a half-moved
// tree.
void TDesignForm::TreeChange(QTreeWidgetItem* node) {
  if (updatingTree_) {
    return;
  }
  rm::Object* object = NodeObject(node);
  // Copy is disabled for lights because PasteClipboard does not paste them.
  if (cmdCopy_) {
    cmdCopy_->setEnabled(!scene::IsLight(object));
  }
  QTreeWidgetItem* frameNode = CurrentFrameNode();
  selectedFrame_ = frameNode ? NodeFrame(frameNode) : nullptr;
  selectedTexture_ = scene::IsTexture(object) ? static_cast<rm::Texture*>(object) : nullptr;
  // The previous builder and face are recorded only when a builder node is chosen; the face and
  // vertex are always cleared, since a tree node never stands for a face.
  if (scene::IsBuilder(object)) {
    previousBuilder_ = selectedBuilder_;
    previousFace_ = selectedFace_;
    selectedBuilder_ = static_cast<rm::MeshBuilder*>(object);
  } else {
    selectedBuilder_.reset();
  }
  selectedFace_.reset();
  selectedVertex_ = -1;
  ShowSelection();
}

// Clicks on the same builder step down one level each time: the first picks the builder and its
// frame, a second the face, and a third on the same face the vertex. The selection is cleared
// first, so a miss leaves nothing selected.
void TDesignForm::PickAt(Qt::MouseButton button, int x, int y) {
  view_->setFocus();
  pickButton_ = button;
  lastX_ = x;
  lastY_ = y;
  previousBuilder_ = selectedBuilder_;
  previousFace_ = selectedFace_;
  selectedFace_.reset();
  selectedBuilder_.reset();
  selectedFrame_.reset();
  selectedVertex_ = -1;
  rm::Viewport* viewport = vport_->GetViewport();
  std::vector<rm::PickRecord> picks;
  // Pick gets the click with the viewport's own offset added, because x and y count from the
  // viewport's corner.
  if (!viewport || rm::Failed(viewport->Pick(x + viewport->GetX(), y + viewport->GetY(), picks)) ||
      picks.empty()) {
    ShowSelection();
    return;
  }
  const rm::PickRecord& pick = picks.front();
  if (!pick.frames.empty()) {
    // The frame taken is the last one in the first record's frame list.
    selectedFrame_ = pick.frames.back();
  }
  if (scene::IsBuilder(pick.visual.get())) {
    selectedBuilder_ = static_cast<rm::MeshBuilder*>(pick.visual.get());
    // A frame is needed because PickFace works in it and PickVertex uses it as the view's
    // reference frame.
    if (selectedBuilder_ == previousBuilder_ && selectedFrame_) {
      // A second click on the same builder: a face; the right button takes the nearest face
      // under the cursor by our own test.
      const rm::FaceList& faces = selectedBuilder_->faces;
      if (button == Qt::RightButton) {
        selectedFace_ = scene::PickFace(*viewport, *selectedFrame_, *selectedBuilder_,
                                        x + viewport->GetX(), y + viewport->GetY());
      } else if (pick.faceIndex >= 0 && std::size_t(pick.faceIndex) < faces.size()) {
        selectedFace_ = faces[std::size_t(pick.faceIndex)];
      }
      if (selectedFace_ && selectedFace_ == previousFace_) {
        PickVertex(x, y); // the third click on the same face
      }
    }
  }
  // FindSelected moves the tree's current item, which runs TreeChange and clears the face and
  // vertex, takes the frame from the tree and overwrites the previous builder. These are saved
  // before the call and put back after it, so the next click can still compare with them.
  if (selectedBuilder_) {
    // Selecting the builder's node makes the tree's selection follow; the face, the vertex and
    // the picked frame stay what the click chose.
    const rm::Ref<rm::Face> face = selectedFace_;
    const int vertex = selectedVertex_;
    const rm::Ref<rm::Frame> frame = selectedFrame_;
    const rm::Ref<rm::MeshBuilder> builder = selectedBuilder_;
    const rm::Ref<rm::MeshBuilder> previous = previousBuilder_;
    FindSelected();
    selectedBuilder_ = builder;
    selectedFrame_ = frame;
    selectedFace_ = face;
    selectedVertex_ = vertex;
    previousBuilder_ = previous;
  }
  ShowSelection();
}

// The first face vertex whose projection lies within 4 pixels on both axes wins, not the nearest
// one. Out-of-range indices in the face are skipped, and -1 stays when nothing is close enough.
void TDesignForm::PickVertex(int x, int y) {
  selectedVertex_ = -1;
  if (!selectedFace_ || !selectedBuilder_) {
    return;
  }
  // The picked frame becomes the reference frame before the builder's vertices are projected.
  view_->SetReferenceFrame(selectedFrame_.get());
  const std::vector<rm::Vector>& vertices = selectedBuilder_->vertices;
  for (int index : selectedFace_->vertices) {
    if (index < 0 || std::size_t(index) >= vertices.size()) {
      continue;
    }
    const QPoint at = vport_->ProjectPoint(vertices[std::size_t(index)]);
    if (std::abs(at.x() - x) < 5 && std::abs(at.y() - y) < 5) {
      // The first vertex of the builder at exactly that place.
      const rm::Vector point = vertices[std::size_t(index)];
      // Duplicates resolve to the lowest index. If vertices 3 and 7 sit at the same point and the
      // face uses 7, selectedVertex_ becomes 3.
      for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (vertices[i] == point) {
          selectedVertex_ = int(i);
          return;
        }
      }
    }
  }
}

// Each dialog gets the most specific selected object it can show. The material dialog takes the
// face, else the builder, else the frame. The texture dialog takes the face, builder, texture or
// frame. The wrap dialog takes the face or builder, else null. A texture node alone shows the
// frame, the texture and no wrap.
void TDesignForm::ShowSelectionInDialogs() {
  rm::Object* face = selectedFace_.get();
  rm::Object* builder = selectedBuilder_.get();
  rm::Object* texture = selectedTexture_.get();
  rm::Object* frame = selectedFrame_.get();
  ShowInDialogs(face      ? face
                : builder ? builder
                          : frame,
                face      ? face
                : builder ? builder
                : texture ? texture
                          : frame,
                face ? face : builder);
}

// The dialogs may not exist yet, so each is checked. Passing nulls empties them, which
// cmdDeleteClick does before the objects go.
void TDesignForm::ShowInDialogs(rm::Object* material, rm::Object* texture, rm::Object* wrap) {
  if (materialForm_) {
    materialForm_->ShowObject(material);
  }
  if (textureForm_) {
    textureForm_->ShowObject(texture);
  }
  if (wrapForm_) {
    wrapForm_->ShowObject(wrap, selectedBuilder_.get());
  }
}

void TDesignForm::cmdMaterialClick() {
  ShowTool(materialForm_);
}

void TDesignForm::cmdTextureClick() {
  ShowTool(textureForm_);
}

void TDesignForm::cmdWrapClick() {
  ShowTool(wrapForm_);
}

// The dialog's contents are refreshed before it is shown, so an opened dialog never shows a stale
// object.
void TDesignForm::ShowTool(QDialog* form) {
  ShowSelectionInDialogs();
  form->show();
  form->raise();
  form->activateWindow();
}

// Needs at least 13 status panels. Odd panels 1 to 11 get the world x, y, z and then the
// parent-relative x, y, z. Panel 12 gets "class - name" of the current tree item.
void TDesignForm::ShowSelection() {
  if (!statBar_ || statPanels_.size() < 13) {
    return;
  }
  statBar_->clearMessage();
  ShowSelectionInDialogs();
  const auto fixed = [](float v) { return QString::number(double(v), 'f', 2); };
  // The position comes from the tree's frame node. The box below comes from selectedFrame_, which
  // after a pick can be a different frame.
  QTreeWidgetItem* frameNode = CurrentFrameNode();
  rm::Frame* nodeFrame = frameNode ? NodeFrame(frameNode) : nullptr;
  const rm::Vector world = nodeFrame ? nodeFrame->GetPosition(view_->GetRootFrame()) : rm::Vector{};
  const rm::Vector local =
      nodeFrame ? nodeFrame->GetPosition(nodeFrame->GetParent()) : rm::Vector{};
  const float values[] = {world.x, world.y, world.z, local.x, local.y, local.z};
  for (int i = 0; i < 6; ++i) {
    statPanels_[std::size_t(1 + 2 * i)]->setText(nodeFrame ? fixed(values[i]) : QString());
  }
  const rm::Object* object = NodeObject(tree_->currentItem());
  statPanels_[12]->setText(
      object ? QString("%1 - %2").arg(QString::fromStdString(scene::ClassNameOf(object)),
                                      QString::fromStdString(scene::NameOf(object)))
             : QString());
  rm::Frame* frame = selectedFrame_.get();
  rm::Box box;
  // A builder's own box takes precedence; with no builder, or when the frame box fails, the box is
  // all zeros.
  if (selectedBuilder_) {
    box = selectedBuilder_->GetBox().value_or(rm::Box{});
  } else if (!frame || rm::Failed(scene::FrameBox(frame, box))) {
    box = {};
  }
  const auto triple = [&](rm::Vector v, const char* between) {
    return QString::asprintf("%.2f", double(v.x)) + between +
           QString::asprintf("%.2f", double(v.y)) + between +
           QString::asprintf("%.2f", double(v.z));
  };
  boxPanels_[1]->setText(triple(box.min, " ; "));
  boxPanels_[3]->setText(triple(box.max, " ; "));
  // The third box panel gives the size. For min (-1,0,-1) and max (1,2,1) it reads "2.00 x 2.00 x
  // 2.00".
  boxPanels_[5]->setText(triple(box.max - box.min, " x "));
  // repaint draws the panels at once instead of waiting for the event loop.
  statBar_->repaint();
  boxStat_->repaint();
  view_->SetReferenceFrame(frame);
}

// Works only with a selected frame and Manip checked. The movement is measured from the last
// point, which PickAt or the previous drag stored.
void TDesignForm::DragSelection(Qt::MouseButtons buttons, int x, int y) {
  if (!selectedFrame_ || !manip_->isChecked()) {
    return;
  }
  const float dx = float(x - lastX_), dy = float(y - lastY_);
  lastX_ = x;
  lastY_ = y;
  rm::Frame* frame = selectedFrame_.get();
  if (buttons & Qt::LeftButton) {
    // The axis lies in the camera frame, perpendicular to the drag. The angle d/sqrt(2500+d²)
    // stays below 1 radian: a 50-pixel drag turns about 0.707.
    const float d = std::sqrt(dx * dx + dy * dy);
    // No displacement, no axis: nothing turns.
    if (d > 0) {
      const float angle = d / std::sqrt(50.0f * 50.0f + d * d);
      frame->SetRotation(vport_->GetCamera(), {-dy / d, -dx / d, 0}, angle);
      view_->Step();
      // One Step applies the set rotation. Setting it back to angle 0 keeps later Steps from
      // turning the frame again.
      frame->SetRotation(sceneFrame_.get(), {1, 0, 0}, 0);
    }
  } else if (buttons & Qt::RightButton) {
    rm::Viewport* viewport = vport_->GetViewport();
    // The scene frame itself is never moved this way.
    if (frame != sceneFrame_.get() && viewport) {
      // The frame's origin moves with the cursor in the plane of the screen at its depth.
      const rm::Vector position = frame->GetPosition(sceneFrame_.get());
      rm::Vector4 screen;
      const rm::Vector world = sceneFrame_->Transform(position);
      if (!rm::Failed(viewport->Transform(screen, world))) {
        // Screen coordinates are homogeneous, so adding dx*w moves the projected point by exactly
        // dx pixels while keeping the depth.
        screen.x += dx * screen.w;
        screen.y += dy * screen.w;
        rm::Vector moved;
        if (!rm::Failed(viewport->InverseTransform(moved, screen))) {
          // A failed transform leaves the frame where it was, but it still Steps and marks the
          // scene modified.
          frame->SetPosition(sceneFrame_.get(), sceneFrame_->InverseTransform(moved));
        }
      }
      view_->Step();
    }
  } else {
    // Other buttons change nothing and do not mark the scene.
    return;
  }
  MarkModified();
}

void TDesignForm::SetPasteEnabled(bool copy, bool reference) {
  cmdPasteCopy_->setEnabled(copy);
  cmdPasteRef_->setEnabled(reference);
}

// Ignored while a label is being edited. cut_ is cleared so the next paste copies instead of
// moving. Paste-copy is disabled for textures, while paste-reference always stays enabled.
void TDesignForm::cmdCopyClick() {
  if (tree_->Editing() || !tree_->currentItem()) {
    return;
  }
  cut_ = false;
  clipboardNode_ = tree_->currentItem();
  SetPasteEnabled(!scene::IsTexture(NodeObject(clipboardNode_)), true);
}

// Cut toggles its mark, kept in UserRole+2. Cutting A and then B undims A and makes B the
// clipboard. Cutting B again clears the clipboard and disables both pastes.
void TDesignForm::cmdCutClick() {
  QTreeWidgetItem* node = tree_->currentItem();
  if (tree_->Editing() || !node) {
    return;
  }
  // The cut mark shows as a dimmed label.
  cut_ = !node->data(0, Qt::UserRole + 2).toBool();
  if (clipboardNode_ && clipboardNode_ != node) {
    clipboardNode_->setData(0, Qt::UserRole + 2, false);
    clipboardNode_->setForeground(0, QBrush());
  }
  node->setData(0, Qt::UserRole + 2, cut_);
  node->setForeground(0, cut_ ? QBrush(Qt::gray) : QBrush());
  clipboardNode_ = cut_ ? node : nullptr;
  // While something is cut, only paste-copy is enabled; it moves the node.
  SetPasteEnabled(cut_, false);
}

// copy_ tells PasteClipboard to make copies. With a pending cut the clipboard is moved instead.
void TDesignForm::cmdPasteCopyClick() {
  if (tree_->Editing()) {
    return;
  }
  copy_ = true;
  if (cut_) {
    MoveClipboard();
  } else {
    PasteClipboard();
  }
}

void TDesignForm::cmdPasteRefClick() {
  if (tree_->Editing()) {
    return;
  }
  copy_ = false;
  PasteClipboard();
}

// The clipboard object is attached to the current frame node's frame, then taken from its former
// parent. A visual whose node has no parent frame is not moved.
void TDesignForm::MoveClipboard() {
  QTreeWidgetItem* targetNode = CurrentFrameNode();
  if (!clipboardNode_ || !targetNode) {
    return;
  }
  rm::Frame* target = NodeFrame(targetNode);
  rm::Object* object = NodeObject(clipboardNode_);
  rm::Frame* former = NodeFrame(clipboardNode_->parent());
  if (scene::IsFrame(object)) {
    // AddChild gives the frame its new parent, so no delete from the former parent follows.
    if (!target->AddChild(rm::Ref<rm::Frame>(static_cast<rm::Frame*>(object)))) {
      scene::ReportFailure("_Edit", 61, rm::D3DRMERR_BADVALUE, "IDstFrame->AddChild(Isf)");
      return;
    }
  } else if (scene::IsLight(object)) {
    rm::Ref<rm::Light> light(static_cast<rm::Light*>(object));
    target->AddLight(light);
    // When the light's former frame is the target, it is added and not deleted, so it is not lost.
    if (former && former != target) {
      former->DeleteLight(light.get());
    }
  } else if (former) {
    rm::Ref<rm::Object> visual(object);
    target->AddVisual(visual);
    // The former frame holds it once less (moved onto its own frame, it stays there once).
    if (!former->DeleteVisual(visual.get())) {
      scene::ReportFailure("_Edit", 75, rm::D3DRMERR_NOTFOUND, "Isf->DeleteVisual(Ivi)");
      return;
    }
  } else {
    return;
  }
  // The node goes under the target as its last child.
  QTreeWidgetItem* node = clipboardNode_;
  // The guard keeps TreeChange from running while the node is detached and re-attached.
  updatingTree_ = true;
  if (QTreeWidgetItem* parent = node->parent()) {
    parent->removeChild(node);
  } else {
    tree_->takeTopLevelItem(tree_->indexOfTopLevelItem(node));
  }
  targetNode->addChild(node);
  node->setData(0, Qt::UserRole + 2, false);
  node->setForeground(0, QBrush());
  updatingTree_ = false;
  cut_ = false;
  clipboardNode_ = nullptr;
  SetPasteEnabled(false, false);
  view_->Step();
  MarkModified();
}

// Frames are copied or referenced whole by CopyFrameInto, and the tree is rebuilt to show their
// subtrees. Visuals get one new node. Lights and visuals other than builders make no change and do
// not mark the scene.
void TDesignForm::PasteClipboard() {
  QTreeWidgetItem* targetNode = CurrentFrameNode();
  if (!clipboardNode_ || !targetNode) {
    return;
  }
  rm::Frame* target = NodeFrame(targetNode);
  rm::Object* object = NodeObject(clipboardNode_);
  if (scene::IsFrame(object)) {
    scene::CopyFrameInto(target, static_cast<rm::Frame*>(object), copy_);
    RebuildTree();
    view_->Step();
  } else if (scene::IsVisual(object)) {
    if (!copy_) {
      target->AddVisual(rm::Ref<rm::Object>(object));
      AddNode(targetNode, object);
    } else if (scene::IsBuilder(object)) {
      const rm::Ref<rm::MeshBuilder> clone =
          scene::CloneBuilder(*static_cast<rm::MeshBuilder*>(object));
      // A copied builder is a clone named after the original, so "CUBE" gives "CUBE_clone".
      clone->SetName(object->GetName() + "_clone");
      target->AddVisual(clone);
      AddNode(targetNode, clone.get());
    } else {
      return; // other visuals are not copied
    }
  } else {
    return; // lights are not pasted
  }
  view_->Step();
  MarkModified();
}

// The Ctrl state at the press decides whether the drop copies or references.
void TDesignForm::TreeMouseDown(bool ctrl) {
  copy_ = ctrl;
}

// cut_ is cleared, so a drop always pastes instead of moving the dragged node.
void TDesignForm::TreeStartDrag() {
  cut_ = false;
  clipboardNode_ = tree_->currentItem();
}

// Only frame nodes take a drop, and only while a drag holds a clipboard node.
bool TDesignForm::TreeDragOver(QTreeWidgetItem* node) const {
  return clipboardNode_ && scene::IsFrame(NodeObject(node));
}

void TDesignForm::TreeDragDrop(QTreeWidgetItem* node) {
  if (!TreeDragOver(node)) {
    return;
  }
  // The drop target becomes current so that CurrentFrameNode in PasteClipboard resolves to it.
  tree_->setCurrentItem(node);
  PasteClipboard();
}

// The clipboard is emptied whether or not a drop happened.
void TDesignForm::TreeEndDrag() {
  clipboardNode_ = nullptr;
  SetPasteEnabled(false, false);
}

// The clipboard is forgotten together with the selection, since its node may be among those
// deleted.
void TDesignForm::DropSelection() {
  selectedVertex_ = -1;
  clipboardNode_ = nullptr;
  cut_ = false;
  selectedFace_.reset();
  selectedFrame_.reset();
  selectedBuilder_.reset();
  selectedTexture_.reset();
  previousBuilder_.reset();
  previousFace_.reset();
}

void TDesignForm::cmdDeleteClick() {
  QTreeWidgetItem* node = tree_->currentItem();
  if (tree_->Editing() || !node) {
    return;
  }
  const rm::Object* object = NodeObject(node);
  const QString text = QString("%1 - %2").arg(QString::fromStdString(scene::ClassNameOf(object)),
                                              QString::fromStdString(scene::NameOf(object)));
  // Nothing is deleted unless the user answers Ok to a question showing "class - name".
  if (dialogs_.Message(text, "Delete", DialogService::Icon::Question,
                       DialogService::Buttons::OkCancel) != DialogService::Answer::Ok) {
    return;
  }
  SetPasteEnabled(false, false);
  ShowInDialogs(nullptr, nullptr, nullptr);
  DeleteNode(node);
  view_->Step();
  MarkModified();
}

void TDesignForm::DeleteNode(QTreeWidgetItem* node) {
  DropSelection();
  // Anything the deleted nodes pointed at may go with them: the clipboard is emptied above.
  rm::Ref<rm::Object> object(NodeObject(node));
  QTreeWidgetItem* parentNode = node->parent();
  if (object && parentNode) {
    // Only a node whose parent holds a frame has its object detached. A top-level node only loses
    // its tree node.
    if (rm::Frame* parent = NodeFrame(parentNode)) {
      if (scene::IsFrame(object.get())) {
        auto* frame = static_cast<rm::Frame*>(object.get());
        // A frame's contents are cleared before it is detached from its parent.
        scene::ClearFrame(frame);
        parent->DeleteChild(frame);
      } else if (scene::IsLight(object.get())) {
        parent->DeleteLight(static_cast<rm::Light*>(object.get()));
      } else {
        parent->DeleteVisual(object.get());
      }
    }
  }
  // Deleting the item takes its whole subtree. The guard blocks TreeChange until then, and the
  // selection is rebuilt from the new current item afterwards.
  updatingTree_ = true;
  delete node; // with its subtree
  updatingTree_ = false;
  TreeChange(tree_->currentItem());
}

void TDesignForm::AddNewNode(QTreeWidgetItem* target, rm::Object* object) {
  QTreeWidgetItem* node = AddNode(target, object);
  target->setExpanded(true);
  tree_->scrollToItem(node);
  // Making the node current runs TreeChange, which selects the new object.
  tree_->setCurrentItem(node);
}

void TDesignForm::cmdNewFrameClick() {
  QTreeWidgetItem* targetNode = CurrentFrameNode();
  if (!targetNode) {
    return;
  }
  // The new frame is created as a child of the target frame, so no AddChild follows.
  const rm::Ref<rm::Frame> frame = view_->GetRM()->CreateFrame(NodeFrame(targetNode));
  frame->SetName("FRAME");
  AddNewNode(targetNode, frame.get());
  view_->Step();
}

void TDesignForm::NewLightClick(rm::LightType type) {
  QTreeWidgetItem* targetNode = CurrentFrameNode();
  if (!targetNode) {
    return;
  }
  // Indexed by the light type's integer value, so the order must follow the enum's order: ambient,
  // point, spot, directional, parallel point.
  static const char* const names[] = {"AMBIENT", "POINT", "SPOT", "DIRECTIONAL", "PARALLELPOINT"};
  const rm::Ref<rm::Light> light = view_->GetRM()->CreateLightRGB(type, 0.5f, 0.5f, 0.5f);
  light->SetName(names[int(type)]);
  NodeFrame(targetNode)->AddLight(light);
  AddNewNode(targetNode, light.get());
  view_->Step();
}

void TDesignForm::ScaleClick(const QString& caption) {
  float s = 0;
  if (!ReadNumber(edScale_, s)) {
    return;
  }
  // A caption ending in '/' divides, so a step of 2 gives a factor of 0.5. The first letter picks
  // the axis; any other caption, such as "All", scales all three. "Y*" with 2 gives (1,2,1).
  const bool shrink = caption.endsWith('/');
  if (shrink && s == 0) {
    // A shrink by a step of 0 would scale by infinity and lose the geometry for good.
    dialogs_.Error("The scale step must not be 0", QString::fromLatin1(kApplicationTitle));
    return;
  }
  const float factor = shrink ? 1 / s : s;
  rm::Vector scale{1, 1, 1};
  if (caption.startsWith('X')) {
    scale.x = factor;
  } else if (caption.startsWith('Y')) {
    scale.y = factor;
  } else if (caption.startsWith('Z')) {
    scale.z = factor;
  } else {
    scale = {factor, factor, factor};
  }
  // A builder is scaled in its own vertex coordinates. A frame gets the scale combined before its
  // current transform.
  if (selectedBuilder_) {
    selectedBuilder_->Scale(scale);
  } else if (selectedFrame_) {
    selectedFrame_->AddScale(rm::CombineType::Before, scale);
  } else {
    return;
  }
  view_->Step();
  MarkModified();
}

void TDesignForm::PositionClick(const QString& caption) {
  float t = 0;
  if (!ReadNumber(edPos_, t) || caption.size() < 2) {
    return;
  }
  // The second character '-' negates the step, and the first picks X, Y or else Z. "Y-" with 0.5
  // moves by (0,-0.5,0).
  const float step = caption.at(1) == '-' ? -t : t;
  rm::Vector d;
  (caption.at(0) == 'X' ? d.x : caption.at(0) == 'Y' ? d.y : d.z) = step;
  // A selected vertex moves alone, a builder moves all its vertices, and a frame moves as a whole.
  if (selectedBuilder_ && selectedVertex_ >= 0 &&
      std::size_t(selectedVertex_) < selectedBuilder_->vertices.size()) {
    rm::Vector& vertex = selectedBuilder_->vertices[std::size_t(selectedVertex_)];
    vertex = vertex + d;
  } else if (selectedBuilder_) {
    selectedBuilder_->Translate(d);
  } else if (selectedFrame_) {
    // Relative to the scene frame, not to the parent.
    selectedFrame_->SetPosition(sceneFrame_.get(),
                                selectedFrame_->GetPosition(sceneFrame_.get()) + d);
  } else {
    return;
  }
  view_->Step();
  MarkModified();
}

// The caption's second character names the axis, and a final '+' turns forward, anything else
// backward. Degrees become radians, so 90 gives about 1.5708.
void TDesignForm::RotateClick(const QString& caption) {
  float degrees = 0;
  if (!ReadNumber(edRot_, degrees) || caption.size() < 4) {
    return;
  }
  const float a = degrees * std::numbers::pi_v<float> / 180;
  const QChar axisName = caption.at(1);
  const rm::Vector axis = axisName == 'X'   ? rm::Vector{1, 0, 0}
                          : axisName == 'Y' ? rm::Vector{0, 1, 0}
                                            : rm::Vector{0, 0, 1};
  const float angle = caption.endsWith('+') ? a : -a;
  if (selectedBuilder_) {
    scene::RotateBuilder(*selectedBuilder_, axis, angle);
  } else if (selectedFrame_) {
    selectedFrame_->AddRotation(rm::CombineType::Before, axis, angle);
  } else {
    return;
  }
  view_->Step();
  MarkModified();
}

// The dialog starts from the target's colour. A vertex without its own colour starts white, a
// builder starts from its first face, and anything else starts black. Cancelling changes nothing.
void TDesignForm::cmdColorClick() {
  rm::MeshBuilder* builder = selectedBuilder_.get();
  const bool vertex =
      builder && selectedVertex_ >= 0 && std::size_t(selectedVertex_) < builder->vertices.size();
  // The light and frame cases use the tree's current item, not the picked frame.
  rm::Object* node = NodeObject(tree_->currentItem());
  rm::Color current{0, 0, 0, 1};
  if (vertex) {
    if (std::size_t(selectedVertex_) < builder->vertexColors.size()) {
      current = builder->vertexColors[std::size_t(selectedVertex_)];
    } else {
      current = {1, 1, 1, 1};
    }
  } else if (selectedFace_) {
    current = selectedFace_->color;
  } else if (builder && !builder->faces.empty()) {
    current = builder->faces.FaceColor(0);
  } else if (scene::IsLight(node)) {
    current = static_cast<rm::Light*>(node)->GetColor();
  } else if (scene::IsFrame(node)) {
    current = static_cast<rm::Frame*>(node)->GetColor();
  }
  const std::optional<QColor> chosen = dialogs_.ChooseColor(ToQColor(current));
  if (!chosen) {
    return;
  }
  const rm::Color color = FromQColor(*chosen);
  if (vertex) {
    // Every vertex needs a colour once they are drawn in theirs: the others keep the colour of
    // their first face.
    if (builder->vertexColors.size() != builder->vertices.size()) {
      builder->vertexColors.assign(builder->vertices.size(), current);
      for (std::size_t f = builder->faces.size(); f-- > 0;) {
        for (int v : builder->faces.FaceVertices(f)) {
          builder->vertexColors[std::size_t(v)] = builder->faces.FaceColor(f);
        }
      }
    }
    // The builder then draws from vertex colours; setting a face's colour switches it back to face
    // colours.
    builder->colorSource = rm::ColorSource::Vertex;
    builder->vertexColors[std::size_t(selectedVertex_)] = color;
  } else if (selectedFace_) {
    if (builder) {
      builder->colorSource = rm::ColorSource::Face;
    }
    selectedFace_->color = color;
  } else if (builder) {
    builder->SetColor(color);
  } else if (scene::IsLight(node)) {
    static_cast<rm::Light*>(node)->SetColor(color);
  } else if (scene::IsFrame(node)) {
    static_cast<rm::Frame*>(node)->SetColor(color);
  } else {
    return;
  }
  view_->Step();
  MarkModified();
}

void TDesignForm::cmdLookAtClick() {
  QTreeWidgetItem* node = CurrentFrameNode();
  if (!node) {
    return;
  }
  // The camera turns toward the current frame node's frame, relative to the scene frame. A refusal
  // is reported and nothing is redrawn.
  if (!vport_->GetCamera()->LookAt(NodeFrame(node), sceneFrame_.get())) {
    scene::ReportFailure("_Look", 6, rm::D3DRMERR_BADVALUE,
                         "Vport->GetCamera()->LookAt(Itarget, IScene, D3DRMCONSTRAIN_Z)");
    return;
  }
  view_->Step();
}

void TDesignForm::cmdLookFromClick() {
  // Does nothing when no frame node is found.
  if (QTreeWidgetItem* node = CurrentFrameNode()) {
    vport_->LookFrom(NodeFrame(node), true);
  }
}

} // namespace kinora::app
