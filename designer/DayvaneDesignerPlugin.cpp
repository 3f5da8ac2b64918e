/*
 * Describes the calendar to Qt Designer and creates it there. The class name and its header are
 * repeated as strings in name, includeFile and domXml, so a rename has to reach all of them.
 */
#include "DayvaneDesignerPlugin.h"

#include "DayvaneWidget.h"

#include <QIcon>
#include <QPixmap>

QString DayvaneDesignerPlugin::name() const {
  return QStringLiteral("DayvaneWidget");
}

QString DayvaneDesignerPlugin::group() const {
  return QStringLiteral("Dayvane");
}

QString DayvaneDesignerPlugin::toolTip() const {
  return QStringLiteral("Month calendar");
}

QString DayvaneDesignerPlugin::whatsThis() const {
  return QStringLiteral("A month calendar: one month of days under the day names, a view of "
                        "the twelve months from its caption, optional week numbers.");
}

QString DayvaneDesignerPlugin::includeFile() const {
  return QStringLiteral("DayvaneWidget.h");
}

// The widget box shows the calendar itself, small.
QIcon DayvaneDesignerPlugin::icon() const {
  // A temporary calendar without a parent, never shown: grab renders it into a pixmap, which the
  // icon keeps after the widget is gone.
  DayvaneWidget calendar;
  calendar.setFont(QFont(QStringLiteral("Arial"), 7));
  return QIcon(calendar.grab());
}

QWidget* DayvaneDesignerPlugin::createWidget(QWidget* parent) {
  // A parent, when given, owns the new widget and deletes it.
  return new DayvaneWidget(parent);
}

QString DayvaneDesignerPlugin::domXml() const {
  return QStringLiteral(R"(<ui language="c++" displayname="Month calendar">
 <widget class="DayvaneWidget" name="calendar"/>
 <customwidgets>
  <customwidget>
   <class>DayvaneWidget</class>
   <extends>QWidget</extends>
   <header>DayvaneWidget.h</header>
  </customwidget>
 </customwidgets>
</ui>
)");
}
