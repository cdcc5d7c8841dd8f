#pragma once

#include <QStringList>
#include <QtGlobal>

// Catches what Qt's message functions write while it lives, instead of
// printing it, so that a test can check the texts or that nothing was said.
class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    QStringList messages;  // every message, whatever its type
    QStringList warnings;  // qWarning
    QStringList warningCategories; // the category of each of warnings
    QStringList debugs;    // qDebug
    QStringList debugCategories; // the category of each of debugs

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static MessageLog* s_current;
    MessageLog* m_outer;
    QtMessageHandler m_previous;
};
