#pragma once

#include <QObject>
#include <QWidget>

// A window that stays on top of the others (the splash while the program starts, the
// "Loading ..." window while a statement runs) steps aside for every modal window: a
// wizard, a file dialog or a message must never lie under it, since the user has to answer
// it before anything goes on.
class TGiveWayToDialogs : public QObject {
 public:
  // Watches the whole application for as long as the window lives.
  explicit TGiveWayToDialogs(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
};
