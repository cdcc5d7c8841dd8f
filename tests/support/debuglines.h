#pragma once

#include <QLoggingCategory>
#include <QString>

// The programs' debug lines are off unless QT_LOGGING_RULES switches them
// on. A test that checks such a line switches its category on while this
// lives, e.g. DebugLines on(QStringLiteral("colour"));
class DebugLines
{
public:
    explicit DebugLines(const QString& category)
    {
        QLoggingCategory::setFilterRules(category + QStringLiteral(".debug=true"));
    }
    ~DebugLines() { QLoggingCategory::setFilterRules(QString()); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;
};
