#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The text in the project title field; the header holds one for its lifetime.
class WebsiteProjectTitleEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the project header")
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit WebsiteProjectTitleEditorModel(QString value = {}, QObject *parent = nullptr)
        : QObject(parent), m_value(std::move(value))
    {
    }

    QString value() const { return m_value; }
    void setValue(const QString &value)
    {
        if (value == m_value)
            return;
        m_value = value;
        emit valueChanged();
    }

Q_SIGNALS:
    void valueChanged();

private:
    QString m_value;
};

} // namespace tavlin
