#pragma once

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
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

// Answers the modal windows a command opens, in their order, as a user
// would: each answer gets the window that became the active modal widget and
// acts on its widgets. Progress dialogs are left alone: they ask nothing. A
// window beyond the answers is noted and rejected, so that a test fails
// instead of hanging. For commands run without the test seams of ShellHooks.
class ModalAnswers : public QObject
{
public:
    using Answer = std::function<void(QWidget* window)>;

    explicit ModalAnswers(QList<Answer> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::poll);
        m_timer.start();
    }

    int answered() const { return m_answered; }
    // Titles of the windows no answer was left for.
    const QStringList& unexpected() const { return m_unexpected; }

    // Clicks the message box's button; its text goes into texts.
    static Answer click(QMessageBox::StandardButton button, QStringList* texts)
    {
        return [button, texts](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box) {
                texts->append(QStringLiteral("not a message box: ") + window->windowTitle());
                dismiss(window);
                return;
            }
            texts->append(box->text());
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        };
    }

    // Types the name into the file dialog's name field and presses Return.
    static Answer typeFileName(const QString& name)
    {
        return [name](QWidget* window) {
            auto* edit = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!qobject_cast<QFileDialog*>(window) || !edit) {
                dismiss(window);
                return;
            }
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        };
    }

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
        if (!window || window == m_current || qobject_cast<QProgressDialog*>(window))
            return;
        m_current = window;
        const bool expected = m_answered < m_answers.size();
        if (!expected)
            m_unexpected << window->windowTitle();
        const Answer answer = expected ? m_answers.at(m_answered++) : Answer(&ModalAnswers::dismiss);
        // Acted on later, from the window's own event loop: a question the
        // act opens runs a loop of its own, in which this timer must fire.
        QPointer<QWidget> target(window);
        QMetaObject::invokeMethod(
            this, [answer, target] {
                if (target)
                    answer(target);
            },
            Qt::QueuedConnection);
    }

    QList<Answer> m_answers;
    int m_answered = 0;
    QStringList m_unexpected;
    QPointer<QWidget> m_current;
    QTimer m_timer;
};
