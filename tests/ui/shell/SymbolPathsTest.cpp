#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/presentation/TavlinSVGPathParser.h"

#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace symbol_paths_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

// The path data of one symbol view's tables: its "paths" map and each shape and mark of its "fills".
QMap<QString, QString> pathsOf(QObject *symbol)
{
    QMap<QString, QString> found;
    const QVariantMap paths = symbol->property("paths").toMap();
    for (auto it = paths.begin(); it != paths.end(); ++it)
        found.insert(it.key(), it.value().toString());
    const QVariantMap fills = symbol->property("fills").toMap();
    for (auto it = fills.begin(); it != fills.end(); ++it) {
        const QVariantList parts = it.value().toList();
        for (qsizetype i = 0; i < parts.size(); ++i)
            found.insert(it.key() + u" part "_s + QString::number(i), parts[i].toString());
    }
    return found;
}

class SymbolPathsTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Every symbol table holds only commands the path reader draws (it stops at the first other
    // one and keeps what it has: a rounded square written with quadratic curves came out as its
    // first edge alone, a dash), and the reader reaches the end of each path.
    void everySymbolIsDrawnWhole_data()
    {
        QTest::addColumn<QString>("type");
        for (const char *type :
             {"SymbolGlyph", "ScenarioGenerationSymbol", "AudioTranscriptSymbol",
              "AudioSpeakerIdentitySymbol", "AudioStoryPlanPendingSymbol", "AudioStoryPlanStudioSymbol",
              "ScenarioComposeSymbol", "AudioExportSymbol", "AudioVersionsSymbol",
              "AudioStoryQuoteDiscoverySymbol", "MaterialsTimelineSymbol"})
            QTest::newRow(type) << QString::fromLatin1(type);
    }
    void everySymbolIsDrawnWhole()
    {
        QFETCH(QString, type);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData(("import QtQuick\nimport Tavlin.Ui\n" + type + u" {}"_s).toUtf8(), QUrl());
        std::unique_ptr<QObject> symbol(component.create());
        QVERIFY2(symbol, qPrintable(component.errorString()));
        const QMap<QString, QString> paths = pathsOf(symbol.get());
        QVERIFY(!paths.isEmpty());
        static const QRegularExpression unread(u"[^MmLlHhVvCcSsAaZz0-9eE.,+\\- ]"_s);
        static const QRegularExpression number(u"[-+]?[0-9]*\\.?[0-9]+"_s);
        for (auto it = paths.begin(); it != paths.end(); ++it) {
            const QRegularExpressionMatch other = unread.match(it.value());
            QVERIFY2(!other.hasMatch(), qPrintable(it.key() + u": "_s + other.captured()));
            // The reader's last point is the path's last pair (checked where the path ends on an
            // absolute pair).
            QPainterPath drawn;
            TavlinSVGPathParser(it.value()).append(drawn);
            static const QRegularExpression notAbsolutePairs(u"[a-zHVS]|Z\\s*$"_s);
            if (notAbsolutePairs.match(it.value().trimmed()).hasMatch())
                continue;
            QStringList numbers;
            for (const QRegularExpressionMatch &match : number.globalMatch(it.value()))
                numbers.append(match.captured());
            QVERIFY(numbers.size() >= 2);
            const QPointF last(numbers[numbers.size() - 2].toDouble(), numbers.last().toDouble());
            QVERIFY2((drawn.currentPosition() - last).manhattanLength() < 0.01,
                     qPrintable(it.key() + u" stops at "_s + QString::number(drawn.currentPosition().x()) +
                                u","_s + QString::number(drawn.currentPosition().y())));
        }
    }
};

TAVLIN_TEST(SymbolPathsTest)

} // namespace symbol_paths_test

#include "SymbolPathsTest.moc"
