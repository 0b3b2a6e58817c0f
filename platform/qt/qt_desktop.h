// What the Qt backend asks of the desktop: its notification area and its document viewer.
#pragma once

#include <QUrl>
#include <functional>

namespace tolvane::qt {

// What the application asks of the desktop it runs on. Tests put their own answers in
// place of a desktop's.
struct QtDesktop {
  // Whether a notification area is there to show an icon now.
  std::function<bool()> hasNotificationArea;
  // Whether the notification area reports a click on an icon only as its activation, never
  // as a double click (StatusNotifierItem hosts do; XEmbed trays report both).
  std::function<bool()> reportsActivationOnly;
  // Opens a document in the desktop's viewer; false when no viewer could be started. A
  // viewer that started may still find nothing to show the document with: it then calls
  // foundNothing, later, from the event loop.
  std::function<bool(const QUrl&, std::function<void()> foundNothing)> openUrl;
  // Whether the desktop has a way to open a document at all (xdg-open on the path).
  std::function<bool()> hasViewer;
};

// The answers of the desktop this process runs on.
QtDesktop RealDesktop();

}  // namespace tolvane::qt
