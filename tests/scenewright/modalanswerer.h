#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QtTest>

// Answers the modal boxes and dialogs a command runs, as a user clicks:
// while it lives, a timer looks for the active modal widget and clicks the
// button whose text (without "&") is the next planned answer. A modal
// nobody planned for is recorded and rejected, so a test never hangs on
// it. Header only.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(QStringList answers = {}) : m_answers(std::move(answers))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start();
    }

    void plan(const QString& buttonText) { m_answers << buttonText; }

    // For each modal met, in order: its title and text, as "title: text".
    QStringList seen;
    // Planned answers not used yet.
    QStringList left() const { return m_answers; }

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen << modal->windowTitle() + QStringLiteral(": ") + (box ? box->text() : QString());
        QAbstractButton* chosen = nullptr;
        if (!m_answers.isEmpty()) {
            const QString wanted = m_answers.takeFirst();
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
                if (button->isVisible() && QString(button->text()).remove(QLatin1Char('&')) == wanted)
                    chosen = button;
            }
            if (!chosen)
                seen.last() += QStringLiteral(" [no button \"%1\"]").arg(wanted);
        }
        if (chosen) {
            QTest::mouseClick(chosen, Qt::LeftButton);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }

    QStringList m_answers;
    QTimer m_timer;
};
