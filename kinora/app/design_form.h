// TDesignForm: kinora's main window. It holds the view with its viewport and the keypad camera
// controller, the scene frame everything loaded goes into, the scene tree, the file commands
// (open and save of meshes, frames, scenes and textures), the caption with its modified mark,
// and the closing question.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

#include "kinora/app/scene_tree.h"
#include "kinora/rm/retained_mode.h"
#include "kinora/scene/sample_ctrl.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QCheckBox;
class QMenu;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;
class QVBoxLayout;

namespace kinora::scene {
class TD3dView;
class TVport;
} // namespace kinora::scene

namespace kinora::app {

class DialogService;
class SplitPanel;
class TMaterialForm;
class TTextureForm;
class TWrapForm;
class TSetupForm;
class TSaveForm;
class TSplashForm;

// The application's title, the first part of every caption.
inline constexpr const char* kApplicationTitle = "Kinora";

// The tree images, by object kind.
enum TreeImage : int {
  imgVisual = 0,
  imgFrame = 1,
  imgBuilder = 2,
  imgTexture = 3,
  imgAmbient = 4,
  imgSpot = 5,
  imgPoint = 6,
  imgDirectional = 7,
  imgParallelPoint = 8,
};
// The image of an object's node: its class name, for lights also its type.
int TreeImageOf(const rm::Object* object);

class TDesignForm : public QMainWindow {
  Q_OBJECT

public:
  // Builds the window and loads the start file: "aprox.x" of the working directory when
  // `startFile` is empty, else that file (and then a load failure is shown).
  TDesignForm(DialogService& dialogs, const QString& startFile = QString(),
              QWidget* parent = nullptr);
  ~TDesignForm() override;

  // Caption "Kinora - NAME" with " [Modified]" when modified and the name is not "Untitled".
  void SetFileName(const QString& name, bool modified);
  void MarkModified();
  const QString& FileName() const { return fileName_; }
  bool Modified() const { return modified_; }

  // The frame of the selected node or of the nearest node above it that holds a frame.
  QTreeWidgetItem* CurrentFrameNode() const;
  void RebuildTree();
  // What the property dialogs call after they change the scene: a view Step and MarkModified.
  void UpdateScene();

  // Loads the texture of a file name met in a file: the name with ".BMP", else with ".PPM",
  // found through the search path (the "Textures" folder beside the program included) in any
  // letter case.
  rm::Result TextureFileCallback(const std::string& name, rm::Ref<rm::Texture>& texture);

  // Asks whether to save a modified scene; false when the user cancelled (or a save failed).
  bool AskSaveChanges();

  // The about box shown by cmdAbout (the splash form, kept after start-up).
  void SetAboutBox(TSplashForm* splash) { aboutBox_ = splash; }

  // Commands, named after their menu items.
  void cmdFileNewClick();
  void cmdOpenMeshClick();
  void cmdOpenFrameClick();
  void cmdOpenSceneClick();
  void cmdOpenTextureClick();
  void cmdSaveMeshClick();
  void cmdSaveFrameClick();
  void cmdSaveSceneClick();
  void cmdSaveSceneAsClick();
  void cmdFileExitClick();
  void cmdBackColorClick();
  void cmdAboutClick();
  void CollapseClick();
  void ExpandClick();
  void LevelClick(const QString& caption);
  void FindSelected();
  void Projection(const QString& caption);

  // Editing: selection from the tree and by picking, the status display, dragging with Manip.
  void TreeChange(QTreeWidgetItem* node);
  // A mouse button pressed on the viewport at (x, y), in the viewport's pixels.
  void PickAt(Qt::MouseButton button, int x, int y);
  // The mouse moved over the viewport with `buttons` held.
  void DragSelection(Qt::MouseButtons buttons, int x, int y);
  void ShowSelection();
  // The clipboard, delete and new objects.
  void cmdCopyClick();
  void cmdCutClick();
  void cmdPasteCopyClick();
  void cmdPasteRefClick();
  void cmdDeleteClick();
  void cmdNewFrameClick();
  void NewLightClick(rm::LightType type);
  // Drag and drop in the tree: the press (Ctrl held: the drop copies), the start, whether a
  // node takes the drop, the drop and the end.
  void TreeMouseDown(bool ctrl);
  void TreeStartDrag();
  bool TreeDragOver(QTreeWidgetItem* node) const;
  void TreeDragDrop(QTreeWidgetItem* node);
  void TreeEndDrag();
  // The transform panel's buttons, by caption ("X*", "All /", "Y-", "(Z)+" and so on).
  void ScaleClick(const QString& caption);
  void PositionClick(const QString& caption);
  void RotateClick(const QString& caption);
  void cmdColorClick();
  void cmdLookAtClick();
  void cmdLookFromClick();
  // The property dialogs and the device setup.
  void cmdMaterialClick();
  void cmdTextureClick();
  void cmdWrapClick();
  void cmdDirect3DClick();

  // The selection.
  rm::Frame* SelectedFrame() const { return selectedFrame_.get(); }
  rm::MeshBuilder* SelectedBuilder() const { return selectedBuilder_.get(); }
  rm::Face* SelectedFace() const { return selectedFace_.get(); }
  int SelectedVertex() const { return selectedVertex_; }
  rm::Texture* SelectedTexture() const { return selectedTexture_.get(); }
  QTreeWidgetItem* ClipboardNode() const { return clipboardNode_; }
  rm::Object* NodeObject(const QTreeWidgetItem* node) const;
  TMaterialForm* MaterialForm() const { return materialForm_; }
  TTextureForm* TextureForm() const { return textureForm_; }
  TWrapForm* WrapForm() const { return wrapForm_; }
  TSetupForm* SetupForm() const { return setupForm_; }

  scene::TD3dView* View() const { return view_; }
  scene::TVport* Vport() const { return vport_; }
  scene::TSampleStepCtrl& StepCtrl() { return stepCtrl_; }
  rm::Frame* SceneFrame() const { return sceneFrame_.get(); }
  TSaveForm* SaveForm() const { return saveForm_; }
  QTreeWidget* Tree() const { return tree_; }
  int MaxTreeWidth() const { return maxTreeWidth_; }
  // The splitter released at x (its own coordinates).
  void paSplitMouseUp(int x);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // New: false when the user cancelled the question.
  bool NewScene();
  // Removes the lights that the current scene's file tied to the camera frame.
  void DropCameraLights();
  void BuildMenus();
  void BuildPanels();
  void BuildTransformPanel(QVBoxLayout* column);
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, rm::Object* object);
  void AddFrameNodes(QTreeWidgetItem* parent, rm::Frame* frame);
  void RefreshNode(QTreeWidgetItem* node) const;
  void TreeEdited(QTreeWidgetItem* node);
  // The vertex of the selected face within 5 pixels of (x, y), as an index of the builder.
  void PickVertex(int x, int y);
  void MoveClipboard();
  void PasteClipboard();
  void DeleteNode(QTreeWidgetItem* node);
  // Hands the property dialogs what they edit: the material, texture and wrap dialog's object.
  void ShowInDialogs(rm::Object* material, rm::Object* texture, rm::Object* wrap);
  void ShowSelectionInDialogs();
  void ShowTool(QDialog* form);
  // Forgets the selection's objects before the nodes that show them go.
  void DropSelection();
  // Adds a node for a new object under the target node, shows and selects it.
  void AddNewNode(QTreeWidgetItem* target, rm::Object* object);
  void SetPasteEnabled(bool copy, bool reference);
  // The number in the edit, read with "." as the decimal separator; a text that does not
  // convert is reported and gives false.
  bool ReadNumber(const QLineEdit* edit, float& value);
  rm::Frame* NodeFrame(const QTreeWidgetItem* node) const;
  void SetStatus(const QString& text);
  void ClearStatus();
  // Loads the scene file into the (emptied) scene frame with the single-child rule; the result.
  rm::Result LoadScene(const QString& file, bool withTextures);
  bool SaveSceneTo(const QString& file);
  void edCameraStepExit();

  DialogService& dialogs_;
  QString fileName_;
  bool modified_ = false;
  scene::TD3dView* view_ = nullptr;
  scene::TVport* vport_ = nullptr;
  scene::TSampleStepCtrl stepCtrl_;
  rm::Ref<rm::Frame> sceneFrame_;
  // The selection of the tree: the frame of the current frame node, and the mesh builder.
  rm::Ref<rm::Frame> selectedFrame_;
  rm::Ref<rm::MeshBuilder> selectedBuilder_;
  rm::Ref<rm::Face> selectedFace_;
  int selectedVertex_ = -1;
  rm::Ref<rm::Texture> selectedTexture_;
  rm::Ref<rm::MeshBuilder> previousBuilder_;
  rm::Ref<rm::Face> previousFace_;
  Qt::MouseButton pickButton_ = Qt::LeftButton;
  int lastX_ = 0, lastY_ = 0;
  QTreeWidgetItem* clipboardNode_ = nullptr;
  bool cut_ = false;
  bool copy_ = false;
  int maxTreeWidth_ = 0;
  bool updatingTree_ = false;

  TSaveForm* saveForm_ = nullptr;
  TSplashForm* aboutBox_ = nullptr;

  QFrame* paTransform_ = nullptr;
  QLineEdit* edCameraStep_ = nullptr;
  QLineEdit* edScale_ = nullptr;
  QLineEdit* edPos_ = nullptr;
  QLineEdit* edRot_ = nullptr;
  QCheckBox* manip_ = nullptr;
  QAction* cmdCopy_ = nullptr;
  QAction* cmdPasteCopy_ = nullptr;
  QAction* cmdPasteRef_ = nullptr;
  TMaterialForm* materialForm_ = nullptr;
  TTextureForm* textureForm_ = nullptr;
  TWrapForm* wrapForm_ = nullptr;
  TSetupForm* setupForm_ = nullptr;
  SceneTree* tree_ = nullptr;
  SplitPanel* paSplit_ = nullptr;
  QStatusBar* boxStat_ = nullptr;
  QStatusBar* statBar_ = nullptr;
  std::vector<QLabel*> statPanels_, boxPanels_;
};

} // namespace kinora::app
