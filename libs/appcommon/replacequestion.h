#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QWidget;

// A save dialog asks before it returns a name that already exists, but only
// about that name. A program that writes other names (the answer with its
// extension added, or files named after it) asks here about those.
class ReplaceQuestion
{
    Q_DECLARE_TR_FUNCTIONS(ReplaceQuestion)

public:
    ReplaceQuestion() = delete;

    // True when targets may be written: no file among them exists apart
    // from the dialog's own answer, or the user agreed to replace those that
    // do (folders are left to the write, which fails on them). The
    // one question (title as given) is a CautiousQuestion.
    static bool allowed(QWidget* parent, const QString& title, const QString& answer,
                        const QStringList& targets);
};
