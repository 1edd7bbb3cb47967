// The start view and the full view: which shapes are built, in which order they are drawn and
// filled, with which colours and pens.
#include "turnsim/view/profile_view.h"

#include <QPainter>
#include <QPen>

#include "turnsim/geometry/machine.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/tooling/jaws.h"
#include "turnsim/tooling/tool_shape.h"
#include "turnsim/view/canvas.h"
#include "turnsim/view/colors.h"
#include "turnsim/view/fill_shape.h"

namespace turnsim {

namespace {

using List = FillShape::List;

// The machine the outlines are drawn for; a list without records gives an empty record.
Machine CurrentMachine(const Simulation& sim) {
  // The index is checked on both sides, so a negative or too large MachineToolIndex falls through
  // to the empty record instead of indexing past the list.
  if (sim.MachineToolIndex >= 0 &&
      static_cast<std::size_t>(sim.MachineToolIndex) < sim.MachineTools.size()) {
    return sim.MachineTools[static_cast<std::size_t>(sim.MachineToolIndex)];
  }
  return Machine{};
}

// The constructor takes the reference from list A; SetReference then replaces it and rebuilds both
// view lists, so every shape placed with the same point lines up with the others in one view.
FillShape Placed(Contour a, Contour b, XZPoint reference) {
  FillShape shape(std::move(a), std::move(b));
  shape.SetReference(reference);
  return shape;
}

// The mirror is taken from a before a is moved into the shape; swapping these steps would mirror a
// moved-from contour.
FillShape WithMirror(Contour a, XZPoint reference) {
  Contour mirrored = MirrorContour(a);
  return Placed(std::move(a), std::move(mirrored), reference);
}

// The fill starts from the point SeedPoint gives for this list and kind; a list too short for the
// kind gets no seed and is left unfilled.
void Fill(ViewCanvas& canvas, const FillShape& shape, List which, int kind, std::int32_t colour) {
  if (auto seed = shape.SeedPoint(which, kind)) {
    canvas.BorderFill(colour, *seed);
  }
}

} // namespace

// Example: a current size of 790 by 468 gives the origin (275, 214).
QPoint ProfileView::StartOrigin(QSize current) {
  return {current.width() / 2 - 120, current.height() / 2 - 20};
}

QPoint ProfileView::DrawStartView(QImage& image, QSize current, const Simulation& sim,
                                  const ViewColors& colours) const {
  const QPoint origin = StartOrigin(current);
  // A fresh image of the fixed size replaces whatever the caller passed, while the origin still
  // follows the earlier size `current`.
  image = QImage(kViewWidth, kViewHeight, QImage::Format_RGB32);
  ViewCanvas canvas(image, origin, kStartScale);
  canvas.FillBackground(colours.BackGroundColor);
  if (sim.CurrentProfile.empty()) {
    // Nothing to place the drawing by: a model without a profile shows the background.
    return origin;
  }
  const Contour axis = AxisLine(CurrentMachine(sim), sim.Reference());
  // shape1 pairs the profile with the axis and takes its reference from the profile; shape2 reuses
  // that reference so the mirror image lines up with the profile rather than with its own
  // reference point.
  const FillShape shape1(sim.CurrentProfile, axis);
  const FillShape shape2 = Placed(MirrorContour(sim.CurrentProfile), axis, shape1.Reference());
  // The axis goes first, thin and dash-dotted, so the two profile outlines are drawn over it.
  canvas.DrawContour(shape1.View(List::B), kBlackColor, 1, Qt::DashDotLine);
  canvas.DrawContour(shape1.View(List::A), kStartProfileColor, 2);
  canvas.DrawContour(shape2.View(List::A), kStartProfileColor, 2);
  return origin;
}

void ProfileView::DrawMark(QImage& image, const Simulation& sim, XZPoint at,
                           std::int32_t colour) const {
  if (sim.CurrentProfile.empty() || image.isNull()) {
    return;
  }
  // This is the same reference DrawFullView uses, so the mark lands where that view drew the
  // point.
  const XZPoint reference = FillShape::ReferencePoint(sim.CurrentProfile);
  const ViewCanvas canvas(image, kFullOrigin, ViewScale);
  // This applies the ToViewPoint mapping by hand: with reference (X 40, Z -10), the point (X 30, Z
  // 5) becomes h 15, v 10 before scaling to pixels.
  const QPoint p = canvas.Pixel({at.Z - reference.Z, reference.X - at.X});
  QPainter painter(&image);
  QPen pen(ToQColor(colour));
  pen.setWidth(2);
  painter.setPen(pen);
  // Two diagonals from -5 to +5 pixels around p form the cross.
  painter.drawLine(p + QPoint(-5, -5), p + QPoint(5, 5));
  painter.drawLine(p + QPoint(-5, 5), p + QPoint(5, -5));
}

// Any positive zoomChange counts as one step up and any negative one as one step down; zero keeps
// the scale but is still range-checked.
bool ProfileView::ChangeZoom(float& scale, int zoomChange) {
  float next = scale;
  if (zoomChange > 0) {
    next = scale + kZoomStep;
  } else if (zoomChange < 0) {
    next = scale - kZoomStep;
  }
  // Example: 5.0 plus one step gives 5.2, above kMaxScale, so the call fails and scale stays 5.0.
  if (next <= 0.0f || next > kMaxScale) {
    return false;
  }
  scale = next;
  return true;
}

bool ProfileView::DrawFullView(QImage& image, Simulation& sim, const ViewColors& colours,
                               int zoomChange) {
  // Before the first cut, neither the image nor the zoom is touched.
  if (!sim.CutDone) {
    return false;
  }
  // The zoom is committed here, before anything is drawn, so the early return below for an empty
  // profile keeps the new scale.
  if (!ChangeZoom(ViewScale, zoomChange)) {
    return false;
  }
  // The image is reallocated only when its size differs; otherwise it is reused and repainted.
  if (image.size() != QSize(kViewWidth, kViewHeight)) {
    image = QImage(kViewWidth, kViewHeight, QImage::Format_RGB32);
  }
  ViewCanvas canvas(image, kFullOrigin, ViewScale);
  canvas.FillBackground(colours.BackGroundColor);

  const Contour& newProfile = sim.CutResult.first;
  const Contour& swept = sim.CutResult.second;
  if (sim.CurrentProfile.empty() || newProfile.empty()) {
    // No profile to place or fill the drawing by: only the background.
    return true;
  }

  // Every shape is placed against the reference of the current profile, not of the new profile, so
  // all of them share one point.
  const XZPoint reference = FillShape::ReferencePoint(sim.CurrentProfile);
  const ProfileReference profile = sim.Reference();
  const Machine machine = CurrentMachine(sim);
  // Spindle, jaws and cones are drawn only when at least one machine record exists.
  const bool machineKnown = !sim.MachineTools.empty();

  const FillShape part = Placed(newProfile, swept, reference);
  const FillShape mirrored =
      Placed(MirrorContour(newProfile), AxisLine(machine, profile), reference);
  const FillShape tool =
      Placed(PlacedInsert(sim.Tool, sim.CurrentCommand),
             MirrorContour(PlacedHolder(sim.Tool, sim.CurrentCommand)), reference);

  // Each outline is drawn before its fill, since a border fill needs the border it stops at; the
  // part is seeded midway between its first start and last end.
  canvas.DrawContour(part.View(List::A), colours.PartColor, 3);
  canvas.DrawContour(mirrored.View(List::A), colours.PartColor, 3);
  Fill(canvas, part, List::A, 3, colours.PartColor);

  // The holder is drawn and filled before the insert, so the insert's outline and fill paint over
  // any overlap.
  canvas.DrawContour(tool.View(List::B), colours.HolderColor, 3);
  Fill(canvas, tool, List::B, 1, colours.HolderColor);
  canvas.DrawContour(tool.View(List::A), colours.CutColor, 3);
  Fill(canvas, tool, List::A, 0, colours.CutColor);

  if (machineKnown) {
    // WithMirror puts each outline in list A and its mirror image in list B.
    const FillShape spindle1 = WithMirror(SpindleOutline(machine, profile), reference);
    const FillShape spindle2 = WithMirror(SpindlePath(machine, profile), reference);
    const FillShape jaws = WithMirror(JawOutline(machine, profile), reference);

    canvas.DrawContour(spindle1.View(List::A), colours.SpindleColor, 2);
    canvas.DrawContour(spindle1.View(List::B), colours.SpindleColor, 2);
    Fill(canvas, spindle1, List::A, 0, colours.SpindleColor);
    Fill(canvas, spindle1, List::B, 0, colours.SpindleColor);

    // The spindle path is outlined only, never filled.
    canvas.DrawContour(spindle2.View(List::A), colours.SpindleColor, 2);
    canvas.DrawContour(spindle2.View(List::B), colours.SpindleColor, 2);

    canvas.DrawContour(jaws.View(List::A), colours.KulachokColor, 2);
    Fill(canvas, jaws, List::A, 0, colours.KulachokColor);
    canvas.DrawContour(jaws.View(List::B), colours.KulachokColor, 2);
    Fill(canvas, jaws, List::B, 0, colours.KulachokColor);

    // Cones are drawn only for a profile without a spindle element, and only their list A sides
    // are filled.
    if (!profile.HasSpindleElement()) {
      const FillShape left = WithMirror(LeftConeOutline(machine, profile), reference);
      const FillShape right = WithMirror(RightConeOutline(machine, profile), reference);
      canvas.DrawContour(left.View(List::A), colours.ConeColor, 2);
      canvas.DrawContour(left.View(List::B), colours.ConeColor, 2);
      canvas.DrawContour(right.View(List::A), colours.ConeColor, 2);
      canvas.DrawContour(right.View(List::B), colours.ConeColor, 2);
      Fill(canvas, left, List::A, 3, colours.ConeColor);
      Fill(canvas, right, List::A, 3, colours.ConeColor);
    }
  }

  // The axis is drawn last so that no fill covers it.
  canvas.DrawContour(mirrored.View(List::B), kBlackColor, 1, Qt::DashDotLine);
  return true;
}

} // namespace turnsim
