// The main window's file commands: opening meshes, frames, scenes and textures, saving meshes,
// frames and scenes with the save options, New, and the question before a modified scene goes.
#include <QFileInfo>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/atomic_file.h"
#include "kinora/app/design_form.h"
#include "kinora/app/dialog_service.h"
#include "kinora/app/save_form.h"
#include "kinora/app/texture_loader.h"
#include "kinora/rm/texture_files.h"
#include "kinora/rm/x_file.h"
#include "kinora/scene/d3d_view.h"
#include "kinora/scene/failure_report.h"
#include "kinora/scene/scene_files.h"
#include "kinora/scene/scene_ops.h"
#include "kinora/scene/scene_text.h"
#include "kinora/scene/vport.h"

namespace kinora::app {

namespace {

// Carries out the main window's file commands on TDesignForm. Each command gets a file from
// dialogs_, shows a status text and loads or writes through the rm and scene layers. A failed
// result is shown by name in an error box; then the view steps and the status clears. Loads go
// into the frame of the current tree node or, for a scene, into sceneFrame_, and each successful
// edit calls MarkModified so that AskSaveChanges asks later. Every save first runs the modal save
// form, whose format and options drive the writer. NewScene is the shared reset, and it leaves the
// name "Untitled", which the save commands read as having no name.
const QString kXFilter = QStringLiteral("X files (*.x)|*.x");
const QString kXSuffix = QStringLiteral("*.x");

// Reads the whole file as bytes into text. A stream that fails to open or a path that is not a
// regular file gives D3DRMERR_FILENOTFOUND and leaves text untouched.
rm::Result ReadText(const QString& file, std::string& text) {
  std::ifstream in(std::filesystem::path(file.toStdString()), std::ios::binary);
  // The regular-file check turns away directories and other paths that the stream alone might
  // open.
  if (!in || !std::filesystem::is_regular_file(file.toStdString())) {
    return rm::D3DRMERR_FILENOTFOUND;
  }
  std::ostringstream all;
  all << in.rdbuf();
  text = std::move(all).str();
  // Only the input stream's badbit counts, so an empty file gives empty text and D3DRM_OK.
  return in.bad() ? rm::D3DRMERR_BADFILE : rm::D3DRM_OK;
}

// Writes the text whole or not at all; D3DRMERR_BADFILE when the file cannot be written.
rm::Result WriteText(const QString& file, const std::function<void(std::ostream&)>& write) {
  try {
    base::WriteFileAtomically(file.toStdString(), write);
    return rm::D3DRM_OK;
  } catch (const std::exception&) {
    return rm::D3DRMERR_BADFILE;
  }
}

// Every named mesh builder below the frame, by name.
void CollectBuilders(const rm::Frame& frame, std::vector<rm::MeshBuilder*>& builders) {
  // Depth first, the frame's own visuals before its children's, appended to what builders already
  // holds; unnamed builders are collected too.
  for (const auto& visual : frame.GetVisuals()) {
    if (scene::IsBuilder(visual.get())) {
      builders.push_back(static_cast<rm::MeshBuilder*>(visual.get()));
    }
  }
  for (const auto& child : frame.GetChildren()) {
    CollectBuilders(*child, builders);
  }
}

// Loading by reference: a mesh of the file whose name a mesh builder of the scene already has
// is shown by that builder instead.
void UseExistingBuilders(rm::Frame& loaded, const rm::Frame& scene) {
  std::vector<rm::MeshBuilder*> existing;
  CollectBuilders(scene, existing);
  // A std::function is used so that the lambda can call itself for the child frames.
  const std::function<void(rm::Frame&)> replace = [&](rm::Frame& frame) {
    // The loop runs over a copy of the visual list, because DeleteVisual and AddVisual change the
    // frame's list while it runs.
    for (const auto& visual : std::vector(frame.GetVisuals())) {
      // Unnamed visuals are skipped so that two empty names never count as a match.
      if (!scene::IsBuilder(visual.get()) || visual->GetName().empty()) {
        continue;
      }
      // The first scene builder with an equal name wins; with duplicate names that is the earliest
      // in depth-first order. The replacement goes to the end of the frame's visual list.
      for (rm::MeshBuilder* builder : existing) {
        if (builder->GetName() == visual->GetName()) {
          frame.DeleteVisual(visual.get());
          frame.AddVisual(rm::Ref<rm::Object>(builder));
          break;
        }
      }
    }
    for (const auto& child : frame.GetChildren()) {
      replace(*child);
    }
  };
  replace(loaded);
}

} // namespace

// Loads the named texture as BMP or PPM through the view's RM; the open commands and LoadScene use
// it as their texture callback.
rm::Result TDesignForm::TextureFileCallback(const std::string& name,
                                            rm::Ref<rm::Texture>& texture) {
  return LoadBmpOrPpm(*view_->GetRM(), name, texture);
}

rm::Result TDesignForm::LoadScene(const QString& file, bool withTextures) {
  // The lights from the previous scene file are removed before loading, so they cannot join the
  // new scene.
  DropCameraLights();
  sceneFrame_->SetName("");
  scene::TextureCallback textures;
  // Without textures the callback is left empty when it is passed to LoadSceneFile.
  if (withTextures) {
    textures = [this](const std::string& name) {
      rm::Ref<rm::Texture> texture;
      TextureFileCallback(name, texture);
      return texture;
    };
  }
  const rm::Result result =
      scene::LoadSceneFile(sceneFrame_.get(), file.toStdString(), textures, nullptr);
  // A file with one top frame, say "Room", makes Room the scene frame. With two or more top
  // frames, the outer frame stays the scene and holds them all.
  if (!rm::Failed(result) && sceneFrame_->GetChildren().size() == 1) {
    // The file's one top frame is the scene; the outer frame stays in the view's root.
    sceneFrame_ = sceneFrame_->GetChildren()[0];
  }
  // The viewport may be null, and then framing is skipped. Framing runs even after a failed load,
  // on whatever was loaded.
  if (rm::Viewport* viewport = vport_->GetViewport()) {
    scene::ViewFrame(sceneFrame_.get(), *viewport, 1);
  }
  return result;
}

void TDesignForm::cmdOpenMeshClick() {
  QTreeWidgetItem* frameNode = CurrentFrameNode();
  if (!frameNode) {
    return;
  }
  const QString file = dialogs_.OpenFileName("Open Mesh", kXFilter, kXSuffix);
  if (file.isEmpty()) {
    return;
  }
  SetStatus("Opening Mesh...");
  rm::Ref<rm::MeshBuilder> builder = view_->GetRM()->CreateMeshBuilder();
  std::string text;
  rm::Result result = ReadText(file, text);
  if (!rm::Failed(result)) {
    result = rm::LoadMeshText(text, *builder);
  }
  if (rm::Failed(result)) {
    dialogs_.Error("Could't load mesh\nHRESULT = " +
                       QString::fromStdString(view_->Reports().ResultName(result)),
                   "Load error");
  } else {
    // Textures are loaded only after the mesh has parsed, through the same BMP or PPM callback.
    rm::LoadTextures(*builder, [this](const std::string& name, rm::Ref<rm::Texture>& texture) {
      return TextureFileCallback(name, texture);
    });
    auto* frame = static_cast<rm::Frame*>(NodeObject(frameNode));
    frame->AddVisual(builder);
    // The builder takes the file's complete base name, so "cube.v2.x" gives "cube.v2".
    builder->SetName(QFileInfo(file).completeBaseName().toStdString());
    QTreeWidgetItem* node = AddNode(frameNode, builder.get());
    frameNode->setExpanded(true);
    tree_->setCurrentItem(node);
    MarkModified();
  }
  // Drops this function's reference before the view steps; on failure this releases the unused
  // builder.
  builder.reset();
  view_->Step();
  ClearStatus();
}

void TDesignForm::cmdOpenFrameClick() {
  QTreeWidgetItem* frameNode = CurrentFrameNode();
  if (!frameNode) {
    return;
  }
  const QString file = dialogs_.OpenFileName("Open Frame", kXFilter, kXSuffix);
  if (file.isEmpty()) {
    return;
  }
  SetStatus("Opening Frame...");
  // The question is asked before the file is read, so it comes even when the load then fails.
  const bool byReference =
      dialogs_.Message("The file may contain objects with names used in this scene.\n Do you want "
                       "to load them as reference?",
                       "Open frame option", DialogService::Icon::Question,
                       DialogService::Buttons::YesNo) == DialogService::Answer::Yes;
  auto* frame = static_cast<rm::Frame*>(NodeObject(frameNode));
  std::string text;
  rm::Result result = ReadText(file, text);
  // The file loads into a temporary frame whose visuals and children are then moved into the
  // current frame.
  const rm::Ref<rm::Frame> loaded = rm::Create<rm::Frame>();
  if (!rm::Failed(result)) {
    result = rm::LoadXText(text, *loaded);
  }
  if (rm::Failed(result)) {
    dialogs_.Error("Could't load frame\nHRESULT = " +
                       QString::fromStdString(view_->Reports().ResultName(result)),
                   "Load error");
  } else {
    rm::LoadTextures(*loaded, [this](const std::string& name, rm::Ref<rm::Texture>& texture) {
      return TextureFileCallback(name, texture);
    });
    if (byReference) {
      // Names are matched against the whole root frame, not just sceneFrame_.
      UseExistingBuilders(*loaded, *view_->GetRootFrame());
    }
    // Copies are iterated so that the moves cannot disturb the loop over loaded's own lists.
    for (const auto& visual : std::vector(loaded->GetVisuals())) {
      frame->AddVisual(visual);
    }
    for (const auto& child : std::vector(loaded->GetChildren())) {
      frame->AddChild(child);
    }
    // Empties the temporary frame so that it no longer holds the moved objects.
    scene::ClearFrame(loaded.get());
    MarkModified();
    RebuildTree();
  }
  view_->Step();
  ClearStatus();
}

void TDesignForm::cmdOpenSceneClick() {
  const QString file = dialogs_.OpenFileName("Open Scene", kXFilter, kXSuffix);
  if (file.isEmpty()) {
    return;
  }
  // The file is chosen before NewScene asks about unsaved changes; cancelling either step leaves
  // the scene as it was.
  if (!NewScene()) {
    return; // cancelled: the scene stays as it was
  }
  SetStatus("Opening Scene...");
  const rm::Result result = LoadScene(file, true);
  if (rm::Failed(result)) {
    dialogs_.Error("Could't load scene\nHRESULT = " +
                       QString::fromStdString(view_->Reports().ResultName(result)),
                   "Load error");
  } else {
    // On failure the name stays "Untitled", as NewScene set it, so a partly loaded scene has no
    // file name.
    SetFileName(QFileInfo(file).absoluteFilePath(), false);
  }
  RebuildTree();
  view_->Step();
  ClearStatus();
}

void TDesignForm::cmdOpenTextureClick() {
  QTreeWidgetItem* frameNode = CurrentFrameNode();
  if (!frameNode) {
    return;
  }
  const QString file = dialogs_.OpenFileName(
      "Open Texture", "Texture files (*.ppm; *.bmp)|*.ppm; *.bmp", "*.bmp; *.ppm");
  if (file.isEmpty()) {
    return;
  }
  SetStatus("Opening Texture...");
  rm::Ref<rm::Texture> texture;
  // The texture is loaded straight through the RM instead of TextureFileCallback, and it is added
  // as a visual of the current frame.
  if (rm::Failed(view_->GetRM()->LoadTexture(file.toStdString(), texture))) {
    dialogs_.Error("Could't load texture", "Load error");
  } else {
    static_cast<rm::Frame*>(NodeObject(frameNode))->AddVisual(texture);
    tree_->setCurrentItem(AddNode(frameNode, texture.get()));
    MarkModified();
  }
  texture.reset();
  view_->Step();
  ClearStatus();
}

void TDesignForm::cmdSaveMeshClick() {
  QTreeWidgetItem* node = tree_->currentItem();
  if (!node) {
    return;
  }
  const QString file = dialogs_.SaveFileName("Save Mesh", node->text(0), kXFilter, kXSuffix);
  // Cancelling the file dialog or the save form returns before any status is shown.
  if (file.isEmpty() || dialogs_.ExecModal(*saveForm_) != QDialog::Accepted) {
    return;
  }
  SetStatus("Saving Mesh...");
  rm::Object* object = NodeObject(node);
  rm::Ref<rm::MeshBuilder> builder;
  // A selected builder is saved as it is. For any other node, a new builder is filled from the
  // current frame. With no current frame node, that builder stays empty and is still written.
  if (scene::IsBuilder(object)) {
    builder = static_cast<rm::MeshBuilder*>(object);
  } else {
    builder = view_->GetRM()->CreateMeshBuilder();
    if (QTreeWidgetItem* frameNode = CurrentFrameNode()) {
      scene::AddFrame(*builder, *static_cast<rm::Frame*>(NodeObject(frameNode)));
    }
  }
  const unsigned options = saveForm_->GetOptions();
  // The writer writes text; the other formats are not done.
  const rm::Result result = saveForm_->GetFormat() != scene::D3DRMXOF_TEXT
                                ? rm::D3DRMERR_NOTDONEYET
                                : WriteText(file, [&](std::ostream& out) {
                                    rm::WriteXHeader(out);
                                    // Templates go between the header and the mesh only when the
                                    // kXSaveTemplates bit is set in the options.
                                    if (options & rm::kXSaveTemplates) {
                                      scene::WriteStandardTemplates(out);
                                    }
                                    rm::WriteMesh(out, *builder, options);
                                  });
  if (rm::Failed(result)) {
    dialogs_.Error("Could't save mesh\nHRESULT = " +
                       QString::fromStdString(view_->Reports().ResultName(result)),
                   "Save error");
  }
  builder.reset();
  ClearStatus();
}

void TDesignForm::cmdSaveFrameClick() {
  QTreeWidgetItem* frameNode = CurrentFrameNode();
  if (!frameNode) {
    return;
  }
  // The suggested name is the text of the selected tree item, which may be a visual inside the
  // frame rather than the frame itself.
  const QString file =
      dialogs_.SaveFileName("Save Frame", tree_->currentItem()->text(0), kXFilter, kXSuffix);
  if (file.isEmpty() || dialogs_.ExecModal(*saveForm_) != QDialog::Accepted) {
    return;
  }
  SetStatus("Saving Frame...");
  const rm::Result result =
      scene::SaveFrameFile(static_cast<rm::Frame*>(NodeObject(frameNode)), file.toStdString(),
                           saveForm_->GetFormat(), saveForm_->GetOptions());
  if (rm::Failed(result)) {
    dialogs_.Error("Could't save frame\nHRESULT = " +
                       QString::fromStdString(view_->Reports().ResultName(result)),
                   "Save error");
  }
  ClearStatus();
}

// Returns true only when the save form is accepted and the write succeeds. Only a successful write
// takes the file's absolute path as the scene's name.
bool TDesignForm::SaveSceneTo(const QString& file) {
  if (dialogs_.ExecModal(*saveForm_) != QDialog::Accepted) {
    return false;
  }
  SetStatus("Saving Scene...");
  const rm::Result result =
      scene::SaveSceneFile(sceneFrame_.get(), file.toStdString(), saveForm_->GetOptions(),
                           {view_->GetCamera()}); // the scene's head light rides on the camera
  if (rm::Failed(result)) {
    dialogs_.Error("Could't save scene\nHRESULT = " +
                       QString::fromStdString(view_->Reports().ResultName(result)),
                   "Save error");
  } else {
    SetFileName(QFileInfo(file).absoluteFilePath(), false);
  }
  ClearStatus();
  return !rm::Failed(result);
}

void TDesignForm::cmdSaveSceneClick() {
  // "Untitled" is the name that NewScene sets, so a scene never saved or loaded goes through Save
  // As.
  if (fileName_ == "Untitled") {
    cmdSaveSceneAsClick();
  } else {
    SaveSceneTo(fileName_);
  }
}

void TDesignForm::cmdSaveSceneAsClick() {
  // The suggested name is the file part of the current name, for example "Untitled" for a new
  // scene.
  const QString file =
      dialogs_.SaveFileName("Save Scene As", QFileInfo(fileName_).fileName(), kXFilter, kXSuffix);
  if (!file.isEmpty()) {
    SaveSceneTo(file);
  }
}

// Returns true when the current scene may be dropped. An unmodified scene never asks.
bool TDesignForm::AskSaveChanges() {
  if (!modified_) {
    return true;
  }
  switch (dialogs_.Message(QString("Save changes to \"%1\"").arg(fileName_), "Modified",
                           DialogService::Icon::Question, DialogService::Buttons::YesNoCancel)) {
  case DialogService::Answer::Yes:
    // An untitled scene asks for its name; a save that fails or is cancelled keeps the scene.
    if (fileName_ == "Untitled") {
      cmdSaveSceneAsClick();
    } else {
      SaveSceneTo(fileName_);
    }
    // Reading modified_ instead of a return value also covers the Save As path, which returns
    // nothing.
    return !modified_;
  case DialogService::Answer::No:
    return true;
  // Cancel, or any other answer, keeps the scene.
  default:
    return false;
  }
}

void TDesignForm::cmdFileNewClick() {
  NewScene();
}

void TDesignForm::DropCameraLights() {
  // A light that a scene file tied to the camera belongs to that scene, not to the next one.
  if (rm::Frame* camera = view_->GetCamera()) {
    // Deletes from the back and reads the list again on each pass, since each delete shrinks it.
    while (!camera->GetLights().empty()) {
      camera->DeleteLight(camera->GetLights().back().get());
    }
  }
}

bool TDesignForm::NewScene() {
  // A cancelled question returns false before anything is cleared.
  if (!AskSaveChanges()) {
    return false;
  }
  // The selection, the paste state and what the dialogs show are dropped before the tree and the
  // frame are emptied.
  DropSelection();
  SetPasteEnabled(false, false);
  ShowInDialogs(nullptr, nullptr, nullptr);
  updatingTree_ = true;
  tree_->clear();
  updatingTree_ = false;
  // A scene frame that a load put in place of the outer one is emptied and renamed as it is.
  scene::ClearFrame(sceneFrame_.get());
  DropCameraLights();
  sceneFrame_->SetName("The_Scene");
  RebuildTree();
  view_->Step();
  // The name is set last, to the "Untitled" marker that cmdSaveSceneClick and AskSaveChanges
  // check.
  SetFileName("Untitled", false);
  return true;
}

} // namespace kinora::app
