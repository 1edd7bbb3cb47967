// The main window: construction in the order the viewer depends on, menus (hidden ones keep
// their shortcuts), the scene tree, the caption, the splitter and closing.
#include "kinora/app/design_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <cstring>

#include "kinora/app/dialog_service.h"
#include "kinora/app/material_form.h"
#include "kinora/app/save_form.h"
#include "kinora/app/setup_form.h"
#include "kinora/app/splash_form.h"
#include "kinora/app/split_panel.h"
#include "kinora/app/texture_form.h"
#include "kinora/app/texture_loader.h"
#include "kinora/app/wrap_form.h"
#include "kinora/rm/texture_files.h"
#include "kinora/scene/d3d_view.h"
#include "kinora/scene/scene_ops.h"
#include "kinora/scene/vport.h"

namespace kinora::app {

namespace {

const QString kTitle = QString::fromLatin1(kApplicationTitle);
const QString kUntitled = QStringLiteral("Untitled");
constexpr int kTransformWidth = 49;
constexpr int kTreeWidth = 144;

// The tree images: a small shape per kind, drawn here rather than shipped as files.
QIcon TreeIcon(int image) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  switch (image) {
  case imgFrame:
    p.setBrush(QColor(230, 200, 80));
    p.drawRect(2, 3, 12, 10);
    break;
  case imgBuilder:
    p.setBrush(QColor(80, 150, 230));
    p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 14), QPoint(1, 14)}));
    break;
  case imgTexture:
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        p.fillRect(2 + 3 * x, 2 + 3 * y, 3, 3, (x + y) % 2 ? Qt::darkGray : Qt::white);
      }
    }
    p.setBrush(Qt::NoBrush);
    p.drawRect(2, 2, 12, 12);
    break;
  case imgAmbient:
  case imgSpot:
  case imgPoint:
  case imgDirectional:
  case imgParallelPoint: {
    static const QColor colors[] = {QColor(200, 200, 200), QColor(255, 160, 60),
                                    QColor(255, 240, 80), QColor(120, 220, 255),
                                    QColor(200, 120, 255)};
    p.setBrush(colors[image - imgAmbient]);
    p.drawEllipse(3, 3, 10, 10);
    break;
  }
  default:
    p.setBrush(QColor(120, 190, 120));
    p.drawEllipse(2, 4, 12, 8);
    break;
  }
  return QIcon(pixmap);
}

QAction* NamedAction(QObject* parent, const char* name, const QString& text,
                     const QKeySequence& shortcut = {}) {
  auto* action = new QAction(text, parent);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
  }
  return action;
}

QMenu* NamedMenu(QWidget* parent, const char* name, const QString& title) {
  auto* menu = new QMenu(title, parent);
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(QString(name) + "Action");
  return menu;
}

} // namespace

int TreeImageOf(const rm::Object* object) {
  if (scene::IsFrame(object)) {
    return imgFrame;
  }
  if (scene::IsBuilder(object)) {
    return imgBuilder;
  }
  if (scene::IsTexture(object)) {
    return imgTexture;
  }
  if (scene::IsLight(object)) {
    switch (static_cast<const rm::Light*>(object)->GetType()) {
    case rm::LightType::Ambient:
      return imgAmbient;
    case rm::LightType::Spot:
      return imgSpot;
    case rm::LightType::Point:
      return imgPoint;
    case rm::LightType::Directional:
      return imgDirectional;
    case rm::LightType::ParallelPoint:
      return imgParallelPoint;
    }
  }
  return imgVisual;
}

TDesignForm::TDesignForm(DialogService& dialogs, const QString& startFile, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
  setObjectName("DesignForm");
  setWindowTitle("Daltrex");
  resize(800, 600);
  BuildPanels();
  BuildMenus();
  saveForm_ = new TSaveForm(this);
  materialForm_ = new TMaterialForm(dialogs_, this);
  textureForm_ = new TTextureForm(dialogs_, this);
  wrapForm_ = new TWrapForm(dialogs_, this);
  setupForm_ = new TSetupForm(dialogs_, this);
  for (PropertyForm* form :
       std::initializer_list<PropertyForm*>{materialForm_, textureForm_, wrapForm_}) {
    form->OnUpdate = [this] { UpdateScene(); };
  }

  // The view and its viewport, the keypad camera, the device.
  view_->SetColor(QColor(0, 128, 128));
  vport_->AlignClient = true;
  stepCtrl_.Attach([this](scene::MoveAction* binding) { view_->AddBinding(binding); });
  view_->CreateDevice(nullptr);
  view_->OnRedraw = [this](scene::TD3dView&) { ShowSelection(); };
  if (rm::Viewport* viewport = vport_->GetViewport()) {
    viewport->SetBack(3333.0f);
  }
  stepCtrl_.SetFrame(vport_->GetCamera());
  AddProgramTextureFolder();

  sceneFrame_ = view_->GetRM()->CreateFrame(view_->GetRootFrame());
  sceneFrame_->SetName("The_Scene");
  tree_->clear();

  const bool asked = !startFile.isEmpty();
  const QString file = asked ? startFile : QStringLiteral("aprox.x");
  rm::Result loaded = rm::D3DRM_OK;
  if (asked || QFileInfo(file).isFile()) {
    // turnsim's scene names no textures: it is read without the texture loader, as written.
    loaded = LoadScene(file, asked);
    if (asked && rm::Failed(loaded)) {
      dialogs_.Error("Could't load scene\nHRESULT = " +
                         QString::fromStdString(view_->Reports().ResultName(loaded)),
                     "Load error");
    }
  }
  RebuildTree();
  // A file named on the command line is the scene being edited; "aprox.x" is turnsim's, and a
  // save asks for a name of its own.
  SetFileName(asked && !rm::Failed(loaded) ? QFileInfo(file).absoluteFilePath() : kUntitled, false);
}

TDesignForm::~TDesignForm() {
  if (setupForm_) {
    setupForm_->SetView(nullptr);
  }
  if (view_) {
    view_->OnRedraw = nullptr;
    for (scene::MoveAction* binding : std::vector(view_->Bindings())) {
      view_->RemoveBinding(binding);
    }
  }
}

void TDesignForm::BuildPanels() {
  auto* central = new QWidget(this);
  central->setObjectName("Client");
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  paTransform_ = new QFrame(central);
  paTransform_->setObjectName("paTransform");
  paTransform_->setFixedWidth(kTransformWidth);
  paTransform_->setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(paTransform_);
  column->setContentsMargins(2, 2, 2, 2);
  BuildTransformPanel(column);
  row->addWidget(paTransform_);

  tree_ = new SceneTree(central);
  tree_->setObjectName("Tree");
  tree_->setHeaderHidden(true);
  tree_->setFixedWidth(kTreeWidth);
  tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  tree_->hide();
  row->addWidget(tree_);
  auto* popup = NamedMenu(tree_, "TreePopup", QString());
  popup->addAction("Expand", this, [this] { ExpandClick(); });
  popup->addAction("Collapse", this, [this] { CollapseClick(); });
  popup->addSeparator();
  for (int level = 1; level <= 5; ++level) {
    const QString caption = QString("Level %1").arg(level);
    popup->addAction(caption, this, [this, caption] { LevelClick(caption); });
  }
  connect(tree_, &QWidget::customContextMenuRequested, this,
          [this, popup](const QPoint& at) { popup->popup(tree_->viewport()->mapToGlobal(at)); });
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { TreeChange(node); });
  connect(tree_, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* node) { TreeEdited(node); });
  tree_->OnMouseDown = [this](bool ctrl) { TreeMouseDown(ctrl); };
  tree_->OnStartDrag = [this] { TreeStartDrag(); };
  tree_->OnDragOver = [this](QTreeWidgetItem* node) { return TreeDragOver(node); };
  tree_->OnDragDrop = [this](QTreeWidgetItem* node) { TreeDragDrop(node); };
  tree_->OnEndDrag = [this] { TreeEndDrag(); };

  paSplit_ = new SplitPanel(central);
  paSplit_->setObjectName("paSplit");
  paSplit_->OnMouseUp = [this](int x) { paSplitMouseUp(x); };
  row->addWidget(paSplit_);

  view_ = new scene::TD3dView(central);
  view_->setObjectName("D3dView");
  row->addWidget(view_, 1);
  vport_ = new scene::TVport(view_);
  // Made here, not in a form: it has no component name, and so its viewport none either (the
  // setup dialog lists it as "NONAME_0" and writes no section for it).
  vport_->OnMouseDown = [this](scene::TVport&, Qt::MouseButton button, scene::ShiftState, int x,
                               int y) { PickAt(button, x, y); };
  vport_->OnMouseMove = [this](scene::TVport& sender, scene::ShiftState, int x, int y) {
    DragSelection(QGuiApplication::mouseButtons(), x, y);
    (void)sender;
  };
  setCentralWidget(central);

  // Two status bars at the bottom, the box above the positions.
  auto* bars = new QWidget(this);
  auto* stack = new QVBoxLayout(bars);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  const auto bar = [&](const char* name, const std::vector<std::pair<QString, int>>& panels,
                       std::vector<QLabel*>& labels) {
    auto* status = new QStatusBar(bars);
    status->setObjectName(name);
    status->setSizeGripEnabled(false);
    for (const auto& [text, width] : panels) {
      auto* label = new QLabel(text, status);
      if (width > 0) {
        label->setMinimumWidth(width);
      }
      status->addWidget(label);
      labels.push_back(label);
    }
    stack->addWidget(status);
    return status;
  };
  boxStat_ =
      bar("BoxStat",
          {{"Box: min", 0}, {"", 160}, {"max", 0}, {"", 160}, {"size", 0}, {"", 160}, {"", 150}},
          boxPanels_);
  statBar_ = bar("StatBar",
                 {{"Position: X", 0},
                  {"", 60},
                  {"Y", 0},
                  {"", 60},
                  {"Z", 0},
                  {"", 60},
                  {"x", 0},
                  {"", 60},
                  {"y", 0},
                  {"", 60},
                  {"z", 0},
                  {"", 60},
                  {"", 50}},
                 statPanels_);
  setStatusBar(nullptr);
  auto* dock = new QStatusBar(this); // the window's bottom edge holds both bars
  dock->setSizeGripEnabled(false);
  dock->addWidget(bars, 1);
  dock->setObjectName("StatusArea");
  setStatusBar(dock);
}

void TDesignForm::BuildTransformPanel(QVBoxLayout* column) {
  QFont small = paTransform_->font();
  small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2));
  paTransform_->setFont(small);
  const auto edit = [&](const char* name, const char* text, const char* hint) {
    auto* e = new QLineEdit(text, paTransform_);
    e->setObjectName(name);
    e->setToolTip(hint);
    column->addWidget(e);
    return e;
  };
  // Two buttons a row: the grow and shrink, the positive and negative of each axis.
  const auto buttons = [&](std::initializer_list<std::array<const char*, 3>> list,
                           void (TDesignForm::*handler)(const QString&)) {
    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    int i = 0;
    for (const auto& [name, caption, hint] : list) {
      auto* button = new QToolButton(paTransform_);
      button->setObjectName(name);
      button->setText(caption);
      button->setToolTip(hint);
      button->setAutoRaise(true);
      button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      const QString text = caption;
      connect(button, &QToolButton::clicked, this,
              [this, handler, text] { (this->*handler)(text); });
      grid->addWidget(button, i / 2, i % 2);
      ++i;
    }
    column->addLayout(grid);
  };
  edScale_ = edit("edScale", "1.1", "Scale step");
  buttons({{"sbScalexMul", "X*", "X-Scale grow"},
           {"sbScalexDiv", "X/", "X-Scale shrink"},
           {"sbScaleyMul", "Y*", "Y-Scale grow"},
           {"sbScaleyDiv", "Y/", "Y-Scale shrink"},
           {"sbScalezMul", "Z*", "Z-Scale grow"},
           {"sbScalezDiv", "Z/", "Z-Scale shrink"},
           {"sbScaleAllMul", "All *", "Grow"},
           {"sbScaleAllDiv", "All /", "Shrink"}},
          &TDesignForm::ScaleClick);
  edPos_ = edit("edPos", "1", "Translate step");
  buttons({{"sbPosxPlus", "X+", "X-Positive translate"},
           {"sbPosxMinus", "X-", "X-Negative translate"},
           {"sbPosyPlus", "Y+", "Y-Positive translate"},
           {"sbPosyMinus", "Y-", "Y-Negative translate"},
           {"sbPoszPlus", "Z+", "Z-Positive translate"},
           {"sbPoszMinus", "Z-", "Z-Negative translate"}},
          &TDesignForm::PositionClick);
  edRot_ = edit("edRot", "90", "Degree of rotation");
  buttons({{"sbRotxPlus", "(X)+", "X-Clockwise rotate"},
           {"sbRotxMinus", "(X)-", "X-Counterclockwise rotate"},
           {"sbRotyPlus", "(Y)+", "Y-Clockwise rotate"},
           {"sbRotyMinus", "(Y)-", "Y-Counterclockwise rotate"},
           {"sbRotzPlus", "(Z)+", "Z-Clockwise rotate"},
           {"sbRotzMinus", "(Z)-", "Z-Counterclockwise rotate"}},
          &TDesignForm::RotateClick);
  edCameraStep_ = edit("edCameraStep", "1", "Camera step");
  connect(edCameraStep_, &QLineEdit::editingFinished, this, [this] { edCameraStepExit(); });
  manip_ = new QCheckBox("&Manip", paTransform_);
  manip_->setObjectName("Manip");
  column->addWidget(manip_);
  column->addStretch();
}

void TDesignForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("Menu");
  // Every command is also an action of the window itself, so its shortcut works while its menu
  // item is hidden.
  const auto command = [this](QMenu* menu, const char* name, const QString& text,
                              const QKeySequence& shortcut, auto handler) {
    QAction* action = NamedAction(this, name, text, shortcut);
    connect(action, &QAction::triggered, this, handler);
    menu->addAction(action);
    addAction(action);
    return action;
  };

  QMenu* fileItem = NamedMenu(this, "FileItem", "&File");
  bar->addMenu(fileItem);
  command(fileItem, "cmdFileNew", "&New", {}, [this] { cmdFileNewClick(); })->setVisible(false);
  QMenu* openItem = NamedMenu(this, "OpenItem", "&Open");
  fileItem->addMenu(openItem)->setVisible(false);
  command(openItem, "cmdOpenMesh", "&Mesh...", {}, [this] { cmdOpenMeshClick(); });
  command(openItem, "cmdOpenFrame", "&Frame...", {}, [this] { cmdOpenFrameClick(); });
  command(openItem, "cmdOpenTexture", "&Texture...", {}, [this] { cmdOpenTextureClick(); });
  command(openItem, "cmdOpenScene", "&Scene...", QKeySequence(Qt::CTRL | Qt::Key_O),
          [this] { cmdOpenSceneClick(); });
  QMenu* saveItem = NamedMenu(this, "SaveItem", "&Save");
  fileItem->addMenu(saveItem)->setVisible(false);
  command(saveItem, "cmdSaveMesh", "&Mesh...", {}, [this] { cmdSaveMeshClick(); });
  command(saveItem, "cmdSaveFrame", "&Frame...", {}, [this] { cmdSaveFrameClick(); });
  command(saveItem, "cmdSaveScene", "&Scene", QKeySequence(Qt::CTRL | Qt::Key_S),
          [this] { cmdSaveSceneClick(); });
  command(saveItem, "cmdSaveSceneAs", "Scene &As...", {}, [this] { cmdSaveSceneAsClick(); });
  fileItem->addSeparator();
  command(fileItem, "cmdFileExit", "E&xit", {}, [this] { cmdFileExitClick(); });

  QMenu* editItem = NamedMenu(this, "EditItem", "&Edit");
  bar->addMenu(editItem);
  command(editItem, "cmdDelete", "&Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete),
          [this] { cmdDeleteClick(); });
  command(editItem, "cmdCut", "Cu&t", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
          [this] { cmdCutClick(); });
  cmdCopy_ = command(editItem, "cmdCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_Insert),
                     [this] { cmdCopyClick(); });
  cmdPasteCopy_ =
      command(editItem, "cmdPasteCopy", "&Paste copy", QKeySequence(Qt::SHIFT | Qt::Key_Insert),
              [this] { cmdPasteCopyClick(); });
  cmdPasteRef_ =
      command(editItem, "cmdPasteRef", "P&aste reference",
              QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Insert), [this] { cmdPasteRefClick(); });
  SetPasteEnabled(false, false);

  QMenu* newItem = NamedMenu(this, "NewItem", "&New");
  bar->addMenu(newItem);
  command(newItem, "cmdNewFrame", "&Frame", {}, [this] { cmdNewFrameClick(); });
  QMenu* lightItem = NamedMenu(this, "LightItem", "&Light");
  newItem->addMenu(lightItem);
  const std::pair<const char*, const char*> lights[] = {{"cmdAmbient", "&Ambient"},
                                                        {"cmdPoint", "&Point"},
                                                        {"cmdSpot", "&Spot"},
                                                        {"cmdDirectional", "&Directional"},
                                                        {"cmdParallelpoint", "Para&llelpoint"}};
  const rm::LightType types[] = {rm::LightType::Ambient, rm::LightType::Point, rm::LightType::Spot,
                                 rm::LightType::Directional, rm::LightType::ParallelPoint};
  for (int i = 0; i < 5; ++i) {
    const rm::LightType type = types[i];
    command(lightItem, lights[i].first, lights[i].second, {},
            [this, type] { NewLightClick(type); });
  }

  QMenu* tools = NamedMenu(this, "Tools1", "Too&ls");
  bar->addMenu(tools);
  command(tools, "cmdTexture", "Te&xture", QKeySequence(Qt::CTRL | Qt::Key_X),
          [this] { cmdTextureClick(); });
  command(tools, "cmdMaterial", "&Material", QKeySequence(Qt::CTRL | Qt::Key_M),
          [this] { cmdMaterialClick(); });
  command(tools, "cmdColor", "&Color", QKeySequence(Qt::CTRL | Qt::Key_L),
          [this] { cmdColorClick(); });
  command(tools, "cmdWrap", "&Wrap", QKeySequence(Qt::CTRL | Qt::Key_W),
          [this] { cmdWrapClick(); });

  QMenu* treeItem = NamedMenu(this, "TreeItem", "&Tree");
  bar->addMenu(treeItem)->setVisible(false);
  command(treeItem, "cmdCollapse", "&Collapse", QKeySequence(Qt::CTRL | Qt::Key_C),
          [this] { CollapseClick(); });
  command(treeItem, "cmdExpand", "&Expand", QKeySequence(Qt::CTRL | Qt::Key_E),
          [this] { ExpandClick(); });
  command(treeItem, "cmdFindSelected", "&Find Selected", QKeySequence(Qt::CTRL | Qt::Key_F),
          [this] { FindSelected(); });
  command(treeItem, "cmdRebuildTree", "&Rebuild Tree", {}, [this] { RebuildTree(); });

  QMenu* viewItem = NamedMenu(this, "ViewItem", "&View");
  bar->addMenu(viewItem);
  command(viewItem, "cmdLookAt", "Look &At", QKeySequence(Qt::CTRL | Qt::Key_A),
          [this] { cmdLookAtClick(); });
  command(viewItem, "cmdLookFrom", "Look F&rom", QKeySequence(Qt::CTRL | Qt::Key_R),
          [this] { cmdLookFromClick(); });
  viewItem->addSeparator();
  for (int preset = 1; preset <= scene::kViewPresetCount; ++preset) {
    const QString caption = scene::ViewPresetCaption(preset);
    const QByteArray name = "cmdView" + QByteArray::number(preset);
    command(viewItem, name.constData(), caption, {}, [this, caption] { Projection(caption); });
  }

  QMenu* optionsItem = NamedMenu(this, "OptionsItem", "&Options");
  bar->addMenu(optionsItem);
  command(optionsItem, "cmdDirect3D", "&Direct3D Setup", {}, [this] { cmdDirect3DClick(); });
  command(optionsItem, "cmdBackColor", "&Back Color", {}, [this] { cmdBackColorClick(); });

  QAction* about = NamedAction(this, "cmdAbout", "&About");
  connect(about, &QAction::triggered, this, [this] { cmdAboutClick(); });
  bar->addAction(about);
}

void TDesignForm::SetFileName(const QString& name, bool modified) {
  fileName_ = name;
  modified_ = modified;
  const QString shown = QFileInfo(name).fileName();
  setWindowTitle(modified && name != kUntitled ? QString("%1 - %2 [Modified]").arg(kTitle, shown)
                                               : QString("%1 - %2").arg(kTitle, shown));
}

void TDesignForm::MarkModified() {
  if (!modified_) {
    SetFileName(fileName_, true);
  }
}

void TDesignForm::UpdateScene() {
  view_->Step();
  MarkModified();
}

rm::Object* TDesignForm::NodeObject(const QTreeWidgetItem* node) const {
  return node ? reinterpret_cast<rm::Object*>(node->data(0, Qt::UserRole).value<quintptr>())
              : nullptr;
}

void TDesignForm::RefreshNode(QTreeWidgetItem* node) const {
  const rm::Object* object = NodeObject(node);
  const int image = TreeImageOf(object);
  node->setIcon(0, TreeIcon(image));
  node->setData(0, Qt::UserRole + 1, image);
  node->setText(0, QString::fromStdString(scene::NameOf(object)));
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  if (!scene::IsTexture(object)) {
    flags |= Qt::ItemIsEditable; // textures keep the name of their file
  }
  node->setFlags(flags);
}

QTreeWidgetItem* TDesignForm::AddNode(QTreeWidgetItem* parent, rm::Object* object) {
  // Filling the node is no edit of its name.
  const bool updating = std::exchange(updatingTree_, true);
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
  node->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(object)));
  RefreshNode(node);
  updatingTree_ = updating;
  return node;
}

void TDesignForm::AddFrameNodes(QTreeWidgetItem* parent, rm::Frame* frame) {
  if (!frame || frame == view_->GetCamera()) {
    return;
  }
  QTreeWidgetItem* node = AddNode(parent, frame);
  for (const auto& light : frame->GetLights()) {
    AddNode(node, light.get());
  }
  for (const auto& visual : frame->GetVisuals()) {
    AddNode(node, visual.get());
  }
  for (const auto& child : frame->GetChildren()) {
    AddFrameNodes(node, child.get());
  }
}

void TDesignForm::RebuildTree() {
  // The clipboard stays on its object: on the first node that shows it afterwards.
  const rm::Object* clipboard = NodeObject(clipboardNode_);
  const bool cutMark = clipboardNode_ && clipboardNode_->data(0, Qt::UserRole + 2).toBool();
  clipboardNode_ = nullptr;
  updatingTree_ = true;
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  AddFrameNodes(nullptr, sceneFrame_.get());
  for (QTreeWidgetItemIterator it(tree_); clipboard && *it; ++it) {
    if (NodeObject(*it) == clipboard) {
      clipboardNode_ = *it;
      clipboardNode_->setData(0, Qt::UserRole + 2, cutMark);
      clipboardNode_->setForeground(0, cutMark ? QBrush(Qt::gray) : QBrush());
      break;
    }
  }
  if (!clipboardNode_) {
    cut_ = false;
    SetPasteEnabled(false, false);
  }
  tree_->expandAll();
  tree_->setUpdatesEnabled(true);
  updatingTree_ = false;
  TreeChange(tree_->currentItem());
}

QTreeWidgetItem* TDesignForm::CurrentFrameNode() const {
  for (QTreeWidgetItem* node = tree_->currentItem(); node; node = node->parent()) {
    if (scene::IsFrame(NodeObject(node))) {
      return node;
    }
  }
  return nullptr;
}

void TDesignForm::TreeEdited(QTreeWidgetItem* node) {
  if (updatingTree_ || !node) {
    return;
  }
  rm::Object* object = NodeObject(node);
  if (object && node->text(0).toStdString() != object->GetName()) {
    object->SetName(node->text(0).toStdString());
    MarkModified();
    TreeChange(node);
    clipboardNode_ = nullptr;
  }
}

void TDesignForm::SetStatus(const QString& text) {
  statBar_->showMessage(text);
  statBar_->repaint();
}

void TDesignForm::ClearStatus() {
  statBar_->clearMessage();
}

void TDesignForm::CollapseClick() {
  tree_->collapseAll();
}

void TDesignForm::ExpandClick() {
  tree_->expandAll();
}

void TDesignForm::LevelClick(const QString& caption) {
  const int levels = caption.section(' ', 1, 1).toInt();
  const std::function<void(QTreeWidgetItem*, int)> expand = [&](QTreeWidgetItem* node, int depth) {
    node->setExpanded(depth < levels);
    for (int i = 0; i < node->childCount(); ++i) {
      expand(node->child(i), depth + 1);
    }
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    expand(tree_->topLevelItem(i), 0);
  }
}

void TDesignForm::FindSelected() {
  if (!selectedBuilder_) {
    return;
  }
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    if (NodeObject(*it) == selectedBuilder_.get()) {
      tree_->setCurrentItem(*it);
      tree_->scrollToItem(*it);
      return;
    }
  }
}

void TDesignForm::Projection(const QString& caption) {
  QTreeWidgetItem* node = CurrentFrameNode();
  rm::Viewport* viewport = vport_->GetViewport();
  if (!node || !viewport || caption.size() < 2) {
    return;
  }
  scene::ViewFrame(static_cast<rm::Frame*>(NodeObject(node)), *viewport,
                   caption.at(1).digitValue());
  view_->Step();
}

void TDesignForm::edCameraStepExit() {
  float step = 0;
  if (ReadNumber(edCameraStep_, step)) {
    stepCtrl_.SetSpeed(step);
  }
}

void TDesignForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  maxTreeWidth_ = centralWidget()->width() - kTransformWidth - paSplit_->width() - 10;
  tree_->setFixedWidth(std::clamp(tree_->width(), 0, std::max(0, maxTreeWidth_)));
}

void TDesignForm::paSplitMouseUp(int x) {
  const int width = x + paSplit_->x() - paSplit_->width() / 2 - kTransformWidth;
  tree_->setFixedWidth(std::clamp(width, 0, std::max(0, maxTreeWidth_)));
  // The tree starts hidden; dragging the splitter to the right brings it out, back to the left
  // edge puts it away.
  tree_->setVisible(tree_->width() > 0);
}

void TDesignForm::cmdFileExitClick() {
  close();
}

void TDesignForm::cmdDirect3DClick() {
  setupForm_->SetView(view_);
  dialogs_.ExecModal(*setupForm_);
}

void TDesignForm::cmdBackColorClick() {
  if (const std::optional<QColor> color = dialogs_.ChooseColor(view_->Color())) {
    view_->SetColor(*color);
  }
}

void TDesignForm::cmdAboutClick() {
  if (aboutBox_) {
    dialogs_.ExecModal(*aboutBox_);
  }
}

void TDesignForm::closeEvent(QCloseEvent* event) {
  // Unsaved changes are not thrown away without asking; Cancel keeps the window open.
  if (!AskSaveChanges()) {
    event->ignore();
    return;
  }
  view_->OnRedraw = nullptr;
  updatingTree_ = true;
  tree_->clear(); // its nodes point at what the clear below frees
  updatingTree_ = false;
  if (sceneFrame_) {
    scene::ClearFrame(sceneFrame_.get());
  }
  DropSelection();
  event->accept();
}

} // namespace kinora::app
