// StatusBar1 of the main window: five text panels (machine tool, holder, insert, animation
// state, cutting speed) of their design widths, each widened to show its whole text; the last
// one also takes the rest of the bar.
#pragma once

#include <array>

#include <QLabel>
#include <QStatusBar>

namespace turnsim {

class StatusPanels : public QStatusBar {
  Q_OBJECT

public:
  static constexpr std::array<int, 5> kWidths{210, 150, 105, 140, 50};

  explicit StatusPanels(QWidget* parent = nullptr);

  // Sets the text and widens the panel when the text needs more than its design width.
  void SetText(int panel, const QString& text);
  // The width that panel `panel` takes for `text`: its design width, or more for a long text.
  int WidthFor(int panel, const QString& text) const;
  QString Text(int panel) const;
  QLabel* Panel(int panel) const { return panels_.at(static_cast<std::size_t>(panel)); }

private:
  std::array<QLabel*, 5> panels_{};
};

} // namespace turnsim
