#pragma once
#include <QObject>
#include <QString>

// Holds the text of a CustomTextField2; the screen creates it, keeps it and reads it.
class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(const QString& text = {}, QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString m_text;
};
