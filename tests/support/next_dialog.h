#pragma once
// For the window's Qt tests: hands the modal dialog that the next command
// opens to a look of the test's own, from the event loop.

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QTimer>
#include <functional>
#include <utility>

namespace korven::testing {

// Calls `look` with the modal dialog open once the event loop runs; a
// dialog `look` leaves open is cancelled. The timer goes with `owner` (the
// window): one no dialog used cannot fire in a later test.
inline void OnNextDialog(QObject* owner, std::function<void(QDialog*)> look) {
  auto* timer = new QTimer(owner);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, timer,
                   [timer, look = std::move(look)] {
                     timer->deleteLater();
                     auto* dialog = qobject_cast<QDialog*>(
                         QApplication::activeModalWidget());
                     if (!dialog) return;
                     look(dialog);
                     if (dialog->isVisible()) dialog->reject();
                   });
  timer->start(0);
}

}  // namespace korven::testing
