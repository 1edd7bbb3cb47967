// kinora's editing commands, driven through the main window.
#pragma once

#include <QObject>

class EditorTest : public QObject {
  Q_OBJECT

private slots:
  void theHeadLightRidesOnTheCamera();
  void threeClicksSelectFrameFaceAndVertex();
  void theRightButtonTakesTheNearestFace();
  void scaleButtonsScaleTheAxesTheyName();
  void badNumbersChangeNothing();
  void moveAndRotateButtons();
  void aPickedVertexMovesAlone();
  void cutAndPasteMoves();
  void copyAndPasteShareOrClone();
  void dragAndDropInTheTree();
  void deleteAsksAndRemoves();
  void newObjectsLeaveTheMark();
  void colorsOfTheSelection();
  void cameraCommands();
  void dragWithManip();
};

class PropertyDialogsTest : public QObject {
  Q_OBJECT

private slots:
  void nothingSelectedDisablesAll();
  void aFrameShowsItsMaterialMode();
  void aNewMaterialIsAttachedAtTheFirstChange();
  void theTextureDialog();
  void theWrapDialog();
};

class SetupFormTest : public QObject {
  Q_OBJECT

private slots:
  void qualityModesAndShades();
  void viewportSettingsAndCancel();
  void renderStates();
  void drivers();
  void saveWritesTheIniFile();
};

// The whole story through the widgets, on the scene turnsim exports.
class UserStoryTest : public QObject {
  Q_OBJECT

private slots:
  void editTurnsimsSceneSaveAndReopen();
};
