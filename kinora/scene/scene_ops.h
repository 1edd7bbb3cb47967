// Operations on retained-mode objects that the editor and the controllers share: emptying a
// frame, telling object kinds apart, names, copying a frame's contents into another, bounding
// boxes, placing the camera to view a box from one of eight directions, picking the face under a
// pixel, and turning a mesh builder's vertices. Failed calls go to the error report.
#pragma once

#include <string>
#include <vector>

#include "kinora/rm/frame.h"
#include "kinora/rm/mesh_builder.h"
#include "kinora/rm/object.h"
#include "kinora/rm/result.h"
#include "kinora/rm/viewport.h"

namespace kinora::scene {

// Removes every light, visual and child frame of `frame` (its transformation stays). A failing
// call is reported (module "_Clear") and ends the operation; the result says which, or D3DRM_OK.
rm::Result ClearFrame(rm::Frame* frame);

// Kinds by class name; false for null.
bool IsFrame(const rm::Object* object);
bool IsFace(const rm::Object* object);
bool IsMesh(const rm::Object* object);
bool IsBuilder(const rm::Object* object);
bool IsTexture(const rm::Object* object);
bool IsLight(const rm::Object* object);
bool IsShadow(const rm::Object* object);
// What a frame can show: frames, meshes, mesh builders, textures and shadows.
bool IsVisual(const rm::Object* object);

// The object's name and class name; empty for null.
std::string NameOf(const rm::Object* object);
std::string ClassNameOf(const rm::Object* object);

// True when `candidate` is the frame's parent, grandparent and so on.
bool IsAncestor(const rm::Frame* frame, const rm::Frame* candidate);

// A copy of the builder's geometry and faces (faces of its own with the same colours, materials
// and textures); the application data is not copied.
rm::Ref<rm::MeshBuilder> CloneBuilder(const rm::MeshBuilder& builder);
// A frame with the same name, transformation, colour, material mode and texture, and nothing in it.
rm::Ref<rm::Frame> CloneFrame(const rm::Frame& frame);

// Gives `target` the source's transformation and the name source-name + "_clone", then its
// contents: its mesh builders cloned (named builder-name + "_clone") when `copy` is set, else
// shared, its other visuals shared, and a filled clone of each child frame (named child-name +
// "_clone"). Lights are not copied. Nothing happens when either is null, when they are the same
// frame or when the source is an ancestor of the target.
void CopyFrameInto(rm::Frame* target, rm::Frame* source, bool copy);

// Merges the geometry of the mesh builders of `frame` and its subtree into `builder`, in the
// frame's own coordinates.
void AddFrame(rm::MeshBuilder& builder, const rm::Frame& frame);

// The box around the frame's geometry in its own coordinates. D3DRMERR_BADVALUE for no frame,
// D3DRMERR_NOTFOUND when there is no vertex below it (the box is then left as it was).
rm::Result FrameBox(const rm::Frame* frame, rm::Box& box);

// The camera directions of the view presets 1 to 8 ("&1 Positive All" … "&8 Negative Z").
inline constexpr int kViewPresetCount = 8;
// The menu caption of a preset; empty outside 1 to 8.
const char* ViewPresetCaption(int preset);

// Places the viewport's camera to see the box from the preset's side (any other preset keeps the
// camera's orientation): at the box centre, backed off along its view by the distance at which
// the box fills the field, widening the back plane (and, for orthographic views, the field) as
// needed. An empty box counts as one of size 1.
void ViewBox(const rm::Box& box, rm::Viewport& viewport, int preset);
// ViewBox of the frame's box in world coordinates; the result of FrameBox (nothing moves when it
// failed).
rm::Result ViewFrame(const rm::Frame* frame, rm::Viewport& viewport, int preset);

// The face of `builder`, shown in `frame`, under the pixel (x, y) of the viewport that is nearest
// to the viewer; null when there is none. Ties keep the earlier face.
rm::Ref<rm::Face> PickFace(const rm::Viewport& viewport, const rm::Frame& frame,
                           const rm::MeshBuilder& builder, int x, int y);

// Turns every vertex of the builder by `angle` radians about `axis` through its origin (the turn
// of Frame::AddRotation). Nothing when the axis components sum to 0 and the angle is 0.
void RotateBuilder(rm::MeshBuilder& builder, rm::Vector axis, float angle);

} // namespace kinora::scene
