// kinora --render: loads a scene as the window does (the single top frame as the scene, the
// camera placed by a view preset, the window's teal background and ambient light) and draws it
// into a picture off screen.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace kinora::app {

// Draws the scene file into an image of `size`; a null image and `why` when it could not.
QImage RenderScene(const QString& file, QSize size, int preset, QString& why);

// RenderScene, then writes the picture (whole or not at all). Returns the process's exit code:
// 0, or 1 after writing the reason to stderr.
int RunRender(const QString& file, const QString& output, QSize size, int preset);

} // namespace kinora::app
