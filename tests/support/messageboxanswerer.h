#pragma once

// Answers the message boxes that code under test runs modally, as a user
// would: while it lives, a timer looks for a shown message box as the active
// modal widget, notes what it says and clicks the chosen button on it.
// Header only: the tests that use it link the widgets.

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

class MessageBoxAnswerer
{
public:
    struct Seen
    {
        QString title;
        QString text;
        QString defaultButton;
    };

    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            Seen seen;
            seen.title = box->windowTitle();
            seen.text = box->text();
            if (box->defaultButton())
                seen.defaultButton = box->defaultButton()->text();
            m_seen << seen;
            QAbstractButton* button = box->button(answer);
            if (button)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                box->reject(); // the row asked for a button the box lacks
        });
        m_timer.start();
    }
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    // Every box answered, in order.
    const QList<Seen>& seen() const { return m_seen; }

private:
    QTimer m_timer;
    QList<Seen> m_seen;
};
