/*
 * Tests the about box through the static AboutDialog::doShow and the static pointer s_aboutDialog,
 * which must read null once the box is destroyed. initTestCase writes a 600 × 600 dark gradient
 * PNG into a temporary folder and points SplashContent at it, and each test shows the box over a
 * local parent widget. cleanup deletes whatever box is left after every test function and every
 * data row, so each starts with none. Tests that switch to another picture put the previous path
 * back right after doShow.
 */
#include "aboutdialog.h"
#include "imagecompare.h"
#include "splashcontent.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

class TstAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void doShowTwiceGivesOneInstance();
    void isFramelessModalAndFixedToThePicture();
    void showsVersionAboveLegalLineInWhite();
    void pressAnywhereClosesAndNextShowReusesIt_data();
    void pressAnywhereClosesAndNextShowReusesIt();
    void parentGoneGivesFreshBox();
    void sizesToAnotherPicture();
    void missingPictureGivesDarkBoxOfUsualSize();

private:
    // Returns the current box's first QLabel child whose text starts with the given prefix, or
    // nullptr if there is none. It dereferences s_aboutDialog, so it may only be called after
    // doShow.
    QLabel* label(const QString& startsWith) const;

    QTemporaryDir m_dir;
    QImage m_picture;
};

void TstAboutDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The library bundles no picture: stand in for a program's own.
    QImage& picture = m_picture;
    // The gradient runs from (60, 70, 110) down to (5, 5, 10). Its brightest colour has an HSL
    // lightness of 85, far below the 240 that the white-text check looks for.
    picture = QImage(600, 600, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, 600);
    gradient.setColorAt(0, QColor(60, 70, 110));
    gradient.setColorAt(1, QColor(5, 5, 10));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    const QString path = m_dir.filePath(QStringLiteral("splash.png"));
    QVERIFY(picture.save(path));
    SplashContent::setPicturePath(path);
}

void TstAboutDialog::cleanup()
{
    // Deleting null does nothing, so this is harmless when a test's parent has already taken the
    // box down with it.
    delete AboutDialog::s_aboutDialog;
    QVERIFY(AboutDialog::s_aboutDialog.isNull());
}

QLabel* TstAboutDialog::label(const QString& startsWith) const
{
    const auto labels = AboutDialog::s_aboutDialog->findChildren<QLabel*>();
    for (QLabel* l : labels) {
        if (l->text().startsWith(startsWith))
            return l;
    }
    return nullptr;
}

void TstAboutDialog::doShowTwiceGivesOneInstance()
{
    QWidget first;
    QWidget second;
    QVERIFY(AboutDialog::s_aboutDialog.isNull());

    AboutDialog::doShow(&first);
    QPointer<AboutDialog> box = AboutDialog::s_aboutDialog;
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // The box becomes a child of first, so it is destroyed along with first when the test returns.
    QCOMPARE(box->parent(), &first);

    // A second call with another parent reuses the existing box and does not reparent it.
    AboutDialog::doShow(&second);
    QCOMPARE(AboutDialog::s_aboutDialog.data(), box.data());
    QCOMPARE(box->parent(), &first);
    QVERIFY(box->isVisible());
    int boxes = 0;
    // A parented dialog is still a top-level window, so this count would catch a second box even
    // if s_aboutDialog no longer pointed to it.
    for (QWidget* w : QApplication::topLevelWidgets())
        boxes += dynamic_cast<AboutDialog*>(w) ? 1 : 0;
    QCOMPARE(boxes, 1);
}

void TstAboutDialog::isFramelessModalAndFixedToThePicture()
{
    QWidget parent;
    AboutDialog::doShow(&parent);
    AboutDialog* box = AboutDialog::s_aboutDialog;

    // The whole flag set is compared as one integer, so adding or dropping any flag fails the
    // test.
    QCOMPARE(int(box->windowFlags()), 0x80f);
    QVERIFY(box->isModal());
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QCOMPARE(box->minimumSize(), QSize(600, 600));
    QCOMPARE(box->maximumSize(), QSize(600, 600));
    QCOMPARE(box->size(), QSize(600, 600));
    // The picture is the background.
    const QImage shot = box->grab().toImage();
    COMPARE_PIXELS(shot.pixel(300, 100), m_picture.pixel(300, 100));
    COMPARE_PIXELS(shot.pixel(5, 590), m_picture.pixel(5, 590));

    QVERIFY(box->layout());
    // The bottom margin of 20 is the same 20 used below: QRect::bottom is top + height − 1, so the
    // notice must end at row 579.
    QCOMPARE(box->layout()->contentsMargins(), QMargins(33, 4, 8, 20));
    QCOMPARE(box->layout()->spacing(), 0);
}

void TstAboutDialog::showsVersionAboveLegalLineInWhite()
{
    QWidget parent;
    AboutDialog::doShow(&parent);
    AboutDialog* box = AboutDialog::s_aboutDialog;

    const auto labels = box->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 2);
    QLabel* version = label(QStringLiteral("Version"));
    QVERIFY(version);
    QCOMPARE(version->text(), QStringLiteral("Version: 2.3.1 20200317-85"));
    QLabel* notice = labels.at(0) == version ? labels.at(1) : labels.at(0);
    QVERIFY(notice->text().contains(QChar(0x00A9)));

    QVERIFY(version->geometry().bottom() < notice->geometry().top());
    QCOMPARE(notice->geometry().bottom(), 600 - 20 - 1);
    for (QLabel* l : labels) {
        // Both the active and inactive colour groups are checked, so the text stays white after
        // the box loses focus.
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(l->palette().color(QPalette::Inactive, QPalette::WindowText),
                 QColor(Qt::white));
        QCOMPARE(l->font().family(), QStringLiteral("Gill Sans"));
        QCOMPARE(l->font().pointSize(), 12);
        QVERIFY(l->alignment() & Qt::AlignHCenter);
    }

    // The text really is drawn white over the dark picture.
    const QImage shot = version->grab().toImage();
    bool white = false;
    for (int y = 0; y < shot.height() && !white; ++y)
        for (int x = 0; x < shot.width() && !white; ++x)
            white = shot.pixelColor(x, y).lightness() > 240;
    QVERIFY(white);
}

void TstAboutDialog::pressAnywhereClosesAndNextShowReusesIt_data()
{
    QTest::addColumn<bool>("onText");
    QTest::newRow("picture") << false;
    QTest::newRow("text line") << true;
}

void TstAboutDialog::pressAnywhereClosesAndNextShowReusesIt()
{
    QFETCH(bool, onText);
    QWidget parent;
    AboutDialog::doShow(&parent);
    QPointer<AboutDialog> box = AboutDialog::s_aboutDialog;
    // Waiting for exposure makes sure the press reaches a window that is actually shown.
    QVERIFY(QTest::qWaitForWindowExposed(box));

    if (onText)
        QTest::mousePress(label(QStringLiteral("Version")), Qt::LeftButton);
    else
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    // Closing hides the box without deleting it, so the QPointer stays valid and the next doShow
    // must reuse it.
    QVERIFY(!box->isVisible());
    QCOMPARE(box->result(), int(QDialog::Accepted));

    AboutDialog::doShow(&parent);
    QCOMPARE(AboutDialog::s_aboutDialog.data(), box.data());
    QVERIFY(box->isVisible());
}

void TstAboutDialog::parentGoneGivesFreshBox()
{
    auto* first = new QWidget;
    AboutDialog::doShow(first);
    QVERIFY(AboutDialog::s_aboutDialog);
    // Deleting the heap parent destroys its child box, and the static pointer must then read null.
    delete first;
    QVERIFY(AboutDialog::s_aboutDialog.isNull());

    QWidget second;
    AboutDialog::doShow(&second);
    QVERIFY(AboutDialog::s_aboutDialog);
    QCOMPARE(AboutDialog::s_aboutDialog->parent(), &second);
    QVERIFY(AboutDialog::s_aboutDialog->isVisible());
}

void TstAboutDialog::sizesToAnotherPicture()
{
    // A folder name that needs quoting inside the style sheet's url().
    const QString path = m_dir.filePath(QStringLiteral("other (art).png"));
    QImage small(320, 240, QImage::Format_RGB32);
    small.fill(QColor(20, 90, 40));
    QVERIFY(small.save(path));
    const QString before = SplashContent::picturePath();
    SplashContent::setPicturePath(path);

    QWidget parent;
    AboutDialog::doShow(&parent);
    // The path is restored before any check runs, so a failing comparison cannot leave the other
    // picture set for later tests.
    SplashContent::setPicturePath(before);
    AboutDialog* box = AboutDialog::s_aboutDialog;
    QCOMPARE(box->minimumSize(), QSize(320, 240));
    QCOMPARE(box->maximumSize(), QSize(320, 240));
    COMPARE_PIXELS(box->grab().toImage().pixel(160, 40), QColor(20, 90, 40).rgba());
}

void TstAboutDialog::missingPictureGivesDarkBoxOfUsualSize()
{
    const QString before = SplashContent::picturePath();
    SplashContent::setPicturePath(m_dir.filePath(QStringLiteral("absent.png")));
    // QTest::ignoreMessage both silences the warning and expects it, so the test also checks that
    // the missing file is reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Splash picture .* not found"));

    QWidget parent;
    AboutDialog::doShow(&parent);
    SplashContent::setPicturePath(before);
    AboutDialog* box = AboutDialog::s_aboutDialog;
    QCOMPARE(box->minimumSize(), QSize(600, 600));
    COMPARE_PIXELS(box->grab().toImage().pixel(300, 100), SplashContent::fallbackColour().rgba());
}

QTEST_MAIN(TstAboutDialog)
#include "tst_aboutdialog.moc"
