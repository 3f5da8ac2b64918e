// The Qt Designer plugin as Designer uses it: loaded with QPluginLoader from its file,
// asked for its name, group, header and the XML that Designer drops into a form, and
// for a calendar, whose properties Designer's property editor lists and writes.
// A program of its own (the plugin holds the libraries it needs): nothing of the
// calendar is linked in here.
#include <QApplication>
#include <QColor>
#include <QDate>
#include <QIcon>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QPointer>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

QDesignerCustomWidgetInterface* Plugin() {
  static QPluginLoader loader(DAYVANE_DESIGNER_PLUGIN);
  return qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
}

// The class, header and base class named in a .ui text, and its widget's class and name.
std::map<QString, QString> Read(const QString& xml) {
  std::map<QString, QString> found;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QString name = reader.name().toString();
    if (name == "widget") {
      found["widget class"] = reader.attributes().value("class").toString();
      found["widget name"] = reader.attributes().value("name").toString();
    } else if (name == "class" || name == "header" || name == "extends") {
      found[name] = reader.readElementText();
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return found;
}

TEST(DesignerPlugin, DescribesTheCalendarForDesignersWidgetBox) {
  QDesignerCustomWidgetInterface* plugin = Plugin();
  ASSERT_NE(plugin, nullptr) << "the plugin did not load: " DAYVANE_DESIGNER_PLUGIN;
  EXPECT_EQ(plugin->name(), "DayvaneWidget");
  EXPECT_EQ(plugin->group(), "Dayvane");
  EXPECT_EQ(plugin->includeFile(), "DayvaneWidget.h");
  EXPECT_FALSE(plugin->isContainer());
  EXPECT_FALSE(plugin->icon().isNull());
  // What Designer puts into a .ui file: a widget of the class, and where uic finds it.
  const auto xml = Read(plugin->domXml());
  EXPECT_EQ(xml.at("widget class"), plugin->name());
  EXPECT_EQ(xml.at("class"), plugin->name());
  EXPECT_EQ(xml.at("header"), plugin->includeFile());
  EXPECT_EQ(xml.at("extends"), "QWidget");
}

TEST(DesignerPlugin, CreatesTheCalendarWithItsPropertiesForTheEditor) {
  QDesignerCustomWidgetInterface* plugin = Plugin();
  ASSERT_NE(plugin, nullptr);
  QWidget form;
  QPointer<QWidget> calendar = plugin->createWidget(&form);
  ASSERT_FALSE(calendar.isNull());
  EXPECT_STREQ(calendar->metaObject()->className(), "DayvaneWidget");
  EXPECT_EQ(calendar->parentWidget(), &form);
  EXPECT_GT(calendar->sizeHint().width(), 100);
  EXPECT_GT(calendar->sizeHint().height(), 100);

  // The property editor's list: each with Qt's type, written and read as Designer does.
  const std::map<std::string, std::pair<QVariant, QVariant>> writes = {
      {"selectedDate", {QDate(2024, 2, 29), QDate(2024, 2, 29)}},
      {"firstDayOfWeek", {int(Qt::Monday), int(Qt::Monday)}},
      {"weekNumbersVisible", {true, true}},
      {"selectionMode", {2, 2}}, // RangeSelection
      {"maximumSelectedDays", {14, 14}},
      {"yearStartDay", {4, 4}},
      {"yearStartMonth", {1, 1}},
      {"monthSelectionEnabled", {false, false}},
      {"dateHintsEnabled", {true, true}},
      {"textColor", {QColor(Qt::darkBlue), QColor(Qt::darkBlue)}},
      {"selectionColor", {QColor(Qt::darkGreen), QColor(Qt::darkGreen)}},
      {"selectedTextColor", {QColor(Qt::yellow), QColor(Qt::yellow)}},
      {"weekendColor", {QColor(Qt::magenta), QColor(Qt::magenta)}},
      {"backgroundColor", {QColor(Qt::white), QColor(Qt::white)}},
      {"dayNames",
       {QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
        QStringList{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}}},
      {"monthNames",
       {QStringList{"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov",
                    "dec"},
        QStringList{"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov",
                    "dec"}}},
  };
  const QMetaObject* meta = calendar->metaObject();
  for (const auto& [name, values] : writes) {
    SCOPED_TRACE(name);
    const int index = meta->indexOfProperty(name.c_str());
    ASSERT_GE(index, 0);
    EXPECT_TRUE(meta->property(index).isDesignable());
    EXPECT_TRUE(calendar->setProperty(name.c_str(), values.first));
    QVariant read = calendar->property(name.c_str());
    if (meta->property(index).isEnumType())
      read.convert(QMetaType::fromType<int>());
    EXPECT_EQ(read, values.second);
  }
  EXPECT_TRUE(meta->property(meta->indexOfProperty("firstDayOfWeek")).isEnumType());
  // The editor's list of selection modes: QCalendarWidget's two with their numbers,
  // then the calendar's own.
  const QMetaEnum modes = meta->property(meta->indexOfProperty("selectionMode")).enumerator();
  const char* const names[] = {"NoSelection", "SingleSelection", "RangeSelection",
                               "MultiSelection"};
  ASSERT_EQ(modes.keyCount(), 4);
  for (int value = 0; value < 4; ++value)
    EXPECT_STREQ(modes.valueToKey(value), names[value]);
  delete calendar.data(); // a form's widget deleted on its own, as Designer's undo does
  EXPECT_TRUE(calendar.isNull());
  calendar = plugin->createWidget(&form);
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
