// kinora's main window and its dialogs, driven as a user would: start-up with and without
// "aprox.x", the caption's mark, the save question, saving and re-opening, the keypad camera,
// the hidden menus' shortcuts, the texture loader and the splitter. Runs under Xvfb: the view
// draws with OpenGL.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "kinora/app/design_form.h"
#include "kinora/app/dialog_service.h"
#include "kinora/app/save_form.h"
#include "kinora/app/splash_form.h"
#include "kinora/rm/texture_files.h"
#include "kinora/scene/d3d_view.h"
#include "kinora/scene/scene_ops.h"
#include "kinora/scene/vport.h"
#include "tests/kinora_app/render_command_test.h"
#include "tests/kinora_app/work_dir.h"

using namespace kinora;
using app::DialogService;
using app::ScriptedDialogService;
using app::TDesignForm;

namespace {

namespace fs = std::filesystem;

// A scene of one top frame "Part" with a mesh from (0, 0, 0) to (10, 20, 30) and a light.
const char* const kOneFrameScene = R"(xof 0302txt 0064
Frame Part {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Mesh Block {
    4;
    0;0;0;, 10;0;0;, 10;20;0;, 0;20;30;;
    2;
    3;0,1,2;, 3;0,2,3;;
  }
  Frame Inner {
    Mesh Spike { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
  }
}
)";

// Two top frames: the scene frame stays the outer one.
const char* const kTwoFrameScene = R"(xof 0302txt 0064
Frame A { Mesh MA { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } }
Frame B { Mesh MB { 3; 0;0;5;, 1;0;5;, 0;1;5;; 1; 3;0,1,2;; } }
)";

// Accepts the save options dialog as it stands, or after `change`.
std::function<int(QDialog&)> AcceptSaveForm(std::function<void(app::TSaveForm&)> change = {}) {
  // Stands in for the modal run of the save options dialog. It casts the dialog to TSaveForm,
  // which holds only when this entry is taken by that dialog. It applies the change, clicks OK,
  // and returns the dialog's result as the exec code.
  return [change](QDialog& dialog) {
    auto& form = static_cast<app::TSaveForm&>(dialog);
    if (change) {
      change(form);
    }
    form.btnOk->click();
    return int(dialog.result());
  };
}

int Count(const QTreeWidget& tree) {
  int n = 0;
  // The iterator walks every item at every depth. It takes a non-const tree, hence the const_cast.
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
    ++n;
  }
  return n;
}

QTreeWidgetItem* NodeNamed(const QTreeWidget& tree, const QString& text) {
  // Returns the first item, in iterator order, whose column 0 text matches, or nullptr if none
  // does.
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
    if ((*it)->text(0) == text) {
      return *it;
    }
  }
  return nullptr;
}

} // namespace

class DesignFormTest : public QObject {
  Q_OBJECT

private slots:
  void startsEmptyWithoutAprox() {
    Work work;
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    // With no aprox.x, the scene frame is the fresh "The_Scene" directly under the view's root.
    // The tree has that one node with no children, nothing is marked, the background is (0, 128,
    // 128), the back clip is 3333, and no dialog is shown.
    QCOMPARE(form.windowTitle(), QString("Kinora - Untitled"));
    QCOMPARE(QString::fromStdString(form.SceneFrame()->GetName()), QString("The_Scene"));
    QCOMPARE(form.SceneFrame()->GetParent(), form.View()->GetRootFrame());
    QCOMPARE(form.Tree()->topLevelItemCount(), 1);
    QCOMPARE(form.Tree()->topLevelItem(0)->text(0), QString("The_Scene"));
    QCOMPARE(form.Tree()->topLevelItem(0)->childCount(), 0);
    QVERIFY(!form.Modified());
    QCOMPARE(form.View()->Color(), QColor(0, 128, 128));
    QCOMPARE(form.Vport()->GetViewport()->GetBack(), 3333.0f);
    QVERIFY(dialogs.shown.isEmpty());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage picture = form.View()->grabFramebuffer();
    QVERIFY(!picture.isNull());
    // A corner, the centre and the opposite corner of the rendered frame all show the background
    // colour, so nothing is drawn on an empty scene.
    for (const QPoint at : {QPoint(2, 2), picture.rect().center(),
                            QPoint(picture.width() - 3, picture.height() - 3)}) {
      QCOMPARE(QColor(picture.pixel(at)), QColor(0, 128, 128));
    }
  }

  // The file's one top frame becomes the scene frame; the camera looks along the negative
  // diagonal of its box from the side of the maximum corner.
  void startsOnAproxWithTheSingleChildRule() {
    Work work;
    WriteFile(work / "aprox.x", kOneFrameScene);
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    QCOMPARE(QString::fromStdString(form.SceneFrame()->GetName()), QString("Part"));
    QCOMPARE(form.windowTitle(), QString("Kinora - Untitled"));
    QVERIFY(!form.Modified());
    QCOMPARE(form.Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = form.Tree()->topLevelItem(0);
    QCOMPARE(root->text(0), QString("Part"));
    QCOMPARE(root->childCount(), 2); // the mesh, then the inner frame
    QCOMPARE(root->child(0)->text(0), QString("Block"));
    // UserRole + 1 holds the item's image index: imgBuilder for the mesh and imgFrame for the
    // inner frame.
    QCOMPARE(root->child(0)->data(0, Qt::UserRole + 1).toInt(), int(app::imgBuilder));
    QCOMPARE(root->child(1)->data(0, Qt::UserRole + 1).toInt(), int(app::imgFrame));
    QVERIFY(root->isExpanded());
    // The outer frame stays in the view's root, nameless.
    rm::Frame* outer = form.SceneFrame()->GetParent();
    QCOMPARE(outer->GetParent(), form.View()->GetRootFrame());
    QVERIFY(outer->GetName().empty());

    rm::Vector direction, up;
    rm::Frame* camera = form.Vport()->GetCamera();
    camera->GetOrientation(form.View()->GetRootFrame(), direction, up);
    const rm::Vector diagonal = rm::Normalized({10, 20, 30});
    // The unit diagonal is (10, 20, 30) / 37.42, about (0.27, 0.53, 0.80). A dot product within
    // 1e-4 of -1 means the camera points straight back along it.
    QVERIFY(std::fabs(rm::Dot(direction, diagonal) + 1) < 1e-4f);
    const rm::Vector at = camera->GetPosition(form.View()->GetRootFrame());
    // The camera stands beyond each maximum coordinate of the box.
    QVERIFY(at.x > 10 && at.y > 20 && at.z > 30);
  }

  void aBrokenAproxLeavesAnEmptyScene() {
    Work work;
    // The file breaks off mid-mesh. The scene frame must stay empty and the caption unnamed.
    WriteFile(work / "aprox.x", "xof 0302txt 0064\nFrame Cut { Mesh M { 3; 0;0;0;, 1;0;");
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    QVERIFY(form.SceneFrame()->GetChildren().empty());
    QCOMPARE(form.windowTitle(), QString("Kinora - Untitled"));
  }

  void aFileNamedAtStartIsOpenedInstead() {
    Work work;
    WriteFile(work / "aprox.x", kOneFrameScene);
    WriteFile(work / "two.x", kTwoFrameScene);
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs, work.Path("two.x"));
    // The named file replaces aprox.x. It has two top frames, so both end up under the scene
    // frame.
    QCOMPARE(form.SceneFrame()->GetChildren().size(), std::size_t(2));
    QCOMPARE(form.windowTitle(), QString("Kinora - two.x"));

    ScriptedDialogService missing;
    TDesignForm none(missing, work.Path("nothing.x"));
    // A missing start file shows one message under the caption "Load error" and leaves the scene
    // unnamed.
    QCOMPARE(missing.Texts(), QStringList{"Could't load scene\nHRESULT = D3DRMERR_FILENOTFOUND"});
    QCOMPARE(missing.shown[0].caption, QString("Load error"));
    QCOMPARE(none.windowTitle(), QString("Kinora - Untitled"));
  }

  void theCaptionShowsTheMarkOnlyForANamedFile() {
    Work work;
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    form.MarkModified();
    QVERIFY(form.Modified());
    QCOMPARE(form.windowTitle(), QString("Kinora - Untitled"));
    // Only the file name part of the path reaches the caption.
    form.SetFileName("/some/folder/part.x", false);
    QCOMPARE(form.windowTitle(), QString("Kinora - part.x"));
    form.MarkModified();
    QCOMPARE(form.windowTitle(), QString("Kinora - part.x [Modified]"));
    // "Untitled" never shows the mark, even with true and a modified scene.
    form.SetFileName("Untitled", true);
    QCOMPARE(form.windowTitle(), QString("Kinora - Untitled"));
  }

  void cancelInTheSaveQuestionKeepsTheScene() {
    Work work;
    WriteFile(work / "aprox.x", kOneFrameScene);
    WriteFile(work / "two.x", kTwoFrameScene);
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    // The true argument leaves the scene marked, as the caption at the end shows.
    form.SetFileName(work.Path("mine.x"), true);
    rm::Frame* scene = form.SceneFrame();
    const int nodes = Count(*form.Tree());

    // Each file name queued here answers the next file dialog, and each answer queued answers the
    // next question.
    dialogs.files.push_back(work.Path("two.x"));
    dialogs.answers.push_back(DialogService::Answer::Cancel);
    form.cmdOpenSceneClick();
    QCOMPARE(dialogs.fileDialogs.size(), 1);
    QCOMPARE(dialogs.fileDialogs[0].title, QString("Open Scene"));
    QCOMPARE(dialogs.Texts(),
             QStringList{QString("Save changes to \"%1\"").arg(work.Path("mine.x"))});
    QCOMPARE(dialogs.shown[0].caption, QString("Modified"));
    QVERIFY(dialogs.shown[0].buttons == DialogService::Buttons::YesNoCancel);
    // Cancel keeps the same scene frame, the same node count and the mark.
    QCOMPARE(form.SceneFrame(), scene);
    QCOMPARE(Count(*form.Tree()), nodes);
    QCOMPARE(form.windowTitle(), QString("Kinora - mine.x [Modified]"));

    // Cancel in New does the same; No goes on without saving, and asks only once.
    dialogs.answers.push_back(DialogService::Answer::Cancel);
    form.cmdFileNewClick();
    QCOMPARE(Count(*form.Tree()), nodes);
    dialogs.shown.clear();
    dialogs.files.push_back(work.Path("two.x"));
    dialogs.answers.push_back(DialogService::Answer::No);
    form.cmdOpenSceneClick();
    // After No, only the one question was shown, and mine.x was never written.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(form.SceneFrame()->GetChildren().size(), std::size_t(2));
    QCOMPARE(form.windowTitle(), QString("Kinora - two.x"));
    QVERIFY(!fs::exists(work / "mine.x"));
    QCOMPARE(dialogs.unscripted, 0);
  }

  void closingAModifiedSceneAsks() {
    Work work;
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.SetFileName(work.Path("kept.x"), true);
    dialogs.answers.push_back(DialogService::Answer::Cancel);
    // close() returns false on Cancel and the window stays up.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(dialogs.shown.size(), 1);

    // Yes saves first, through the save options dialog.
    dialogs.answers.push_back(DialogService::Answer::Yes);
    dialogs.modals.push_back(AcceptSaveForm());
    // Yes runs the save options dialog and writes kept.x before the close goes through.
    QVERIFY(form.close());
    QVERIFY(fs::exists(work / "kept.x"));
  }

  void aFrameSavedInBinaryFailsAsNotDone() {
    Work work;
    WriteFile(work / "aprox.x", kOneFrameScene);
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    form.Tree()->setCurrentItem(form.Tree()->topLevelItem(0));
    dialogs.files.push_back(work.Path("frame.x"));
    // Binary is chosen in the options dialog. Saving the frame then fails with a NOTDONEYET
    // message captioned "Save error", and no file is written.
    dialogs.modals.push_back(AcceptSaveForm([](app::TSaveForm& f) { f.Binary->setChecked(true); }));
    form.cmdSaveFrameClick();
    QCOMPARE(dialogs.fileDialogs[0].title, QString("Save Frame"));
    // The file dialog offers the selected frame's name as the file name.
    QCOMPARE(dialogs.fileDialogs[0].fileName, QString("Part"));
    QCOMPARE(dialogs.Texts(), QStringList{"Could't save frame\nHRESULT = D3DRMERR_NOTDONEYET"});
    QCOMPARE(dialogs.shown[0].caption, QString("Save error"));
    QVERIFY(!fs::exists(work / "frame.x"));

    // In text it is written; Cancel in the options dialog writes nothing.
    dialogs.shown.clear();
    dialogs.files.push_back(work.Path("frame.x"));
    dialogs.modals.push_back(AcceptSaveForm([](app::TSaveForm& f) { f.Text->setChecked(true); }));
    form.cmdSaveFrameClick();
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(fs::file_size(work / "frame.x") > 0);
    dialogs.files.push_back(work.Path("other.x"));
    // Rejected stands for Cancel in the options dialog, so other.x is never written.
    dialogs.modals.push_back([](QDialog&) { return int(QDialog::Rejected); });
    form.cmdSaveFrameClick();
    QVERIFY(!fs::exists(work / "other.x"));
  }

  // Save the scene, open it again, save it again: the two files are the same.
  void aSavedSceneOpensAsItWasSaved() {
    Work work;
    WriteFile(work / "aprox.x", kOneFrameScene);
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    form.MarkModified();
    dialogs.files.push_back(work.Path("first.x"));
    dialogs.modals.push_back(AcceptSaveForm());
    form.cmdSaveSceneClick(); // untitled: asks for a name
    QCOMPARE(dialogs.fileDialogs.last().title, QString("Save Scene As"));
    QCOMPARE(form.windowTitle(), QString("Kinora - first.x"));
    QVERIFY(!form.Modified());

    dialogs.files.push_back(work.Path("first.x"));
    form.cmdOpenSceneClick();
    QCOMPARE(QString::fromStdString(form.SceneFrame()->GetName()), QString("Part"));
    const int nodes = Count(*form.Tree());
    // The four nodes are Part, Block, Inner and Spike.
    QCOMPARE(nodes, 4);
    dialogs.files.push_back(work.Path("second.x"));
    dialogs.modals.push_back(AcceptSaveForm());
    form.cmdSaveSceneAsClick();
    QCOMPARE(form.windowTitle(), QString("Kinora - second.x"));
    std::ifstream a(work / "first.x"), b(work / "second.x");
    const std::string first{std::istreambuf_iterator<char>(a), {}};
    const std::string second{std::istreambuf_iterator<char>(b), {}};
    QVERIFY(!first.empty());
    // The second save of the reopened scene is byte for byte the first.
    QCOMPARE(second, first);

    // Ctrl+S on a named scene saves without asking for a name.
    form.MarkModified();
    dialogs.modals.push_back(AcceptSaveForm());
    const int asked = dialogs.fileDialogs.size();
    form.cmdSaveSceneClick();
    // Ctrl+S asked for no file name, yet still cleared the mark.
    QCOMPARE(dialogs.fileDialogs.size(), asked);
    QVERIFY(!form.Modified());
    QCOMPARE(dialogs.unscripted, 0);
  }

  // A frame and a mesh saved, opened again and (the frame) saved again keep what they held.
  void framesAndMeshesSurviveSaveAndOpen() {
    Work work;
    WriteFile(work / "aprox.x", kOneFrameScene);
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    QTreeWidget& tree = *form.Tree();
    tree.setCurrentItem(tree.topLevelItem(0));
    dialogs.files.push_back(work.Path("frame1.x"));
    dialogs.modals.push_back(AcceptSaveForm());
    form.cmdSaveFrameClick();
    tree.setCurrentItem(NodeNamed(tree, "Block"));
    dialogs.files.push_back(work.Path("block.x"));
    dialogs.modals.push_back(AcceptSaveForm());
    form.cmdSaveMeshClick();
    QCOMPARE(dialogs.fileDialogs.last().fileName, QString("Block"));

    form.cmdFileNewClick();
    tree.setCurrentItem(tree.topLevelItem(0));
    dialogs.files.push_back(work.Path("frame1.x"));
    dialogs.answers.push_back(DialogService::Answer::No); // by copying
    form.cmdOpenFrameClick();
    // The question asks whether to load by reference. The queued No loads by copying.
    QCOMPARE(dialogs.Texts().last(),
             QString("The file may contain objects with names used in "
                     "this scene.\n Do you want to load them as reference?"));
    QVERIFY(form.Modified());
    QTreeWidgetItem* part = NodeNamed(tree, "Part");
    QVERIFY(part);
    tree.setCurrentItem(part);
    dialogs.files.push_back(work.Path("frame2.x"));
    dialogs.modals.push_back(AcceptSaveForm());
    form.cmdSaveFrameClick();
    std::ifstream a(work / "frame1.x"), b(work / "frame2.x");
    const std::string first{std::istreambuf_iterator<char>(a), {}};
    const std::string second{std::istreambuf_iterator<char>(b), {}};
    QVERIFY(first.find("Block") != std::string::npos);
    QCOMPARE(second, first);

    dialogs.files.push_back(work.Path("block.x"));
    form.cmdOpenMeshClick();
    // The Part item's UserRole holds its frame's address as a quintptr. The mesh just opened is
    // that frame's last visual.
    const rm::Object* opened =
        static_cast<rm::Frame*>(
            reinterpret_cast<rm::Object*>(part->data(0, Qt::UserRole).value<quintptr>()))
            ->GetVisuals()
            .back()
            .get();
    QVERIFY(kinora::scene::IsBuilder(opened));
    const auto& copy = static_cast<const rm::MeshBuilder&>(*opened);
    // The loaded mesh is named "block" after the file name, not "Block" as it was saved. Its
    // vertices and faces are unchanged.
    QCOMPARE(copy.GetName(), std::string("block"));
    QVERIFY(copy.vertices ==
            std::vector<rm::Vector>({{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 30}}));
    QCOMPARE(copy.faces.size(), std::size_t(2));
    QCOMPARE(copy.faces[1]->vertices, (std::vector<int>{0, 2, 3}));
    QCOMPARE(dialogs.unscripted, 0);
  }

  void meshesAndTexturesOpenIntoTheSelectedFrame() {
    Work work;
    WriteFile(work / "aprox.x", kOneFrameScene);
    WriteFile(work / "Spike.x",
              "xof 0302txt 0064\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n");
    QImage texture(4, 4, QImage::Format_RGB32);
    texture.fill(Qt::red);
    QVERIFY(texture.save(work.Path("Red.bmp"), "BMP"));
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);

    dialogs.files.push_back(work.Path("Spike.x"));
    form.cmdOpenMeshClick();
    // With no item selected there is no frame, so no file dialog opens and the queued name stays
    // unused.
    QVERIFY2(dialogs.fileDialogs.isEmpty(), "no frame selected: nothing happens");

    QTreeWidgetItem* inner = NodeNamed(*form.Tree(), "Inner");
    // A mesh item is selected, so the mesh opens into its parent frame "Inner". Inner then holds
    // two meshes, and the new item becomes current.
    form.Tree()->setCurrentItem(inner->child(0)); // the mesh below it: its frame is "Inner"
    form.cmdOpenMeshClick();
    QCOMPARE(inner->childCount(), 2);
    QCOMPARE(form.Tree()->currentItem()->text(0), QString("Spike"));
    QVERIFY(form.Modified());
    QCOMPARE(form.SceneFrame()->GetChildren()[0]->GetVisuals().size(), std::size_t(2));

    dialogs.files.push_back(work.Path("missing.x"));
    form.cmdOpenMeshClick();
    // A missing mesh file shows its message and leaves the tree as it was.
    QCOMPARE(dialogs.Texts().last(), QString("Could't load mesh\nHRESULT = D3DRMERR_FILENOTFOUND"));

    dialogs.files.push_back(work.Path("Red.bmp"));
    form.cmdOpenTextureClick();
    QCOMPARE(dialogs.fileDialogs.last().title, QString("Open Texture"));
    // The texture becomes the current item with the texture image and cannot be renamed.
    QCOMPARE(form.Tree()->currentItem()->data(0, Qt::UserRole + 1).toInt(), int(app::imgTexture));
    QVERIFY(!(form.Tree()->currentItem()->flags() & Qt::ItemIsEditable));
  }

  // Texture names come from files written where letter case does not count: "wood.ppm" finds
  // "WOOD.bmp", and "Grain.ppm" finds "grain.PPM" in the "Textures" folder beside the program.
  void texturesOfOtherLetterCase() {
    Work work;
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(work.Path("WOOD.bmp"), "BMP"));
    const fs::path beside =
        fs::path(QCoreApplication::applicationDirPath().toStdString()) / "Textures";
    fs::create_directories(beside);
    QVERIFY(picture.save(QString::fromStdString((beside / "grain.PPM").string()), "PPM"));
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    rm::Ref<rm::Texture> texture;
    // "wood.ppm" is found through "WOOD.bmp", which differs in both case and extension.
    QCOMPARE(form.TextureFileCallback("wood.ppm", texture), rm::D3DRM_OK);
    QVERIFY(texture);
    texture.reset();
    // A name with a backslash folder prefix is not found, while "Grain.bmp" is. A name matching no
    // file returns FILENOTFOUND.
    QCOMPARE(form.TextureFileCallback("Textures\\Grain.ppm", texture), rm::D3DRMERR_FILENOTFOUND);
    QCOMPARE(form.TextureFileCallback("Grain.bmp", texture), rm::D3DRM_OK);
    QCOMPARE(form.TextureFileCallback("nothing.ppm", texture), rm::D3DRMERR_FILENOTFOUND);
    // The Textures folder beside the test program is removed, so later cases start without it.
    fs::remove_all(beside);
  }

  // Each handled key is one heartbeat: a frame turning by 0.1 a tick turns once per press.
  void theKeypadMovesTheCameraOneHeartbeatAPress() {
    Work work;
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.View()->setFocus();
    rm::Frame* camera = form.Vport()->GetCamera();
    rm::Frame* root = form.View()->GetRootFrame();
    const rm::Matrix start = camera->GetTransform();
    rm::Ref<rm::Frame> spinner = form.View()->GetRM()->CreateFrame(form.SceneFrame());
    // The spinner turns 0.1 about z relative to the scene frame on each tick, so its angle counts
    // the heartbeats.
    spinner->SetRotation(form.SceneFrame(), {0, 0, 1}, 0.1f);

    const auto turned = [&] {
      rm::Vector direction, up;
      spinner->GetOrientation(form.SceneFrame(), direction, up);
      // For an up vector (-sin a, cos a), atan2(-x, y) gives back a. After one tick that is 0.1.
      return std::atan2(-up.x, up.y);
    };
    QTest::keyClick(form.View(), Qt::Key_4, Qt::KeypadModifier);
    QVERIFY(std::fabs(turned() - 0.1f) < 1e-4f);
    QTest::keyClick(form.View(), Qt::Key_5, Qt::KeypadModifier); // bound to nothing: no tick
    QVERIFY(std::fabs(turned() - 0.1f) < 1e-4f);
    // With the first press this makes 36 presses in all. The camera's matrix must then be back
    // where it started, within 1e-3 per entry.
    for (int i = 1; i < 36; ++i) {
      QTest::keyClick(form.View(), Qt::Key_4, Qt::KeypadModifier);
    }
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        QVERIFY(std::fabs(camera->GetTransform().m[i][j] - start.m[i][j]) < 1e-3f);
      }
    }

    // Keypad 0 cruises 10 until the camera step edit is left with its "1".
    const rm::Vector before = camera->GetPosition(root);
    QTest::keyClick(form.View(), Qt::Key_0, Qt::KeypadModifier);
    // The first keypad 0 moves the camera 10.
    QVERIFY(std::fabs(rm::Length(camera->GetPosition(root) - before) - 10) < 1e-3f);
    auto* step = form.findChild<QLineEdit*>("edCameraStep");
    QCOMPARE(step->text(), QString("1"));
    // Ending the edit takes its "1", and each later move is 1.
    emit step->editingFinished();
    const rm::Vector after = camera->GetPosition(root);
    QTest::keyClick(form.View(), Qt::Key_0, Qt::KeypadModifier);
    QVERIFY(std::fabs(rm::Length(camera->GetPosition(root) - after) - 1) < 1e-3f);
    QTest::keyClick(form.View(), Qt::Key_0, Qt::KeypadModifier | Qt::ShiftModifier);
    // The Shift press leaves the distance from "after" at 1.
    QVERIFY(std::fabs(rm::Length(camera->GetPosition(root) - after) - 1) < 1e-3f);
    (void)turned;
  }

  void hiddenMenusKeepTheirShortcuts() {
    Work work;
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    QStringList visible;
    for (QAction* top : form.menuBar()->actions()) {
      if (top->isVisible()) {
        visible.append(top->text());
      }
    }
    // The editing menus are shown: New and View hold commands that have no shortcut.
    QCOMPARE(visible,
             (QStringList{"&File", "&Edit", "&New", "Too&ls", "&View", "&Options", "&About"}));
    QStringList file;
    for (QAction* item : form.findChild<QMenu*>("FileItem")->actions()) {
      if (item->isVisible() && !item->isSeparator()) {
        file.append(item->text());
      }
    }
    QCOMPARE(file, QStringList{"E&xit"});

    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Ctrl+O and Ctrl+S still reach Open Scene and Save Scene As, so the shortcuts stay active
    // while their items are hidden. On an untitled scene, Ctrl+S asks for a name.
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs.fileDialogs.size(), 1);
    QCOMPARE(dialogs.fileDialogs[0].title, QString("Open Scene"));
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs.fileDialogs.size(), 2);
    QCOMPARE(dialogs.fileDialogs[1].title, QString("Save Scene As"));
  }

  void treeCommandsAndTheSplitter() {
    Work work;
    WriteFile(work / "aprox.x", kOneFrameScene);
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    form.resize(900, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTreeWidget& tree = *form.Tree();
    QCOMPARE(tree.objectName(), QString("Tree"));
    QTreeWidgetItem* root = tree.topLevelItem(0);
    QTreeWidgetItem* inner = NodeNamed(tree, "Inner");
    // "Level 1" expands the root only. Collapse closes everything, and Expand opens every level,
    // Inner included.
    form.LevelClick("Level 1");
    QVERIFY(root->isExpanded());
    QVERIFY(!inner->isExpanded());
    form.CollapseClick();
    QVERIFY(!root->isExpanded());
    form.ExpandClick();
    QVERIFY(inner->isExpanded());

    // Renaming a node renames its object and marks the scene.
    form.SetFileName(work.Path("named.x"), false);
    tree.setCurrentItem(inner);
    // Editing the item's text renames the frame itself and marks the scene.
    inner->setText(0, "Renamed");
    QCOMPARE(QString::fromStdString(form.SceneFrame()->GetChildren()[0]->GetName()),
             QString("Renamed"));
    QVERIFY(form.Modified());
    form.SceneFrame()->GetChildren()[0]->SetName("Again");
    // A name changed on the object shows in the tree only after RebuildTree.
    form.RebuildTree();
    QVERIFY(NodeNamed(tree, "Again"));

    // The tree's width stays between 0 and the room the window leaves.
    const int room = form.centralWidget()->width() - 49 - 4 - 10;
    QCOMPARE(form.MaxTreeWidth(), room);
    // A drop at 5000 stops at the room left, and one at -5000 stops at 0.
    form.paSplitMouseUp(5000);
    QCOMPARE(tree.width(), room);
    form.paSplitMouseUp(-5000);
    QCOMPARE(tree.width(), 0);
  }

  void newEmptiesTheScene() {
    Work work;
    WriteFile(work / "aprox.x", kOneFrameScene);
    ScriptedDialogService dialogs;
    TDesignForm form(dialogs);
    form.SetFileName(work.Path("a.x"), false);
    // The scene is named and unmarked, so New asks nothing. It then brings back the empty
    // "The_Scene" and the unnamed caption.
    form.cmdFileNewClick();
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(form.SceneFrame()->GetChildren().empty());
    QVERIFY(form.SceneFrame()->GetVisuals().empty());
    QCOMPARE(QString::fromStdString(form.SceneFrame()->GetName()), QString("The_Scene"));
    QCOMPARE(form.windowTitle(), QString("Kinora - Untitled"));
    QCOMPARE(Count(*form.Tree()), 1);
  }
};

class SaveFormTest : public QObject {
  Q_OBJECT

private slots:
  void startsAsTextWithEveryOption() {
    app::TSaveForm form;
    QCOMPARE(form.windowTitle(), QString("X-Save Options"));
    // Format 2 is text. Options 31 has all five bits 1, 2, 4, 8 and 16 set.
    QCOMPARE(form.GetFormat(), 2);
    QCOMPARE(form.GetOptions(), 31u);
    QVERIFY(!form.Compressed->isEnabled());
    QVERIFY(!form.Normals->isEnabled());
    for (const char* name :
         {"FormatGroup", "Binary", "Text", "Compressed", "OptionsGroup", "All", "Normals",
          "Materials", "TextureCoordinates", "TextureNames", "Templates", "btnOk", "btnCancel"}) {
      // Each named child must exist, found by its object name.
      QVERIFY2(form.findChild<QWidget*>(name), name);
    }
  }

  void okRemembersAndCancelRestores() {
    app::TSaveForm form;
    form.show();
    form.All->click();
    QVERIFY(form.Normals->isEnabled());
    form.Normals->click();
    form.btnOk->click();
    // Clicking Normals clears bit 1, so OK remembers 30.
    QCOMPARE(form.GetOptions(), 30u);
    form.show();
    form.Binary->setChecked(true);
    form.Templates->click();
    form.btnCancel->click();
    QCOMPARE(form.GetFormat(), 2);
    // Cancel drops the Binary choice and the Templates click, and restores the values remembered
    // at OK.
    QCOMPARE(form.GetOptions(), 30u);
    // Set back from 30, All is ticked (some of the four are) and the four are locked as they are.
    QVERIFY(form.All->isChecked());
    QVERIFY(!form.Normals->isEnabled());
    form.All->click();
    form.All->click(); // ticked again by a click: all four
    // A click that ticks All sets all four, giving 16 + 15 = 31.
    QCOMPARE(form.GetOptions(), 31u);
  }

  void setFormatAndSetOptions() {
    app::TSaveForm form;
    form.SetFormat(1);
    QCOMPARE(form.GetFormat(), 2); // compressed cannot be chosen
    form.SetFormat(0);
    QCOMPARE(form.GetFormat(), 0);
    form.SetOptions(16);
    // 16 holds none of the four bits 1, 2, 4 and 8, so All is clear and the four can be changed.
    QVERIFY(!form.All->isChecked());
    QVERIFY(form.Normals->isEnabled());
    QCOMPARE(form.GetOptions(), 16u);
    form.SetOptions(2 | 16);
    QVERIFY(form.All->isChecked());
    // 2 | 16 = 18 holds one of the four, which is enough to tick All.
    QCOMPARE(form.GetOptions(), 18u);
    form.btnCancel->click(); // the remembered values are the last set
    QCOMPARE(form.GetFormat(), 0);
    QCOMPARE(form.GetOptions(), 18u);
  }
};

class SplashFormTest : public QObject {
  Q_OBJECT

private slots:
  void closesOnlyWhenIdle() {
    app::TSplashForm splash;
    // The splash has a fixed size of 262 by 63, starts with the module caption, and has no status.
    QCOMPARE(splash.size(), QSize(262, 63));
    QCOMPARE(splash.Version->text(), QString("Direct3D visualisation module"));
    QVERIFY(splash.Status->text().isEmpty());
    splash.Status->setText("Initializing...");
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QTest::mouseClick(splash.Version, Qt::LeftButton);
    QTest::keyClick(&splash, Qt::Key_Escape);
    // While Status has text, neither a click nor Escape closes the splash.
    QVERIFY(splash.isVisible());
    splash.Status->setText("");
    QTest::mouseClick(splash.Version, Qt::LeftButton);
    QVERIFY(!splash.isVisible());
    splash.show();
    QTest::keyClick(&splash, Qt::Key_A);
    // With Status empty, a click closes it, and so does any key, here A.
    QVERIFY(!splash.isVisible());
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The four results are ORed, so any failing class makes the exit code nonzero.
  int result = 0;
  {
    // The test objects live in an inner block, so they are destroyed before the leak check below.
    SaveFormTest save;
    result |= QTest::qExec(&save, argc, argv);
    SplashFormTest splash;
    result |= QTest::qExec(&splash, argc, argv);
    DesignFormTest form;
    result |= QTest::qExec(&form, argc, argv);
    RenderCommandTest render;
    result |= QTest::qExec(&render, argc, argv);
  }
#if defined(__SANITIZE_ADDRESS__)
  // The leak check runs now, while the GL driver is loaded: at the process's end Mesa's driver
  // is unloaded and its blocks could no longer be told from ours (lsan.supp names them).
  __lsan_do_leak_check();
#endif
  return result;
}

#include "design_form_test.moc"
