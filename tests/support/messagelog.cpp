/*
 * Collects Qt's messages into the innermost live MessageLog. Each log installs the handler and
 * stacks over the log that was current, and its destructor restores both.
 */
#include "messagelog.h"

MessageLog* MessageLog::s_current = nullptr;

MessageLog::MessageLog()
    : m_outer(s_current)
{
    m_previous = qInstallMessageHandler(&MessageLog::handle);
    s_current = this;
}

MessageLog::~MessageLog()
{
    // The outer log is restored no matter what, so nested logs must end in reverse order of
    // creation.
    s_current = m_outer;
    qInstallMessageHandler(m_previous);
}

void MessageLog::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!s_current)
        return;
    s_current->messages << message;
    if (type == QtWarningMsg) {
        s_current->warnings << message;
        s_current->warningCategories << QString::fromLatin1(context.category ? context.category : "");
    } else if (type == QtDebugMsg) {
        s_current->debugs << message;
        s_current->debugCategories << QString::fromLatin1(context.category ? context.category : "");
    }
}
