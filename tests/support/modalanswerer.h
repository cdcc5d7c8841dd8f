#pragma once

// Answers the modal windows a command opens, in their order, as a user
// would: while it lives, a timer looks for the active modal widget, notes
// what it shows and gives it the next planned answer, which acts on its
// widgets. Progress dialogs are left alone: they ask nothing. A window
// beyond the plan, or one its answer does not fit (a button it lacks), is
// noted and rejected, so that a test fails instead of hanging. Header only:
// the tests that use it link the widgets.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

class ModalAnswerer : public QObject
{
public:
    // Acts on the window; false, having done nothing, if the window is not
    // one it fits.
    using Answer = std::function<bool(QWidget* window)>;

    struct Seen
    {
        QString title;
        QString text;          // a message box's; empty for other windows
        QString defaultButton; // a message box's, as shown ("&No")
    };

    explicit ModalAnswerer(QList<Answer> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
        m_timer.start();
    }

    // Clicks the message box's standard button.
    static Answer press(QMessageBox::StandardButton button)
    {
        return [button](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QAbstractButton* chosen = box ? box->button(button) : nullptr;
            if (!chosen)
                return false;
            QTest::mouseClick(chosen, Qt::LeftButton);
            return true;
        };
    }

    // Clicks the window's shown button of this text, its "&" left out.
    static Answer press(const QString& buttonText)
    {
        return [buttonText](QWidget* window) {
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (button->isVisible() && QString(button->text()).remove(QLatin1Char('&')) == buttonText) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return true;
                }
            }
            return false;
        };
    }

    // Types the path into the file dialog's name field and presses Return.
    static Answer typePath(const QString& path)
    {
        return [path](QWidget* window) {
            auto* edit = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!qobject_cast<QFileDialog*>(window) || !edit)
                return false;
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, path);
            QTest::keyClick(edit, Qt::Key_Return);
            return true;
        };
    }

    // Every window met, in order.
    const QList<Seen>& seen() const { return m_seen; }

    // The texts of the message boxes met, in order.
    const QStringList& texts() const { return m_texts; }

    // How many of the planned answers were given.
    int answered() const { return m_answered; }

    // The windows not answered as planned: the titles of those no answer
    // was left for, and of those their answer did not fit, with its number.
    const QStringList& unexpected() const { return m_unexpected; }

private:
    static void dismiss(QWidget* window)
    {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }

    void poll()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) {
            m_current = nullptr; // a window shown again later is met anew
            return;
        }
        if (window == m_current || qobject_cast<QProgressDialog*>(window))
            return;
        m_current = window;
        note(window);
        const int index = m_answered < m_answers.size() ? m_answered++ : -1;
        if (index < 0)
            m_unexpected << window->windowTitle();
        // Acted on later, from the window's own event loop: a question the
        // act opens runs a loop of its own, in which this timer must fire.
        QPointer<QWidget> target(window);
        QMetaObject::invokeMethod(
            this, [this, index, target] {
                if (!target)
                    return;
                if (index >= 0 && m_answers.at(index)(target))
                    return;
                if (index >= 0)
                    m_unexpected << QStringLiteral("%1 (answer %2 did not fit)")
                                        .arg(target->windowTitle())
                                        .arg(index + 1);
                dismiss(target);
            },
            Qt::QueuedConnection);
    }

    void note(QWidget* window)
    {
        Seen seen;
        seen.title = window->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            seen.text = box->text();
            m_texts << seen.text;
            if (box->defaultButton())
                seen.defaultButton = box->defaultButton()->text();
        }
        m_seen << seen;
    }

    QList<Answer> m_answers;
    int m_answered = 0;
    QList<Seen> m_seen;
    QStringList m_texts;
    QStringList m_unexpected;
    QPointer<QWidget> m_current;
    QTimer m_timer;
};
