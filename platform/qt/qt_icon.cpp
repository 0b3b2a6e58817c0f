// The program's icon in its sizes, and the same with a warning sign painted over it.
#include "platform/qt/qt_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tolvane::qt {

namespace {

constexpr int kSizes[] = {16, 32, 48};

QString IconFile(int size) { return QStringLiteral(":/icon/tolvane-%1.png").arg(size); }

// A warning sign over the lower right of the picture, large enough to tell at 16 pixels.
void PaintWarningSign(QPixmap& pixmap) {
  const qreal size = pixmap.width();
  const qreal side = size * 0.62;
  const QRectF place(size - side, size - side, side, side);
  QPainterPath triangle;
  triangle.moveTo(place.center().x(), place.top());
  triangle.lineTo(place.bottomRight());
  triangle.lineTo(place.bottomLeft());
  triangle.closeSubpath();
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x5a, 0x3c, 0x00), qMax(1.0, size / 24)));
  painter.setBrush(QColor(0xff, 0xc1, 0x07));
  painter.drawPath(triangle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x20, 0x20, 0x20));
  const qreal bar = qMax(1.5, side / 7);
  const qreal x = place.center().x() - bar / 2;
  painter.drawRect(QRectF(x, place.top() + side * 0.32, bar, side * 0.34));
  painter.drawRect(QRectF(x, place.top() + side * 0.74, bar, bar));
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : kSizes) icon.addFile(IconFile(size), QSize(size, size));
  return icon;
}

QIcon WarningProgramIcon() {
  QIcon icon;
  for (const int size : kSizes) {
    QPixmap pixmap(IconFile(size));
    if (pixmap.isNull()) {
      pixmap = QPixmap(size, size);
      pixmap.fill(Qt::transparent);
    }
    PaintWarningSign(pixmap);
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace tolvane::qt
