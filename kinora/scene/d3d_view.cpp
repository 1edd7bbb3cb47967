// The view: its retained-mode objects, device creation with the fallback to the default
// driver, rendering on demand, and the routing of key and mouse messages to the bindings.
#include "kinora/scene/d3d_view.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <cfenv>
#include <cstdio>

#include "kinora/scene/failure_report.h"
#include "kinora/scene/result_names.h"
#include "kinora/scene/scene_files.h"
#include "kinora/scene/vport.h"

namespace kinora::scene {

namespace {

// The failure report's question as a message box: caption, Yes and No, exclamation icon.
class MessageBoxSink : public FailureSink {
public:
  bool AskToAbort(std::string_view caption, std::string_view text) override {
    return QMessageBox::warning(nullptr, QString::fromUtf8(caption.data(), caption.size()),
                                QString::fromUtf8(text.data(), text.size()),
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
  }
};

class MessageBoxReports : public ViewReports {
public:
  std::string ResultName(rm::Result result) override { return scene::ResultName(result); }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    QMessageBox::warning(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
  }
  void ReportFailure(const char* module, int line, rm::Result result,
                     const char* expression) override {
    MessageBoxSink sink;
    FailureSinkScope scope(sink);
    scene::ReportFailure(module, line, result, expression);
  }
};

// The size of the screen the view is on: the device is made that large once, so that resizing
// the window never needs another.
QSize ScreenSize(const QWidget& widget) {
  const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(1024, 768);
}

} // namespace

ViewReports& DefaultViewReports() {
  static MessageBoxReports reports;
  return reports;
}

rm::Result SetRenderState(rm::Device* device, std::uint32_t state, std::uint32_t value) {
  if (!device) {
    return rm::DDERR_INVALIDPARAMS;
  }
  const rm::Ref<rm::ImmediateDevice> d3d = device->GetDirect3DDevice();
  if (!d3d->FirstViewport()) {
    return rm::D3DRMERR_NOTDONEYET;
  }
  // Unlock, set, lock again: the layer's own setting of the state is ignored from now on.
  for (const auto& [number, setting] :
       {std::pair{state + rm::kRenderStateLock, 0u}, std::pair{state, value},
        std::pair{state + rm::kRenderStateLock, 1u}}) {
    if (const rm::Result r = d3d->SetRenderState(number, setting); rm::Failed(r)) {
      return r;
    }
  }
  return rm::D3DRM_OK;
}

std::uint16_t VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    switch (key) {
    case Qt::Key_0:
    case Qt::Key_Insert:
      return VK_NUMPAD0;
    case Qt::Key_1:
    case Qt::Key_End:
      return VK_NUMPAD0 + 1;
    case Qt::Key_2:
    case Qt::Key_Down:
      return VK_NUMPAD0 + 2;
    case Qt::Key_3:
    case Qt::Key_PageDown:
      return VK_NUMPAD0 + 3;
    case Qt::Key_4:
    case Qt::Key_Left:
      return VK_NUMPAD0 + 4;
    case Qt::Key_5:
    case Qt::Key_Clear:
      return VK_NUMPAD0 + 5;
    case Qt::Key_6:
    case Qt::Key_Right:
      return VK_NUMPAD0 + 6;
    case Qt::Key_7:
    case Qt::Key_Home:
      return VK_NUMPAD0 + 7;
    case Qt::Key_8:
    case Qt::Key_Up:
      return VK_NUMPAD0 + 8;
    case Qt::Key_9:
    case Qt::Key_PageUp:
      return VK_NUMPAD9;
    case Qt::Key_Asterisk:
      return VK_MULTIPLY;
    case Qt::Key_Plus:
      return VK_ADD;
    case Qt::Key_Minus:
      return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma:
    case Qt::Key_Delete:
      return VK_DECIMAL;
    case Qt::Key_Slash:
      return VK_DIVIDE;
    case Qt::Key_Enter:
      return 13;
    default:
      break;
    }
  }
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return std::uint16_t(key); // the same codes: '0' to '9', 'A' to 'Z'
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    return std::uint16_t(112 + (key - Qt::Key_F1));
  }
  switch (key) {
  case Qt::Key_Backspace:
    return 8;
  case Qt::Key_Tab:
    return 9;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return 13;
  case Qt::Key_Shift:
    return 16;
  case Qt::Key_Control:
    return 17;
  case Qt::Key_Alt:
    return 18;
  case Qt::Key_Escape:
    return 27;
  case Qt::Key_Space:
    return 32;
  case Qt::Key_PageUp:
    return 33;
  case Qt::Key_PageDown:
    return 34;
  case Qt::Key_End:
    return 35;
  case Qt::Key_Home:
    return 36;
  case Qt::Key_Left:
    return 37;
  case Qt::Key_Up:
    return 38;
  case Qt::Key_Right:
    return 39;
  case Qt::Key_Down:
    return 40;
  case Qt::Key_Insert:
    return 45;
  case Qt::Key_Delete:
    return 46;
  default:
    return 0;
  }
}

ShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  ShiftState shift = 0;
  shift |= modifiers & Qt::ShiftModifier ? ssShift : 0;
  shift |= modifiers & Qt::AltModifier ? ssAlt : 0;
  shift |= modifiers & Qt::ControlModifier ? ssCtrl : 0;
  shift |= buttons & Qt::LeftButton ? ssLeft : 0;
  shift |= buttons & Qt::RightButton ? ssRight : 0;
  shift |= buttons & Qt::MiddleButton ? ssMiddle : 0;
  return shift;
}

TD3dView::TD3dView(QWidget* owner)
    : rm::gl::GlDeviceWidget(owner), color_(Qt::black), reports_(&DefaultViewReports()) {
  setFocusPolicy(Qt::StrongFocus);
  // Divisions by zero in the viewer's arithmetic give infinities, never a trap.
  feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
  resize(200, 150);
  rm_ = std::make_unique<rm::RetainedMode>();
  root_ = rm_->CreateFrame(nullptr);
  camera_ = rm_->CreateFrame(root_.get());
  // Scene files tie their head light to the camera by this name.
  camera_->SetName(kCameraFrameName);
  reference_ = root_;
  ambient_ = rm_->CreateLightRGB(rm::LightType::Ambient, 0.5f, 0.5f, 0.5f);
  root_->AddLight(ambient_);
}

TD3dView::~TD3dView() {
  for (TVport* vport : Viewports()) {
    vport->ReleaseViewport();
  }
  ReleaseDevice();
  ambient_.reset();
  camera_.reset();
  reference_.reset();
  if (root_) {
    // The root is emptied first: its children, lights and visuals may be held elsewhere.
    for (const auto& light : std::vector(root_->GetLights())) {
      root_->DeleteLight(light.get());
    }
    for (const auto& visual : std::vector(root_->GetVisuals())) {
      root_->DeleteVisual(visual.get());
    }
    for (const auto& child : std::vector(root_->GetChildren())) {
      root_->DeleteChild(child.get());
    }
    root_.reset();
  }
  rm_.reset();
  bindings_.clear();
}

void TD3dView::SetColor(const QColor& color) {
  if (color != color_) {
    color_ = color;
    ApplyBackground();
  }
}

std::vector<TVport*> TD3dView::Viewports() const {
  const QList<TVport*> children = findChildren<TVport*>(QString(), Qt::FindDirectChildrenOnly);
  return {children.begin(), children.end()};
}

void TD3dView::AlignViewports() {
  for (TVport* vport : Viewports()) {
    if (vport->AlignClient) {
      vport->setGeometry(rect());
    }
  }
}

void TD3dView::ReleaseDevice() {
  if (device_) {
    device_->DetachTarget();
    device_.reset();
  }
}

rm::Result TD3dView::CreateDevice(const rm::Guid* driver) {
  for (TVport* vport : Viewports()) {
    vport->SaveSettings();
    vport->ReleaseViewport();
  }
  ReleaseDevice();
  AlignViewports();
  const QSize screen = ScreenSize(*this);
  rm::Result result = rm_->CreateDevice(this, driver, screen.width(), screen.height(), device_);
  if (rm::Failed(result)) {
    reports_->ShowMessage("Could't create device\nHRESULT = " + reports_->ResultName(result) +
                              "\nTrying to use default driver!",
                          "Device error");
    ReleaseDevice();
    result = rm_->CreateDevice(this, nullptr, screen.width(), screen.height(), device_);
    if (rm::Failed(result)) {
      reports_->ReportFailure("_D3dView", 67, result,
                              "IRM->CreateDeviceFromClipper( IClipper, NULL, width, height, "
                              "&IRMDevice)");
      return result;
    }
  }
  for (TVport* vport : Viewports()) {
    if (const rm::Result r = vport->CreateViewport(*rm_, device_.get(), camera_.get());
        rm::Failed(r)) {
      reports_->ReportFailure(
          "_Vport", 14, r,
          "IRM->CreateViewport(Idevice, Icamera, Left, Top, Width, Height, &IRMVport)");
    }
  }
  if (CullNone) {
    SetRenderState(device_.get(), rm::D3DRENDERSTATE_CULLMODE, rm::D3DCULL_NONE);
  }
  ApplyBackground();
  return rm::D3DRM_OK;
}

void TD3dView::Render() {
  if (rm_ && device_ && root_) {
    rm_->Tick(0);
  }
  if (OnRedraw) {
    OnRedraw(*this);
  }
}

void TD3dView::Step() {
  if (rm_ && device_ && root_) {
    rm_->Tick(float(RMTickValue));
  }
  if (OnRedraw) {
    OnRedraw(*this);
  }
}

void TD3dView::Refresh() {
  for (TVport* vport : Viewports()) {
    vport->Update();
  }
  if (device_) {
    device_->Update();
  }
}

void TD3dView::ApplyBackground() {
  if (!root_) {
    return;
  }
  root_->SetSceneBackgroundRGB(float(color_.red()) / 255, float(color_.green()) / 255,
                               float(color_.blue()) / 255);
  Render();
}

void TD3dView::SetReferenceFrame(rm::Frame* frame) {
  reference_ = frame ? frame : root_.get();
}

void TD3dView::AddBinding(MoveAction* binding) {
  if (binding) {
    bindings_.push_back(binding);
  }
}

bool TD3dView::RemoveBinding(MoveAction* binding) {
  const auto it = std::find(bindings_.begin(), bindings_.end(), binding);
  if (it == bindings_.end()) {
    return false;
  }
  bindings_.erase(it);
  return true;
}

bool TD3dView::OfferToBindings(const WindowMessage& message, ShiftState shift) {
  const bool key = message.message == WM_KEYDOWN || message.message == WM_KEYUP;
  bool taken = false;
  // A callback may add or remove bindings: the list is walked as it was.
  for (MoveAction* binding : std::vector<MoveAction*>(bindings_)) {
    if (binding->message != message.message || binding->shift != shift) {
      continue;
    }
    if (key) {
      if (binding->key != message.wParam) {
        continue;
      }
      if (binding->callback) {
        binding->callback(message, *binding);
      }
    } else {
      binding->messageCopy = message;
      if (binding->callback) {
        binding->callback(binding->messageCopy, *binding);
      }
    }
    taken = true;
  }
  return taken;
}

rm::Device* TD3dView::PaintedDevice() const {
  return root_ ? device_.get() : nullptr;
}

void TD3dView::Painted() {
  Refresh();
  if (OnRedraw) {
    OnRedraw(*this);
  }
}

void TD3dView::Key(QKeyEvent* event, std::uint32_t message) {
  WindowMessage m;
  m.message = message;
  m.wParam = VirtualKeyOf(event->key(), event->modifiers());
  // Repeat count 1; bit 29 tells Alt; bits 30 and 31 mark a release.
  m.lParam = 1 | (event->modifiers() & Qt::AltModifier ? 1 << 29 : 0) |
             (message == WM_KEYUP ? int(0xC0000000u) : 0);
  if (m.wParam != 0 && OfferToBindings(m, ShiftStateOf(event->modifiers(), Qt::NoButton))) {
    event->accept();
    Step();
  }
}

void TD3dView::keyPressEvent(QKeyEvent* event) {
  rm::gl::GlDeviceWidget::keyPressEvent(event);
  Key(event, WM_KEYDOWN);
}

void TD3dView::keyReleaseEvent(QKeyEvent* event) {
  rm::gl::GlDeviceWidget::keyReleaseEvent(event);
  Key(event, WM_KEYUP);
}

void TD3dView::Mouse(QMouseEvent* event, std::uint32_t message) {
  const Qt::MouseButtons buttons = event->buttons();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  WindowMessage m;
  m.message = message;
  m.wParam = (buttons & Qt::LeftButton ? MK_LBUTTON : 0) |
             (buttons & Qt::RightButton ? MK_RBUTTON : 0) |
             (buttons & Qt::MiddleButton ? MK_MBUTTON : 0) |
             (modifiers & Qt::ShiftModifier ? MK_SHIFT : 0) |
             (modifiers & Qt::ControlModifier ? MK_CONTROL : 0);
  const QPoint at = event->position().toPoint();
  m.lParam = std::int32_t(std::uint32_t(at.x() & 0xFFFF) | std::uint32_t(at.y() & 0xFFFF) << 16);
  if (OfferToBindings(m, ShiftStateOf(modifiers, buttons))) {
    Step();
  }
}

void TD3dView::mousePressEvent(QMouseEvent* event) {
  rm::gl::GlDeviceWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    Mouse(event, WM_LBUTTONDOWN);
  } else if (event->button() == Qt::RightButton) {
    Mouse(event, WM_RBUTTONDOWN);
  }
}

void TD3dView::mouseReleaseEvent(QMouseEvent* event) {
  rm::gl::GlDeviceWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) {
    Mouse(event, WM_LBUTTONUP);
  } else if (event->button() == Qt::RightButton) {
    Mouse(event, WM_RBUTTONUP);
  }
}

void TD3dView::mouseDoubleClickEvent(QMouseEvent* event) {
  rm::gl::GlDeviceWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) {
    Mouse(event, WM_LBUTTONDBLCLK);
  } else if (event->button() == Qt::RightButton) {
    Mouse(event, WM_RBUTTONDBLCLK);
  }
}

void TD3dView::mouseMoveEvent(QMouseEvent* event) {
  rm::gl::GlDeviceWidget::mouseMoveEvent(event);
  Mouse(event, WM_MOUSEMOVE);
}

void TD3dView::resizeEvent(QResizeEvent* event) {
  rm::gl::GlDeviceWidget::resizeEvent(event);
  AlignViewports();
  Render();
}

void TD3dView::showEvent(QShowEvent* event) {
  rm::gl::GlDeviceWidget::showEvent(event);
  if (!device_) {
    CreateDevice(nullptr);
  }
}

void TD3dView::changeEvent(QEvent* event) {
  rm::gl::GlDeviceWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) {
    Render();
  }
}

} // namespace kinora::scene
