#pragma once

#include "support/QuickItemSearch.h"

#include <QByteArray>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QVariantMap>

#include <memory>

namespace tavlin::test {

// One view of the module Tavlin.Ui in a window of its own: created with its initial
// properties, laid into the window's content at a width, and shown.
class QuickViewWindow
{
public:
    explicit QuickViewWindow(QSize windowSize) { window.resize(windowSize); }

    // False, with the reason in error(), when the view cannot be created or shown.
    bool show(const QByteArray &type, const QVariantMap &properties, qreal width)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\n" + type + " {}\n", QUrl());
        if (!component.isReady()) {
            m_error = component.errorString();
            return false;
        }
        m_object.reset(component.createWithInitialProperties(properties));
        root = qobject_cast<QQuickItem *>(m_object.get());
        if (!root) {
            m_error = component.errorString();
            return false;
        }
        root->setParentItem(window.contentItem());
        root->setWidth(width);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            m_error = QStringLiteral("the window was never exposed");
            return false;
        }
        return true;
    }

    // A sheet (a Popup) of the module created with its initial properties over the window's
    // content, the window shown and the sheet opened. False, with the reason in error(), when
    // any of it fails.
    bool open(const QByteArray &type, const QVariantMap &properties)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\n" + type + " {}\n", QUrl());
        if (!component.isReady()) {
            m_error = component.errorString();
            return false;
        }
        m_object.reset(component.createWithInitialProperties(properties));
        if (!m_object) {
            m_error = component.errorString();
            return false;
        }
        m_object->setProperty("parent", QVariant::fromValue(window.contentItem()));
        window.show();
        QMetaObject::invokeMethod(m_object.get(), "open");
        if (!QTest::qWaitForWindowExposed(&window) ||
            !QTest::qWaitFor([this] { return m_object->property("opened").toBool(); })) {
            m_error = QStringLiteral("the sheet never opened");
            return false;
        }
        return true;
    }
    // The view or sheet created last.
    QObject *object() const { return m_object.get(); }

    // The item of that object name under the window's content.
    QQuickItem *item(const QString &name) const { return findQuickItem(window.contentItem(), name); }
    const QString &error() const { return m_error; }
    // Takes the view down, as its host does when it leaves the screen.
    void destroyView()
    {
        root = nullptr;
        m_object.reset();
    }

    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem *root = nullptr;

private:
    std::unique_ptr<QObject> m_object;
    QString m_error;
};

} // namespace tavlin::test
