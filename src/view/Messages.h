#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The message bundle for the faces: texts that belong to no controller, such as what an
// icon button is called for a screen reader.
class Messages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Whether the texts are Japanese: the faces give them a taller line.
    Q_PROPERTY(bool japanese READ japanese CONSTANT)
public:
    using QObject::QObject;

    Q_INVOKABLE QString text(const QString &key) const;
    // A text to lay out over several lines: Japanese breaks between phrases only.
    Q_INVOKABLE QString wrapped(const QString &text) const;
    bool japanese() const;
};
