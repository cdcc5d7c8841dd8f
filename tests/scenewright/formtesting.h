#pragma once

#include "effect.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QtTest>

// Helpers of the effect forms' tests.
namespace FormTesting {

// The effect as a show file holds it: a form that writes nothing leaves it
// the same.
inline QString effectText(Effect* effect)
{
    QString text;
    QTextStream stream(&text);
    effect->save(stream);
    stream.flush();
    return text;
}

// Texts a user can leave in any number field: none may crash, hang or
// reach undefined behaviour.
inline QStringList badTexts()
{
    return {QStringLiteral("inf"), QStringLiteral("-inf"), QStringLiteral("1e308"), QStringLiteral("--1"),
            QStringLiteral("nan"), QString(500, QLatin1Char('7')), QString(500, QLatin1Char('x'))};
}

// Clears the field and types the text into the line edit itself, key by key.
inline void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Types text at a cursor position of the field, without clearing it.
inline void typeAt(QLineEdit* edit, int position, const QString& text)
{
    edit->setFocus();
    edit->setCursorPosition(position);
    QTest::keyClicks(edit, text);
}

} // namespace FormTesting
