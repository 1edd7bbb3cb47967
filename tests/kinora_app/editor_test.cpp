// kinora's editing commands driven through the main window: the head light on the camera,
// picking down to a vertex, the transform panel, the clipboard and drag and drop in the tree,
// deleting, new objects, colours and the camera commands. Runs under Xvfb: the view draws with
// OpenGL.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <numbers>
#include <sstream>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "kinora/app/design_form.h"
#include "kinora/app/dialog_service.h"
#include "kinora/app/material_form.h"
#include "kinora/app/save_form.h"
#include "kinora/app/setup_form.h"
#include "kinora/app/texture_form.h"
#include "kinora/app/wrap_form.h"
#include "kinora/info/scene_report.h"
#include "kinora/rm/retained_mode.h"
#include "kinora/scene/d3d_view.h"
#include "kinora/scene/scene_files.h"
#include "kinora/scene/scene_ops.h"
#include "kinora/scene/vport.h"
#include "tests/kinora_app/editor_test.h"
#include "tests/kinora_app/work_dir.h"

using namespace kinora;
using app::DialogService;
using app::ScriptedDialogService;
using app::TDesignForm;

namespace {

// One top frame "Part" holding a square "Plate" of side 10 in the plane z = 0 (two triangles)
// and a frame "Arm" moved to (5, 0, 0) with a small mesh "Tip"; a frame "Other" beside it.
const char* const kPlateScene = R"(xof 0302txt 0064
Frame Part {
  Mesh Plate {
    4;
    0;0;0;, 10;0;0;, 10;10;0;, 0;10;0;;
    2;
    3;0,1,2;, 3;0,2,3;;
  }
  Frame Arm {
    FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;; }
    Mesh Tip { 3; 0;0;1;, 1;0;1;, 0;1;1;; 1; 3;0,1,2;; }
  }
  Frame Other {
    FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-20,1;; }
  }
}
)";

// A light record tied to the viewer's camera, as turnsim writes its head light.
const char* const kHeadLight = R"(#Additional data for Daltrex:
QL_Light Head {
 "Camera1";
 "";
 1;
 1.00000; 0.00000; 0.00000;;
 0.501961; 0.501961; 0.501961;;
 0.500000;
 256.000;
}
)";

QTreeWidgetItem* NodeNamed(const QTreeWidget& tree, const QString& text) {
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
    if ((*it)->text(0) == text) {
      return *it;
    }
  }
  return nullptr;
}

rm::Frame* ChildNamed(const rm::Frame& frame, const std::string& name) {
  for (const auto& child : frame.GetChildren()) {
    if (child->GetName() == name) {
      return child.get();
    }
  }
  return nullptr;
}

bool Near(rm::Vector a, rm::Vector b, float tolerance = 1e-4f) {
  return rm::Length(a - b) <= tolerance;
}

std::function<int(QDialog&)> AcceptSaveForm() {
  return [](QDialog& dialog) {
    static_cast<app::TSaveForm&>(dialog).btnOk->click();
    return int(dialog.result());
  };
}

QString FixedTextOf(float value) {
  return QString::number(double(value), 'f', 2);
}

QToolButton* Button(const TDesignForm& form, const char* name) {
  return form.findChild<QToolButton*>(name);
}

QLineEdit* Edit(const TDesignForm& form, const char* name) {
  return form.findChild<QLineEdit*>(name);
}

QAction* Action(const TDesignForm& form, const char* name) {
  return form.findChild<QAction*>(name);
}

// A window on the plate scene, shown, with the camera looking down the z axis at the plate.
struct PlateWindow {
  Work work;
  ScriptedDialogService dialogs;
  std::unique_ptr<TDesignForm> form;

  PlateWindow() {
    WriteFile(work / "plate.x", kPlateScene);
    form = std::make_unique<TDesignForm>(dialogs, work.Path("plate.x"));
    form->resize(800, 600);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->Tree()->setCurrentItem(form->Tree()->topLevelItem(0));
    form->Projection("&8 Negative Z"); // the camera on the -z side: the plate faces it
    QApplication::processEvents();
  }
  rm::Frame* Scene() const { return form->SceneFrame(); }
  void Select(const QString& name) const {
    form->Tree()->setCurrentItem(NodeNamed(*form->Tree(), name));
  }
  // The pixel of a point of the frame's coordinates.
  QPoint Pixel(rm::Frame* frame, rm::Vector point) const {
    form->View()->SetReferenceFrame(frame);
    return form->Vport()->ProjectPoint(point);
  }
  // A pixel `pixels` away from `from` towards `to`.
  static QPoint Toward(QPoint from, QPoint to, int pixels) {
    const QPoint d = to - from;
    const double length = std::hypot(d.x(), d.y());
    return from + QPoint(int(std::lround(d.x() * pixels / length)),
                         int(std::lround(d.y() * pixels / length)));
  }
  void Click(Qt::MouseButton button, QPoint at) const {
    QTest::mouseClick(form->Vport(), button, {}, at);
  }
};

} // namespace

// turnsim's scenes tie their head light to the frame "Camera1": the viewer's camera carries that
// name, so the light sits on the camera and goes where it goes; a save keeps it, and opening the
// saved scene again does not give the camera a second one.
void EditorTest::theHeadLightRidesOnTheCamera() {
  Work work;
  WriteFile(work / "aprox.x", std::string(kPlateScene) + kHeadLight);
  ScriptedDialogService dialogs;
  TDesignForm form(dialogs);
  rm::Frame* camera = form.View()->GetCamera();
  QCOMPARE(QString::fromStdString(camera->GetName()), QString("Camera1"));
  QCOMPARE(camera->GetLights().size(), std::size_t(1));
  const rm::Light* light = camera->GetLights()[0].get();
  QCOMPARE(QString::fromStdString(light->GetName()), QString("Head"));
  QCOMPARE(light->GetType(), rm::LightType::Point);
  rm::Frame* root = form.View()->GetRootFrame();
  const rm::Vector before = camera->GetPosition(root);
  form.Tree()->setCurrentItem(form.Tree()->topLevelItem(0));
  form.Projection("&2 Positive X");
  QVERIFY(!Near(camera->GetPosition(root), before, 1));
  QCOMPARE(camera->GetLights().size(), std::size_t(1)); // the same light, carried along

  dialogs.files.push_back(work.Path("saved.x"));
  dialogs.modals.push_back(AcceptSaveForm());
  form.cmdSaveSceneAsClick();
  const std::string saved = ReadFile(work / "saved.x");
  QVERIFY(saved.find("QL_Light Head {\n \"Camera1\";") != std::string::npos);

  dialogs.files.push_back(work.Path("saved.x"));
  form.cmdOpenSceneClick();
  QCOMPARE(camera->GetLights().size(), std::size_t(1));
  form.cmdFileNewClick();
  QVERIFY(camera->GetLights().empty()); // it was the scene's, not the viewer's
  QCOMPARE(dialogs.unscripted, 0);
}

// The first click selects the frame and the builder, the second the face under the cursor, the
// third the vertex within 5 pixels; the box of the selection is shown.
void EditorTest::threeClicksSelectFrameFaceAndVertex() {
  PlateWindow w;
  rm::Frame* part = w.Scene();
  // Near the corner (10, 10, 0), inside the second triangle (0, 2, 3) only.
  const QPoint corner = w.Pixel(part, {10, 10, 0});
  const QPoint inside = w.Pixel(part, {2, 8, 0});
  const QPoint nearCorner = PlateWindow::Toward(corner, inside, 4);
  QVERIFY(corner != QPoint(0, 0));

  w.Click(Qt::LeftButton, nearCorner);
  QCOMPARE(w.form->SelectedFrame(), part);
  QVERIFY(w.form->SelectedBuilder());
  QCOMPARE(QString::fromStdString(w.form->SelectedBuilder()->GetName()), QString("Plate"));
  QVERIFY(!w.form->SelectedFace());
  QCOMPARE(w.form->Tree()->currentItem()->text(0), QString("Plate"));
  auto* boxStat = w.form->findChild<QStatusBar*>("BoxStat");
  const QList<QLabel*> panels = boxStat->findChildren<QLabel*>();
  QStringList texts;
  for (QLabel* label : panels) {
    texts << label->text();
  }
  QVERIFY2(texts.contains("0.00 ; 0.00 ; 0.00") && texts.contains("10.00 ; 10.00 ; 0.00") &&
               texts.contains("10.00 x 10.00 x 0.00"),
           qPrintable(texts.join('|')));

  w.Click(Qt::LeftButton, nearCorner);
  QVERIFY(w.form->SelectedFace());
  QCOMPARE(w.form->SelectedFace(), w.form->SelectedBuilder()->faces[1].get());
  QCOMPARE(w.form->SelectedVertex(), -1);

  w.Click(Qt::LeftButton, nearCorner);
  QCOMPARE(w.form->SelectedVertex(), 2);

  // Clicking beside the plate selects nothing.
  w.Click(Qt::LeftButton, QPoint(3, 3));
  QVERIFY(!w.form->SelectedBuilder());
  QVERIFY(!w.form->SelectedFrame());
}

// The right button's second click takes the face nearest to the viewer by the own test; two
// faces of one builder lie under the cursor, the farther one first.
void EditorTest::theRightButtonTakesTheNearestFace() {
  Work work;
  WriteFile(work / "two.x", R"(xof 0302txt 0064
Frame Stack {
  Mesh Sheets {
    8;
    0;0;5;, 10;0;5;, 10;10;5;, 0;10;5;, 0;0;0;, 10;0;0;, 10;10;0;, 0;10;0;;
    2;
    4;0,1,2,3;, 4;4,5,6,7;;
  }
}
)");
  ScriptedDialogService dialogs;
  TDesignForm form(dialogs, work.Path("two.x"));
  form.resize(800, 600);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.Tree()->setCurrentItem(form.Tree()->topLevelItem(0));
  form.Projection("&8 Negative Z"); // from -z: the sheet at z = 0 is the nearer
  form.View()->SetReferenceFrame(form.SceneFrame());
  const QPoint at = form.Vport()->ProjectPoint({5, 5, 0});
  QTest::mouseClick(form.Vport(), Qt::RightButton, {}, at);
  QTest::mouseClick(form.Vport(), Qt::RightButton, {}, at);
  QVERIFY(form.SelectedFace());
  QCOMPARE(form.SelectedFace(), form.SelectedBuilder()->faces[1].get());
}

// The scale buttons, on a selected frame (combined before its transform) and on a builder.
void EditorTest::scaleButtonsScaleTheAxesTheyName() {
  PlateWindow w;
  const struct {
    const char* button;
    rm::Vector scale;
  } cases[] = {
      {"sbScalexMul", {1.1f, 1, 1}},         {"sbScalexDiv", {1 / 1.1f, 1, 1}},
      {"sbScaleyDiv", {1, 1 / 1.1f, 1}},     {"sbScalezMul", {1, 1, 1.1f}},
      {"sbScaleAllMul", {1.1f, 1.1f, 1.1f}}, {"sbScaleAllDiv", {1 / 1.1f, 1 / 1.1f, 1 / 1.1f}},
  };
  for (const auto& c : cases) {
    w.Select("Other");
    rm::Frame* other = ChildNamed(*w.Scene(), "Other");
    const rm::Matrix before = other->GetTransform();
    Button(*w.form, c.button)->click();
    const rm::Matrix expected = rm::Matrix::Scale(c.scale) * before;
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 4; ++k) {
        QVERIFY2(std::fabs(other->GetTransform().m[r][k] - expected.m[r][k]) < 1e-5f, c.button);
      }
    }
    // The builder's vertices scale instead when a builder is selected.
    w.Select("Tip");
    rm::MeshBuilder* tip = w.form->SelectedBuilder();
    const rm::Vector vertex = tip->vertices[1];
    Button(*w.form, c.button)->click();
    QVERIFY2(
        Near(tip->vertices[1], {vertex.x * c.scale.x, vertex.y * c.scale.y, vertex.z * c.scale.z}),
        c.button);
  }
  QVERIFY(w.form->Modified() || w.form->FileName() == "Untitled");
}

// Texts that do not convert are reported and change nothing; a shrink by 0 is refused.
void EditorTest::badNumbersChangeNothing() {
  PlateWindow w;
  w.Select("Other");
  rm::Frame* other = ChildNamed(*w.Scene(), "Other");
  const rm::Matrix before = other->GetTransform();
  const struct {
    const char* edit;
    const char* text;
    const char* button;
    const char* message;
  } cases[] = {
      {"edScale", "abc", "sbScalexMul", "'abc' is not a valid floating point value"},
      {"edScale", "1,5", "sbScaleAllMul", "'1,5' is not a valid floating point value"},
      {"edScale", "", "sbScaleyDiv", "'' is not a valid floating point value"},
      {"edScale", "0", "sbScalezDiv", "The scale step must not be 0"},
      {"edPos", "1e", "sbPosxPlus", "'1e' is not a valid floating point value"},
      {"edPos", "nan", "sbPosyMinus", "'nan' is not a valid floating point value"},
      {"edRot", "ninety", "sbRotxPlus", "'ninety' is not a valid floating point value"},
      {"edRot", "inf", "sbRotzMinus", "'inf' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    w.dialogs.shown.clear();
    Edit(*w.form, c.edit)->setText(c.text);
    Button(*w.form, c.button)->click();
    QCOMPARE(w.dialogs.Texts(), QStringList{c.message});
    QVERIFY2(other->GetTransform() == before, c.button);
  }
  QVERIFY(!w.form->Modified());
}

// "X+" moves a frame by the step along the scene frame's x axis, whatever its parent's axes; a
// selected vertex moves alone; the rotate buttons turn by the degrees in the edit.
void EditorTest::moveAndRotateButtons() {
  PlateWindow w;
  rm::Frame* arm = ChildNamed(*w.Scene(), "Arm");
  arm->AddRotation(rm::CombineType::Before, {0, 0, 1}, 1.0f); // its own axes turned
  rm::Frame* child = w.form->View()->GetRM()->CreateFrame(arm).get();
  child->SetName("Hand");
  w.form->RebuildTree();
  w.Select("Hand");
  const rm::Vector before = child->GetPosition(w.Scene());
  Button(*w.form, "sbPosxPlus")->click();
  QVERIFY(Near(child->GetPosition(w.Scene()), before + rm::Vector{1, 0, 0}));
  Edit(*w.form, "edPos")->setText("2.5");
  Button(*w.form, "sbPoszMinus")->click();
  QVERIFY(Near(child->GetPosition(w.Scene()), before + rm::Vector{1, 0, -2.5f}));
  QVERIFY(w.form->Modified());

  w.Select("Other");
  rm::Frame* other = ChildNamed(*w.Scene(), "Other");
  const rm::Matrix start = other->GetTransform();
  Button(*w.form, "sbRotzPlus")->click(); // 90 degrees
  const rm::Matrix expected =
      rm::Matrix::Rotation({0, 0, 1}, std::numbers::pi_v<float> / 2) * start;
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) {
      QVERIFY(std::fabs(other->GetTransform().m[r][k] - expected.m[r][k]) < 1e-5f);
    }
  }
}

// A vertex picked with three clicks moves alone with the translate buttons.
void EditorTest::aPickedVertexMovesAlone() {
  PlateWindow w;
  const QPoint corner = w.Pixel(w.Scene(), {0, 0, 0});
  const QPoint inside = w.Pixel(w.Scene(), {1, 0.5f, 0});
  for (int i = 0; i < 3; ++i) {
    w.Click(Qt::LeftButton, PlateWindow::Toward(corner, inside, 3));
  }
  QCOMPARE(w.form->SelectedVertex(), 0);
  rm::MeshBuilder* plate = w.form->SelectedBuilder();
  Button(*w.form, "sbPosyPlus")->click();
  QVERIFY(Near(plate->vertices[0], {0, 1, 0}));
  QVERIFY(Near(plate->vertices[1], {10, 0, 0}));
}

// Cut, then paste copy onto another frame moves the object: a frame, a builder and a light.
void EditorTest::cutAndPasteMoves() {
  PlateWindow w;
  rm::Frame* part = w.Scene();
  rm::Frame* other = ChildNamed(*part, "Other");
  rm::Frame* arm = ChildNamed(*part, "Arm");
  w.Select("Other");
  w.form->NewLightClick(rm::LightType::Spot);
  QCOMPARE(other->GetLights().size(), std::size_t(1));

  // The light moves from Other to Arm.
  w.Select("SPOT");
  w.form->cmdCutClick();
  QVERIFY(Action(*w.form, "cmdPasteCopy")->isEnabled());
  QVERIFY(!Action(*w.form, "cmdPasteRef")->isEnabled());
  w.Select("Arm");
  w.form->cmdPasteCopyClick();
  QVERIFY(other->GetLights().empty());
  QCOMPARE(arm->GetLights().size(), std::size_t(1));
  QCOMPARE(NodeNamed(*w.form->Tree(), "SPOT")->parent()->text(0), QString("Arm"));

  // The builder Tip moves from Arm to Other; the frame Arm moves under Other.
  w.Select("Tip");
  w.form->cmdCutClick();
  w.Select("Other");
  w.form->cmdPasteCopyClick();
  QCOMPARE(other->GetVisuals().size(), std::size_t(1));
  QVERIFY(arm->GetVisuals().empty());
  w.Select("Arm");
  w.form->cmdCutClick();
  w.Select("Other");
  Action(*w.form, "cmdPasteCopy")->trigger();
  QCOMPARE(arm->GetParent(), other);
  QCOMPARE(NodeNamed(*w.form->Tree(), "Arm")->parent()->text(0), QString("Other"));
  QVERIFY(!Action(*w.form, "cmdPasteCopy")->isEnabled());
  // A frame cannot go below itself: the report is answered No and nothing moves.
  w.Select("Other");
  w.form->cmdCutClick();
  w.Select("Arm");
  w.form->cmdPasteCopyClick();
  QCOMPARE(other->GetParent(), part);
}

// Copy and paste: a reference shares the builder, a copy clones it with "_clone"; a light is not
// copied; a texture offers no copy.
void EditorTest::copyAndPasteShareOrClone() {
  PlateWindow w;
  rm::Frame* other = ChildNamed(*w.Scene(), "Other");
  w.Select("Tip");
  rm::MeshBuilder* tip = w.form->SelectedBuilder();
  w.form->cmdCopyClick();
  QVERIFY(Action(*w.form, "cmdPasteCopy")->isEnabled());
  QVERIFY(Action(*w.form, "cmdPasteRef")->isEnabled());
  w.Select("Other");
  w.form->cmdPasteRefClick();
  w.Select("Other");
  w.form->cmdPasteCopyClick();
  QCOMPARE(other->GetVisuals().size(), std::size_t(2));
  QCOMPARE(other->GetVisuals()[0].get(), static_cast<rm::Object*>(tip));
  QVERIFY(other->GetVisuals()[1].get() != tip);
  QCOMPARE(QString::fromStdString(other->GetVisuals()[1]->GetName()), QString("Tip_clone"));
  QVERIFY(NodeNamed(*w.form->Tree(), "Tip_clone"));
  QVERIFY(w.form->Modified() || w.form->FileName() == "Untitled");

  w.Select("Other");
  w.form->NewLightClick(rm::LightType::Point);
  QVERIFY(!Action(*w.form, "cmdCopy")->isEnabled()); // a light is selected
}

// Dragging a tree node: refused over a node that is no frame; a plain drop on a frame pastes a
// reference, a drop with Ctrl held a copy; the end of the drag empties the clipboard.
void EditorTest::dragAndDropInTheTree() {
  PlateWindow w;
  rm::Frame* other = ChildNamed(*w.Scene(), "Other");
  QTreeWidgetItem* plateNode = NodeNamed(*w.form->Tree(), "Plate");
  QTreeWidgetItem* otherNode = NodeNamed(*w.form->Tree(), "Other");
  for (bool ctrl : {false, true}) {
    w.Select("Tip");
    w.form->TreeMouseDown(ctrl);
    w.form->TreeStartDrag();
    QVERIFY(!w.form->TreeDragOver(plateNode));
    QVERIFY(w.form->TreeDragOver(otherNode));
    w.form->TreeDragDrop(otherNode);
    w.form->TreeEndDrag();
    QVERIFY(!w.form->ClipboardNode());
    QVERIFY(!Action(*w.form, "cmdPasteRef")->isEnabled());
  }
  QCOMPARE(other->GetVisuals().size(), std::size_t(2));
  QCOMPARE(QString::fromStdString(other->GetVisuals()[0]->GetName()), QString("Tip"));
  QCOMPARE(QString::fromStdString(other->GetVisuals()[1]->GetName()), QString("Tip_clone"));
}

// Deleting asks "Class - Name"; a frame node's frame is emptied and removed; the root node only
// loses its tree node; Cancel keeps everything.
void EditorTest::deleteAsksAndRemoves() {
  PlateWindow w;
  rm::Ref<rm::Frame> arm = ChildNamed(*w.Scene(), "Arm");
  w.Select("Arm");
  w.dialogs.answers.push_back(DialogService::Answer::Cancel);
  w.form->cmdDeleteClick();
  QCOMPARE(w.dialogs.Texts(), QStringList{"Frame - Arm"});
  QCOMPARE(w.dialogs.shown[0].caption, QString("Delete"));
  QVERIFY(w.dialogs.shown[0].buttons == DialogService::Buttons::OkCancel);
  QCOMPARE(arm->GetParent(), w.Scene());

  w.dialogs.answers.push_back(DialogService::Answer::Ok);
  w.form->cmdDeleteClick();
  QVERIFY(!ChildNamed(*w.Scene(), "Arm"));
  QVERIFY(arm->GetVisuals().empty());
  QVERIFY(!NodeNamed(*w.form->Tree(), "Tip"));
  QVERIFY(w.form->Modified() || w.form->FileName() == "Untitled");

  w.form->Tree()->setCurrentItem(w.form->Tree()->topLevelItem(0));
  w.dialogs.answers.push_back(DialogService::Answer::Ok);
  w.form->cmdDeleteClick();
  QCOMPARE(w.form->Tree()->topLevelItemCount(), 0);
  QVERIFY(ChildNamed(*w.Scene(), "Other")); // the scene itself stays
}

// New frames and lights go under the current frame, selected, and leave the mark as it was.
void EditorTest::newObjectsLeaveTheMark() {
  PlateWindow w;
  w.Select("Tip"); // below Arm: the new objects go into Arm
  w.form->cmdNewFrameClick();
  rm::Frame* arm = ChildNamed(*w.Scene(), "Arm");
  QVERIFY(ChildNamed(*arm, "FRAME"));
  QCOMPARE(w.form->Tree()->currentItem()->text(0), QString("FRAME"));
  const struct {
    const char* action;
    rm::LightType type;
    const char* name;
  } lights[] = {{"cmdAmbient", rm::LightType::Ambient, "AMBIENT"},
                {"cmdPoint", rm::LightType::Point, "POINT"},
                {"cmdSpot", rm::LightType::Spot, "SPOT"},
                {"cmdDirectional", rm::LightType::Directional, "DIRECTIONAL"},
                {"cmdParallelpoint", rm::LightType::ParallelPoint, "PARALLELPOINT"}};
  w.Select("Arm");
  for (const auto& l : lights) {
    Action(*w.form, l.action)->trigger();
    const rm::Light* light = arm->GetLights().back().get();
    QCOMPARE(light->GetType(), l.type);
    QCOMPARE(QString::fromStdString(light->GetName()), QString(l.name));
    QCOMPARE(light->GetColor(), (rm::Color{0.5f, 0.5f, 0.5f, 1}));
    QCOMPARE(w.form->Tree()->currentItem()->text(0), QString(l.name));
    w.Select("Arm");
  }
  QCOMPARE(arm->GetLights().size(), std::size_t(5));
  QVERIFY(!w.form->Modified());
}

// The colour command: the builder's faces, a face, a vertex (drawn from vertex colours then),
// a light; the dialog starts on the current colour.
void EditorTest::colorsOfTheSelection() {
  PlateWindow w;
  w.Select("Plate");
  rm::MeshBuilder* plate = w.form->SelectedBuilder();
  w.dialogs.colors.push_back(QColor(255, 0, 0));
  w.form->cmdColorClick();
  QCOMPARE(plate->faces.FaceColor(0), (rm::Color{1, 0, 0, 1}));
  QCOMPARE(plate->faces.FaceColor(1), (rm::Color{1, 0, 0, 1}));

  // The builder is selected already: the first click takes a face.
  const QPoint corner = w.Pixel(w.Scene(), {0, 0, 0});
  const QPoint inside = w.Pixel(w.Scene(), {1, 0.5f, 0});
  w.Click(Qt::LeftButton, PlateWindow::Toward(corner, inside, 3));
  QVERIFY(w.form->SelectedFace());
  w.dialogs.colors.push_back(QColor(0, 0, 255));
  w.form->cmdColorClick();
  QCOMPARE(w.form->SelectedFace()->color, (rm::Color{0, 0, 1, 1}));
  QCOMPARE(plate->faces.FaceColor(1), (rm::Color{1, 0, 0, 1}));

  w.Click(Qt::LeftButton, PlateWindow::Toward(corner, inside, 3));
  QCOMPARE(w.form->SelectedVertex(), 0);
  w.dialogs.colors.push_back(QColor(0, 255, 0));
  w.form->cmdColorClick();
  QCOMPARE(plate->colorSource, rm::ColorSource::Vertex);
  QCOMPARE(plate->vertexColors.size(), plate->vertices.size());
  QCOMPARE(plate->vertexColors[0], (rm::Color{0, 1, 0, 1}));

  w.Select("Other");
  w.form->NewLightClick(rm::LightType::Point);
  w.dialogs.colors.push_back(std::nullopt); // cancelled: nothing changes
  w.form->cmdColorClick();
  QCOMPARE(ChildNamed(*w.Scene(), "Other")->GetLights()[0]->GetColor(),
           (rm::Color{0.5f, 0.5f, 0.5f, 1}));
  w.dialogs.colors.push_back(QColor(255, 255, 0));
  w.form->cmdColorClick();
  QCOMPARE(ChildNamed(*w.Scene(), "Other")->GetLights()[0]->GetColor(), (rm::Color{1, 1, 0, 1}));
  QCOMPARE(w.dialogs.unscripted, 0);
}

// The camera commands: "&8 Negative Z" puts the camera on the -z side looking along +z with up
// (0, 1, 0); Look At turns it to the target frame; Look From puts it where the frame is.
void EditorTest::cameraCommands() {
  PlateWindow w;
  rm::Frame* camera = w.form->Vport()->GetCamera();
  rm::Frame* root = w.form->View()->GetRootFrame();
  rm::Vector direction, up;
  camera->GetOrientation(root, direction, up);
  QVERIFY(Near(direction, {0, 0, 1}));
  QVERIFY(Near(up, {0, 1, 0}));
  QVERIFY(camera->GetPosition(root).z < 0);

  w.Select("Other");
  Action(*w.form, "cmdLookAt")->trigger();
  camera->GetOrientation(root, direction, up);
  const rm::Vector toOther = rm::Normalized(ChildNamed(*w.Scene(), "Other")->GetPosition(root) -
                                            camera->GetPosition(root));
  QVERIFY(Near(direction, toOther));

  w.Select("Arm");
  Action(*w.form, "cmdLookFrom")->trigger();
  QVERIFY(Near(camera->GetPosition(root), {5, 0, 0}));
}

// Dragging with Manip: the right button moves the frame in the screen's plane, the left turns
// it; without Manip, or without displacement, nothing happens.
void EditorTest::dragWithManip() {
  PlateWindow w;
  rm::Frame* other = ChildNamed(*w.Scene(), "Other");
  w.Select("Other");
  const rm::Vector start = other->GetPosition(w.Scene());
  w.form->PickAt(Qt::MiddleButton, 100, 100); // remembers the point; picks nothing there
  w.Select("Arm");
  w.Select("Other");
  w.form->DragSelection(Qt::RightButton, 110, 100);
  QVERIFY(Near(other->GetPosition(w.Scene()), start)); // Manip not ticked
  w.form->findChild<QCheckBox*>("Manip")->setChecked(true);
  w.form->DragSelection(Qt::RightButton, 120, 100);
  const rm::Vector moved = other->GetPosition(w.Scene());
  QVERIFY(moved.x != start.x);
  QVERIFY(std::fabs(moved.z - start.z) < 1e-3f); // the screen's plane: z stays (camera on -z)
  QVERIFY(w.form->Modified());

  const rm::Matrix before = other->GetTransform();
  w.form->DragSelection(Qt::LeftButton, 120, 100); // no displacement
  QVERIFY(other->GetTransform() == before);
  w.form->DragSelection(Qt::LeftButton, 130, 110);
  QVERIFY(!(other->GetTransform() == before));
  QVERIFY(Near(other->GetPosition(w.Scene()), moved, 1e-3f)); // it turned in place
}

// With nothing selected the three dialogs say so and offer nothing.
void PropertyDialogsTest::nothingSelectedDisablesAll() {
  PlateWindow w;
  w.form->PickAt(Qt::LeftButton, 2, 2); // empty space: nothing selected
  w.form->cmdMaterialClick();
  w.form->cmdTextureClick();
  w.form->cmdWrapClick();
  app::TMaterialForm& material = *w.form->MaterialForm();
  app::TTextureForm& texture = *w.form->TextureForm();
  app::TWrapForm& wrap = *w.form->WrapForm();
  QVERIFY(material.isVisible() && texture.isVisible() && wrap.isVisible());
  QCOMPARE(material.windowTitle(), QString("Material: No Selection"));
  QCOMPARE(texture.windowTitle(), QString("Texture: No Selection"));
  QCOMPARE(wrap.windowTitle(), QString("Wrap: No Selection"));
  for (QWidget* control : std::initializer_list<QWidget*>{
           material.tbEmR, material.edPower, material.MatModeCombo, material.btnNew,
           texture.edColors, texture.tbRed, texture.btnOpen, texture.btnRemove, wrap.edOX,
           wrap.TypeCombo, wrap.btnNew, wrap.btnReApply}) {
    QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
  }
  // Esc closes a dialog.
  QTest::keyClick(&wrap, Qt::Key_Escape);
  QVERIFY(!wrap.isVisible());
}

// A frame shows its material mode in "Frame Material Mode", the only control enabled there.
void PropertyDialogsTest::aFrameShowsItsMaterialMode() {
  PlateWindow w;
  w.Select("Other");
  w.form->cmdMaterialClick();
  app::TMaterialForm& form = *w.form->MaterialForm();
  QCOMPARE(form.windowTitle(), QString("Frame Material Mode"));
  QVERIFY(form.MatModeCombo->isEnabled());
  QVERIFY(!form.tbEmR->isEnabled() && !form.edPower->isEnabled() && !form.btnNew->isEnabled());
  QCOMPARE(form.MatModeCombo->currentText(), QString("FROMMESH"));
  form.MatModeCombo->setCurrentIndex(2);
  form.MatModeComboClick();
  QCOMPARE(ChildNamed(*w.Scene(), "Other")->GetMaterialMode(), rm::MaterialMode::FromFrame);
  QVERIFY(w.form->Modified());
}

// A builder without a material: "&New" makes one, which the first change puts on every face; a
// power that does not convert is reported and changes nothing; a swatch sets its bars.
void PropertyDialogsTest::aNewMaterialIsAttachedAtTheFirstChange() {
  PlateWindow w;
  w.Select("Plate");
  w.form->cmdMaterialClick();
  app::TMaterialForm& form = *w.form->MaterialForm();
  rm::MeshBuilder* plate = w.form->SelectedBuilder();
  QCOMPARE(form.windowTitle(), QString("Builder Material"));
  QVERIFY(!form.Material());
  QVERIFY(form.btnNew->isEnabled() && !form.tbEmR->isEnabled());
  form.btnNew->click();
  QVERIFY(form.Material());
  QVERIFY(form.tbEmR->isEnabled() && !form.btnNew->isEnabled());
  QVERIFY(!plate->faces.FaceMaterial(0)); // not yet attached
  QCOMPARE(form.edPower->text(), QString("0.000"));

  form.tbEmR->setValue(255);
  QVERIFY(plate->faces.FaceMaterial(0));
  QCOMPARE(plate->faces.FaceMaterial(0), plate->faces.FaceMaterial(1));
  QCOMPARE(plate->faces.FaceMaterial(0)->GetEmissive(), (rm::Color{1, 0, 0, 1}));
  QCOMPARE(form.laEmR->text(), QString("1.000"));
  QVERIFY(w.form->Modified());

  form.edPower->setText("x5");
  QTest::keyClick(form.edPower, Qt::Key_Return);
  QCOMPARE(w.dialogs.Texts(), QStringList{"'x5' is not a valid floating point value"});
  QCOMPARE(plate->faces.FaceMaterial(0)->GetPower(), 0.0f);
  form.edPower->setText("12.5");
  QTest::keyClick(form.edPower, Qt::Key_Return);
  QCOMPARE(plate->faces.FaceMaterial(0)->GetPower(), 12.5f);

  w.dialogs.colors.push_back(QColor(0, 51, 255));
  QTest::mouseClick(form.SpecularShape, Qt::LeftButton);
  QCOMPARE(form.tbSpG->value(), 51);
  QCOMPARE(plate->faces.FaceMaterial(0)->GetSpecular(), (rm::Color{0, 0.2f, 1, 1}));
}

// The texture dialog on a builder: opening a file puts the texture on every face; the
// transparent colour chosen as pure red sets the red bar to 200 and the colour to (1, 0, 0);
// a number that does not convert changes nothing; Remove takes the texture away.
void PropertyDialogsTest::theTextureDialog() {
  PlateWindow w;
  // A 2 x 2 picture as a .ppm file.
  WriteFile(w.work / "checker.ppm",
            std::string("P6\n2 2\n255\n") +
                std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12));
  w.Select("Plate");
  w.form->cmdTextureClick();
  app::TTextureForm& form = *w.form->TextureForm();
  rm::MeshBuilder* plate = w.form->SelectedBuilder();
  QCOMPARE(form.windowTitle(), QString("Builder Texture"));
  QVERIFY(form.btnOpen->isEnabled() && !form.edColors->isEnabled());

  w.dialogs.files.push_back(w.work.Path("nothing.ppm"));
  form.btnOpen->click();
  QCOMPARE(w.dialogs.Texts(), QStringList{"Could't load texture"});
  QVERIFY(!plate->faces.FaceTexture(0));

  w.dialogs.files.push_back(w.work.Path("checker.ppm"));
  form.btnOpen->click();
  QCOMPARE(w.dialogs.fileDialogs.back().title, QString("Open Texture"));
  QVERIFY(plate->faces.FaceTexture(0));
  QCOMPARE(plate->faces.FaceTexture(0), plate->faces.FaceTexture(1));
  QCOMPARE(form.laTexPath->text(), w.work.Path("checker.ppm"));
  QVERIFY(form.edColors->isEnabled());

  w.dialogs.colors.push_back(QColor(255, 0, 0));
  QTest::mouseClick(form.Shape, Qt::LeftButton);
  QCOMPARE(form.tbRed->value(), 200);
  QCOMPARE(plate->faces.FaceTexture(0)->GetDecalTransparentColor(), (rm::Color{1, 0, 0, 1}));

  w.dialogs.shown.clear();
  form.edShades->setText("many");
  QTest::keyClick(form.edShades, Qt::Key_Return);
  QCOMPARE(w.dialogs.Texts(), QStringList{"'many' is not a valid integer value"});
  QCOMPARE(form.edShades->text(), QString::number(plate->faces.FaceTexture(0)->GetShades()));
  form.edOriginX->setText("3");
  form.edWidth->setText("2.5");
  QTest::keyClick(form.edWidth, Qt::Key_Return);
  int x = 0, y = 0;
  plate->faces.FaceTexture(0)->GetDecalOrigin(x, y);
  QCOMPARE(x, 3);
  float width = 0, height = 0;
  plate->faces.FaceTexture(0)->GetDecalSize(width, height);
  QCOMPARE(width, 2.5f);

  form.btnRemove->click();
  QVERIFY(!plate->faces.FaceTexture(0));
  QVERIFY(!form.edColors->isEnabled());
}

// "&New" for a builder makes a flat wrap with the defaults, applies it and shows the values;
// "&Apply" stores the fields in order and stops at the first that does not convert; a face
// edits the wrap of its builder.
void PropertyDialogsTest::theWrapDialog() {
  PlateWindow w;
  w.Select("Plate");
  w.form->cmdWrapClick();
  app::TWrapForm& form = *w.form->WrapForm();
  rm::MeshBuilder* plate = w.form->SelectedBuilder();
  QCOMPARE(form.windowTitle(), QString("Builder Wrap"));
  QVERIFY(form.btnNew->isEnabled() && !form.btnReApply->isEnabled());
  form.btnNew->click();
  QVERIFY(form.Wrap());
  QCOMPARE(form.TypeCombo->currentText(), QString("FLAT"));
  QStringList values;
  for (QLineEdit* e : {form.edOX, form.edOY, form.edOZ, form.edZX, form.edZY, form.edZZ, form.edYX,
                       form.edYY, form.edYZ, form.edTX, form.edTY, form.edSX, form.edSY}) {
    values << e->text();
  }
  QCOMPARE(values, (QStringList{"0.00", "0.00", "0.00", "0.00", "1.00", "0.00", "0.00", "0.00",
                                "1.00", "0.00", "0.00", "1.00", "1.00"}));
  QCOMPARE(plate->textureCoordinates.size(), plate->vertices.size());
  QVERIFY(w.form->Modified());

  form.edOX->setText("1.5");
  form.edOY->setText("2");
  form.edOZ->setText("oops");
  form.edZX->setText("7");
  form.btnReApply->click();
  QCOMPARE(w.dialogs.Texts(), QStringList{"'oops' is not a valid floating point value"});
  QCOMPARE(form.Wrap()->ox, 1.5f);
  QCOMPARE(form.Wrap()->oy, 2.0f);
  QCOMPARE(form.Wrap()->oz, 0.0f);
  QCOMPARE(form.Wrap()->dx, 0.0f);

  form.edOZ->setText("0");
  form.edSX->setText("2");
  form.TypeCombo->setCurrentIndex(1);
  form.btnReApply->click();
  QCOMPARE(form.Wrap()->su, 2.0f);
  QCOMPARE(form.Wrap()->type, rm::WrapType::Cylinder);

  // A face: the wrap of the builder that holds it.
  const QPoint corner = w.Pixel(w.Scene(), {0, 0, 0});
  const QPoint inside = w.Pixel(w.Scene(), {1, 0.5f, 0});
  w.Click(Qt::LeftButton, PlateWindow::Toward(corner, inside, 3));
  QVERIFY(w.form->SelectedFace());
  QCOMPARE(form.windowTitle(), QString("Face Wrap"));
  QCOMPARE(form.edSX->text(), QString("2.00"));
}

namespace {

// The setup dialog over a shown plate window, shown itself (without blocking).
struct SetupWindow : PlateWindow {
  app::TSetupForm& setup;
  SetupWindow() : setup(*w().SetupForm()) {
    setup.SetView(form->View());
    setup.SetIniFile(work.Path("kinora.ini"));
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
  }
  TDesignForm& w() { return *form; }
  rm::Device& device() const { return *form->View()->GetDevice(); }
};

} // namespace

// Choosing a shade mode changes only the shade bits of the quality, and the quality list follows;
// the shades control doubles up to 8192 and halves down to 2 (1 from 3).
void SetupFormTest::qualityModesAndShades() {
  SetupWindow w;
  QCOMPARE(w.setup.PageControl->currentWidget(), w.setup.tsRMDevice);
  QVERIFY(!w.setup.btnOk->isEnabled() && !w.setup.btnSave->isEnabled());
  QCOMPARE(w.setup.PageControl->tabText(0),
           QString("RM Device 1[%1]").arg(rm::Device::All().size()));
  w.device().SetQuality(136);
  w.setup.FormActivate();
  QCOMPARE(w.setup.QualityCombo->currentText(), QString("FLAT"));
  w.setup.ShadeCombo->setCurrentIndex(1);
  w.setup.ShadeComboClick();
  QCOMPARE(w.device().GetQuality(), 137u);
  QCOMPARE(w.setup.QualityCombo->currentText(), QString("GOURAUD"));
  QVERIFY(w.setup.btnOk->isEnabled() && w.setup.btnSave->isEnabled());
  w.setup.LightCombo->setCurrentIndex(0);
  w.setup.LightComboClick();
  QCOMPARE(w.device().GetQuality(), 129u);
  QCOMPARE(w.setup.QualityCombo->currentText(), QString("UNKNOWN"));
  w.setup.FillCombo->setCurrentIndex(1);
  w.setup.FillComboClick();
  QCOMPARE(w.device().GetQuality(), 65u);
  w.setup.TextureCombo->setCurrentIndex(3);
  w.setup.TextureComboClick();
  QCOMPARE(w.device().GetTextureQuality(), 3);
  w.setup.cbDither->click();
  QCOMPARE(w.device().GetDither(), w.setup.cbDither->isChecked());

  w.device().SetShades(256);
  w.setup.FormActivate();
  QStringList seen;
  for (int i = 0; i < 7; ++i) {
    w.setup.udShadesUp->click();
    seen << w.setup.laShd->text();
  }
  QCOMPARE(seen, (QStringList{"512", "1024", "2048", "4096", "8192", "8192", "8192"}));
  for (int i = 0; i < 14; ++i) {
    w.setup.udShadesDown->click();
  }
  QCOMPARE(w.device().GetShades(), 2u);
  w.device().SetShades(3); // not a power of two: the layer refuses it, 2 stays
  w.setup.FormActivate();
  QCOMPARE(w.setup.laShd->text(), QString::number(w.device().GetShades()));

  // Cancel brings back what the dialog found when it opened.
  w.setup.btnCancelClick();
  QVERIFY(!w.setup.isVisible());
}

// The viewport page: Enter in a changed edit sets the value; a text that does not convert is
// reported and changes nothing; Cancel restores the back plane found at the start.
void SetupFormTest::viewportSettingsAndCancel() {
  SetupWindow w;
  rm::Viewport& viewport = *w.form->Vport()->GetViewport();
  const float back = viewport.GetBack();
  QCOMPARE(w.setup.lbVports->count(), 1);
  QCOMPARE(w.setup.lbVports->item(0)->text(), QString("NONAME_0"));
  QCOMPARE(w.setup.edBack->text(), FixedTextOf(back));
  w.setup.PageControl->setCurrentWidget(w.setup.tsRMViewports);
  w.setup.edBack->setFocus();
  w.setup.edBack->selectAll();
  QTest::keyClicks(w.setup.edBack, "100");
  QTest::keyClick(w.setup.edBack, Qt::Key_Return);
  QCOMPARE(viewport.GetBack(), 100.0f);
  QCOMPARE(w.setup.edBack->text(), QString("100.00"));

  w.setup.edFront->setText("1..5");
  w.setup.edFront->setModified(true);
  QTest::keyClick(w.setup.edFront, Qt::Key_Return);
  QCOMPARE(w.dialogs.Texts(), QStringList{"'1..5' is not a valid floating point value"});
  QCOMPARE(viewport.GetFront(), 1.0f);

  w.setup.edLeft->setText("-2");
  w.setup.edRight->setText("2");
  w.setup.edBottom->setText("-1");
  w.setup.edTop->setText("1");
  QTest::keyClick(w.setup.edTop, Qt::Key_Return);
  float l = 0, r = 0, b = 0, t = 0;
  viewport.GetPlane(l, r, b, t);
  QCOMPARE((std::array{l, r, b, t}), (std::array{-2.0f, 2.0f, -1.0f, 1.0f}));
  w.setup.rbOrthographic->click();
  QCOMPARE(viewport.GetProjection(), rm::ProjectionType::Orthographic);

  w.setup.btnCancel->click();
  QCOMPARE(viewport.GetBack(), back);
  QCOMPARE(viewport.GetProjection(), rm::ProjectionType::Perspective);
}

// Adding the same render state twice keeps one line with the last value; Execute sets and locks
// the states on the immediate-mode device.
void SetupFormTest::renderStates() {
  SetupWindow w;
  w.setup.RSTypeCombo->setCurrentIndex(0);
  w.setup.RSTypeComboClick();
  QCOMPARE(w.setup.RSValCombo->count(), 3);
  w.setup.RSValCombo->setCurrentIndex(0);
  w.setup.btnAdd->click();
  w.setup.RSValCombo->setCurrentIndex(1);
  w.setup.btnAdd->click();
  w.setup.RSTypeCombo->setCurrentIndex(3);
  w.setup.RSTypeComboClick();
  w.setup.RSValCombo->setCurrentIndex(7);
  w.setup.btnAdd->click();
  QStringList lines;
  for (int i = 0; i < w.setup.lbRS->count(); ++i) {
    lines << w.setup.lbRS->item(i)->text();
  }
  QCOMPARE(lines, (QStringList{"D3DRENDERSTATE_CULLMODE=2", "D3DRENDERSTATE_ZFUNC=8"}));
  w.setup.btnExec->click();
  const rm::Ref<rm::ImmediateDevice> d3d = w.device().GetDirect3DDevice();
  QCOMPARE(d3d->GetRenderState(rm::D3DRENDERSTATE_CULLMODE), 2u);
  QVERIFY(d3d->IsLocked(rm::D3DRENDERSTATE_CULLMODE));
  QCOMPARE(d3d->GetRenderState(rm::D3DRENDERSTATE_ZFUNC), 8u);
  w.setup.lbRS->setCurrentRow(0);
  w.setup.btnDelete->click();
  QCOMPARE(w.setup.lbRS->count(), 1);
}

// The drivers the layer offers, the current one marked; a double click makes the device on
// another driver.
void SetupFormTest::drivers() {
  SetupWindow w;
  const auto& drivers = rm::EnumDrivers();
  QCOMPARE(w.setup.lbDrivers->count(), int(drivers.size()));
  QVERIFY(w.setup.lbDrivers->item(0)->text().endsWith(" [Current]"));
  QCOMPARE(w.setup.DriversMemo->toPlainText().section('\n', 1, 1),
           QString::fromStdString(drivers[0].guid.ToString()));
  QVERIFY(w.setup.DriversMemo->toPlainText().contains("Color Model:\n\tD3DCOLOR_RGB"));
  QVERIFY(drivers.size() >= 2);
  w.setup.lbDrivers->setCurrentRow(1);
  w.setup.lbDriversDblClick();
  QCOMPARE(w.device().GetDriver().guid, drivers[1].guid);
  QCOMPARE(w.device().GetColorModel(), drivers[1].Desc().colorModel);
  QVERIFY(w.setup.rbMono->isChecked() == (drivers[1].Desc().colorModel == rm::ColorModel::Mono));
  QVERIFY(!w.setup.btnOk->isEnabled());
}

// Save writes the settings that are now the baseline, beside the program or where told; a
// folder that cannot be written is reported and Save stays offered.
void SetupFormTest::saveWritesTheIniFile() {
  SetupWindow w;
  w.device().SetQuality(137);
  w.device().SetShades(64);
  w.device().SetTextureQuality(1);
  w.setup.FormActivate();
  w.setup.cbDither->setChecked(false);
  w.setup.cbDitherClick();
  w.setup.RSTypeCombo->setCurrentIndex(1);
  w.setup.RSTypeComboClick();
  w.setup.btnAdd->click();
  w.setup.btnSave->click();
  QVERIFY(!w.setup.btnSave->isEnabled());
  const std::string ini = ReadFile(w.work / "kinora.ini");
  const std::string device = "[D3DRMDevice]\nDither=0\nShades=64\nQuality=137\nTexQuality=1\n";
  QVERIFY2(ini.rfind(device, 0) == 0, ini.c_str());
  // The editor's viewport has no name: no section of its own.
  QCOMPARE(QString::fromStdString(ini),
           QString::fromStdString(device + "\n[RenderStates]\nD3DRENDERSTATE_ZENABLE=1\n"));
  // Cancel now returns to what was saved.
  w.device().SetShades(128);
  w.setup.btnCancelClick();
  QCOMPARE(w.device().GetShades(), 64u);

  // Sections per named viewport only.
  app::SetupViewportData named, unnamed;
  named.name = "Main";
  named.back = 3333;
  named.front = 1;
  named.field = 0.5f;
  named.left = -0.5f;
  named.right = 0.5f;
  named.bottom = -0.5f;
  named.top = 0.5f;
  unnamed.name = "";
  QCOMPARE(QString::fromStdString(app::SetupIniText(true, 16, 136, 0, {unnamed, named}, {})),
           QString("[D3DRMDevice]\nDither=1\nShades=16\nQuality=136\nTexQuality=0\n\n[Main]\n"
                   "Projection=0\nUniform=0\nFront=1\nBack=3333\nField=0.5\nLeft=-0.5\n"
                   "Right=0.5\nBottom=-0.5\nTop=0.5\n\n[RenderStates]\n"));

  w.setup.show();
  w.setup.SetIniFile(w.work.Path("no such folder/kinora.ini"));
  w.setup.cbDither->click();
  w.setup.btnSave->click();
  QCOMPARE(w.dialogs.shown.size(), 1);
  QVERIFY(w.dialogs.shown[0].text.startsWith("The settings could not be saved to \"" +
                                             w.work.Path("no such folder/kinora.ini") + "\""));
  QCOMPARE(w.dialogs.shown[0].caption, QString("Save error"));
  QVERIFY(w.setup.btnSave->isEnabled());
}

namespace {

// The JSON kinora-info prints for a scene file.
QJsonObject InfoOf(const std::string& file) {
  rm::RetainedMode rm;
  const rm::Ref<rm::Frame> top = rm.CreateFrame(nullptr);
  scene::SceneLoadReport report;
  scene::LoadSceneFile(top.get(), file, nullptr, &report);
  std::ostringstream out;
  info::WriteSceneReport(out, *top, report, std::nullopt);
  scene::ClearFrame(top.get());
  return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
}

QJsonObject Named(const QJsonArray& array, const QString& key, const QString& name) {
  for (const QJsonValue& v : array) {
    if (v.toObject()[key].toString() == name) {
      return v.toObject();
    }
  }
  return {};
}

} // namespace

// A user opens the scene turnsim exported for the shaft job, picks the part in the view, gives
// it a material and a colour, adds a light, moves and turns a frame, puts a texture on the part
// with a cylinder wrap, saves the scene and opens it again: kinora-info's report of the saved
// file shows every change, and so does the window after the reopening.
void UserStoryTest::editTurnsimsSceneSaveAndReopen() {
  Work work;
  for (const QFileInfo& file : QDir(SAMPLES_DIR "/jobs/shaft").entryInfoList(QDir::Files)) {
    QFile::copy(file.canonicalFilePath(), work.Path(file.fileName().toStdString()));
  }
  QProcess turnsim;
  turnsim.setWorkingDirectory(work.Path("."));
  turnsim.start(TURNSIM_BATCH, {"--quiet", "--scene", "shaft.~~"});
  QVERIFY(turnsim.waitForFinished(60000));
  QCOMPARE(turnsim.exitCode(), 0);
  WriteFile(work / "stripes.ppm",
            std::string("P6\n2 2\n255\n") +
                std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12));

  ScriptedDialogService dialogs;
  TDesignForm form(dialogs);
  form.resize(1000, 800);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(QString::fromStdString(form.SceneFrame()->GetName()), QString("aprox"));

  // Pick the part: the first click selects it, its node and its box.
  form.View()->SetReferenceFrame(form.SceneFrame());
  const QPoint onPart = form.Vport()->ProjectPoint({0, 0, -40});
  QTest::mouseClick(form.Vport(), Qt::LeftButton, {}, onPart);
  QVERIFY(form.SelectedBuilder());
  QCOMPARE(QString::fromStdString(form.SelectedBuilder()->GetName()), QString("Cylinder"));
  QCOMPARE(form.Tree()->currentItem()->text(0), QString("Cylinder"));

  // Its material: emissive and specular colours and a power.
  Action(form, "cmdMaterial")->trigger();
  app::TMaterialForm& material = *form.MaterialForm();
  QVERIFY(material.isVisible());
  QCOMPARE(material.windowTitle(), QString("Builder Material"));
  if (!material.Material()) {
    material.btnNew->click();
  }
  material.tbEmB->setValue(51);
  material.tbSpR->setValue(255);
  material.edPower->setText("20");
  QTest::keyClick(material.edPower, Qt::Key_Return);
  // Its colour.
  dialogs.colors.push_back(QColor(255, 204, 0));
  Action(form, "cmdColor")->trigger();

  // A texture with a cylinder wrap.
  Action(form, "cmdTexture")->trigger();
  dialogs.files.push_back(work.Path("stripes.ppm"));
  form.TextureForm()->btnOpen->click();
  Action(form, "cmdWrap")->trigger();
  app::TWrapForm& wrap = *form.WrapForm();
  wrap.btnNew->click();
  wrap.TypeCombo->setCurrentIndex(1);
  wrap.edZX->setText("0");
  wrap.edZY->setText("0");
  wrap.edZZ->setText("1");
  wrap.edYX->setText("0");
  wrap.edYY->setText("1");
  wrap.edYZ->setText("0");
  wrap.edSY->setText("0.05");
  wrap.btnReApply->click();

  // A light in the scene frame; the frame RIGHT moved by 2 along x and turned by 90 degrees
  // about y.
  form.Tree()->setCurrentItem(form.Tree()->topLevelItem(0));
  Action(form, "cmdSpot")->trigger();
  form.Tree()->setCurrentItem(NodeNamed(*form.Tree(), "RIGHT"));
  Edit(form, "edPos")->setText("2");
  Button(form, "sbPosxPlus")->click();
  Button(form, "sbRotyPlus")->click();
  QVERIFY(form.Modified());
  QCOMPARE(dialogs.unscripted, 0);
  QVERIFY(dialogs.shown.isEmpty());
  // The tree, hidden at start, comes out with the splitter.
  QVERIFY(form.Tree()->isHidden());
  form.paSplitMouseUp(200);
  QVERIFY(form.Tree()->isVisible());

  // Save, and reopen.
  dialogs.files.push_back(work.Path("edited.x"));
  dialogs.modals.push_back(AcceptSaveForm());
  form.cmdSaveSceneClick(); // untitled: asks for a name
  QCOMPARE(form.windowTitle(), QString("Kinora - edited.x"));
  dialogs.files.push_back(work.Path("edited.x"));
  form.cmdOpenSceneClick();
  QCOMPARE(form.windowTitle(), QString("Kinora - edited.x"));
  QVERIFY(NodeNamed(*form.Tree(), "SPOT"));
  QCOMPARE(dialogs.unscripted, 0);
  QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.Texts().join('\n')));

  const QJsonObject info = InfoOf((work / "edited.x").string());
  QCOMPARE(info["load"].toObject()["result"].toString(), QString("ok"));
  const QJsonObject cylinder = Named(info["meshes"].toArray(), "name", "Cylinder");
  QVERIFY(!cylinder.isEmpty());
  const QJsonArray materials = cylinder["materials"].toArray();
  QCOMPARE(materials.size(), 1); // one material for the whole part now
  const QJsonObject m = materials[0].toObject();
  QCOMPARE(m["power"].toDouble(), 20.0);
  QCOMPARE(m["emissive"].toArray()[2].toDouble(), 0.2);
  QCOMPARE(m["specular"].toArray()[0].toDouble(), 1.0);
  QCOMPARE(m["face_color"].toArray()[0].toDouble(), 1.0);
  QCOMPARE(m["face_color"].toArray()[1].toDouble(), 0.8);
  QCOMPARE(m["face_color"].toArray()[2].toDouble(), 0.0);
  QVERIFY2(m["texture"].toString().endsWith("stripes.ppm"), qPrintable(m["texture"].toString()));
  QCOMPARE(cylinder["texture_coords"].toInt(), cylinder["vertices"].toInt());
  const QJsonObject wrapInfo = Named(info["wraps"].toArray(), "builder", "Cylinder");
  QCOMPARE(wrapInfo["type_name"].toString(), QString("CYLINDER"));
  QCOMPARE(wrapInfo["scale_uv"].toArray()[1].toDouble(), 0.05);
  const QJsonObject spot = Named(info["lights"].toArray(), "name", "SPOT");
  QCOMPARE(spot["frame"].toString(), QString("aprox"));
  const QJsonObject right = Named(info["frames"].toArray(), "name", "RIGHT");
  const QJsonArray position = right["position_in_parent"].toArray();
  QCOMPARE(position[0].toDouble(), 14.0); // 12 + 2
  const QJsonArray rows = right["transform"].toArray();
  QVERIFY(std::fabs(rows[0].toArray()[2].toDouble() + 1) < 1e-5); // x turned onto -z
  QVERIFY(!info.contains("error"));
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int result = 0;
  {
    EditorTest editor;
    result |= QTest::qExec(&editor, argc, argv);
    PropertyDialogsTest dialogs;
    result |= QTest::qExec(&dialogs, argc, argv);
    SetupFormTest setup;
    result |= QTest::qExec(&setup, argc, argv);
    UserStoryTest story;
    result |= QTest::qExec(&story, argc, argv);
  }
#if defined(__SANITIZE_ADDRESS__)
  // The leak check runs while the GL driver is loaded (see design_form_test.cpp).
  __lsan_do_leak_check();
#endif
  return result;
}
