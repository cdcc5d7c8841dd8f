/*
 * Each row opens a window-modal progress dialog over an active window. The cancel text is given
 * either in the constructor or later through the setters. The row then either sends a key to
 * whichever window has focus or clicks the Cancel button. Afterwards it checks whether the dialog
 * was canceled, whether it is still shown, and its value: 3 if it stays open, -1 once canceled.
 */
#include "workprogressdialog.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The progress window of a long work, up over the window that started it:
// keys that a user may still be typing for that window press nothing, and
// a click on Cancel or Escape cancels.
class TestWorkProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void keysAndClicks_data();
    void keysAndClicks();
};

void TestWorkProgressDialog::keysAndClicks_data()
{
    QTest::addColumn<bool>("cancelTextLater");
    QTest::addColumn<int>("key"); // 0: a click on Cancel
    QTest::addColumn<bool>("cancels");
    // Every key and the click run once for each way of giving the cancel text.
    for (bool later : {false, true}) {
        const char* how = later ? "Cancel text set later" : "Cancel text at once";
        // Return, Enter and Space must not cancel; only Escape and a click on the button do.
        QTest::addRow("%s, Return", how) << later << int(Qt::Key_Return) << false;
        QTest::addRow("%s, Enter", how) << later << int(Qt::Key_Enter) << false;
        QTest::addRow("%s, Space", how) << later << int(Qt::Key_Space) << false;
        QTest::addRow("%s, Escape", how) << later << int(Qt::Key_Escape) << true;
        QTest::addRow("%s, click", how) << later << 0 << true;
    }
}

void TestWorkProgressDialog::keysAndClicks()
{
    QFETCH(bool, cancelTextLater);
    QFETCH(int, key);
    QFETCH(bool, cancels);
    QWidget below;
    below.show();
    // The window below must be active first, as it is when a user is typing in it when the dialog
    // appears.
    QVERIFY(QTest::qWaitForWindowActive(&below));
    std::unique_ptr<WorkProgressDialog> progress;
    if (cancelTextLater) {
        progress = std::make_unique<WorkProgressDialog>(&below);
        progress->setLabelText(QStringLiteral("Working"));
        progress->setCancelButtonText(QStringLiteral("Cancel"));
        progress->setRange(0, 10);
    } else {
        progress = std::make_unique<WorkProgressDialog>(QStringLiteral("Working"), QStringLiteral("Cancel"),
                                                        0, 10, &below);
    }
    progress->setWindowModality(Qt::WindowModal);
    progress->show();
    // Set to 3 so that a value still at 3 shows that no cancel happened.
    progress->setValue(3);
    QVERIFY(QTest::qWaitForWindowActive(progress.get()));
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));

    if (key) {
        // Where the window system sends a key: the focused window.
        QTRY_COMPARE(QGuiApplication::focusWindow(), progress->windowHandle());
        // Enter is the keypad key, so it is sent with the keypad modifier, as a keyboard sends it.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key(key), modifiers);
    } else {
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    QCOMPARE(progress->wasCanceled(), cancels);
    QCOMPARE(progress->isVisible(), !cancels);
    // A canceled dialog reports -1; one that stays open keeps the 3 set above.
    QCOMPARE(progress->value(), cancels ? -1 : 3);
}

QTEST_MAIN(TestWorkProgressDialog)
#include "tst_workprogressdialog.moc"
