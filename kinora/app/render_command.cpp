// Drawing a scene file into a picture without a window.
#include "kinora/app/render_command.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>

#include "kinora/app/texture_loader.h"
#include "kinora/rm/gl/offscreen_target.h"
#include "kinora/rm/retained_mode.h"
#include "kinora/scene/result_names.h"
#include "kinora/scene/scene_files.h"
#include "kinora/scene/scene_ops.h"

namespace kinora::app {

QImage RenderScene(const QString& file, QSize size, int preset, QString& why) {
  // The off-screen OpenGL target is created first. Without it, nothing else is made.
  rm::gl::OffscreenTarget target(size);
  if (!target.IsValid()) {
    why = "no OpenGL off screen: " + target.Error();
    return {};
  }
  AddProgramTextureFolder();
  rm::RetainedMode rm;
  // The window's objects: a root with a dim ambient light, the camera and the scene frame.
  const rm::Ref<rm::Frame> root = rm.CreateFrame(nullptr);
  const rm::Ref<rm::Frame> camera = rm.CreateFrame(root.get());
  camera->SetName(scene::kCameraFrameName);
  const rm::Ref<rm::Light> ambient = rm.CreateLightRGB(rm::LightType::Ambient, 0.5f, 0.5f, 0.5f);
  root->AddLight(ambient);
  // The background is 128/255 in green and blue with no red, the same teal the window uses.
  root->SetSceneBackgroundRGB(0, 128.0f / 255, 128.0f / 255);
  rm::Ref<rm::Frame> scene = rm.CreateFrame(root.get());
  rm::Ref<rm::Device> device;
  rm::Ref<rm::Viewport> viewport;
  // A failed device skips the viewport, so the single check below covers both steps and reports
  // whichever result failed.
  rm::Result result = rm.CreateDevice(&target, nullptr, size.width(), size.height(), device);
  if (!rm::Failed(result)) {
    result =
        rm.CreateViewport(device.get(), camera.get(), 0, 0, size.width(), size.height(), viewport);
  }
  if (rm::Failed(result)) {
    why = "no device: " + QString::fromStdString(scene::ResultName(result));
    return {};
  }
  viewport->SetBack(3333.0f);
  // The loader callback does not check LoadBmpOrPpm's result. It returns whatever that call left
  // in the reference, which is null if the call set nothing.
  result = scene::LoadSceneFile(scene.get(), file.toStdString(), [&rm](const std::string& name) {
    rm::Ref<rm::Texture> texture;
    LoadBmpOrPpm(rm, name, texture);
    return texture;
  });
  if (rm::Failed(result)) {
    why = "cannot load " + file + ": " + QString::fromStdString(scene::ResultName(result));
    return {};
  }
  // A file whose content sits under one top frame is viewed through that frame, so the preset
  // frames the content rather than the wrapper around it.
  if (scene->GetChildren().size() == 1) {
    scene = scene->GetChildren()[0];
  }
  if (rm::Failed(scene::ViewFrame(scene.get(), *viewport, preset))) {
    why = file + " holds nothing to see";
    return {};
  }
  // A single tick with time 0 draws one frame into the target. The image is copied out before the
  // scene is cleared.
  rm.Tick(0);
  QImage image = target.Image();
  if (image.isNull()) {
    why = "nothing was drawn";
  }
  // Everything below the root goes before the device, so that the scene holds no light of ours.
  scene::ClearFrame(root.get());
  return image;
}

int RunRender(const QString& file, const QString& output, QSize size, int preset) {
  QString why;
  const QImage image = RenderScene(file, size, preset, why);
  if (image.isNull()) {
    std::fprintf(stderr, "kinora: %s\n", qPrintable(why));
    return 1;
  }
  // QSaveFile writes to a temporary file and replaces the output only on commit, so a failed write
  // leaves any existing file untouched.
  QSaveFile out(output);
  if (!out.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "kinora: cannot write %s: %s\n", qPrintable(output),
                 qPrintable(out.errorString()));
    return 1;
  }
  // The extension names the format; PNG where it names none that Qt writes.
  QByteArray format = QFileInfo(output).suffix().toLower().toLatin1();
  if (!QImageWriter::supportedImageFormats().contains(format)) {
    format = "png";
  }
  QImageWriter writer(&out, format);
  if (!writer.write(image) || !out.commit()) {
    std::fprintf(stderr, "kinora: cannot write %s: %s\n", qPrintable(output),
                 qPrintable(writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                         : out.errorString()));
    return 1;
  }
  return 0;
}

} // namespace kinora::app
