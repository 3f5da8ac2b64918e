#include "HintWindow.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

namespace vcl {

THintWindow::THintWindow()
    : QLabel(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget | Qt::FramelessWindowHint |
                          Qt::WindowTransparentForInput) {
  // Dressed the way Qt dresses its own tooltips, so that a hint looks like one.
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setPalette(QToolTip::palette());
  setFont(QToolTip::font());
  ensurePolished();
  setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
  setFrameStyle(QFrame::NoFrame);
  setAlignment(Qt::AlignLeft);
  setIndent(1);
  setTextFormat(Qt::PlainText);
  setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
  // Mouse input passes through a hint: it never takes the pointer from the control below.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

QString THintWindow::Lines(const std::string& text) {
  QString lines = QString::fromStdString(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

void THintWindow::ActivateHint(TPoint pos, const std::string& text) {
  const QString lines = Lines(text);
  setText(lines);
  setWindowTitle(lines);
  adjustSize();
  move(pos.X, pos.Y);
  show();
  raise();
}

void THintWindow::paintEvent(QPaintEvent* e) {
  {
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
  }
  QLabel::paintEvent(e);
}

} // namespace vcl
